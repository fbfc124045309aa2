// The help window: the text of the current help subject in a framed box over the drawing.
#pragma once
#include <cstdint>

// Shows DHELP\<CURSUB>.HLP; a missing or unreadable file switches help off. IRETCOD always 0.
void SHOWHLP(int16_t& IRETCOD);

namespace help {
// Takes the help box off the screen: what it covered (the drawing, the NC window) comes back as
// it was. Without a box kept from SHOWHLP the screen is redrawn; after a redraw since the box
// was shown, nothing is left to take off.
void take_off();
}  // namespace help
