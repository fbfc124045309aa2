// The help window: the text of the current help subject in a framed box over the drawing.
#pragma once
#include <cstdint>

// Shows DHELP\<CURSUB>.HLP; a missing or unreadable file switches help off. IRETCOD always 0.
void SHOWHLP(int16_t& IRETCOD);
