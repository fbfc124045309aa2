// One tooth of an involute spur gear about the drawing origin: both flanks as chains of short
// arcs, the root arcs of the neighbouring spaces, pieces of the outside and pitch circles and a
// point at the centre.
#pragma once
#include <cstdint>

// Asks for the gear's values and draws the tooth. Returns the prompt's nonzero status, or the
// status of the last arc fit after drawing.
void GEAR(int16_t& IRETCOD);
