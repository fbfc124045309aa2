// The OTHER CURVES menu: rectangles, offsets, splines, hole patterns, pockets or lathe roughing,
// clean circles, text paths, gears and threads.
#pragma once
#include <cstdint>

// Shows the menu until the operator leaves it: returns the menu's result above 10, or an item's
// status above 13. A status above 13 on entry returns at once.
void OTHMEN(int16_t& IRETCOD);
