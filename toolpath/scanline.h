// Hatching: parallel lines at a set distance and angle across a flat area bounded by lines,
// arcs and points, stored as ordinary lines on layer 600.
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"

// The distance and angle (degrees) offered next time, kept for the whole run.
struct HatchMemRec {
  float HATDIST = 1.0f;
  float HATANG = 45.0f;
};
extern HatchMemRec HATCHMEM;

constexpr int16_t HATCH_LAYER = 600;

// Asks the parameters and the boundary and hatches it: 0 after a hatch, else the status that
// ended a prompt. The current layer is the same afterwards.
void HATCH(int16_t& IRETCOD);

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
// The hatch lines over the boundary at distance dist and angle ang (degrees), at most `limit`.
std::vector<Seg> lines(const std::vector<Eva>& boundary, float dist, float ang, int32_t limit);
}  // namespace hatch
