// Scan lines across a flat boundary of lines, arcs and points: where each line of a family of
// parallel lines crosses the boundary, paired into the runs that lie inside it, and the arc
// helpers the crossings are judged by. Hatching draws the runs; the pocket shares the arc
// helpers and the extents. On records in memory: reads and writes no table. Part of toolpath/,
// which stands on core/ and platform/ only (see offset_ring.h).
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"

namespace hatch {
struct Seg {
  float x1, y1, x2, y2;
};
// Extents of the boundary in the drawing plane: ends of lines, points, and the arcs' own
// extreme points. False when no record of these types is there.
bool extents(const std::vector<Eva>& boundary, float& xmin, float& ymin, float& xmax, float& ymax);
// Whether a point of an arc's circle lies off the arc, past one of its ends by more than 1e-4.
// The arc's own test of a point on it allows 1e-4 of a radian beyond either end, several
// thousandths on a large arc: a scan line passing a vertex that far off it would take the
// crossing of the neighbouring piece's circle beyond its end as well as the true one, and lose
// its parity. A vertex nearer the line than that is taken as the vertex it is.
bool past_arc_end(const Eva& arc, float x, float y);
// The angle from the arc's start (its stored start, the way its angles run) round to the point
// (x, y) of its circle: 0 to 2 pi.
double angle_along(const Eva& arc, float x, float y);
// The hatch lines over the boundary at distance dist and angle ang (degrees), at most `limit`,
// each on its scan line. Every piece is judged by its ends and, for an arc, the points where it
// turns across the scan lines, worked out once: such a point within 1e-4 of a scan line lies on
// it, for lines and arcs alike, and the ends of pieces that meet are one vertex with one answer.
std::vector<Seg> lines(const std::vector<Eva>& boundary, float dist, float ang, int32_t limit);
}  // namespace hatch
