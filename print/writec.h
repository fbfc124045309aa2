// The console message writer of the companion programs' text screens.
#pragma once
#include <string_view>

// Writes LINE at the text cursor as one console line: at most 80 characters, as far as its last
// non-blank character but never fewer than LINE holds. The cursor then stands at the start of
// the row below (it stays on the bottom row; nothing scrolls).
void WRITEC(std::string_view LINE);
