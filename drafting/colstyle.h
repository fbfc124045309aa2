// The COLOR + LINESTYLE menu: the colours of new entities, menus, hot keys, the background and
// picked entities, the colour of existing entities, and the current and existing line styles.
#pragma once
#include <cstdint>

// Shows the menu until it is left: 13 the right mouse button, 27 Esc, or a status above 13.
void COLORMEN(int16_t& IRETCOD);

namespace colstyle {
// The colour a palette answer stands for: ROW the selection's result, ISTAT its status (both
// as the row marker of the menu selection returns them). True with the colour 0 to 15; false
// when the answer chooses nothing, ISTAT then being the status to pass on (0: no colour).
bool palette_colour(int16_t row, int16_t& istat, int16_t& colour);
}  // namespace colstyle
