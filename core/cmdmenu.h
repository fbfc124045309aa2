// Small menu steps that the command menus share: a choice or value menu from a list of labels,
// fixed-width prompts, the help subject, queued menu keys and the append of a kept record.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/records.h"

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
// A typed count or number kept as a 16-bit integer: its whole part in `out` when it is a number
// of that range (-32768 to 32767); false, and `out` untouched, for anything else, which the
// caller refuses with a beep rather than take another number in its place.
bool whole16(float typed, int16_t& out);
// The smallest distance a command takes as typed (an offset, a hatch spacing, a tool diameter,
// the step between cuts): below it the figures shown and stored could not tell it from none.
constexpr float MIN_DISTANCE = 0.0001f;
// Whether a typed distance is one a command takes: a number of at least MIN_DISTANCE. The
// caller refuses anything else with a beep and asks again.
bool distance_ok(float typed);
}  // namespace cmdmenu
