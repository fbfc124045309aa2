// The console message writer of the companion programs' text screens.
#pragma once
#include <string_view>

// Writes LINE as one console line at the text cursor the caller has placed: at least LINE's
// own length, at most 80 characters, after the prompt hook has seen it.
void WRITEC(std::string_view LINE);
