// The LAYER menu: the current layer, the layer of picked entities, moving entities to another
// layer, and blanking or unblanking the entities of one layer.
#pragma once
#include <cstdint>

// Shows the LAYER menu until it is left: 13 the right mouse button, 27 Esc, or a status above 13.
void LAYERMEN(int16_t& IRETCOD);
