// Hatching: scan lines across circles, rectangles and mixed boundaries, tangent points counted
// twice, the first line on the lowest corner, the flatness check, a distance of 0, and the layer
// that is current before and after.
#include "drafting/hatching.h"

#include <cmath>
#include <string>

#include "tests/geocheck/geocheck.h"
#include "tests/unit/curves/curves_fixture.h"
#include "toolpath/scanline.h"

namespace {

Eva rec_line(float x1, float y1, float x2, float y2) {
  Eva e{};
  EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 4) = x2, EV(e, 5) = y2, EV(e, 7) = ENT_LINE, EV(e, 10) = 1.0f;
  return e;
}
Eva rec_arc(float x, float y, float r, float a1, float a2) {
  Eva e{};
  EV(e, 1) = x, EV(e, 2) = y, EV(e, 4) = r, EV(e, 5) = a1, EV(e, 6) = a2, EV(e, 7) = ENT_ARC,
        EV(e, 10) = 1.0f;
  return e;
}
std::vector<Eva> rectangle(float x0, float y0, float x1, float y1) {
  return {rec_line(x0, y0, x1, y0), rec_line(x1, y0, x1, y1), rec_line(x1, y1, x0, y1),
          rec_line(x0, y1, x0, y0)};
}

TEST(HatchLines, CircleWithATangentFirstLine) {
  // Ten scan lines at Y = -5 to 4; the one at -5 only touches: nine chords at Y = -4 to 4.
  const auto segs = hatch::lines({rec_arc(0, 0, 5, 0, 6.2831855f)}, 1.0f, 0.0f, 1000);
  ASSERT_EQ(segs.size(), 9u);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    const float y = -4.0f + static_cast<float>(i);
    const float half = std::sqrt(25.0f - y * y);
    EXPECT_NEAR(segs[i].y1, y, 1e-4) << i;
    EXPECT_NEAR(segs[i].y2, y, 1e-4) << i;
    EXPECT_NEAR(std::fabs(segs[i].x2 - segs[i].x1), 2 * half, 1e-3) << i;
    EXPECT_NEAR(segs[i].x1 + segs[i].x2, 0.0f, 1e-3) << i;
  }
}

TEST(HatchLines, FirstLineOfARectangleLiesOnItsBottomEdge) {
  const auto segs = hatch::lines(rectangle(0, 0, 10, 4), 1.0f, 0.0f, 1000);
  ASSERT_EQ(segs.size(), 4u);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    EXPECT_NEAR(segs[i].y1, static_cast<float>(i), 1e-5);
    EXPECT_NEAR(std::fabs(segs[i].x2 - segs[i].x1), 10.0f, 1e-4);
  }
}

TEST(HatchLines, SlantedLinesEndOnTheBoundaryAndStayInside) {
  struct Case {
    const char* what;
    std::vector<Eva> boundary;
    float dist, ang;
  } cases[] = {
      {"rectangle at 45", rectangle(0, 0, 20, 10), 1.5f, 45.0f},
      {"rectangle at 120", rectangle(-5, -5, 5, 15), 0.7f, 120.0f},
      // Half a disc: the arc above a diameter line.
      {"half disc at 30", {rec_arc(0, 0, 10, 0, 3.1415927f), rec_line(-10, 0, 10, 0)}, 1.0f, 30.0f},
  };
  for (const auto& c : cases) {
    const auto segs = hatch::lines(c.boundary, c.dist, c.ang, 1000);
    ASSERT_FALSE(segs.empty()) << c.what;
    const double th = c.ang * 3.141592653589793 / 180.0;
    for (const auto& s : segs) {
      // Along the hatch direction, from lower to higher position on the scan line.
      const double along = (s.x2 - s.x1) * std::cos(th) + (s.y2 - s.y1) * std::sin(th);
      const double across = -(s.x2 - s.x1) * std::sin(th) + (s.y2 - s.y1) * std::cos(th);
      EXPECT_GT(along, 0.0) << c.what;
      EXPECT_NEAR(across, 0.0, 1e-3) << c.what;
      const float mx = (s.x1 + s.x2) / 2, my = (s.y1 + s.y2) / 2;
      if (c.boundary.size() == 2) {
        EXPECT_LE(std::hypot(mx, my), 10.0f + 1e-3f) << c.what;
        EXPECT_GE(my, -1e-3f) << c.what;
      } else {
        EXPECT_GE(mx, EV(c.boundary[0], 1) - 1e-3f) << c.what;
        EXPECT_LE(mx, EV(c.boundary[0], 4) + 1e-3f) << c.what;
        EXPECT_GE(my, EV(c.boundary[0], 2) - 1e-3f) << c.what;
        EXPECT_LE(my, EV(c.boundary[1], 5) + 1e-3f) << c.what;
      }
    }
  }
}

TEST(HatchLines, ExtentsAreTheBoundarysOwn) {
  float x0, y0, x1, y1;
  ASSERT_TRUE(hatch::extents({rec_arc(10, 0, 5, 0.5f, 2.0f), rec_line(0, -1, 3, -2)}, x0, y0, x1, y1));
  EXPECT_NEAR(x0, 0.0f, 1e-5);
  EXPECT_NEAR(y0, -2.0f, 1e-5);
  EXPECT_NEAR(x1, 10 + 5 * std::cos(0.5f), 1e-4);
  EXPECT_NEAR(y1, 5.0f, 1e-4);  // the arc passes its top at 90 degrees
  EXPECT_FALSE(hatch::extents({}, x0, y0, x1, y1));
}

class HatchCommand : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    HATCHMEM = HatchMemRec{};
    CURSTAT.ICURLAY = 3;
  }
};

TEST_F(HatchCommand, PickedCircleIsHatchedOnLayer600) {
  add(circle(0, 0, 5));
  // Distance 1 at 0 degrees; one single pick, Esc ends the picks, the right button hatches.
  feed("type 1\nkey enter\ntype 0\nkey enter\ntype 1\ntype 5\nkey space\nkey esc\npress 2\nrelease 2\n");
  int16_t st = 9;
  HATCH(st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(script::queue().size(), 1u);  // the button's release waits for the next input
  script::queue().clear();
  const auto made = from(2);
  ASSERT_EQ(made.size(), 9u);
  for (const Eva& e : made) {
    EXPECT_EQ(EV(e, 7), 2.0f);
    EXPECT_EQ(EV(e, 8), 600.0f);
    EXPECT_EQ(EV(e, 9), 1.0f);
    EXPECT_EQ(EV(e, 10), 1.0f);
  }
  EXPECT_EQ(CURSTAT.ICURLAY, 3);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  EXPECT_FLOAT_EQ(HATCHMEM.HATDIST, 1.0f);
  EXPECT_FLOAT_EQ(HATCHMEM.HATANG, 0.0f);
}

TEST_F(HatchCommand, TurnedThreeDViewHatchesTheSameArea) {
  // The scan lines cover the boundary's own extents, not those of its picture in the view.
  CURSTAT.I3DSW = 1;
  view_standard(5, CURSTAT.MAT3D);
  REDRAW(0);
  add(circle(0, 0, 5));
  feed("type 1\nkey enter\ntype 0\nkey enter\ntype 1\ntype 5\nkey space\nkey esc\npress 2\nrelease 2\n");
  int16_t st = 9;
  HATCH(st);
  EXPECT_EQ(st, 0);
  script::queue().clear();  // the button's release waits for the next input
  const auto made = from(2);
  ASSERT_EQ(made.size(), 9u);
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_NEAR(EV(made[i], 2), -4.0f + static_cast<float>(i), 1e-4);
    EXPECT_EQ(EV(made[i], 3), 0.0f);
    EXPECT_EQ(EV(made[i], 6), 0.0f);
  }
}

TEST_F(HatchCommand, BoundaryOutOfTheDrawingPlaneIsRefused) {
  add(circle(0, 0, 5, 2.0f));
  feed("key enter\nkey enter\ntype 1\ntype 5\nkey space\nkey esc\npress 2\nrelease 2\nkey enter\n");
  int16_t st = 0;
  HATCH(st);
  EXPECT_EQ(st, 13);  // the message was answered
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(CURSTAT.ICURLAY, 3);
}

TEST_F(HatchCommand, ZeroDistanceBeepsAndCancelsKeepTheLayer) {
  add(circle(0, 0, 5));
  feed("type 0\nkey enter\nkey enter\nkey esc\n");
  int16_t st = 0;
  HATCH(st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(CURSTAT.ICURLAY, 3);
  EXPECT_FLOAT_EQ(HATCHMEM.HATDIST, 1.0f);
  // Esc at the selection menu with nothing selected: no hatch either.
  feed("key enter\nkey enter\nkey esc\n");
  HATCH(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(CURSTAT.ICURLAY, 3);
}

// The point key deletes the last entity at a prompt of the selection, and it is one already
// selected. It leaves the selection: a circle picked singly goes and the rectangle chained before
// it is hatched whole, as if the circle had never been chosen; a side of the rectangle goes and
// what is left bounds nothing, which the operator is told (a beep and the message), nothing
// hatched.
TEST_F(HatchCommand, AnEntityDeletedFromTheSelectionLeavesIt) {
  // A rectangle 12 by 6 keyboard steps, its bottom side through the screen's centre and its left
  // side the last of its records; picked by chain at the centre, walked and confirmed.
  float cx, cy, ux, uy;
  centre(cx, cy);
  view_world(static_cast<float>(CONFIG.IHORRES / 2 + 6), static_cast<float>(CONFIG.IVERRES / 2 + 6), ux, uy);
  const float sx = ux - cx, sy = uy - cy;  // one step
  const float x0 = cx - 6 * sx, x1 = cx + 6 * sx, y0 = cy, y1 = cy + 6 * sy;
  const std::string values = "type " + std::to_string(sy) + "\nkey enter\ntype 0\nkey enter\n";
  const std::string chain = "type 2\ntype 5\nkey space\ntype 6\nkey space\ntype ]\ntype 1\n";
  struct Case {
    const char* name;
    bool circle;       // a circle inside, the last record, picked singly after the chain
    std::string keys;  // from the second selection on
    int16_t status;
    std::size_t made;
  } cases[] = {
      {"a circle picked singly", true, "type 1\ntype 5\ntype 888\nkey space\ntype .\nkey esc\npress 2\nrelease 2\n", 0,
       6},
      {"a side of the chained rectangle", false, "type 1\ntype .\nkey esc\npress 2\nrelease 2\nkey enter\n", 13, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CURMODE.CHAINGAP = 0.001f;
    for (const Eva& e : {line(x0, y0, x1, y0), line(x1, y0, x1, y1), line(x1, y1, x0, y1), line(x0, y1, x0, y0)})
      add(e);
    if (c.circle) add(circle(cx, cy + 3 * sy, sy));
    const int16_t drawing = static_cast<int16_t>(ENTDAT.NUMENT - 1);
    const int before = beeps();
    feed(values + chain + c.keys);
    int16_t st = 9;
    HATCH(st);
    script::queue().clear();  // the button's release waits for the next input
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(beeps() - before, c.circle ? 0 : 1);
    EXPECT_EQ(CURSTAT.ICURLAY, 3);
    EXPECT_EQ(PICKBLK.NUMPICK, 0);
    const auto made = from(static_cast<int16_t>(drawing + 1));
    ASSERT_EQ(made.size(), c.made);
    for (std::size_t i = 0; i < made.size(); ++i) {
      // Each scan line from side to side: no hole where the circle was.
      EXPECT_NEAR(EV(made[i], 1), x0, 1e-3 * sx);
      EXPECT_NEAR(EV(made[i], 4), x1, 1e-3 * sx);
      EXPECT_NEAR(EV(made[i], 2), y0 + static_cast<float>(i) * sy, 1e-3 * sy);
      EXPECT_EQ(EV(made[i], 8), 600.0f);
    }
  }
}

// The distances HATCH takes are those every other typed distance takes: from a ten-thousandth
// up. Below it the prompt beeps and asks again; at and above it the circle is hatched at that
// spacing.
TEST_F(HatchCommand, TakesEveryDistanceFromATenThousandth) {
  struct Case {
    const char* typed;
    float dist;
    bool taken;
  } cases[] = {{"0.00005", 0.00005f, false}, {"0.0001", 0.0001f, true}, {"0.0005", 0.0005f, true},
               {"0.00099", 0.00099f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ENTDAT.NUMENT = 0;
    HATCHMEM = HatchMemRec{};
    add(circle(0, 0, 0.02f));
    const std::string typed = std::string("type ") + c.typed + "\nkey enter\ntype 0\nkey enter\n";
    const int before = beeps();
    if (c.taken) {
      feed(typed + "type 1\ntype 5\nkey space\nkey esc\npress 2\nrelease 2\n");
    } else {
      feed(typed + "key esc\n");
    }
    int16_t st = 9;
    HATCH(st);
    script::queue().clear();  // the button's release waits for the next input
    EXPECT_EQ(beeps() - before, c.taken ? 0 : 1);
    const auto made = from(2);
    if (!c.taken) {
      EXPECT_TRUE(made.empty());
      EXPECT_FLOAT_EQ(HATCHMEM.HATDIST, 1.0f);
      continue;
    }
    EXPECT_EQ(st, 0);
    EXPECT_FLOAT_EQ(HATCHMEM.HATDIST, c.dist);
    ASSERT_GE(made.size(), 2u);
    EXPECT_NEAR(EV(made[1], 2) - EV(made[0], 2), c.dist, 2e-6);
  }
}

}  // namespace

namespace {
// Boundaries with vertices on the scan lines, judged by the geometric check: a U whose outer
// sides are made of two lines meeting on a scan line (the boundary passes through there), a
// diamond whose top and bottom corners sit on scan lines (it only touches them there), a
// rectangle with a circular hole, and a tooth whose tip lies a hair beside a scan line.
TEST(HatchLines, VerticesOnScanLinesCountByWhereTheBoundaryGoesOn) {
  auto poly = [](const std::vector<std::pair<float, float>>& p) {
    std::vector<Eva> v;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % p.size()];
      v.push_back(rec_line(a.first, a.second, b.first, b.second));
    }
    return v;
  };
  struct Case {
    const char* name;
    std::vector<Eva> boundary;
    float dist, ang;
  };
  std::vector<Eva> holed = poly({{0, 0}, {20, 0}, {20, 12}, {0, 12}});
  holed.push_back(rec_arc(10, 6, 3, 0, 3.1415927f));
  holed.push_back(rec_arc(10, 6, 3, 3.1415927f, 6.2831855f));
  const std::vector<Case> cases = {
      {"U with split sides",
       poly({{0, 0}, {30, 0}, {30, 10}, {30, 20}, {20, 20}, {20, 5}, {10, 5}, {10, 20}, {0, 20}, {0, 10}}),
       1.0f, 0.0f},
      {"diamond", poly({{10, 0}, {20, 10}, {10, 20}, {0, 10}}), 2.0f, 0.0f},
      {"diamond at 90 degrees", poly({{10, 0}, {20, 10}, {10, 20}, {0, 10}}), 2.0f, 90.0f},
      {"rectangle with a hole", holed, 0.5f, 30.0f},
      // The tip of a tooth four hundred-thousandths beside a scan line, one side of it shallow
      // and one steep: the line passes it by, whatever the sides' own tolerances along them.
      {"tooth tip a hair beside a line",
       poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 14}, {16, 14}, {16, 13}, {5.00004f, 10}, {6, 6.5f}, {0, 6.5f}}),
       1.0f, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<geocheck::Seg> hatch;
    for (const auto& s : hatch::lines(c.boundary, c.dist, c.ang, 10000))
      hatch.push_back(geocheck::line(s.x1, s.y1, s.x2, s.y2));
    const geocheck::Findings f = geocheck::check_hatch(geocheck::from_evas(c.boundary), hatch, c.dist, c.ang);
    std::string all;
    for (const auto& x : f) all += x + "\n";
    EXPECT_TRUE(f.empty()) << all;
  }
}
}  // namespace
