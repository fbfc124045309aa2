// The utilities menu (drawing-level commands and the quit question) and the custom functions
// (axis, standard drawings, grid, tablet scaling); also the small menu steps that the command
// menus share.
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

// Menu steps shared by the command menus.
namespace cmdmenu {
// Shows a choice (or numbered) menu with the given labels and returns its status.
int16_t choose(int16_t kind, std::string_view title, const char* const* items, int16_t n);
// Shows a value menu; vals are offered and come back as shown on return.
int16_t ask_values(int16_t kind, std::string_view title, const char* const* labels, int16_t n, float* vals);
// A 40-character prompt.
std::array<char, 40> prompt40(std::string_view text);
// The help subject.
void set_help(std::string_view subject);
// The queued choice at a menu level (index into the pending keys: 2 for character 3, 3 for
// character 4): its code less 48 ('0' gives 0), blanked once taken; -1 when nothing is queued.
int16_t take_pending(int index);
// Appends a kept construction record with its style and pick mark cleared first, so that the
// current line style is stamped afresh on every record.
bool append_fresh(Eva& eva);
}  // namespace cmdmenu
