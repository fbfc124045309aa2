// The run-time's console: formatted lines written at the text cursor and lines read from the
// keyboard with echo, as the companion programs' text screens use them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace con {
// Writes the characters at the text cursor in grey on black. With end_line the cursor then goes
// to column 0 of the next row down; on the bottom row the screen scrolls up one line instead.
void write(std::string_view text, bool end_line = true);
// Reads one line from the keyboard, echoing it at the cursor: Enter ends it (the cursor then
// goes to the next line), Backspace takes back a character, at most max characters are kept.
std::string read_line(std::size_t max = 80);
}  // namespace con
