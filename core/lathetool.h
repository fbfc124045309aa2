// The lathe tool of the NC job, drawn at the tool position. Below the milling menus, so that the
// NC output and the redraw reach it without them.
#pragma once
#include <cstdint>

// The tool's outline is NCRUN.TOOLEVA (NUMTLPTR entities) with its reference point at
// NCRUN.TOOLREF. MODE 0 erases a drawn tool; 1 draws it moved to (X, Y); 2 erases it and draws
// it moved to (X, Y); 3 takes a new tool from the operator's picks, then draws it at (X, Y).
void TOOLSHAPE(float X, float Y, int16_t MODE);

namespace lathe {
// Whether the lathe tool is on the screen (TOOLSHAPE keeps it).
bool tool_shown();
}  // namespace lathe
