// The OTHER CURVES menu: rectangles, offsets, splines, hole patterns, pockets or lathe roughing,
// clean circles, text paths, gears and threads.
#pragma once
#include <cstdint>
#include <string_view>

// Shows the menu until the operator leaves it: returns the menu's result above 10, or an item's
// status above 13. A status above 13 on entry returns at once.
void OTHMEN(int16_t& IRETCOD);

// The commands the menu reaches that live in files of their own.
void CONTLIN(std::string_view MODE, int16_t& IRETCOD);
void OFFSET(int16_t& IRETCOD);
void POCKET(int16_t& IRETCOD);
void LATHRUF(int16_t& IRETCOD);
void GEAR(int16_t& IRETCOD);
