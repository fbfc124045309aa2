// Entity display and the redraw of the graphics screen.
#pragma once
#include <cstdint>

// Rebuilds the whole graphics screen.
void REDRAW(int16_t dummy);
