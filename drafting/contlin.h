// Connected line strings and axis-parallel rectangles in the current view.
#pragma once
#include <cstdint>
#include <string_view>

// MODE "RECT" makes rectangles (optionally with rounded corners), any other text (the LINE menu
// passes "STR ") continuous lines. Returns only with a status above 13, or with the start-option
// menu's result when that is above 10.
void CONTLIN(std::string_view MODE, int16_t& IRETCOD);
