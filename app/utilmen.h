// The utilities menu (drawing-level commands and the quit question) and the custom functions
// (axis, standard drawings, grid, tablet scaling).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"

// Utilities menu: on return the status to pass on (999 after a quit).
void UTILMEN(int16_t& IRETCOD);
void CUSTFUNC(int16_t& IRETCOD);

namespace utilmen {
// The drawing name that a rename answer gives: blank-padded to 60, ".DGN" appended when it
// holds no full stop.
std::array<char, 60> renamed(std::string_view answer);
// The answer of a merge question as a file name: ".DGN" (binary) or ".ASC" appended when it holds
// no full stop.
std::array<char, 60> merge_name(std::string_view answer, bool ascii);
// The rename prompt: the current name up to its full stop, at most 23 characters, inside the
// brackets.
std::string rename_prompt(const std::array<char, 60>& drwname);
// The name an ASCII save writes under: the drawing name with ".DGN" (any case) or its extension
// replaced by ".ASC". False when that would name the drawing itself or not fit the field.
bool ascii_save_name(const std::array<char, 60>& drwname, std::array<char, 60>& name);
// A grid spacing the snap can divide by.
bool grid_spacing_ok(float d);
}  // namespace utilmen
