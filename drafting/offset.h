// Contour offsets: the offset of a single line or arc, the offset ring of a whole chain (corner
// arcs outside, self-intersections cut away) and the joining of separate contours by bridges.
// The ring's geometry is offset::ring_of (toolpath/offset_ring.h), on records in memory;
// OFFCHAIN reads the selection, brings the chain into its plane and back, appends what ring_of
// made and talks to the operator.
#pragma once
#include <cstdint>

#include "toolpath/offset_ring.h"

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
