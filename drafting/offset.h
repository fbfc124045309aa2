// Contour offsets: the offset of a single line or arc, the offset ring of a whole chain (corner
// arcs outside, self-intersections cut away) and the joining of separate contours by bridges.
#pragma once
#include <cstdint>

#include "core/records.h"

// The command: returns 13 when left from the line-or-arc pick, else the status of its menu.
void OFFSET(int16_t& IRETCOD);
// Offsets the chain in the selection list by DIST to side ISIDE (+1 left of travel, -1 right)
// at height ZOFF in the chain's plane; the new entities follow the last one present. IRETCOD 1
// on entry: do not ask whether to go on. A negative distance offsets to the other side, 0 makes
// a copy at ZOFF. On return 0; 1 when the chain does not lie in one plane (or a number is not
// finite); 2 when no offset could be made (the distance is too large for the shape, or the
// table is full): nothing is added then.
void OFFCHAIN(float DIST, int16_t ISIDE, int16_t& IRETCOD, float ZOFF);
// Connects contours: breaks a picked entity near its end and bridges to the next contour.
void CONCONT(int16_t& IRETCOD);

namespace offset {
// The smallest distance in the plane from (x, y) to a line or arc within its extent.
double distance_to(float x, float y, const Eva& eva);
// The point halfway along a line or arc (its angles as stored).
void midpoint(const Eva& eva, float& x, float& y);
constexpr const char* MSG_TOO_LARGE = "OFFSET DISTANCE TOO LARGE FOR THIS SHAPE";
}  // namespace offset
