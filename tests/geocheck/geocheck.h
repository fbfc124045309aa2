// An independent judge of tool paths: boundaries and generated entities are sampled densely and
// measured with plain plane geometry, and true offset areas come from polygon offsetting
// (Clipper), so nothing here shares code with the routines that make the paths.
#pragma once
#include <string>
#include <vector>

#include "core/records.h"

namespace geocheck {

struct Pt {
  double x, y;
};
// A line or arc in the plane, in its direction of travel.
struct Seg {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;         // a line from (x1, y1) to (x2, y2)
  double cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;  // an arc from angle a0 to a1 (a1 < a0: clockwise)
  bool dashed = false;                           // line style 2: a rapid move
};
using Ring = std::vector<Pt>;

Seg line(double x1, double y1, double x2, double y2);
// Counter-clockwise for a1 > a0, clockwise for a1 < a0.
Seg arc(double cx, double cy, double r, double a0, double a1);
// A stored line or arc as travelled (its direction word honoured); false for other records.
bool from_eva(const Eva& e, Seg& out);
std::vector<Seg> from_evas(const std::vector<Eva>& v);

Pt start(const Seg& s);
Pt finish(const Seg& s);
// Points along the piece no further apart than `step`, both ends included.
std::vector<Pt> sample(const Seg& s, double step);
double distance(const Seg& s, Pt p);
double distance(const std::vector<Seg>& v, Pt p);
// A chain in travel order as a polygon (the last point left out: it closes on the first): lines
// by their ends, arcs by points no further apart than step unless chords within 1e-4 allow more.
Ring ring_of(const std::vector<Seg>& chain, double step);
// Joins pieces in any order and direction end to end into closed rings. False when some piece
// is left over or a ring does not close within tol.
bool join_rings(const std::vector<Seg>& pieces, double tol, std::vector<std::vector<Seg>>& rings);
double signed_area(const Ring& r);
// Even-odd inside test over several rings.
bool inside(const std::vector<Ring>& rings, Pt p);

// The true offset of closed rings by delta (positive grows the area, round corners), by Clipper.
std::vector<Ring> clipper_offset(const std::vector<Ring>& rings, double delta);
// The area of the outer regions less the holes, by Clipper's union with non-zero filling.
double clipper_area(const std::vector<Ring>& rings);
// The region outer less islands, each offset by the clearance (outer inward, islands outward).
std::vector<Ring> area_to_clear(const Ring& outer, const std::vector<Ring>& islands, double clearance);

// Findings; empty when every check holds.
using Findings = std::vector<std::string>;

// An offset of the closed contour by d: every piece at distance d, no gouge, closed rings, and
// the enclosed area equal to the true offset's within area_tol (relative).
Findings check_offset(const std::vector<Seg>& contour, const std::vector<Seg>& pieces, double d, bool outward,
                      double area_tol = 2.0E-3);
// A pocket path: no cut closer than clearance to the outer boundary or an island, no cut in an
// island, and no part of the area to clear (the outer boundary inward and the islands outward
// by the clearance) farther than `reach` from a cut, judged from areas.
Findings check_pocket(const std::vector<Seg>& outer, const std::vector<std::vector<Seg>>& islands,
                      const std::vector<Seg>& path, double clearance, double reach);
// What a pocket path leaves of the area its tool can machine (the region its centre may reach,
// grown by the tool's radius) against a plain zigzag of the same step: its lines `step` apart
// from the region's lowest point, clipped to the region, and the region's rings, swept by the
// tool. Both uncut areas are measured (Clipper); a finding where the path leaves more than the
// zigzag by over `tol` (mm2).
struct ZigzagMeasure {
  double machinable = 0.0, left_by_path = 0.0, left_by_zigzag = 0.0;
};
Findings check_against_zigzag(const std::vector<Seg>& outer, const std::vector<std::vector<Seg>>& islands,
                              const std::vector<Seg>& path, double clearance, double radius, double step,
                              double tol, ZigzagMeasure* measure = nullptr);
// The rapid moves of a path (its dashed lines) against its cuts: a jump that runs along a cut
// line, the two within `across` of each other for more than `along`, is drawn over that line,
// and a pick on the line may find the jump instead. Jumps and cuts that only meet or cross are
// no finding.
Findings check_jumps(const std::vector<Seg>& path, double along, double across);
// Hatch lines over the region bounded by `boundary` (closed loops): every line inside, every
// scan line inside the region covered. The scan lines are those the command draws.
Findings check_hatch(const std::vector<Seg>& boundary, const std::vector<Seg>& hatch, double dist,
                     double angle_deg);
// The parallel lines of a pocket over the region bounded by `boundary` (closed loops): lines
// along x, `dist` apart from the region's lowest point up to its highest, as the command lays
// them. Every stretch lies inside, and on every line the stretches cover as much of it as lies
// inside the region a hair (`hair`, how near a corner or edge counts as on the line) below it or
// a hair above, or any length between the two: along an edge or through a corner on the line the
// edge itself is boundary, cut or not.
Findings check_scan(const std::vector<Seg>& boundary, const std::vector<Seg>& stretches, double dist,
                    double hair);
// A lathe roughing path (reference point of the tool) for the open profile: the tool placed at
// any point of the path never reaches into the part, and the cut levels lie evenly no more than
// `step` apart.
Findings check_lathe(const std::vector<Seg>& profile, const std::vector<Seg>& tool, Pt ref,
                     const std::vector<Seg>& path, double step);

}  // namespace geocheck
