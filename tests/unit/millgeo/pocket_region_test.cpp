// The region an AUTO pocket's tool centre clears, judged on its own: every piece of it keeps the
// distance from every wall and island (within the tolerance of the distance) and touches it
// somewhere, lies inside the outline and outside the islands, and the pieces join end to end into
// closed rings. The judge measures with plain plane geometry (tests/geocheck), sharing nothing
// with the region making.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/records.h"
#include "machining/pocket_command.h"
#include "tests/geocheck/geocheck.h"
#include "tests/geocheck/shapes.h"
#include "tests/support/generated.h"
#include "tests/support/records.h"

namespace {
using testsupport::arc;
using testsupport::polygon;

constexpr double kPi = 3.14159265358979323846;

// How far the region's records, stored in single precision, can be off.
constexpr double kStored = 1.0E-5;
// How far apart the region's pieces may end and still join, as the pocket joins them.
constexpr double kJoin = 5.0E-4;

std::string at(geocheck::Pt p) {
  std::ostringstream o;
  o.precision(9);
  o << "(" << p.x << ", " << p.y << ")";
  return o.str();
}

// What is wrong with `region` as the boundary of the area `dist` or more inside `outline` and
// outside `islands`. A piece of it may come nearer a wall than the distance by its tolerance (at a
// joint of two pieces meeting at a slight turn, say), but a piece nearer all along, touching the
// distance nowhere, bounds nothing the tool centre may enter.
geocheck::Findings judge_region(const std::vector<Eva>& outline, const std::vector<std::vector<Eva>>& islands,
                                double dist, const std::vector<Eva>& region) {
  geocheck::Findings f;
  std::vector<geocheck::Seg> walls = geocheck::from_evas(outline);
  const std::vector<geocheck::Ring> outer = {geocheck::ring_of(walls, 0.01)};
  std::vector<geocheck::Ring> holes;
  for (const auto& i : islands) {
    const std::vector<geocheck::Seg> s = geocheck::from_evas(i);
    holes.push_back(geocheck::ring_of(s, 0.01));
    walls.insert(walls.end(), s.begin(), s.end());
  }
  const std::vector<geocheck::Seg> pieces = geocheck::from_evas(region);
  for (const geocheck::Seg& s : pieces) {
    const geocheck::Pt a = geocheck::start(s), b = geocheck::finish(s);
    const double len = s.arc ? s.r * std::fabs(s.a1 - s.a0) : std::hypot(b.x - a.x, b.y - a.y);
    double nearest = 1.0E300, farthest = -1.0;
    geocheck::Pt where{};
    for (const geocheck::Pt p : geocheck::sample(s, std::min(0.05, len / 16.0))) {
      const double w = geocheck::distance(walls, p);
      if (w < nearest) nearest = w, where = p;
      farthest = std::max(farthest, w);
    }
    const std::string piece = "the piece from " + at(a) + " to " + at(b);
    if (nearest < dist - 1.0E-4 * std::max(1.0, dist) - kStored) {
      f.push_back(piece + " comes " + std::to_string(dist - nearest) +
                  " nearer a wall than the distance, at " + at(where));
      continue;
    }
    if (farthest < dist - kStored) {
      f.push_back(piece + " lies nearer a wall than the distance all along, by " +
                  std::to_string(dist - farthest) + " or more");
      continue;
    }
    const std::vector<geocheck::Pt> mid = geocheck::sample(s, len / 2.0);
    const geocheck::Pt m = mid[mid.size() / 2];
    if (!geocheck::inside(outer, m) || geocheck::inside(holes, m))
      f.push_back("the piece from " + at(a) + " to " + at(b) + " lies outside the pocket");
  }
  std::vector<std::vector<geocheck::Seg>> rings;
  if (!pieces.empty() && !geocheck::join_rings(pieces, kJoin, rings))
    f.push_back("the pieces do not join into closed rings");
  return f;
}

// A corner of the outline with an island off it, on the corner's bisector, so that the island's
// reach passes a hair inside or outside the corner of the outline's inward ring. Inside, three
// crossings a hair apart (the ring's two sides with each other and each with the island's reach)
// cut out a sliver the tool centre may not enter, every point of it nearer than the distance to
// the island or to a wall by less than the tolerance of the distance: it was kept as a ring of its
// own, its arc running against its lines, and the pocket's run round it held a jump along one of
// its own pieces. The region has nothing there. Outside, the ring's corner is a true tip of the
// region, the tool centre standing in it, and is kept.
TEST(PocketRegion, ACornerAHairWithinAnIslandsReachIsNoRegion) {
  constexpr double d = 2.5;
  struct Case {
    double corner;  // the outline's angle at the corner, degrees
    double hair;    // how far the corner of the inward ring lies within the island's reach
  };
  for (const Case c : {Case{90, 1.0E-4}, Case{90, 2.0E-4}, Case{60, 1.5E-4}, Case{120, 2.0E-4},
                       Case{90, -0.01}, Case{60, -0.01}}) {
    SCOPED_TRACE("corner " + std::to_string(c.corner) + ", within the reach by " + std::to_string(c.hair));
    const double half = c.corner / 2.0 * kPi / 180.0;
    const double lx = 30.0 * std::cos(2.0 * half), ly = 30.0 * std::sin(2.0 * half);
    // Counter-clockwise from the corner at the origin: along the bottom, up, back down the side
    // at the corner's angle.
    const std::vector<Eva> outline = polygon({{0, 0},
                                              {40, 0},
                                              {static_cast<float>(40 + lx), static_cast<float>(ly)},
                                              {static_cast<float>(lx), static_cast<float>(ly)}});
    // The ring's corner, and the island's centre 6 further along the bisector.
    const double tip = d / std::sin(half), bx = std::cos(half), by = std::sin(half);
    const double cx = (tip + 6.0) * bx, cy = (tip + 6.0) * by, r = 6.0 + c.hair - d;
    const std::vector<Eva> island = {arc(static_cast<float>(cx), static_cast<float>(cy),
                                         static_cast<float>(r), 0.0f, static_cast<float>(2.0 * kPi))};
    const std::vector<Eva> region = pocket::clear_region({outline, island}, static_cast<float>(d));
    ASSERT_FALSE(region.empty());
    for (const std::string& m : judge_region(outline, {island}, d, region)) ADD_FAILURE() << m;
    bool at_tip = false;  // a piece of the region ends at the ring's corner
    for (const geocheck::Seg& s : geocheck::from_evas(region))
      for (const geocheck::Pt p : {geocheck::start(s), geocheck::finish(s)})
        at_tip = at_tip || std::hypot(p.x - tip * bx, p.y - tip * by) < 1.0E-4;
    EXPECT_EQ(at_tip, c.hair < 0.0);
  }
}

// An outline whose bottom turns up by a slight angle over a rounding of a radius just below the
// distance, the next side starting a few ten-millionths outside the rounding's end, as stored ends
// come to lie. The rounding has no offset: moved in by more than its radius it would pass its
// centre, every point of it then nearer than the distance to the rounding's other points. The
// sides moved in cross a little before their ends, where the region's corner is; what runs past
// that crossing lies within the walls' reach, however little. Turned over to the far side of its
// centre, the rounding made a tiny circle that the next side, moved, cut a hair from its start:
// the crossing split off a piece too short to show its depth, its ends too close together to
// count as loose, and it was kept lying on its own.
TEST(PocketRegion, ARoundingBelowTheDistanceEndsWhereTheMovedSidesCross) {
  constexpr double d = 0.635;
  struct Case {
    double turn;      // radians
    double short_by;  // how much the rounding's radius falls short of the distance
    double gap;       // how far outside the rounding's end the next side starts
  };
  for (const Case c : {Case{0.06, 0.0217, 6.0E-7}, Case{0.06, 0.0217, 0.0}, Case{0.06, 0.02, 1.0E-6},
                       Case{0.2, 0.02, 1.0E-6}, Case{0.5, 0.1, 0.0}, Case{0.03, 0.05, 2.0E-6}}) {
    SCOPED_TRACE("turn " + std::to_string(c.turn) + ", radius short of the distance by " +
                 std::to_string(c.short_by) + ", gap " + std::to_string(c.gap));
    const double r = d - c.short_by, t = r * std::tan(c.turn / 2.0);
    // The rounding's end, and the next side's start beside it, away from the rounding's centre.
    const double cx = 2.0 - t, cy = r;
    const double ex = cx + (r + c.gap) * std::sin(c.turn), ey = cy - (r + c.gap) * std::cos(c.turn);
    const double fx = 12.0, fy = ey + (fx - ex) * std::tan(c.turn);
    auto f = [](double v) { return static_cast<float>(v); };
    const std::vector<Eva> outline = {testsupport::line(-8, 0, f(cx), 0),
                                      arc(f(cx), f(cy), f(r), f(-kPi / 2), f(-kPi / 2 + c.turn)),
                                      testsupport::line(f(ex), f(ey), f(fx), f(fy)),
                                      testsupport::line(f(fx), f(fy), 12, 8),
                                      testsupport::line(12, 8, -8, 8),
                                      testsupport::line(-8, 8, -8, 0)};
    const std::vector<Eva> region = pocket::clear_region({outline}, static_cast<float>(d));
    ASSERT_FALSE(region.empty());
    for (const std::string& m : judge_region(outline, {}, d, region)) ADD_FAILURE() << m;
  }
}

std::vector<std::vector<Eva>> chains_of(const shapes::Shape& s) {
  std::vector<std::vector<Eva>> chains = {s.outer};
  chains.insert(chains.end(), s.islands.begin(), s.islands.end());
  return chains;
}

// The region of a generated shape at its tool and stock; empty findings when it holds.
geocheck::Findings generated_region(const shapes::Shape& s) {
  const double dist = s.tool / 2.0f + s.stock;
  const std::vector<Eva> region = pocket::clear_region(chains_of(s), static_cast<float>(dist));
  return judge_region(s.outer, s.islands, dist, region);
}

// Generated shapes' regions, and kept ones: a corner of the ring a hair within an island's reach
// (seed 77771199); arcs and sides joined by a hair (77770312, 90912492, 47474199); a tooth a hair
// narrower than the tool (64640145).
TEST(GeneratedRegion, EveryPieceKeepsTheDistanceAndTheRingsClose) {
  for (const std::uint64_t seed : {77771199u, 77770312u, 90912492u, 47474199u, 64640145u}) {
    const shapes::Shape s = shapes::make(shapes::family_of(seed), seed);
    for (const std::string& m : generated_region(s))
      ADD_FAILURE() << "region, seed " << seed << " (" << s.family << "): " << m;
  }
  const int cases = testsupport::generated_cases(300, 10);
  const std::uint64_t seed0 = testsupport::generated_seed(1265000);
  int failed = 0;
  for (int k = 0; k < cases; ++k) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(k);
    const shapes::Shape s = shapes::make(shapes::family_of(seed), seed);
    const geocheck::Findings f = generated_region(s);
    if (f.empty()) continue;
    if (++failed > 5) continue;
    std::ostringstream o;
    o << "region: seed " << seed << " (" << s.family << ", tool " << s.tool << ", stock " << s.stock << ", "
      << s.islands.size() << " islands)";
    for (std::size_t q = 0; q < f.size() && q < 4; ++q) o << "\n  " << f[q];
    ADD_FAILURE() << o.str();
  }
  EXPECT_EQ(failed, 0) << "of " << cases << " cases from seed " << seed0;
}

}  // namespace
