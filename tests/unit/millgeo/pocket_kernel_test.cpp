// The pocket's kernels on records held in memory, with no drawing behind them: the stretches of
// the parallel lines inside a boundary (islands, vertices and tangents on a line, a U-shape, the
// limits), and the linking of the stretches along a broken boundary into runs and jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/entfields.h"
#include "core/ends.h"
#include "core/menu.h"
#include "core/records.h"
#include "machining/pocket_command.h"
#include "tests/support/records.h"

namespace {
using testsupport::arc;
using testsupport::line;
using testsupport::polygon;

constexpr float PI = 3.14159265f;
constexpr float kGap = 0.001f;

std::vector<Eva> operator+(std::vector<Eva> a, const std::vector<Eva>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Stretch {
  int32_t row;
  float x1, y1, x2, y2;
};
void expect_stretches(const pocket::Scan& scan, const std::vector<Stretch>& want) {
  ASSERT_EQ(scan.lines.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE("stretch " + std::to_string(k + 1));
    const pocket::ScanLine& s = scan.lines[k];
    EXPECT_EQ(s.row, want[k].row);
    EXPECT_NEAR(line_x1(s.line), want[k].x1, 1e-4);
    EXPECT_NEAR(line_y1(s.line), want[k].y1, 1e-4);
    EXPECT_NEAR(line_x2(s.line), want[k].x2, 1e-4);
    EXPECT_NEAR(line_y2(s.line), want[k].y2, 1e-4);
    EXPECT_EQ(type_whole(s.line), ENT_LINE);
    EXPECT_EQ(line_style(s.line), 1.0f);
    EXPECT_EQ(direction(s.line), 1.0f);
  }
}

TEST(PocketScanLines, StretchesInsideTheBoundary) {
  const std::vector<Eva> rectangle = polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  struct Case {
    const char* name;
    std::vector<Eva> boundary;
    pocket::Area area;
    float dist;
    std::vector<Stretch> want;
  } cases[] = {
      {"a rectangle: one stretch a row, those along its edges too",
       rectangle,
       {0, 0, 100, 50},
       25,
       {{1, 0, 0, 100, 0}, {2, 0, 25, 100, 25}, {3, 0, 50, 100, 50}}},
      {"a diamond island whose corners lie on the lines: the lower and upper corners only touch "
       "a line, which runs on through them; the side corners split it",
       rectangle + polygon({{50, 10}, {60, 20}, {50, 30}, {40, 20}}),
       {0, 0, 100, 50},
       10,
       {{1, 0, 0, 100, 0},
        {2, 0, 10, 100, 10},
        {3, 0, 20, 40, 20},
        {3, 60, 20, 100, 20},
        {4, 0, 30, 100, 30},
        {5, 0, 40, 100, 40},
        {6, 0, 50, 100, 50}}},
      {"a diamond island between the lines",
       rectangle + polygon({{50, 15}, {60, 25}, {50, 35}, {40, 25}}),
       {0, 0, 100, 50},
       10,
       {{1, 0, 0, 100, 0},
        {2, 0, 10, 100, 10},
        {3, 0, 20, 45, 20},
        {3, 55, 20, 100, 20},
        {4, 0, 30, 45, 30},
        {4, 55, 30, 100, 30},
        {5, 0, 40, 100, 40},
        {6, 0, 50, 100, 50}}},
      {"a U-shape: the slot's floor on a line leaves the stretches either side",
       polygon({{0, 0}, {60, 0}, {60, 40}, {40, 40}, {40, 20}, {20, 20}, {20, 40}, {0, 40}}),
       {0, 0, 60, 40},
       10,
       {{1, 0, 0, 60, 0},
        {2, 0, 10, 60, 10},
        {3, 0, 20, 20, 20},
        {3, 40, 20, 60, 20},
        {4, 0, 30, 20, 30},
        {4, 40, 30, 60, 30},
        {5, 0, 40, 20, 40},
        {5, 40, 40, 60, 40}}},
      // Edges along a line whose neighbours leave to opposite sides: the boundary crosses the
      // line once along each, and the stretch takes the edge in.
      {"a T: the bar's underside on a line",
       polygon({{40, 0}, {60, 0}, {60, 20}, {100, 20}, {100, 40}, {0, 40}, {0, 20}, {40, 20}}),
       {0, 0, 100, 40},
       10,
       {{1, 40, 0, 60, 0},
        {2, 40, 10, 60, 10},
        {3, 0, 20, 100, 20},
        {4, 0, 30, 100, 30},
        {5, 0, 40, 100, 40}}},
      {"a step: an edge on a line between a rise on the left and a rise on the right",
       polygon({{0, 0}, {30, 0}, {30, 10}, {60, 10}, {60, 20}, {0, 20}}),
       {0, 0, 60, 20},
       10,
       {{1, 0, 0, 30, 0}, {2, 0, 10, 60, 10}, {3, 0, 20, 60, 20}}},
      {"the step with a diamond island touching that edge from above: the line runs on through",
       polygon({{0, 0}, {30, 0}, {30, 10}, {45, 10}, {60, 10}, {60, 20}, {0, 20}}) +
           polygon({{45, 10}, {47, 12}, {45, 14}, {43, 12}}),
       {0, 0, 60, 20},
       10,
       {{1, 0, 0, 30, 0}, {2, 0, 10, 60, 10}, {3, 0, 20, 60, 20}}},
      // Its sides cross the line 0.0001 apart, one place for the line as a touch is: it runs
      // on through, as it would through the needle's point on the line.
      {"a needle of an island whose point lies 0.003 above a line",
       rectangle + polygon({{19.9f, 2}, {20.1f, 2}, {20, 8.003f}}),
       {0, 8, 100, 8},
       1,
       {{1, 0, 8, 100, 8}}},
      // 9.9 over 1.1 comes to a hair under 9 in single precision.
      {"a rectangle 9.9 high, lines 1.1 apart: the tenth, on its top but for rounding, runs along it",
       polygon({{0, 0}, {10, 0}, {10, 9.9f}, {0, 9.9f}}),
       {0, 0, 10, 9.9f},
       1.1f,
       {{1, 0, 0, 10, 0},
        {2, 0, 1.1f, 10, 1.1f},
        {3, 0, 2.2f, 10, 2.2f},
        {4, 0, 3.3f, 10, 3.3f},
        {5, 0, 4.4f, 10, 4.4f},
        {6, 0, 5.5f, 10, 5.5f},
        {7, 0, 6.6f, 10, 6.6f},
        {8, 0, 7.7f, 10, 7.7f},
        {9, 0, 8.8f, 10, 8.8f},
        {10, 0, 9.9f, 10, 9.9f}}},
      {"a circular island that the lines at y 10 and 30 only touch, and a smaller one crossed",
       rectangle + std::vector<Eva>{arc(50, 20, 10, 0, PI), arc(50, 20, 10, PI, 2 * PI)} +
           std::vector<Eva>{arc(20, 40, 5, 0, PI), arc(20, 40, 5, PI, 2 * PI)},
       {0, 0, 100, 50},
       10,
       {{1, 0, 0, 100, 0},
        {2, 0, 10, 100, 10},
        {3, 0, 20, 40, 20},
        {3, 60, 20, 100, 20},
        {4, 0, 30, 100, 30},
        {5, 0, 40, 15, 40},
        {5, 25, 40, 100, 40},
        {6, 0, 50, 100, 50}}},
      // The lowest line only touches the pocket, at the arc's foot and at the corner: no stretch
      // between them, where the boundary rises above the line.
      {"an arc touching the lowest line beside a corner on it, the wall rising between them",
       std::vector<Eva>{arc(10, 5, 5, PI, 2 * PI), line(15, 5, 30, 0), line(30, 0, 40, 10),
                        line(40, 10, 5, 10), line(5, 10, 5, 5)},
       {5, 0, 40, 10},
       4,
       {{2, 5.1010203f, 4, 14.89898f, 4}, {2, 18, 4, 34, 4}, {3, 5, 8, 38, 8}}},
      // Crossings are told apart by where they lie along their line: far above the area's
      // corner two walls 0.09 apart are still two places, not one.
      {"a sliver 0.09 wide and 40 high",
       polygon({{0, 0}, {0.09f, 0}, {0.09f, 40}, {0, 40}}),
       {0, 0, 0.09f, 40},
       10,
       {{1, 0, 0, 0.09f, 0},
        {2, 0, 10, 0.09f, 10},
        {3, 0, 20, 0.09f, 20},
        {4, 0, 30, 0.09f, 30},
        {5, 0, 40, 0.09f, 40}}},
      // The vertex lies 0.0024 below the line, too far to be taken as on it; the lower arc's
      // circle crosses the line 0.0027 past that arc's end, within the arc's own test of a point
      // on it (1e-4 of a radian, 0.0046 at this radius), but it is no crossing of the arc.
      {"two large arcs meeting just below a line: only the upper one crosses it",
       std::vector<Eva>{arc(-32.0277f, 10.7162f, 46.4069f, 0.0416037f, 0.455055f),
                        arc(-1.81475f, 110.464f, 80.1763f, 4.85596f, 5.01516f),
                        line(22.0911f, 33.9346f, 30.0081f, 23.9447f),
                        line(30.0081f, 23.9447f, 14.339f, 12.6464f)},
       {9.0f, 31.115f, 31.0f, 31.115f},
       1,
       {{1, 9.67330f, 31.115f, 24.32563f, 31.115f}}},
      // The line's lower end, where the arc begins, lies 0.0009 above the line and is taken as on
      // it; a little way in the arc is still above, then dips 0.0005 through the line and back
      // 0.02 to 0.08 along: those are two crossings of their own, not the end's.
      {"an arc leaving a vertex just above a line dips through it near the vertex",
       std::vector<Eva>{line(29.947125f, 25.001399f, 24, 25.3f), line(24, 25.3f, 24, 20),
                        line(24, 20, 40, 20), line(40, 20, 40, 25.459698f),
                        line(40, 25.459698f, 30.841471f, 25.459698f), arc(30, 26, 1, 4.659489f, 5.712389f)},
       {24, 25.0005f, 40, 25.0005f},
       1,
       {{1, 24, 25.0005f, 29.96839f, 25.0005f}, {1, 30.03161f, 25.0005f, 40, 25.0005f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pocket::Scan scan = pocket::scan_lines(c.boundary, c.dist, c.area, 1000);
    EXPECT_EQ(scan.refusal, pocket::Refusal::none);
    expect_stretches(scan, c.want);
  }
}

TEST(PocketScanLines, LimitsStopTheRows) {
  // A comb of 30 teeth: the line through the teeth crosses 60 times, more than can be held.
  std::vector<std::pair<float, float>> comb{{0, 0}, {300, 0}};
  for (int k = 29; k >= 0; --k) {
    comb.push_back({10.0f * k + 10, 20});
    comb.push_back({10.0f * k + 5, 30});
  }
  comb.push_back({0, 20});
  const std::vector<Eva> teeth = polygon(comb);
  const pocket::Area area{0, 5, 300, 30};
  const pocket::Scan refused = pocket::scan_lines(teeth, 10, area, 1000);
  EXPECT_EQ(refused.refusal, pocket::Refusal::too_many_crossings);
  expect_stretches(refused, {{1, 0, 5, 300, 5}, {2, 0, 15, 300, 15}});  // the rows below the teeth stay

  // No row begins once the limit is reached, but the row it was reached in is whole.
  const std::vector<Eva> u =
      polygon({{0, 0}, {60, 0}, {60, 40}, {40, 40}, {40, 5}, {20, 5}, {20, 40}, {0, 40}});
  const pocket::Scan limited = pocket::scan_lines(u, 10, {0, 0, 60, 40}, 2);
  EXPECT_EQ(limited.refusal, pocket::Refusal::none);
  expect_stretches(limited, {{1, 0, 0, 60, 0}, {2, 0, 10, 20, 10}, {2, 40, 10, 60, 10}});

  // A distance that gives no lines.
  for (float d : {0.0f, -1.0f, std::nanf("")})
    EXPECT_TRUE(pocket::scan_lines(u, d, {0, 0, 60, 40}, 1000).lines.empty());
}

// The path's records (LAYER_PATH) walked from (x, y) by touching ends, as the far end of each
// in turn. (The travel sense of a record is not the path's: every continuation tried at a
// junction is left turned to start there.)
std::vector<std::pair<float, float>> walk(const pocket::Path& path, float x, float y) {
  std::vector<std::pair<float, float>> out;
  std::vector<bool> used(path.records.size(), false);
  for (bool found = true; found;) {
    found = false;
    for (std::size_t k = 0; k < path.records.size() && !found; ++k) {
      const Eva& e = path.records[k];
      if (used[k] || layer_no(e) != pocket::LAYER_PATH) continue;
      float sx, sy, sz, ex, ey, ez;
      ENTEND(e, sx, sy, sz, ex, ey, ez);
      if (std::hypot(ex - x, ey - y) < 1e-3) std::swap(sx, ex), std::swap(sy, ey);
      if (std::hypot(sx - x, sy - y) > 1e-3) continue;
      used[k] = found = true;
      x = ex, y = ey;
      out.emplace_back(x, y);
    }
  }
  return out;
}
int on_layer(const pocket::Path& path, int16_t layer) {
  int n = 0;
  for (const Eva& e : path.records) n += layer_no(e) == layer ? 1 : 0;
  return n;
}

// The region of a convex outline is its sides moved in, meeting at sharp corners. At a corner
// that turns by a fortieth of a radian or less, an arc about it and the moved sides' overhangs
// past their crossing come within the tolerance of the distance; they are no boundary, and kept
// they lay across the corner joined to nothing or as a sliver of a ring of their own.
TEST(PocketRegion, ASlightTurnOfAConvexOutlineIsASharpCorner) {
  for (const double turn : {0.005, 0.015, 0.025}) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    const float rise = static_cast<float>(10.0 * std::tan(turn));
    const std::vector<Eva> outline = polygon({{0, 0}, {10, 0}, {20, rise}, {20, 10}, {0, 10}});
    const std::vector<Eva> region = pocket::clear_region({outline}, 2.4f);
    EXPECT_EQ(region.size(), 5u);
    for (const Eva& e : region) EXPECT_EQ(type_whole(e), ENT_LINE);
    for (std::size_t i = 0; i < region.size(); ++i) {
      float sx, sy, sz, ex, ey, ez;
      ENTEND(region[i], sx, sy, sz, ex, ey, ez);
      int met = 0;
      for (std::size_t j = 0; j < region.size(); ++j) {
        if (j == i) continue;
        float a, b, c, d, f, g;
        ENTEND(region[j], a, b, c, d, f, g);
        for (const auto& [x, y] : {std::pair{sx, sy}, std::pair{ex, ey}})
          met += (std::hypot(a - x, b - y) < 1e-4f ? 1 : 0) + (std::hypot(d - x, f - y) < 1e-4f ? 1 : 0);
      }
      EXPECT_EQ(met, 2) << "piece " << i + 1 << " from (" << sx << ", " << sy << ")";
    }
  }
}

// A band with a tooth standing up from it, the tooth a hair narrower or wider than the tool.
// Narrower, the offsets of its two sides pass each other by less than the tolerance of the
// distance: both keep the distance within it, and were left as a spike of no width up the tooth,
// with a sliver where the arcs about its feet cross a hair below their ends; a scan line by that
// foot took a stretch outside the region. The region ends at the crossing of the two arcs.
// Wider, the tooth holds a channel of the tool centre, both its sides boundary.
TEST(PocketRegion, ASpikeOfNoWidthIsNoBoundary) {
  constexpr float d = 1.25f;
  for (const double gap : {-8.0E-5, -2.0E-5, 1.0E-4}) {
    SCOPED_TRACE("tooth wider than the tool by " + std::to_string(gap));
    const float w = static_cast<float>(2.0 * d + gap);
    const std::vector<Eva> outline =
        polygon({{0, 0}, {20, 0}, {20, 6}, {8 + w, 6}, {8 + w, 16}, {8, 16}, {8, 6}, {0, 6}});
    const std::vector<Eva> region = pocket::clear_region({outline}, d);
    ASSERT_FALSE(region.empty());
    float top = -1.0e9f;
    for (std::size_t i = 0; i < region.size(); ++i) {
      float sx, sy, sz, ex, ey, ez;
      ENTEND(region[i], sx, sy, sz, ex, ey, ez);
      top = std::max({top, sy, ey});
      int met = 0;
      for (std::size_t j = 0; j < region.size(); ++j) {
        if (j == i) continue;
        float a, b, c, e, f, g;
        ENTEND(region[j], a, b, c, e, f, g);
        for (const auto& [x, y] : {std::pair{sx, sy}, std::pair{ex, ey}})
          met += (std::hypot(a - x, b - y) < 1e-4f ? 1 : 0) + (std::hypot(e - x, f - y) < 1e-4f ? 1 : 0);
      }
      EXPECT_EQ(met, 2) << "piece " << i + 1 << " from (" << sx << ", " << sy << ") to (" << ex << ", " << ey
                        << ")";
    }
    if (gap < 0.0)
      EXPECT_LT(top, 6.0f);  // the arcs about the tooth's feet cross below its foot
    else
      EXPECT_NEAR(top, 16.0f - d, 1e-4);
  }
}

// A side running into a half circle with a turn of a few ten-thousandths of a radian toward the
// inside, its end a couple of millionths below the arc's foot, as stored ends come to lie: the
// side and the arc moved in pass a hair by each other instead of crossing, each running on past
// the other's end. Their ends, the distance times the turn apart, joined nothing, and the taking
// away of loose pieces went on round the whole ring: the pocket came out empty.
TEST(PocketRegion, ASideRunningIntoAnArcByAHairIsJoinedToIt) {
  constexpr float d = 3.0f, r = 5.0f;
  struct Case {
    double turn;
    float below;  // how far the side's end lies below the arc's foot
  };
  for (const Case c : {Case{3.0E-4, 2.0E-6f}, Case{2.0E-4, 1.0E-6f}, Case{2.0E-3, 2.0E-6f}}) {
    SCOPED_TRACE("turn " + std::to_string(c.turn) + ", below " + std::to_string(c.below));
    const float rise = static_cast<float>(10.0 * std::tan(c.turn));
    const std::vector<Eva> outline = {line(-10, -r - c.below + rise, 0, -r - c.below),
                                      arc(0, 0, r, -PI / 2, PI / 2), line(0, r, -10, r),
                                      line(-10, r, -10, -r - c.below + rise)};
    const std::vector<Eva> region = pocket::clear_region({outline}, d);
    ASSERT_FALSE(region.empty());
    bool round = false;  // the half circle moved in
    for (std::size_t i = 0; i < region.size(); ++i) {
      float sx, sy, sz, ex, ey, ez;
      ENTEND(region[i], sx, sy, sz, ex, ey, ez);
      round =
          round || (type_whole(region[i]) == ENT_ARC && std::fabs(arc_radius(region[i]) - (r - d)) < 1e-4f &&
                    std::hypot(arc_cx(region[i]), arc_cy(region[i])) < 1e-4f);
      int met = 0;
      for (std::size_t j = 0; j < region.size(); ++j) {
        if (j == i) continue;
        float a, b, cz, e, f, g;
        ENTEND(region[j], a, b, cz, e, f, g);
        for (const auto& [x, y] : {std::pair{sx, sy}, std::pair{ex, ey}})
          met += (std::hypot(a - x, b - y) < 1e-4f ? 1 : 0) + (std::hypot(e - x, f - y) < 1e-4f ? 1 : 0);
      }
      EXPECT_EQ(met, 2) << "piece " << i + 1 << " from (" << sx << ", " << sy << ") to (" << ex << ", " << ey
                        << ")";
    }
    EXPECT_TRUE(round);
  }
}

TEST(PocketLink, ZigzagsAlongTheSidesAndLeavesTheRestOnTheBoundary) {
  // The 100 by 50 rectangle, drawn counter-clockwise, broken by the stretches at y 5 to 45: the
  // right side's pieces go up, the left side's down, each piece numbered as the break leaves it.
  std::vector<Eva> recs{line(0, 0, 100, 0), line(100, 0, 100, 5), line(100, 50, 0, 50), line(0, 50, 0, 45)};
  for (float y = 5; y <= 45; y += 10) recs.push_back(line(0, y, 100, y));
  for (float y = 5; y < 45; y += 10) recs.push_back(line(100, y, 100, y + 10));
  recs.push_back(line(100, 45, 100, 50));
  for (float y = 45; y > 5; y -= 10) recs.push_back(line(0, y, 0, y - 10));
  recs.push_back(line(0, 5, 0, 0));
  const pocket::Path path = pocket::link(recs, 4, 5, 100, kGap, 10);
  ASSERT_EQ(path.records.size(), recs.size());  // no jump: one run covers every line
  EXPECT_EQ(path.first_jump, recs.size());
  EXPECT_EQ(path.identical, 0);
  // Along the first line, turning left and right in turn at the ends of each line, and round the
  // top corner; the piece down the left side from there would close on the path and goes back.
  const std::vector<std::pair<float, float>> want{{100, 5},  {100, 15}, {0, 15}, {0, 25},
                                                  {100, 25}, {100, 35}, {0, 35}, {0, 45},
                                                  {100, 45}, {100, 50}, {0, 50}};
  EXPECT_EQ(walk(path, 0, 5), want);
  EXPECT_EQ(on_layer(path, pocket::LAYER_PATH), 11);
  EXPECT_EQ(on_layer(path, pocket::LAYER_BOUNDARY), 8);
}

TEST(PocketLink, JumpsToTheNextFreeLineWhereTheIslandSplitsThePath) {
  // A U-shape 60 wide with a slot from y 20 up between x 20 and 40, stretches at y 5 to 35.
  std::vector<Eva> recs{line(0, 0, 60, 0),    line(60, 0, 60, 5),   line(60, 40, 40, 40),
                        line(40, 40, 40, 35), line(40, 20, 20, 20), line(20, 20, 20, 25),
                        line(20, 40, 0, 40),  line(0, 40, 0, 35)};
  const std::size_t first_line = recs.size();
  for (const Eva& l : {line(0, 5, 60, 5), line(0, 15, 60, 15), line(0, 25, 20, 25), line(40, 25, 60, 25),
                       line(0, 35, 20, 35), line(40, 35, 60, 35)})
    recs.push_back(l);
  for (const Eva& l : {line(60, 5, 60, 15), line(60, 15, 60, 25), line(60, 25, 60, 35), line(60, 35, 60, 40),
                       line(40, 35, 40, 25), line(40, 25, 40, 20), line(20, 25, 20, 35), line(20, 35, 20, 40),
                       line(0, 35, 0, 25), line(0, 25, 0, 15), line(0, 15, 0, 5), line(0, 5, 0, 0)})
    recs.push_back(l);
  const pocket::Path path = pocket::link(recs, first_line, 6, 100, kGap, 10);
  // Up the left half into the slot's left wall, then a jump to the first line still free.
  ASSERT_EQ(path.records.size(), recs.size() + 1);
  const Eva& jump = path.records.back();
  EXPECT_EQ(layer_no(jump), pocket::LAYER_PATH);
  EXPECT_EQ(line_style(jump), 2.0f);
  EXPECT_EQ(walk(path, 0, 5), (std::vector<std::pair<float, float>>{{60, 5},
                                                                    {60, 15},
                                                                    {0, 15},
                                                                    {0, 25},
                                                                    {20, 25},
                                                                    {20, 35},
                                                                    {0, 35},
                                                                    {0, 40},
                                                                    {20, 40},
                                                                    {40, 25},
                                                                    {60, 25},
                                                                    {60, 35},
                                                                    {40, 35},
                                                                    {40, 40},
                                                                    {60, 40}}));
  EXPECT_TRUE(path.no_room.empty());

  // Without room for the jump the runs stay apart and the jump wanted is handed back.
  const pocket::Path cramped = pocket::link(recs, first_line, 6, 0, kGap, 10);
  EXPECT_EQ(cramped.records.size(), recs.size());
  ASSERT_EQ(cramped.no_room.size(), 1u);
  EXPECT_EQ(walk(cramped, 0, 5).size(), 9u);
  EXPECT_EQ(walk(cramped, 40, 25).size(), 5u);
}

TEST(PocketLink, TheNextLineIsReachedByNoJumpOverACutLine) {
  // A 60 by 40 rectangle with a tongue of stock from its left side, from y 20 down to a bottom
  // edge falling from (0, 12) to (30, 8); the side runs straight on above and below it. The
  // stretch at y 10 left of the tongue is a pocket of its own that the zigzag passes by: up the
  // right, across the top and round to the top left corner, where the run ends. The jump from
  // there to that stretch's start would run down the left side over the piece cut between the
  // stretches at 25 and 35: the stretch is reached from its other end.
  std::vector<Eva> recs{line(0, 0, 60, 0), line(60, 40, 0, 40), line(0, 20, 30, 20)};
  const std::size_t first_line = recs.size();
  for (const Eva& l : {line(0, 5, 60, 5), line(0, 10, 15, 10), line(30, 10, 60, 10), line(30, 15, 60, 15),
                       line(0, 25, 60, 25), line(0, 35, 60, 35)})
    recs.push_back(l);
  for (const Eva& l :
       {line(60, 0, 60, 5), line(60, 5, 60, 10), line(60, 10, 60, 15), line(60, 15, 60, 25),
        line(60, 25, 60, 35), line(60, 35, 60, 40), line(0, 40, 0, 35), line(0, 35, 0, 25),
        line(0, 25, 0, 20), line(30, 20, 30, 15), line(30, 15, 30, 10), line(30, 10, 30, 8),
        line(30, 8, 15, 10), line(15, 10, 0, 12), line(0, 12, 0, 10), line(0, 10, 0, 5), line(0, 5, 0, 0)})
    recs.push_back(l);
  const pocket::Path path = pocket::link(recs, first_line, 6, 100, kGap, 10);
  ASSERT_EQ(path.records.size(), recs.size() + 1);
  const Eva& jump = path.records.back();
  EXPECT_EQ(line_style(jump), 2.0f);
  float sx, sy, sz, ex, ey, ez;
  ENTEND(jump, sx, sy, sz, ex, ey, ez);
  EXPECT_TRUE(sx == 0 && sy == 40) << "the jump starts at (" << sx << ", " << sy << ")";
  EXPECT_TRUE(ex == 15 && ey == 10) << "the jump ends at (" << ex << ", " << ey << ")";
  EXPECT_EQ(walk(path, 15, 10).front(), (std::pair<float, float>{0, 10}));
}

TEST(PocketLink, ASideLeftOutOfTheLinesReachIsCutAsARunOfItsOwn) {
  // A 100 by 40 rectangle with stretches at y 5 to 35, 10 apart, and a spike out to (130, 20)
  // on its right side between the stretches at 15 and 25, which the zigzag joins on the left.
  std::vector<Eva> recs{line(0, 0, 100, 0), line(100, 0, 100, 5), line(100, 40, 0, 40), line(0, 40, 0, 35)};
  const std::size_t first_line = recs.size();
  for (float y = 5; y <= 35; y += 10) recs.push_back(line(0, y, 100, y));
  const std::vector<Eva> spike{line(100, 15, 100, 17), line(100, 17, 130, 20), line(130, 20, 100, 23),
                               line(100, 23, 100, 25)};
  for (const Eva& l :
       {line(100, 5, 100, 15), spike[0], spike[1], spike[2], spike[3], line(100, 25, 100, 35),
        line(100, 35, 100, 40), line(0, 35, 0, 25), line(0, 25, 0, 15), line(0, 15, 0, 5), line(0, 5, 0, 0)})
    recs.push_back(l);
  const pocket::Path path = pocket::link(recs, first_line, 4, 100, kGap, 10);
  // One run over every stretch, then a jump to an end of the spike's side and along it: the
  // side's pieces follow the jump as records of their own, in travel order (where the run
  // meets the zigzag the chain cut takes the lowest number first, the zigzag's own), and the
  // boundary's records of them are left out of the path. The path ends at the top right corner,
  // and a straight jump from there to either end of the side runs down the right wall over the
  // piece cut between the stretches at 25 and 35: it goes by a point off the wall, as two jumps,
  // the second filed after the run's pieces.
  ASSERT_EQ(path.records.size(), recs.size() + 2 + spike.size());
  const Eva& jump = path.records[recs.size()];
  const Eva& leg = path.records.back();
  EXPECT_EQ(line_style(jump), 2.0f);
  EXPECT_EQ(line_style(leg), 2.0f);
  float sx, sy, sz, ex, ey, ez;
  ENTEND(jump, sx, sy, sz, ex, ey, ez);
  EXPECT_TRUE(sx == 100 && sy == 40) << "the jump starts at (" << sx << ", " << sy << ")";
  EXPECT_GT(std::fabs(ex - 100), 0.5f) << "the jump turns at (" << ex << ", " << ey << ")";
  float lx, ly, lz;
  ENTEND(leg, lx, ly, lz, sx, sy, sz);
  EXPECT_TRUE(lx == ex && ly == ey) << "the second jump starts at (" << lx << ", " << ly << ")";
  ex = sx, ey = sy;
  EXPECT_TRUE((ex == 100 && ey == 15) || (ex == 100 && ey == 25))
      << "the jump ends at (" << ex << ", " << ey << ")";
  float x = ex, y = ey;
  for (std::size_t k = 0; k < spike.size(); ++k) {
    EXPECT_EQ(layer_no(path.records[first_line + 5 + k]), pocket::LAYER_BOUNDARY) << "spike record " << k + 1;
    const Eva& piece = path.records[recs.size() + 1 + k];
    EXPECT_EQ(layer_no(piece), pocket::LAYER_PATH) << "spike piece " << k + 1;
    ENTEND(piece, sx, sy, sz, ex, ey, ez);
    EXPECT_TRUE(std::fabs(sx - x) < 1e-4f && std::fabs(sy - y) < 1e-4f) << "spike piece " << k + 1;
    x = ex, y = ey;
  }
  // The bottom edge, half the distance from the first stretch, is left as the zigzag leaves it.
  EXPECT_EQ(layer_no(path.records[0]), pocket::LAYER_BOUNDARY);
}

}  // namespace
