// Continuous lines, rectangles, the ellipse and the gear tooth driven by input scripts: the
// merging of horizontal and vertical sketches, points that store nothing, rectangles with and
// without rounded corners, the ellipse's arc count and its refusals, and the tooth's arcs.
#include <cmath>

#include "core/matrix.h"
#include "drafting/contlin.h"
#include "drafting/ellipse.h"
#include "drafting/gear.h"
#include "tests/unit/arcs/command_fixture.h"

namespace {

using Curves = CommandTest;

// Start and end of an arc record.
void arc_ends(const Eva& a, double& sx, double& sy, double& ex, double& ey) {
  sx = arc_cx(a) + arc_radius(a) * std::cos(arc_start(a)),
  sy = arc_cy(a) + arc_radius(a) * std::sin(arc_start(a));
  ex = arc_cx(a) + arc_radius(a) * std::cos(arc_end(a)),
  ey = arc_cy(a) + arc_radius(a) * std::sin(arc_end(a));
}

TEST_F(Curves, HorizontalAndVerticalSketchesMergeOnlyWithTheirLike) {
  // (0,0), H/V near (10,1) and near (20,-1): one line to (20,0).
  std::string keys = "type 1\n" + to(0, 0) + "type 5\n" + to(10, 1) + to(20, -1) + "key esc\nkey esc\n";
  CURSTAT.ICURFNT = 2;
  feed(keys);
  int16_t st = 0;
  CONTLIN("STR ", st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 1);
  expect_line(rec(1), 0, 0, 20, 0, "merged");
  EXPECT_EQ(line_style(rec(1)), 2.0f);

  // From (0,-10): H/V to (10,-10), absolute (10,-5), H/V near (20,-4): three lines, the last
  // not merged with the typed one. The style now in force is stamped on each.
  CURSTAT.ICURFNT = 1;
  keys = "type 1\n" + to(0, -10) + "type 5\n" + to(10, -9) + "key esc\n";
  keys += "type 2\n" + value(10) + value(-5) + "key esc\n";
  keys += "type 5\n" + to(20, -4) + "key esc\nkey esc\n";
  feed(keys);
  CONTLIN("STR ", st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  expect_line(rec(2), 0, -10, 10, -10, "horizontal");
  expect_line(rec(3), 10, -10, 10, -5, "typed");
  expect_line(rec(4), 10, -5, 20, -5, "horizontal after the typed one");
  for (int16_t i = 2; i <= 4; ++i) EXPECT_EQ(line_style(rec(i)), 1.0f) << i;
}

TEST_F(Curves, ASketchAfterARefusedOneNeverRewritesAnotherEntity) {
  // A line elsewhere; from (0,0) an H/V sketch at the start itself (no length, refused), then
  // one to (0,10): the second is a new line, and the line elsewhere stays as it was.
  add(line(30, 30, 40, 30));
  feed("type 1\n" + to(0, 0) + "type 5\n" + to(0, 0) + to(0, 10) + "key esc\nkey esc\n");
  int16_t st = 0;
  CONTLIN("STR ", st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  expect_line(rec(1), 30, 30, 40, 30, "the line elsewhere");
  expect_line(rec(2), 0, 0, 0, 10, "the sketched line");
}

TEST_F(Curves, PointsThatMakeNoSegmentStoreNothing) {
  // A typed point equal to the current one: the continue menu again. Zero and unlisted choices
  // show their menu again.
  std::string keys = "type 0\ntype 2\n" + value(3) + value(3) + "type 9\ntype 2\n" + value(3) + value(3);
  keys += "key esc\n";
  feed(keys);
  int16_t st = 0;
  CONTLIN("STR ", st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(Curves, RectanglesWithAndWithoutRoundedCorners) {
  std::string keys = "type 2\n" + value(0) + value(0) + "type 2\n" + value(10) + value(6) + value(1);
  // Again with radius 0; then corners with one X: a beep and the continue menu, Esc leaves.
  keys += "type 2\n" + value(20) + value(0) + "type 2\n" + value(30) + value(6) + value(0);
  keys += "type 2\n" + value(0) + value(-10) + "type 2\n" + value(0) + value(-4) + "key esc\n";
  feed(keys);
  int16_t st = 0;
  CONTLIN("RECT", st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 1);
  ASSERT_EQ(ENTDAT.NUMENT, 12);
  expect_line(rec(1), 9, 6, 1, 6, "top");
  expect_line(rec(2), 0, 5, 0, 1, "left");
  expect_line(rec(3), 1, 0, 9, 0, "bottom");
  expect_line(rec(4), 10, 1, 10, 5, "right");
  const double centres[4][2] = {{9, 5}, {1, 5}, {1, 1}, {9, 1}};
  for (int k = 0; k < 4; ++k) {
    const Eva a = rec(static_cast<int16_t>(5 + k));
    EXPECT_EQ(type_code(a), 3.0f) << k;
    EXPECT_NEAR(arc_cx(a), centres[k][0], 1e-5) << k;
    EXPECT_NEAR(arc_cy(a), centres[k][1], 1e-5) << k;
    EXPECT_EQ(arc_radius(a), 1.0f) << k;
    EXPECT_NEAR(deg(arc_start(a)), 90.0 * k, 1e-3) << k;
    EXPECT_NEAR(deg(arc_end(a)), 90.0 * (k + 1), 1e-3) << k;
  }
  expect_line(rec(9), 30, 6, 20, 6, "sharp top");
  expect_line(rec(10), 20, 6, 20, 0, "sharp left");
  expect_line(rec(11), 20, 0, 30, 0, "sharp bottom");
  expect_line(rec(12), 30, 0, 30, 6, "sharp right");
}

TEST_F(Curves, CornerRadiusPastHalfTheShorterSideIsAskedAgain) {
  // 10 by 6: a radius of 3.5 would cross the sides, 3 just closes the short sides to arcs.
  std::string keys =
      "type 2\n" + value(0) + value(0) + "type 2\n" + value(10) + value(6) + value(3.5f) + value(3);
  keys += "key esc\n";
  feed(keys);
  int16_t st = 0;
  CONTLIN("RECT", st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 1);
  // The short sides have no length left and are not stored: top, bottom and four arcs.
  ASSERT_EQ(ENTDAT.NUMENT, 6);
  expect_line(rec(1), 7, 6, 3, 6, "top");
  expect_line(rec(2), 3, 0, 7, 0, "bottom");
  for (int16_t i = 3; i <= 6; ++i) EXPECT_EQ(arc_radius(rec(i)), 3.0f) << i;
}

TEST_F(Curves, KeptCornerRadiusTooLargeForTheNewRectangleIsAskedAgain) {
  // A 10 by 6 rectangle with radius 3, then a 4 by 2 one: Esc would keep 3, past its half
  // height of 1, so it beeps and asks again (0.5 typed); a third 10 by 6 one keeps 0.5 with Esc.
  std::string keys = "type 2\n" + value(0) + value(0) + "type 2\n" + value(10) + value(6) + value(3);
  keys += "type 2\n" + value(20) + value(0) + "type 2\n" + value(24) + value(2) + "key esc\n" + value(0.5f);
  keys += "type 2\n" + value(40) + value(0) + "type 2\n" + value(50) + value(6) + "key esc\n";
  keys += "key esc\n";
  feed(keys);
  int16_t st = 0;
  CONTLIN("RECT", st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 1);
  ASSERT_EQ(ENTDAT.NUMENT, 6 + 8 + 8);
  expect_line(rec(7), 23.5f, 2, 20.5f, 2, "top of the small one");
  expect_line(rec(8), 20, 1.5f, 20, 0.5f, "left of the small one");
  for (int16_t i = 11; i <= 14; ++i) EXPECT_EQ(arc_radius(rec(i)), 0.5f) << i;
  expect_line(rec(15), 49.5f, 6, 40.5f, 6, "top of the last one");
  for (int16_t i = 19; i <= 22; ++i) EXPECT_EQ(arc_radius(rec(i)), 0.5f) << i;
}

TEST_F(Curves, RectangleStandsSquareInTheViewNotTheModel) {
  // A view turned by 90 degrees about Z: the rectangle's sides run along the screen, and come
  // back to the model turned with it.
  CURSTAT.I3DSW = 1;
  MATINI(CURSTAT.MAT3D);
  MATROT(CURSTAT.MAT3D, Vec3{0.0f, 0.0f, 1.5707963f});
  std::string keys =
      "type 2\n" + value(0) + value(0) + value(0) + "type 2\n" + value(6) + value(10) + value(0);
  keys += value(0) + "key esc\n";
  feed(keys);
  int16_t st = 0;
  CONTLIN("RECT", st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  expect_line(rec(1), 6, 0, 6, 10, "top on the screen");
  expect_line(rec(2), 6, 10, 0, 10, "left on the screen");
  expect_line(rec(3), 0, 10, 0, 0, "bottom on the screen");
  expect_line(rec(4), 0, 0, 6, 0, "right on the screen");
}

TEST_F(Curves, EllipseArcCountsAndRefusals) {
  struct Case {
    float xlen, ylen, slope, arcs;
    int16_t made;  // 0: refused with a message
  } cases[] = {
      {20, 10, 0, 10, 10}, {20, 10, 90, 12, 13}, {20, 10, 0, 250, 250}, {20, 10, 0, 251, 0},
      {20, 2, 0, 3, 0},    {20, 20, 0, 10, 0},   {0, 10, 0, 10, 0},     {20, -4, 0, 10, 0},
  };
  for (const auto& c : cases) {
    ENTDAT.NUMENT = 0;
    const int before = beeps();
    std::string keys = value(0) + value(0) + value(c.xlen) + value(c.ylen) + value(c.slope) + value(c.arcs);
    // A refusal waits for a key and asks again: Esc there.
    if (c.made == 0) keys += "key enter\nkey esc\n";
    feed(keys);
    int16_t st = 0;
    ELLIPSE(st);
    EXPECT_EQ(st, c.made == 0 ? 13 : 0) << c.arcs;
    EXPECT_EQ(ENTDAT.NUMENT, c.made) << c.arcs;
    EXPECT_EQ(beeps() - before, c.made == 0 ? 1 : 0) << c.arcs;
    if (c.made == 0) continue;
    // A closed chain starting on the long axis: the end of each arc is the start of the next.
    double sx, sy, ex, ey;
    arc_ends(rec(1), sx, sy, ex, ey);
    const double ax = c.slope == 0 ? 10.0 : 0.0, ay = c.slope == 0 ? 0.0 : 10.0;
    EXPECT_NEAR(sx, ax, 1e-3) << c.arcs;
    EXPECT_NEAR(sy, ay, 1e-3) << c.arcs;
    for (int16_t i = 1; i <= c.made; ++i) {
      const Eva a = rec(i);
      EXPECT_LT(arc_end(a) - arc_start(a), 3.14159) << "arc " << i << " of " << c.arcs;
      double nsx, nsy, nex, ney;
      arc_ends(rec(i == c.made ? 1 : static_cast<int16_t>(i + 1)), nsx, nsy, nex, ney);
      arc_ends(a, sx, sy, ex, ey);
      EXPECT_NEAR(ex, nsx, 2e-3) << "arc " << i << " of " << c.arcs;
      EXPECT_NEAR(ey, nsy, 2e-3) << "arc " << i << " of " << c.arcs;
    }
  }
}

std::string gear_values(double teeth, double pitch, double angle, double outside, double res) {
  return CommandTest::value(teeth) + CommandTest::value(pitch) + CommandTest::value(angle) +
         CommandTest::value(outside) + CommandTest::value(res);
}

TEST_F(Curves, GearToothOfTheDefaultValues) {
  CURMODE.ICURCLR = 7;
  feed(gear_values(10, 1.0, 20, 1.1, 5));
  int16_t st = 99;
  GEAR(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(CURMODE.ICURCLR, 7);
  ASSERT_GE(ENTDAT.NUMENT, 7);
  EXPECT_EQ((ENTDAT.NUMENT - 5) % 2, 0);  // flank arcs come in mirrored pairs
  EXPECT_NEAR(arc_radius(rec(1)), 0.5, 1e-6);
  EXPECT_EQ(line_style(rec(1)), 2.0f);  // the pitch circle is dashed
  EXPECT_NEAR(arc_radius(rec(2)), 0.55, 1e-6);
  EXPECT_EQ(line_style(rec(2)), 1.0f);
  for (int16_t i : {3, 4}) EXPECT_NEAR(arc_radius(rec(i)), 0.375, 1e-6) << i;
  EXPECT_NEAR(deg(arc_start(rec(3))), 72.0, 1e-3);
  EXPECT_NEAR(deg(arc_end(rec(3))), 81.0, 1e-3);
  EXPECT_NEAR(deg(arc_start(rec(4))), 99.0, 1e-3);
  EXPECT_NEAR(deg(arc_end(rec(4))), 108.0, 1e-3);
  EXPECT_EQ(type_code(rec(5)), 1.0f);
  double sx, sy, ex, ey;
  arc_ends(rec(6), sx, sy, ex, ey);
  EXPECT_NEAR(sx, -0.0806, 1e-4);
  EXPECT_NEAR(sy, 0.4647, 1e-4);
  EXPECT_NEAR(ex, -0.0804, 1e-4);
  EXPECT_NEAR(ey, 0.4629, 1e-4);
  arc_ends(rec(7), sx, sy, ex, ey);
  EXPECT_NEAR(sx, 0.0804, 1e-4);
  EXPECT_NEAR(sy, 0.4629, 1e-4);
  EXPECT_NEAR(ex, 0.0806, 1e-4);
  EXPECT_NEAR(ey, 0.4647, 1e-4);
  EXPECT_EQ(colour_no(rec(6)), 10.0f);
  EXPECT_EQ(colour_no(rec(7)), 10.0f);
  if (ENTDAT.NUMENT >= 9) {
    EXPECT_EQ(colour_no(rec(8)), 7.0f);
    EXPECT_EQ(colour_no(rec(9)), 7.0f);
  }
  for (int16_t i = 6; i <= ENTDAT.NUMENT; ++i) EXPECT_LT(arc_end(rec(i)) - arc_start(rec(i)), 0.5) << i;
}

TEST_F(Curves, GearChecksAndTheOutsideRadiusLimit) {
  // Resolution 0.1: the error and the prompt again; one tooth: a beep and the prompt again;
  // then an outside diameter below the base circle: exactly one flank step.
  std::string keys = gear_values(10, 1.0, 20, 1.1, 0.1) + "key enter\n";
  keys += gear_values(1, 1.0, 20, 1.1, 5);
  keys += gear_values(10, 1.0, 20, 0.9, 5);
  feed(keys);
  int16_t st = 99;
  GEAR(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(ENTDAT.NUMENT, 7);

  // Resolution 0.5 warns and draws with half-degree steps; the values are offered again.
  ENTDAT.NUMENT = 0;
  feed("key enter\nkey enter\nkey enter\n" + value(1.1) + value(0.5) + "key enter\n");
  GEAR(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(beeps(), 3);
  EXPECT_GT(ENTDAT.NUMENT, 5 + 2 * 45 / 5);
  EXPECT_LE(ENTDAT.NUMENT, 5 + 2 * 90);
}

}  // namespace
