// The DIMENSION menu (dimensions, texts, machineable fonts, attributes, hatching, moving) and the
// attribute menu of new texts and dimensions.
#pragma once
#include <cstdint>
#include <string>

// Where a new dimension's value comes from, for the whole run: 0 measured, -1 typed.
extern int16_t IDIMENT;

// The command of the main menu's dimension item: returns the code above 10 that ended its menu,
// or a status above 13 that a called command produced.
void DIMENMENU(int16_t& IRETCOD);
// The attribute menu: size, angle, decimals and scale factor of new texts and dimensions.
void DIMATTR(int16_t& IRETCOD);

namespace dimmenu {
// The title of the DIMENSION menu for the current value source.
const char* title();
// The decimals item for a number of decimals.
std::string decimals_label(int16_t ndecim);
// The prompt line of the size item: ten times the stored size in columns 17 to 23.
std::string size_prompt(float txtsize, bool inch);
// Whether a size (as stored, a tenth of the typed one) is accepted for the unit.
bool size_ok(float txtsize, bool inch);
}  // namespace dimmenu
