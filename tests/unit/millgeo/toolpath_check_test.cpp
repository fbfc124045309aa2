// Tool paths judged by an independent geometric check (sampled distances, Clipper's offset
// areas, coverage grids) over a table of shapes: offsets of ordinary and awkward contours,
// pockets with islands, a gear with three islands, and lathe roughing of a profile with a sloped
// wall, a shoulder and an undercut.
#include <algorithm>
#include <cmath>
#include <string>

#include "geo_fixture.h"
#include "machining/lathe_command.h"
#include "drafting/offset.h"
#include "machining/pocket_command.h"
#include "tests/geocheck/geocheck.h"
#include "tests/geocheck/shapes.h"

using namespace geotest;
using testsupport::polygon;

namespace {
constexpr float PI = 3.14159265f;

std::string joined(const geocheck::Findings& f) {
  std::string s;
  for (const auto& x : f) s += x + "\n";
  return s;
}

// A gear outline around (cx, cy): per tooth a flank up, an arc over the tip, a flank down and an
// arc along the root, counter-clockwise.
std::vector<Eva> gear(float cx, float cy, int teeth, float root, float tip) {
  std::vector<Eva> v;
  const double pitch = 2.0 * M_PI / teeth;
  auto at = [&](double r, double a) {
    return std::pair<float, float>(cx + r * std::cos(a), cy + r * std::sin(a));
  };
  for (int k = 0; k < teeth; ++k) {
    const double a0 = k * pitch, a1 = a0 + 0.15 * pitch, a2 = a0 + 0.45 * pitch, a3 = a0 + 0.6 * pitch,
                 a4 = (k + 1) * pitch;
    auto p0 = at(root, a0), p1 = at(tip, a1), p2 = at(tip, a2), p3 = at(root, a3);
    (void)p2;
    v.push_back(line(p0.first, p0.second, p1.first, p1.second));
    v.push_back(arc(cx, cy, tip, static_cast<float>(a1), static_cast<float>(a2)));
    auto q2 = at(tip, a2);
    v.push_back(line(q2.first, q2.second, p3.first, p3.second));
    v.push_back(arc(cx, cy, root, static_cast<float>(a3), static_cast<float>(a4)));
  }
  return v;
}

// A circle as two half arcs, counter-clockwise.
std::vector<Eva> circle(float cx, float cy, float r) {
  return {arc(cx, cy, r, 0.0f, PI), arc(cx, cy, r, PI, 2 * PI)};
}

class ToolPathCheck : public GeoTest {
 protected:
  std::vector<int16_t> numbers(int from, int to) {
    std::vector<int16_t> v;
    for (int k = from; k <= to; ++k) v.push_back(static_cast<int16_t>(k));
    return v;
  }
  static std::vector<Eva> recs(int from, int to) {
    std::vector<Eva> v;
    for (int k = from; k <= to; ++k) v.push_back(rec(k));
    return v;
  }
  void pick_chain(float x, float y) {
    pick(x, y);
    feed("type 1");
  }
};

// ---- Offsets through the chain offset routine --------------------------------------------------

struct OffsetCase {
  const char* name;
  std::vector<Eva> contour;
  std::size_t start;  // the piece the chain starts with
  float dist;
  bool outward;
};

std::vector<OffsetCase> offset_cases() {
  std::vector<OffsetCase> v;
  v.push_back({"rectangle inward", polygon({{0, 0}, {60, 0}, {60, 40}, {0, 40}}), 0, 3.0f, false});
  v.push_back({"rectangle outward", polygon({{0, 0}, {60, 0}, {60, 40}, {0, 40}}), 0, 3.0f, true});
  // A notch from the top down to 8 above the bottom: offset 5 inward the shape falls into two.
  v.push_back({"notch splitting the offset",
               polygon({{0, 0}, {100, 0}, {100, 50}, {52, 50}, {52, 8}, {48, 8}, {48, 50}, {0, 50}}), 0, 5.0f,
               false});
  // The same with the chain starting on the notch's floor, inside what the offset cuts away.
  v.push_back({"notch, chain starting in the cut-away part",
               polygon({{0, 0}, {100, 0}, {100, 50}, {52, 50}, {52, 8}, {48, 8}, {48, 50}, {0, 50}}), 4, 5.0f,
               false});
  // A slot narrower than twice the distance, the chain starting on its floor.
  v.push_back({"slot, chain starting on its floor",
               polygon({{0, 0}, {30, 0}, {30, 20}, {16, 20}, {16, 10}, {14, 10}, {14, 20}, {0, 20}}), 4, 2.0f,
               false});
  {
    // A convex arc on the right and a concave one on the top.
    std::vector<Eva> c = {line(0, 0, 30, 0),    arc(30, 15, 15, -PI / 2, PI / 2),
                          line(30, 30, 25, 30), arc(15, 30, 10, PI, 2 * PI, -1),
                          line(5, 30, 0, 30),   line(0, 30, 0, 0)};
    v.push_back({"concave and convex arcs inward", c, 0, 2.0f, false});
    v.push_back({"concave and convex arcs outward", c, 0, 2.0f, true});
  }
  v.push_back({"gear outline inward", gear(0, 0, 24, 18, 21), 0, 3.0f, false});
  v.push_back({"gear outline outward", gear(0, 0, 24, 18, 21), 0, 1.0f, true});
  return v;
}

TEST_F(ToolPathCheck, ChainOffsetsLieAtTheDistanceAndEncloseTheTrueOffset) {
  for (const OffsetCase& c : offset_cases()) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    ASSERT_TRUE(shapes::hold_records(2000));
    draw(c.contour);
    const int n = static_cast<int>(c.contour.size());
    std::vector<int16_t> order;
    for (int k = 0; k < n; ++k) order.push_back(static_cast<int16_t>((c.start + k) % n + 1));
    chain(order, 'Y');
    int16_t st = 1;
    OFFCHAIN(c.dist, c.outward ? -1 : 1, st, 0.0f);
    ASSERT_EQ(st, 0);
    const auto contour = geocheck::from_evas(c.contour);
    const auto pieces = geocheck::from_evas(live_after(n));
    const geocheck::Findings f = geocheck::check_offset(contour, pieces, c.dist, c.outward);
    EXPECT_TRUE(f.empty()) << joined(f);
  }
}

// ---- Pockets through the command ---------------------------------------------------------------

TEST_F(ToolPathCheck, AutoPocketsKeepClearAndCoverTheArea) {
  struct Case {
    const char* name;
    std::vector<Eva> outer;
    std::vector<std::vector<Eva>> islands;
    std::pair<float, float> outer_pick;
    std::vector<std::pair<float, float>> island_picks;
    float tool, stock;
  };
  const std::vector<Case> cases = {
      {"rectangle with a circular island",
       polygon({{0, 0}, {50, 0}, {50, 30}, {0, 30}}),
       {circle(25, 15, 5)},
       {25, 0},
       {{25, 20}},
       4.0f,
       0.5f},
      {"notch splitting the pocket",
       polygon({{0, 0}, {50, 0}, {50, 30}, {27, 30}, {27, 5}, {23, 5}, {23, 30}, {0, 30}}),
       {},
       {10, 0},
       {},
       4.0f,
       0.0f},
      // Islands and walls nearer each other than a tool diameter: the rings around them overlap
      // and must merge, not be crossed.
      {"two islands 4 apart",
       polygon({{0, 0}, {54, 0}, {54, 30}, {0, 30}}),
       {polygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}}), polygon({{24, 10}, {34, 10}, {34, 20}, {24, 20}})},
       {27, 0},
       {{15, 10}, {29, 10}},
       6.0f,
       0.0f},
      {"island 3 from the wall",
       polygon({{0, 0}, {54, 0}, {54, 30}, {0, 30}}),
       {polygon({{20, 3}, {30, 3}, {30, 12}, {20, 12}})},
       {10, 0},
       {{25, 12}},
       6.0f,
       0.5f},
      // Shapes of one or two pieces.
      {"half disc", {arc(25, 5, 20, 0, PI), line(5, 5, 45, 5)}, {}, {25, 5}, {}, 4.0f, 0.0f},
      {"lens",
       {arc(25, -5, 25, 0.9273f, PI - 0.9273f), arc(25, 35, 25, PI + 0.9273f, 2 * PI - 0.9273f)},
       {},
       {25, 20},
       {},
       4.0f,
       0.0f},
      // An inward offset that falls into two rings, and an F whose arms lie beside the stem.
      {"H shape",
       polygon({{0, 0},
                {12, 0},
                {12, 13},
                {30, 13},
                {30, 0},
                {42, 0},
                {42, 36},
                {30, 36},
                {30, 21},
                {12, 21},
                {12, 36},
                {0, 36}}),
       {},
       {6, 0},
       {},
       9.0f,
       0.0f},
      {"F shape",
       polygon(
           {{0, 0}, {10, 0}, {10, 14}, {40, 14}, {40, 22}, {10, 22}, {10, 28}, {44, 28}, {44, 36}, {0, 36}}),
       {},
       {5, 0},
       {},
       4.0f,
       0.0f},
      {"gear outline with three islands",
       gear(22, 14, 24, 18, 21),
       {circle(22, 22, 2.5f), circle(15, 10, 2.5f), circle(29, 10, 2.5f)},
       {22 + 18 * std::cos(0.3f * 2 * PI / 24 + 0.0f), 0},
       {{22, 24.5f}, {15, 12.5f}, {29, 12.5f}},
       3.0f,
       0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    ASSERT_TRUE(shapes::hold_records(4000));
    px_ = CURSDAT.CURPX, py_ = CURSDAT.CURPY;
    std::vector<Eva> all = c.outer;
    for (const auto& i : c.islands) all.insert(all.end(), i.begin(), i.end());
    draw(all);
    const int n = static_cast<int>(all.size());
    // The outer pick lies on a flank of the gear or an edge of the others.
    std::pair<float, float> op = c.outer_pick;
    if (std::string(c.name).rfind("gear", 0) == 0) {
      const End e = ends(c.outer[0]);
      op = {static_cast<float>((e.sx + e.ex) / 2), static_cast<float>((e.sy + e.ey) / 2)};
    }
    feed("type 1");
    pick_chain(op.first, op.second);
    feed("type " + std::to_string(c.tool) + "\nkey enter\ntype 40\nkey enter\ntype " +
         std::to_string(c.stock) + "\nkey enter");
    for (const auto& p : c.island_picks) pick_chain(p.first, p.second);
    feed("key esc");
    int16_t st = 0;
    POCKET(st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
    std::vector<Eva> path;
    for (const Eva& e : live_after(0))
      if (EV(e, 8) == 1002.0f) path.push_back(e);
    std::vector<std::vector<geocheck::Seg>> islands;
    for (const auto& i : c.islands) islands.push_back(geocheck::from_evas(i));
    const float step = c.tool * 0.4f;
    const geocheck::Findings f = geocheck::check_pocket(
        geocheck::from_evas(c.outer), islands, geocheck::from_evas(path), c.tool / 2 + c.stock, step);
    EXPECT_TRUE(f.empty()) << joined(f);
    // The drawn contours are all still there.
    for (int k = 1; k <= n; ++k) EXPECT_GT(EV(rec(k), 7), 0.0f) << k;
  }
}

TEST_F(ToolPathCheck, ManualPocketAroundAnIslandWithCornersOnTheScanLines) {
  // The diamond's corners lie on the lines at y = 5, 15 and 25: at its top and bottom corner
  // both sides go on the same way, so the cut only touches it there.
  std::vector<Eva> outer = polygon({{0, 0}, {50, 0}, {50, 30}, {0, 30}});
  std::vector<Eva> island = polygon({{25, 5}, {35, 15}, {25, 25}, {15, 15}});
  std::vector<Eva> all = outer;
  all.insert(all.end(), island.begin(), island.end());
  draw(all);
  feed("type 2");
  pick_chain(25, 0);
  pick_chain(30, 10);
  feed("key esc\ntype 5\nkey enter");
  int16_t st = 0;
  POCKET(st);
  std::vector<Eva> path;
  for (const Eva& e : live_after(0))
    if (EV(e, 8) == 1002.0f) path.push_back(e);
  const geocheck::Findings f = geocheck::check_pocket(
      geocheck::from_evas(outer), {geocheck::from_evas(island)}, geocheck::from_evas(path), 0.0, 3.0);
  EXPECT_TRUE(f.empty()) << joined(f);
}

// ---- Lathe roughing through the command -------------------------------------------------------

TEST_F(ToolPathCheck, LatheRoughingNeverReachesIntoThePart) {
  // From S (0, 20): a sloped wall down to a floor at 12, an undercut back under it, a wall up to
  // a shoulder at 16 and a slope up to E (34, 20); a triangular tool with its tip at (44, 5).
  std::vector<Eva> shape = {line(0, 20, 6, 12),   line(6, 12, 14, 12),  line(14, 12, 16, 10),
                            line(16, 10, 18, 12), line(18, 12, 22, 12), line(22, 12, 22, 16),
                            line(22, 16, 28, 16), line(28, 16, 34, 20)};
  std::vector<Eva> tool = {line(44, 5, 43, 8), line(43, 8, 46, 8), line(46, 8, 44, 5)};
  std::vector<Eva> all = shape;
  all.insert(all.end(), tool.begin(), tool.end());
  all.push_back(point(44, 5));
  draw(all);
  const int n0 = static_cast<int>(all.size());
  pick(3.0f, 16.0f);
  pick(5.0f, 13.5f);
  feed("type ]\ntype 1");
  pick(43.5f, 6.5f);
  feed("type 1");
  pick(44, 5);
  feed("type 1.5\nkey enter");
  int16_t st = 0;
  LATHRUF(st);
  EXPECT_EQ(st, 0);
  const std::vector<Eva> path = live_after(n0);
  ASSERT_FALSE(path.empty());
  const geocheck::Findings f = geocheck::check_lathe(geocheck::from_evas(shape), geocheck::from_evas(tool),
                                                     {44, 5}, geocheck::from_evas(path), 1.5);
  EXPECT_TRUE(f.empty()) << joined(f);
}

}  // namespace
