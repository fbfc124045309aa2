// The edges of pocketing, lathe roughing and contour joining that cut wrong parts when taken
// literally: the operator's geometry beside a pocket, more crossings than a scan line holds, a
// lathe drawing whose current line style is dashed, too many shoulders in one level, a shape
// whose ends meet, short arcs at a contour joint, and single offsets of styled entities.
#include <algorithm>
#include <cmath>
#include <string>

#include "geo_fixture.h"
#include "machining/lathe_command.h"
#include "drafting/offset.h"
#include "machining/pocket_command.h"
#include "tests/geocheck/shapes.h"

using namespace geotest;

namespace {
constexpr float PI = 3.14159265f;

class ToolPathFaults : public GeoTest {
 protected:
  void pick_chain(float x, float y) {
    pick(x, y);
    feed("type 1");
  }
};

TEST_F(ToolPathFaults, PocketLinksOnlyItsOwnPiecesAndLeavesTheOperatorsAlone) {
  // The 40 by 30 rectangle, pocketed by hand 10 apart, its right side drawn as two lines that
  // meet at (40, 5), where an operator's line turns off into the pocket, on the drawing layer
  // or on the path layer. The path going up the right side would turn onto it.
  struct Case {
    const char* name;
    float layer;
  } cases[] = {{"on layer 1", 1.0f}, {"on the path layer", 1002.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    px_ = CURSDAT.CURPX, py_ = CURSDAT.CURPY;
    Eva other = line(40, 5, 35, 8);
    EV(other, 8) = c.layer;
    draw({line(0, 0, 40, 0), line(40, 0, 40, 5), line(40, 5, 40, 30), line(40, 30, 0, 30), line(0, 30, 0, 0),
          other});
    feed("type 2");
    pick_chain(20, 0);
    feed("key esc\ntype 10\nkey enter");
    int16_t st = 0;
    POCKET(st);
    // The operator's line is there as it was; the path is the plain zigzag: four lines joined
    // by pieces of the sides, no jumps.
    int mine = 0, jumps = 0, path = 0;
    for (const Eva& e : live_after(0)) {
      if (EV(e, 1) == 40.0f && EV(e, 2) == 5.0f && EV(e, 4) == 35.0f) {
        ++mine;
        EXPECT_EQ(EV(e, 8), c.layer);
        EXPECT_EQ(EV(e, 10), 1.0f);
        continue;
      }
      EXPECT_EQ(EV(e, 8), 1002.0f);
      ++path;
      if (EV(e, 9) == 2.0f) ++jumps;
    }
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(jumps, 0);
    EXPECT_EQ(path, 8);
  }
}

TEST_F(ToolPathFaults, PocketPathStaysOffALineThatTouchesItsWallWhereAScanLineDoes) {
  // The rectangle (30, 0)-(90, 30) pocketed by hand 3.75 apart, and an operator's line from its
  // right wall at the height of the third scan line out to (120, 7.5). The path once laid a jump
  // along that line to its far end and back: nothing of the path leaves the rectangle, and the
  // line is as drawn.
  draw({line(30, 0, 90, 0), line(90, 0, 90, 30), line(90, 30, 30, 30), line(30, 30, 30, 0),
        line(90, 7.5f, 120, 7.5f)});
  feed("type 2");
  pick_chain(60, 0);
  feed("key esc\ntype 3.75\nkey enter");
  int16_t st = 0;
  POCKET(st);
  int mine = 0, path = 0;
  for (const Eva& e : live_after(0)) {
    if (EV(e, 8) != 1002.0f) {
      ++mine;
      EXPECT_EQ(EV(e, 1), 90.0f);
      EXPECT_EQ(EV(e, 4), 120.0f);
      continue;
    }
    ++path;
    const End n = ends(e);
    for (const double x : {n.sx, n.ex}) EXPECT_LE(x, 90.0 + 1e-4) << "a piece of the path reaches x = " << x;
  }
  EXPECT_EQ(mine, 1);
  EXPECT_GT(path, 9);
}

TEST_F(ToolPathFaults, PocketWithMoreCrossingsThanAScanLineHoldsLeavesNothing) {
  // A comb of 26 teeth: the scan line through the teeth crosses the outline 52 times.
  std::vector<Eva> v;
  v.push_back(line(0, 0, 52, 0));
  v.push_back(line(52, 0, 52, 4));
  for (int k = 0; k < 26; ++k) {
    const float r = 52 - 2.0f * k;
    v.push_back(line(r, 4, r, 10));
    v.push_back(line(r, 10, r - 1, 10));
    v.push_back(line(r - 1, 10, r - 1, 4));
    v.push_back(line(r - 1, 4, r - 2, 4));
  }
  v.push_back(line(0, 4, 0, 0));
  ASSERT_TRUE(shapes::hold_records(2000));
  draw(v);
  const std::vector<Eva> before = live_after(0);
  feed("type 2");
  pick_chain(26, 0);
  feed("key esc\ntype 1\nkey enter");
  const int b0 = beeps();
  int16_t st = 0;
  POCKET(st);
  EXPECT_EQ(beeps() - b0, 1);
  const std::vector<Eva> after = live_after(0);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < before.size(); ++k)
    for (int f = 1; f <= 8; ++f) EXPECT_EQ(EV(after[k], f), EV(before[k], f)) << k << " field " << f;
}

TEST_F(ToolPathFaults, PocketToolDiameterOfZeroOrLessIsAskedAgain) {
  draw({line(0, 0, 40, 0), line(40, 0, 40, 30), line(40, 30, 0, 30), line(0, 30, 0, 0)});
  feed("type 1");
  pick_chain(20, 0);
  feed("type -4\nkey enter\ntype 2\nkey enter\ntype 0\nkey enter");
  feed("type 4\nkey enter\ntype 2\nkey enter\ntype 0\nkey enter\nkey esc");
  const int b0 = beeps();
  int16_t st = 0;
  POCKET(st);
  EXPECT_EQ(beeps() - b0, 1);
  EXPECT_FLOAT_EQ(NCRUN.TOOLDIAM, 4.0f);
  // Every cut lies inside the rectangle, 2 from its sides.
  for (const Eva& e : live_after(4)) {
    if (EV(e, 9) == 2.0f || type_of(e) != ENT_LINE) continue;
    for (float q : {EV(e, 1), EV(e, 4)}) EXPECT_TRUE(q >= 2.0f - 1e-3f && q <= 38.0f + 1e-3f) << q;
  }
}

class LatheFaults : public GeoTest {
 protected:
  // The shape of the lathe tests: S (0, 20) down a 45-degree wall to a floor at 15, a wall up
  // to a shoulder at 17.5 and a slope up to E (30, 20); the triangular tool with its tip at
  // (40, 5).
  int drawing(std::vector<Eva> shape) {
    std::vector<Eva> v = shape;
    v.push_back(line(40, 5, 39, 8));
    v.push_back(line(39, 8, 42, 8));
    v.push_back(line(42, 8, 40, 5));
    v.push_back(point(40, 5));
    draw(v);
    return static_cast<int>(v.size());
  }
  void picks(float x1, float y1, float x2, float y2) {
    pick(x1, y1);
    pick(x2, y2);
    feed("type ]\ntype 1");
    pick(39.5f, 6.5f);
    feed("type 1");
    pick(40, 5);
  }
};

TEST_F(LatheFaults, WallsAreCutsWhateverTheCurrentLineStyle) {
  const int n0 = drawing({line(0, 20, 5, 15), line(5, 15, 20, 15), line(20, 15, 20, 17.5f),
                          line(20, 17.5f, 25, 17.5f), line(25, 17.5f, 30, 20)});
  CURSTAT.ICURFNT = 2;  // the drawing's current style is dashed
  picks(2.5f, 17.5f, 4.5f, 15.5f);
  feed("type 1\nkey enter");
  int16_t st = 0;
  LATHRUF(st);
  EXPECT_EQ(st, 0);
  // The wall down the 45-degree side is followed by solid lines, one per interval.
  int wall = 0;
  for (const Eva& e : live_after(n0)) {
    if (type_of(e) != ENT_LINE) continue;
    const End p = ends(e);
    if (p.sx < 5.5 && p.ex < 5.5 && p.sy > p.ey + 0.5) {
      ++wall;
      EXPECT_EQ(EV(e, 9), 1.0f);
    }
  }
  EXPECT_EQ(wall, 5);
}

TEST_F(LatheFaults, RefusedShapesDrawNothing) {
  // Too many shoulders in one level: thirty steps of 0.1 within one distance of 5; a shape
  // whose ends meet but was not closed by the walk (the chain gap is finer than their gap).
  std::vector<Eva> stairs = {line(0, 20, 2, 14)};
  for (int k = 0; k < 30; ++k) {
    const float y = 14 + 0.1f * k, x = 2 + 0.5f * k;
    stairs.push_back(line(x, y, x + 0.25f, y));
    stairs.push_back(line(x + 0.25f, y, x + 0.5f, y + 0.1f));
  }
  stairs.push_back(line(17, 17, 30, 20));
  struct Case {
    const char* name;
    std::vector<Eva> shape;
    float gap;
    const char* keys;
    std::pair<float, float> p1, p2;
    const char* message;
  } cases[] = {
      {"thirty shoulders in one level",
       stairs,
       0.001f,
       "type 5\nkey enter",
       {1, 17},
       {1.9f, 14.5f},
       lathe::MSG_LINES},
      {"ends that meet",
       {line(0, 20, 10, 10), line(10, 10, 20, 20), line(20, 20, 0.00005f, 20)},
       1.0E-6f,
       "",
       {5, 15},
       {9, 11},
       lathe::MSG_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    ASSERT_TRUE(shapes::hold_records(2000));
    px_ = CURSDAT.CURPX, py_ = CURSDAT.CURPY;
    CURMODE.CHAINGAP = c.gap;
    const int n0 = drawing(c.shape);
    picks(c.p1.first, c.p1.second, c.p2.first, c.p2.second);
    feed(c.keys);
    feed("key enter");  // the error line
    const int b0 = beeps();
    int16_t st = 0;
    LATHRUF(st);
    EXPECT_EQ(ENTDAT.NUMENT, n0);
    EXPECT_EQ(beeps() - b0, 1) << c.message;
    script::queue().clear();
  }
}

TEST_F(ToolPathFaults, ConnectingAtAShortArcCutsAtMostHalfOfIt) {
  // An arc of radius 5 sweeping 0.01 (0.05 long, shorter than the 0.1 cut), picked near its
  // end, then a line: the arc keeps half its sweep and is bridged to the line. An arc sweeping
  // 0.00015 would keep too little to stay an arc: a beep, nothing changed.
  struct Case {
    const char* name;
    float sweep;
    bool cut;
  } cases[] = {{"short arc", 0.01f, true}, {"arc too short to break", 0.00015f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    px_ = CURSDAT.CURPX, py_ = CURSDAT.CURPY;
    draw({arc(0, 0, 5, PI / 2, PI / 2 + c.sweep), line(0, 10, 10, 10)});
    const int b0 = beeps();
    pick(0, 5);
    pick(1, 10);
    feed("key esc");
    int16_t st = 0;
    CONCONT(st);
    script::queue().clear();
    const Eva a = rec(1);
    if (c.cut) {
      EXPECT_NEAR(EV(a, 6) - EV(a, 5), c.sweep / 2, 1e-5);
      EXPECT_EQ(ENTDAT.NUMENT, 3);
    } else {
      EXPECT_EQ(beeps() - b0, 1);
      EXPECT_FLOAT_EQ(EV(a, 5), PI / 2);
      EXPECT_FLOAT_EQ(EV(a, 6), PI / 2 + c.sweep);
      EXPECT_EQ(ENTDAT.NUMENT, 2);
    }
  }
}

TEST_F(ToolPathFaults, SingleOffsetKeepsTheStyleAndDirectionOfItsSource) {
  Eva l = line(0, 0, 10, 0, 2.0f);
  EV(l, 10) = -1.0f;
  draw({l});
  CURSTAT.ICURFNT = 1;
  feed("type 1\ntype 2\nkey enter");
  pick(5, 0);
  pick(5, 3);
  feed("key esc");
  int16_t st = 0;
  OFFSET(st);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(EV(rec(2), 9), 2.0f);
  EXPECT_EQ(EV(rec(2), 10), -1.0f);
  EXPECT_NEAR(EV(rec(2), 2), 2.0f, 1e-5);
}

}  // namespace
