// Zoom and views.
#pragma once
#include <cstdint>

// The ZOOM menu; IRETCOD the code above 10 with which the operator left it.
void ZOOMCMD(int16_t& IRETCOD);
