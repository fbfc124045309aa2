// Zoom and views: the ZOOM menu and the SELECT VIEW menu of the 3-D view matrix.
#pragma once
#include <cstdint>

// The ZOOM menu; IRETCOD the code above 10 with which the operator left it, or a code above 13
// that ended a point input or value menu of an item.
void ZOOMCMD(int16_t& IRETCOD);
// The SELECT VIEW menu; returns when the operator leaves it (IRETCOD 13 or more, or a menu
// code above 10).
void SELVIEW(int16_t& IRETCOD);
