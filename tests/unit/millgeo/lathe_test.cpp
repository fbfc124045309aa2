// Lathe roughing from scripted picks: the levels, the tool kept just clear of the shape at the
// ends of every cut, the path joined end to end with shoulder sub-levels and merged straight
// walls, and the refusals; the lathe tool drawn, erased and moved.
#include "machining/lathe_command.h"

#include <algorithm>
#include <map>

#include "geo_fixture.h"

using namespace geotest;

namespace {

class Lathe : public GeoTest {
 protected:
  // A shape from S (0, 20) down a 45-degree wall to a floor at y = 15, a wall up to a shoulder
  // at 17.5 and a slope up to E (30, 20); a triangular tool with its tip, the reference point,
  // at (40, 5).
  void drawing(bool closed_shape = false, bool tool_open = false, float tip_y = 5) {
    std::vector<Eva> v = {line(0, 20, 5, 15), line(5, 15, 20, 15), line(20, 15, 20, 17.5f),
                          line(20, 17.5f, 25, 17.5f), line(25, 17.5f, 30, 20)};
    if (closed_shape) v.push_back(line(30, 20, 0, 20));
    v.push_back(line(40, tip_y, 39, 8));
    v.push_back(line(39, 8, 42, 8));
    v.push_back(tool_open ? line(42, 8, 41, 6) : line(42, 8, 40, tip_y));
    v.push_back(point(40, 5));
    draw(v);
    n0_ = static_cast<int>(v.size());
  }
  // The picks of the shape (first entity, its direction, the walk), the tool and its point.
  void picks(bool tool = true) {
    pick(2.5f, 17.5f);
    pick(4.5f, 15.5f);
    feed("type ]\ntype 1");
    if (!tool) return;
    pick(39.5f, 6.5f);
    feed("type 1");
    pick(40, 5);
  }
  // The shape and the tool in drawing coordinates, as the tests' own placement check sees them.
  void setup(lathe::Setup& s) {
    shape_.clear();
    tool_.clear();
    for (int k = 1; k <= 5; ++k) shape_.push_back(rec(k));
    for (int k = n0_ - 3; k < n0_; ++k) tool_.push_back(rec(k));
    s = lathe::Setup{&shape_, &tool_, 40.0f, 5.0f};
  }
  int n0_ = 0;
  std::vector<Eva> shape_, tool_;
};

TEST_F(Lathe, RoughsLevelByLevelWithTheToolJustClear) {
  drawing();
  const std::vector<Eva> before = live_after(0);
  picks();
  feed("type 1\nkey enter");
  int16_t st = 0;
  LATHRUF(st);
  EXPECT_EQ(st, 0);
  // The shape, the tool and its point are as they were.
  for (int k = 1; k <= n0_; ++k)
    for (int f = 1; f <= 7; ++f)
      EXPECT_NEAR(EV(rec(k), f), EV(before[static_cast<std::size_t>(k - 1)], f), 1e-6);
  EXPECT_EQ(NCRUN.NUMTLPTR, 3);
  const std::vector<Eva> path = live_after(n0_);
  ASSERT_FALSE(path.empty());

  // Cuts: solid horizontal lines at the levels below the first, evenly spaced (depth 4.98 in
  // five steps of 0.996), the last 0.01 above the floor; one across each level.
  std::vector<Eva> cuts;
  for (int k = 1; k <= 5; ++k) {
    const float level = 19.99f - 0.996f * static_cast<float>(k);
    int found = 0;
    for (const Eva& e : path)
      if (type_of(e) == ENT_LINE && EV(e, 9) == 1.0f && std::fabs(EV(e, 2) - level) < 1.5e-3 &&
          std::fabs(EV(e, 5) - level) < 1.5e-3 && std::fabs(EV(e, 1) - EV(e, 4)) > 3.0f) {
        cuts.push_back(e);
        ++found;
      }
    EXPECT_EQ(found, 1) << level;
  }

  // At both ends of every cut the tool just clears the shape: 0.01 further in it is clear,
  // 0.05 further out it touches.
  lathe::Setup s;
  setup(s);
  for (const Eva& c : cuts) {
    const float y = EV(c, 2);
    const float left = std::min(EV(c, 1), EV(c, 4)), right = std::max(EV(c, 1), EV(c, 4));
    EXPECT_FALSE(lathe::TOOLHIT(s, 1, 5, left + 0.01f, y)) << y;
    EXPECT_TRUE(lathe::TOOLHIT(s, 1, 5, left - 0.05f, y)) << y;
    EXPECT_FALSE(lathe::TOOLHIT(s, 1, 5, right - 0.01f, y)) << y;
    EXPECT_TRUE(lathe::TOOLHIT(s, 1, 5, right + 0.05f, y)) << y;
  }

  // The path runs from its start point to its end point through every entity, end to end.
  std::vector<Eva> points, lines;
  for (const Eva& e : path) (type_of(e) == ENT_POINT ? points : lines).push_back(e);
  ASSERT_EQ(points.size(), 2u);
  double x = EV(points[0], 1), y = EV(points[0], 2);
  std::vector<bool> used(lines.size(), false);
  std::size_t visited = 0;
  for (bool more = true; more;) {
    more = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (used[i]) continue;
      End e = ends(lines[i]);
      if (std::hypot(e.ex - x, e.ey - y) < 2e-3) std::swap(e.sx, e.ex), std::swap(e.sy, e.ey);
      if (std::hypot(e.sx - x, e.sy - y) < 2e-3) {
        used[i] = more = true;
        ++visited;
        x = e.ex, y = e.ey;
        break;
      }
    }
  }
  EXPECT_EQ(visited, lines.size());
  EXPECT_NEAR(x, EV(points[1], 1), 2e-3);
  EXPECT_NEAR(y, EV(points[1], 2), 2e-3);

  // Sub-levels 0.004 either side of the shoulder; the straight 45-degree wall is one line per
  // interval.
  bool shoulder = false;
  int wall_lines = 0;
  for (const Eva& e : lines) {
    for (float yy : {EV(e, 2), EV(e, 5)})
      shoulder = shoulder || std::fabs(std::fabs(yy - 17.5f) - 0.004f) < 2e-4;
    const End p = ends(e);
    if (EV(e, 9) == 1.0f && p.sx < 5.5 && p.ex < 5.5 && p.sy > p.ey + 0.5) ++wall_lines;
  }
  EXPECT_TRUE(shoulder);
  EXPECT_EQ(wall_lines, 5);
}

TEST_F(Lathe, RefusalsLeaveTheDrawingAsItWas) {
  struct Case {
    const char* name;
    bool closed, tool_open;
    float tip_y;
    const char* keys;  // after the picks
  } cases[] = {
      {"shape closed", true, false, 5, "key enter"},
      {"tool open", false, true, 5, "key enter"},
      {"reference point above the tool's lowest end", false, false, 4, "key enter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    drawing(c.closed, c.tool_open, c.tip_y);
    const std::vector<Eva> before = live_after(0);
    px_ = CURSDAT.CURPX, py_ = CURSDAT.CURPY;
    pick(2.5f, 17.5f);
    pick(4.5f, 15.5f);
    feed("type ]\ntype 1");
    if (!c.closed) {
      pick(39.5f, 6.5f);
      feed("type 1");
      if (!c.tool_open) pick(40, 5);
    }
    feed(c.keys);
    const int b0 = beeps();
    int16_t st = 0;
    LATHRUF(st);
    EXPECT_TRUE(script::queue().empty());
    script::queue().clear();
    EXPECT_EQ(beeps() - b0, 1);
    const std::vector<Eva> after = live_after(0);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k)
      for (int f = 1; f <= 7; ++f) EXPECT_NEAR(EV(after[k], f), EV(before[k], f), 1e-6);
    EXPECT_EQ(PICKBLK.NUMPICK, 0);
  }
}

TEST_F(Lathe, StartNotOnAnExtremeIsRefused) {
  // The shape runs below and above the line through its ends.
  draw({line(0, 20, 5, 15), line(5, 15, 20, 15), line(20, 15, 20, 25), line(20, 25, 30, 25),
        line(30, 25, 30, 20), line(40, 5, 39, 8), line(39, 8, 42, 8), line(42, 8, 40, 5), point(40, 5)});
  pick(2.5f, 17.5f);
  pick(4.5f, 15.5f);
  feed("type ]\ntype 1");
  pick(39.5f, 6.5f);
  feed("type 1");
  pick(40, 5);
  feed("key enter");
  int16_t st = 0;
  LATHRUF(st);
  EXPECT_EQ(ENTDAT.NUMENT, 9);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(Lathe, ToolShapeErasesDrawsAndMovesInStep) {
  NCRUN.NUMTLPTR = 1;
  Eva t = line(0, 0, 1, 2);
  std::copy(t.begin(), t.end(), NCRUN.TOOLEVA[0].begin());
  NCRUN.TOOLREF = {0.0f, 0.0f, 0.0f};
  TOOLSHAPE(0, 0, 0);  // not shown: nothing to erase
  EXPECT_FALSE(lathe::tool_shown());
  EXPECT_FLOAT_EQ(NCRUN.TOOLEVA[0][0], 0.0f);
  TOOLSHAPE(5, 1, 2);
  TOOLSHAPE(7, 3, 2);
  EXPECT_TRUE(lathe::tool_shown());
  EXPECT_FLOAT_EQ(NCRUN.TOOLREF[0], 7.0f);
  EXPECT_FLOAT_EQ(NCRUN.TOOLREF[1], 3.0f);
  EXPECT_FLOAT_EQ(NCRUN.TOOLEVA[0][0], 7.0f);
  EXPECT_FLOAT_EQ(NCRUN.TOOLEVA[0][4], 5.0f);
  TOOLSHAPE(7, 3, 0);
  EXPECT_FALSE(lathe::tool_shown());
}

TEST_F(Lathe, CrossingsCountAJointOnceAndToolClearanceEnds) {
  const std::vector<Eva> v = {line(0, 10, 5, 0), line(5, 0, 10, 10)};
  const std::vector<lathe::Crossing> at0 = lathe::LRUFINT(v, 0.0f);
  ASSERT_EQ(at0.size(), 1u);
  EXPECT_EQ(at0[0].idx, 2);
  EXPECT_EQ(lathe::LRUFINT(v, 5.0f).size(), 2u);
  // A tool that touches the shape wherever it slides never clears it: the slide gives up
  // instead of running away.
  const std::vector<Eva> slot = {line(-1.0e9f, 5.5f, 1.0e9f, 5.5f), line(1, 10, 1, 0)};
  const std::vector<Eva> wide = {line(-5, 1, 5, 1), line(5, 1, 0, 0), line(0, 0, -5, 1)};
  lathe::Setup s{&slot, &wide, 0.0f, 0.0f};
  float x = 0.5f;
  EXPECT_FALSE(lathe::TOOLAPR(s, 1, 2, x, 5.0f, -1.0f, 1.0f));
  EXPECT_FLOAT_EQ(x, 0.5f);
}

}  // namespace

#include "core/dgnfile.h"
#include "platform/dos.h"

namespace {

// The tools of the shipped library, each the outline drawn before its tip point, and the points.
void library_tools(std::vector<std::vector<Eva>>& tools, std::vector<Eva>& tips) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(dos::read_file(std::string(DRAFTMILL_DATA_DIR) + "/TURNTOOL.DGN", bytes));
  dgn::Image img;
  ASSERT_EQ(dgn::read_binary(bytes.data(), bytes.size(), img), dgn::Read::ok);
  std::vector<Eva> run;
  for (const Eva& e : img.records) {
    const int t = type_of(e);
    if (t == ENT_LINE || t == ENT_ARC) run.push_back(e);
    if (t == ENT_POINT) {
      tools.push_back(run);
      tips.push_back(e);
      run.clear();
    }
  }
}

// The shipped tool library: every tool a closed outline with its reference point at the tip,
// on the side the roughing asks for; and one of them roughs the test shape.
TEST_F(Lathe, ToolLibraryToolsAreClosedWithTheirTipAsReference) {
  std::vector<std::vector<Eva>> tools;
  std::vector<Eva> tips;
  ASSERT_NO_FATAL_FAILURE(library_tools(tools, tips));
  ASSERT_EQ(tools.size(), 6u);
  for (std::size_t k = 0; k < tools.size(); ++k) {
    SCOPED_TRACE(k + 1);
    ASSERT_FALSE(tools[k].empty());
    // Closed: every end meets another end (a circle meets itself).
    std::vector<std::pair<double, double>> pts;
    for (const Eva& e : tools[k]) {
      const End p = ends(e);
      pts.emplace_back(p.sx, p.sy);
      pts.emplace_back(p.ex, p.ey);
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
      int meets = 0;
      for (std::size_t j = 0; j < pts.size(); ++j)
        if (j != i && std::hypot(pts[i].first - pts[j].first, pts[i].second - pts[j].second) < 1e-4) ++meets;
      EXPECT_GE(meets, 1) << pts[i].first << "," << pts[i].second;
    }
    const bool up = k == 5;
    for (const auto& p : pts) {
      if (up)
        EXPECT_LE(p.second, EV(tips[k], 2) + 1e-4);
      else
        EXPECT_GE(p.second, EV(tips[k], 2) - 1e-4);
    }
  }

  // Tool 2 moved next to the shape roughs it with the tool just clear at the ends of the cuts.
  std::vector<Eva> v = {line(0, 20, 5, 15), line(5, 15, 20, 15), line(20, 15, 20, 17.5f),
                        line(20, 17.5f, 25, 17.5f), line(25, 17.5f, 30, 20)};
  const float dx = 40.0f - EV(tips[1], 1), dy = 5.0f - EV(tips[1], 2);
  for (Eva e : tools[1]) {
    EV(e, 1) += dx, EV(e, 2) += dy, EV(e, 4) += dx, EV(e, 5) += dy;
    v.push_back(e);
  }
  v.push_back(point(40, 5));
  draw(v);
  n0_ = static_cast<int>(v.size());
  pick(2.5f, 17.5f);
  pick(4.5f, 15.5f);
  feed("type ]\ntype 1");
  const End flank = ends(v[5]);
  pick(static_cast<float>((flank.sx + flank.ex) / 2), static_cast<float>((flank.sy + flank.ey) / 2));
  feed("type 1");
  pick(40, 5);
  feed("type 1\nkey enter");
  int16_t st = 0;
  LATHRUF(st);
  EXPECT_EQ(st, 0);
  std::vector<Eva> shape(v.begin(), v.begin() + 5), tool(v.begin() + 5, v.end() - 1);
  lathe::Setup s{&shape, &tool, 40.0f, 5.0f};
  int cuts = 0;
  for (const Eva& e : live_after(n0_)) {
    if (type_of(e) != ENT_LINE || EV(e, 9) != 1.0f || std::fabs(EV(e, 2) - EV(e, 5)) > 1e-5 ||
        std::fabs(EV(e, 1) - EV(e, 4)) < 3.0f || EV(e, 2) > 19.5f)
      continue;
    const float y = EV(e, 2), left = std::min(EV(e, 1), EV(e, 4)), right = std::max(EV(e, 1), EV(e, 4));
    if (std::fabs(std::fmod(19.99f - y + 0.0005f, 0.996f)) > 0.003f) continue;  // not a level
    ++cuts;
    EXPECT_FALSE(lathe::TOOLHIT(s, 1, 5, left + 0.01f, y)) << y;
    EXPECT_FALSE(lathe::TOOLHIT(s, 1, 5, right - 0.01f, y)) << y;
    EXPECT_TRUE(lathe::TOOLHIT(s, 1, 5, right + 0.05f, y)) << y;
  }
  EXPECT_EQ(cuts, 5);
}

}  // namespace

namespace {
// A round insert drawn as one circle, as the tool library draws its R4, is a closed tool.
TEST_F(Lathe, ARoundInsertDrawnAsOneCircleIsATool) {
  std::vector<Eva> v = {line(0, 20, 5, 15), line(5, 15, 20, 15), line(20, 15, 20, 17.5f),
                        line(20, 17.5f, 25, 17.5f), line(25, 17.5f, 30, 20)};
  v.push_back(arc(40, 7, 2, 0, 6.2831853f));
  v.push_back(point(40, 5));
  draw(v);
  n0_ = static_cast<int>(v.size());
  pick(2.5f, 17.5f);
  pick(4.5f, 15.5f);
  feed("type ]\ntype 1");
  pick(38, 7);
  feed("type 1");
  pick(40, 5);
  feed("type 1\nkey enter");
  int16_t st = 0;
  LATHRUF(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(NCRUN.NUMTLPTR, 1);
  const std::vector<Eva> path = live_after(n0_);
  ASSERT_FALSE(path.empty());
  // The path keeps the circle clear of the floor at 15: its bottom, the reference, never below.
  for (const Eva& e : path) {
    if (type_of(e) == ENT_LINE) { EXPECT_GE(std::min(EV(e, 2), EV(e, 5)), 15.0f - 1e-3f); }
  }
}
}  // namespace

namespace {
// The shipped library puts its tools on one side of the axis, and an operator draws the part
// there, between the axis and the tools: every tool, picked where the library puts it with its
// tip point as the reference, roughs a shape of the kind it is made for drawn on that side,
// picked from either end, in lathe mode. The turning tools take an outside profile (its ends on
// the stock line, farthest from the axis), the boring tool an inside one (its ends on the line
// of the bore's start, nearest the axis). At both ends of every cut the tool clears the shape,
// and a little further out it touches it on one side at least.
TEST_F(Lathe, EveryShippedToolRoughsAPartOnItsSideOfTheAxis) {
  std::vector<std::vector<Eva>> tools;
  std::vector<Eva> tips;
  ASSERT_NO_FATAL_FAILURE(library_tools(tools, tips));
  ASSERT_EQ(tools.size(), 6u);
  // The side of the axis the tools are on: +1 above, -1 below.
  const float side = EV(tips[0], 2) > 0.0f ? 1.0f : -1.0f;
  for (const Eva& t : tips) ASSERT_EQ(EV(t, 2) > 0.0f ? 1.0f : -1.0f, side);
  CURMODE.ILATHXZ = 1;
  // A view that holds the axis, the library and the shapes at 4 pixels to the unit.
  CURSTAT.XORIG = -8.0f;
  CURSTAT.YORIG = side > 0.0f ? -10.0f : -80.0f;
  CURSTAT.SCALE = 1.0f;
  CURSTAT.SCLPIXX = CURSTAT.YSCLPIXX = 4.0f;
  // Radii as the side takes them.
  const auto profile = [side](float r0, float r1, float r2) {
    return std::vector<Eva>{line(0, side * r0, 5, side * r1), line(5, side * r1, 20, side * r1),
                            line(20, side * r1, 20, side * r2), line(20, side * r2, 25, side * r2),
                            line(25, side * r2, 30, side * r0)};
  };
  const std::vector<Eva> outside = profile(20, 15, 17.5f), inside = profile(5, 10, 7.5f);
  for (std::size_t k = 0; k < tools.size(); ++k) {
    for (bool from_start : {true, false}) {
      SCOPED_TRACE("tool " + std::to_string(k + 1) + (from_start ? " from the start" : " from the end"));
      const std::vector<Eva>& shape = k == 5 ? inside : outside;
      std::vector<Eva> v = shape;
      v.insert(v.end(), tools[k].begin(), tools[k].end());
      v.push_back(tips[k]);
      draw(v);
      n0_ = static_cast<int>(v.size());
      px_ = CURSDAT.CURPX = 320.0f;
      py_ = CURSDAT.CURPY = 240.0f;
      // The shape by its first entity towards its second, or by its last towards the one before.
      const float start = EV(shape[0], 2), bottom = EV(shape[1], 2), shoulder = EV(shape[4], 2);
      if (from_start) {
        pick(2.5f, (start + bottom) / 2.0f);
        pick(4.5f, bottom + (start - bottom) * 0.1f);
      } else {
        pick(27.5f, (start + shoulder) / 2.0f);
        pick(25.5f, shoulder + (start - shoulder) * 0.2f);
      }
      feed("type ]\ntype 1");
      // The tool by the middle of its first entity (the left of the round insert's circle).
      const Eva& first = tools[k].front();
      if (type_of(first) == ENT_ARC)
        pick(EV(first, 1) - EV(first, 4), EV(first, 2));
      else
        pick((EV(first, 1) + EV(first, 4)) / 2.0f, (EV(first, 2) + EV(first, 5)) / 2.0f);
      feed("type 1");
      pick(EV(tips[k], 1), EV(tips[k], 2));
      feed("type 1\nkey enter");
      const int b0 = beeps();
      int16_t st = 0;
      LATHRUF(st);
      EXPECT_TRUE(script::queue().empty());
      script::queue().clear();
      EXPECT_EQ(st, 0);
      EXPECT_EQ(beeps(), b0);
      const std::vector<Eva> sh(v.begin(), v.begin() + 5), tl(v.begin() + 5, v.end() - 1);
      const lathe::Setup s{&sh, &tl, EV(tips[k], 1), EV(tips[k], 2)};
      int cuts = 0;
      for (const Eva& e : live_after(n0_)) {
        if (type_of(e) != ENT_LINE || EV(e, 9) != 1.0f || std::fabs(EV(e, 2) - EV(e, 5)) > 1e-5 ||
            std::fabs(EV(e, 1) - EV(e, 4)) < 2.0f || std::fabs(EV(e, 2) - start) < 0.5f)
          continue;
        const float y = EV(e, 2), left = std::min(EV(e, 1), EV(e, 4)), right = std::max(EV(e, 1), EV(e, 4));
        ++cuts;
        EXPECT_FALSE(lathe::TOOLHIT(s, 1, 5, left + 0.01f, y)) << y;
        EXPECT_FALSE(lathe::TOOLHIT(s, 1, 5, right - 0.01f, y)) << y;
        EXPECT_TRUE(lathe::TOOLHIT(s, 1, 5, left - 0.05f, y) || lathe::TOOLHIT(s, 1, 5, right + 0.05f, y)) << y;
      }
      EXPECT_GE(cuts, 3);
    }
  }
}
}  // namespace
