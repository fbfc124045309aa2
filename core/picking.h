// Picking entities by pointing, and building selection sets in the selection list.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "core/records.h"

// The nearest point on the entity last found, in screen-projected coordinates.
struct PickXyRec {
  float XPICK = 0.0f;
  float YPICK = 0.0f;
};
extern PickXyRec PICKXY;

// Type filters are 7 characters; each digit 1-9 accepts the entity type of that number. A
// shorter text counts as padded with blanks.

// The entity nearest to (X, Y) among the accepted types, anywhere on the drawing. CODE 1 when
// none qualified (N 0, EVA and PICKXY untouched). MODE above 0 appends the entity to the pick
// list in that mode; mode 3 also finds entities already picked.
void FINDENT(float X, float Y, std::string_view FILTER, int16_t& N, Eva& EVA, int16_t& CODE, int16_t MODE);
// Asks for a point with the prompt and finds the entity there. KEY 0 on a pick, -1 when no entity
// qualified, or the key that ended the input (']', '[', 13, 8, F1, F2, 'R'). 'P', 'L', 'A', 'D' narrow
// the filter to points, lines, arcs or texts when it holds that type. Mode 5 clears the pick list
// first and picks in mode 1.
void PICKENT(std::string_view PROMPT, float& X, float& Y, std::string_view FILTER, int16_t& N, Eva& EVA,
             int16_t& KEY, int16_t MODE);
// Offers COUNT selection modes, one item per letter of LETTERS (S, C, R, L, A); CHOICE the letter
// chosen, or CODE the key code when the menu returned above 10.
void SELMODE(std::string_view TITLE, int16_t COUNT, std::string_view LETTERS, char& CHOICE, int16_t& CODE);
// Adds to the selection list by mode letter: S single pick, C chain, R region, L/l layer range
// (asked), s the layer given in TYPEBASE (which is then set to 0), A all. Eligible records have
// a type in TYPEBASE..TYPEBASE+9 whose digit (type - TYPEBASE) is in the filter. PICKMODE 2 shows
// region selections in the pick list.
void SLCTSET(std::array<char, 40>& PROMPT, char MODE, std::string_view FILTER, int16_t& TYPEBASE,
             int16_t& CODE, int16_t PICKMODE);

namespace pick {
// The filter's accepted types: bit t set when type t is accepted.
uint16_t filter_types(std::string_view filter);
// True when a record is eligible for the selection modes by type base and filter.
bool eligible(const Eva& eva, int16_t typebase, uint16_t types);
// The selections behind the modes, each appending to the selection list until it is full:
// records in the box (WINTEST) not yet picked, shown through the pick list with pickmode 2;
// records on layers from..to with a type in typebase..typebase+9; every eligible record.
void select_region(float xmin, float ymin, float xmax, float ymax, int16_t typebase, std::string_view filter,
                   int16_t pickmode);
void select_layers(int16_t from, int16_t to, int16_t typebase);
void select_all(int16_t typebase, std::string_view filter);
}  // namespace pick
