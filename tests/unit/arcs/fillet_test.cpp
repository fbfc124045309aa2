// Fillets and chamfers driven by input scripts: the chamfer of the LINE menu with its type kept
// for the repetitions, the fillet of the ARC menu with the trim choice, a radius of 0 refused,
// parallel lines refused, and the automatic fillets of a closed chain.
#include "drafting/arcs.h"
#include "drafting/lines.h"
#include "tests/unit/arcs/command_fixture.h"

namespace {

using Corners = CommandTest;

TEST_F(Corners, ChamferFromTheLineMenuTrimsAndRepeats) {
  add(line(0, 0, 10, 0));
  add(line(10, 0, 10, 10));
  add(line(20, 0, 30, 0));
  add(line(30, 0, 30, 10));
  std::string keys = "type 7\ntype 1\n" + value(2) + value(2);
  keys += to(5, 0) + to(10, 5);
  // The repetition skips type and values: the second corner at once, then Esc.
  keys += to(25, 0) + to(30, 5) + "key esc\n";
  // Parallel lines give no chamfer: the LINE menu comes back.
  keys += "type 7\ntype 1\n" + value(2) + value(2) + to(15, 15) + to(15, 20);
  keys += "key esc\n";
  feed(keys);
  add(line(0, 15, 30, 15));
  add(line(0, 20, 30, 20));
  int16_t st = 0;
  LINEMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 8);
  expect_line(rec(1), 0, 0, 8, 0, "first line trimmed");
  expect_line(rec(2), 10, 2, 10, 10, "second line trimmed");
  expect_line(rec(3), 20, 0, 28, 0, "third line trimmed");
  expect_line(rec(4), 30, 2, 30, 10, "fourth line trimmed");
  expect_line(rec(7), 8, 0, 10, 2, "first chamfer");
  expect_line(rec(8), 28, 0, 30, 2, "second chamfer");
  expect_line(rec(5), 0, 15, 30, 15, "parallel line untouched");
  for (int16_t i = 1; i <= 8; ++i) EXPECT_EQ(pick_mark(rec(i)), 0.0f) << "pick mark of " << i;
}

TEST_F(Corners, ChamferByLengthOnACornerPickedTheOtherWayRound) {
  // Picked vertical line first: the turn takes the second working value, which must be the
  // length as well.
  add(line(0, 0, 10, 0));
  add(line(10, 0, 10, 10));
  feed("type 7\ntype 3\n" + value(2.8284) + to(10, 5) + to(5, 0) + "key esc\nkey esc\n");
  int16_t st = 0;
  LINEMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  const Eva c = rec(3);
  EXPECT_EQ(type_code(c), 2.0f);
  const double len = std::hypot(line_x2(c) - line_x1(c), line_y2(c) - line_y1(c));
  EXPECT_NEAR(len, 2.8284, 1e-3);
  expect_line(rec(1), 0, 0, 8, 0, "horizontal line trimmed");
  expect_line(rec(2), 10, 2, 10, 10, "vertical line trimmed");
}

TEST_F(Corners, FilletWithTheTrimChoiceAndAZeroRadius) {
  add(line(0, 0, 10, 0));
  add(line(10, 0, 10, 10));
  // F1 at the first pick: trim none. Radius 0 beeps and asks again.
  std::string keys = "type 4\next f1\ntype 4\n" + to(5, 0) + to(10, 5) + value(0) + value(2);
  // Again with both trimmed (F1, 1.BOTH) on the same corner.
  keys += "ext f1\ntype 1\n" + to(5, 0) + to(10, 5) + value(2);
  keys += "key esc\nkey esc\n";
  feed(keys);
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 1);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  for (int16_t a : {3, 4}) {
    const Eva arc = rec(a);
    EXPECT_EQ(type_code(arc), 3.0f) << a;
    EXPECT_NEAR(arc_cx(arc), 8.0, 1e-4) << a;
    EXPECT_NEAR(arc_cy(arc), 2.0, 1e-4) << a;
    EXPECT_EQ(arc_radius(arc), 2.0f) << a;
    EXPECT_NEAR(deg(arc_start(arc)), 270.0, 1e-3) << a;
    EXPECT_NEAR(deg(arc_end(arc)), 360.0, 1e-3) << a;
  }
  expect_line(rec(1), 0, 0, 8, 0, "first line trimmed");
  expect_line(rec(2), 10, 2, 10, 10, "second line trimmed");
}

TEST_F(Corners, FilletInAPlaneAboveTheGroundComesBackToIt) {
  Eva l1 = line(0, 0, 10, 0), l2 = line(10, 0, 10, 10);
  line_z1(l1) = line_z2(l1) = line_z1(l2) = line_z2(l2) = 5.0f;
  add(l1);
  add(l2);
  feed("type 4\n" + to(5, 0) + to(10, 5) + value(2) + "key esc\nkey esc\n");
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  const Eva arc = rec(3);
  EXPECT_NEAR(arc_cx(arc), 8.0, 1e-4);
  EXPECT_NEAR(arc_cy(arc), 2.0, 1e-4);
  EXPECT_NEAR(arc_cz(arc), 5.0, 1e-5);
  EXPECT_NEAR(arc_rotx(arc), 0.0, 1e-6);
  EXPECT_NEAR(arc_roty(arc), 0.0, 1e-6);
  EXPECT_NEAR(deg(arc_start(arc)), 270.0, 1e-3);
  EXPECT_NEAR(deg(arc_end(arc)), 360.0, 1e-3);
  expect_line(rec(1), 0, 0, 8, 0, "first line trimmed");
  expect_line(rec(2), 10, 2, 10, 10, "second line trimmed");
  for (int16_t i : {1, 2}) {
    EXPECT_NEAR(line_z1(rec(i)), 5.0, 1e-5) << i;
    EXPECT_NEAR(line_z2(rec(i)), 5.0, 1e-5) << i;
  }
}

TEST_F(Corners, AutomaticFilletsRoundEveryLeftTurnOfAClosedChain) {
  add(line(0, 0, 10, 0));
  add(line(10, 0, 10, 6));
  add(line(10, 6, 0, 6));
  add(line(0, 6, 0, 0));
  // Chain start on the bottom line, directed to the right; ']' lets the walk close it; yes.
  std::string keys = "type 6\n" + to(5, 0) + to(8, 1) + "type ]\ntype 1\n" + value(1) + value(0);
  keys += "key esc\n";
  feed(keys);
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 8);
  expect_line(rec(1), 1, 0, 9, 0, "bottom");
  expect_line(rec(2), 10, 1, 10, 5, "right");
  expect_line(rec(3), 9, 6, 1, 6, "top");
  expect_line(rec(4), 0, 5, 0, 1, "left");
  const double centres[4][2] = {{9, 1}, {9, 5}, {1, 5}, {1, 1}};
  for (int k = 0; k < 4; ++k) {
    const Eva a = rec(static_cast<int16_t>(5 + k));
    EXPECT_EQ(type_code(a), 3.0f) << k;
    EXPECT_NEAR(arc_cx(a), centres[k][0], 1e-4) << k;
    EXPECT_NEAR(arc_cy(a), centres[k][1], 1e-4) << k;
    EXPECT_NEAR(arc_radius(a), 1.0, 1e-5) << k;
    EXPECT_NEAR(arc_end(a) - arc_start(a), 1.5707963, 1e-4) << k;
  }
}

TEST_F(Corners, AutomaticFilletsPassOverAStraightJoint) {
  // The bottom side broken into two halves that meet at a left turn of 0.00005 radian.
  add(line(0, 0, 10, 0));
  add(line(10, 0, 20, 0.0005f));
  add(line(20, 0.0005f, 20, 6));
  add(line(20, 6, 0, 6));
  add(line(0, 6, 0, 0));
  std::string keys = "type 6\n" + to(5, 0) + to(8, 1) + "type ]\ntype 1\n" + value(1) + value(0);
  keys += "key esc\n";
  feed(keys);
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 9);
  expect_line(rec(1), 1, 0, 10, 0, "first half, trimmed at the corner only");
  for (int16_t i = 6; i <= 9; ++i) {
    const Eva a = rec(i);
    EXPECT_EQ(type_code(a), 3.0f) << i;
    EXPECT_NEAR(arc_end(a) - arc_start(a), 1.5707963, 1e-3) << i;
  }
}

}  // namespace
