// The POINT menu and the ways it makes point entities, and the append of records constructed in
// the plane of the current 3-D view.
#pragma once
#include <cstdint>

#include "core/records.h"

// The POINT menu: returns its menu's result above 10, or a mode's status above 13.
void POINTMEN(int16_t& IRETCOD);
// Fills fields 1-3 of EVA by MODE 1-8; status 0 means ready to append. Any other mode gives 0
// and leaves the record alone.
void POINTDRW(int16_t MODE, Eva& EVA, int16_t& IRETCOD);
// Appends a copy of EVA turned from the current view's coordinate system into the model; the
// caller's record is not changed.
void ADDENTV(const Eva& EVA);

namespace points {
// Of two intersection candidates (already projected into the view), the one whose summed
// squared distances from the two pick points is smaller; the second on a tie. Returns 1 or 2.
int16_t nearer_candidate(float ax, float ay, float bx, float by, float p1x, float p1y, float p2x, float p2y);
}  // namespace points
