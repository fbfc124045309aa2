// The geometry behind the point and line constructions: the sketch correction, tangents to
// circles picked on either side, the start of a line at an angle to an arc, and the choice
// between two intersection points.
#include <gtest/gtest.h>

#include <cmath>

#include "drafting/lines.h"
#include "drafting/points.h"

namespace {

constexpr double kTol = 1e-9;

struct HeldCase {
  float dx, dy, dz;
  bool three_d;
  int16_t axis;
};

TEST(SketchCorrection, HeldAxisIsTheLeastChanged) {
  const HeldCase cases[] = {
      {3, 3, 0, false, 1},  // a tie in 2-D: vertical
      {1, 5, 0, false, 1},  // mostly up: vertical
      {5, 1, 0, false, 2},  // mostly across: horizontal
      {5, 1, 9, false, 2},  // Z plays no part in 2-D
      {1, 5, 2, true, 1},   // dy >= dx, dz >= dx: X
      {4, 5, 2, true, 3},   // dy >= dx, dz < dx: Z
      {5, 1, 2, true, 2},   // dy < dx, dz >= dy: Y
      {5, 2, 1, true, 3},   // dy < dx, dz < dy: Z
      {2, 2, 2, true, 1},   // all equal: X
      {3, 2, 2, true, 2},   // Y and Z tie: Y
  };
  for (const auto& c : cases)
    EXPECT_EQ(lines::held_axis(c.dx, c.dy, c.dz, c.three_d), c.axis)
        << c.dx << " " << c.dy << " " << c.dz << " 3d=" << c.three_d;
}

struct DefaultCase {
  float mid;
  int16_t axis;
  bool mm;
  float offered;
};

TEST(SketchCorrection, OfferedValueIsRounded) {
  const DefaultCase cases[] = {
      {12.4f, 1, true, 12.0f},  {-12.6f, 1, true, -13.0f}, {12.3f, 1, false, 12.5f},
      {12.2f, 2, false, 12.0f}, {-0.3f, 2, false, -0.5f},  {12.3f, 3, false, 12.0f},
      {2.5f, 1, true, 3.0f},    {-2.5f, 2, true, -3.0f},   {0.75f, 1, false, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(lines::held_default(c.mid, c.axis, c.mm), c.offered) << c.mid << " axis " << c.axis;
}

lines::Pick2 circle(double cx, double cy, double r, double px, double py) { return {cx, cy, r, px, py}; }

TEST(TangentFromPoint, PicksTheTouchingPointNearTheCirclePick) {
  // Point (10, 0), circle at the origin of radius 5: the touching points are at +-60 degrees.
  const lines::Pick2 p = circle(10, 0, 0, 10, 0);
  const double tx = 2.5, ty = 5.0 * std::sqrt(3.0) / 2.0;
  struct Case {
    double pickx, picky, ex, ey;
  } cases[] = {{0, 5, tx, ty}, {0, -5, tx, -ty}, {3, 4, tx, ty}, {3, -4, tx, -ty}};
  for (const auto& c : cases) {
    double ex = 0, ey = 0;
    ASSERT_TRUE(lines::tangent_from_point(p, circle(0, 0, 5, c.pickx, c.picky), ex, ey));
    EXPECT_NEAR(ex, c.ex, 1e-9) << c.picky;
    EXPECT_NEAR(ey, c.ey, 1e-9) << c.picky;
    // Tangent: the radius to the touching point is square to the line from the point.
    EXPECT_NEAR(ex * (ex - 10) + ey * ey, 0.0, 1e-9);
  }
}

TEST(TangentFromPoint, ImpossibleCasesFail) {
  double ex = 7, ey = 7;
  EXPECT_FALSE(lines::tangent_from_point(circle(1, 1, 0, 0, 0), circle(0, 0, 5, 0, 5), ex, ey));  // inside
  EXPECT_FALSE(lines::tangent_from_point(circle(5, 0, 0, 0, 0), circle(0, 0, 5, 0, 5), ex, ey));  // on it
  EXPECT_FALSE(lines::tangent_from_point(circle(0, 0, 0, 0, 0), circle(0, 0, 5, 0, 5), ex, ey));  // centre
  EXPECT_EQ(ex, 7);
}

// A tangent between a point and a circle starts at the point, whichever was picked first; the
// touching point is the one nearer to the circle's pick.
TEST(TangentLine, FromThePointWhicheverIsPickedFirst) {
  const double tx = 2.5, ty = 5.0 * std::sqrt(3.0) / 2.0;
  const lines::Pick2 p = circle(10, 0, 0, 10, 0), up = circle(0, 0, 5, 0, 5), down = circle(0, 0, 5, 0, -5);
  struct Case {
    const char* what;
    lines::Pick2 a, b;
    bool pa, pb;
    double ex, ey;
    int first;
  } cases[] = {
      {"point, circle", p, up, true, false, tx, ty, 0},
      {"circle, point", up, p, false, true, tx, ty, 1},
      {"circle picked low, point", down, p, false, true, tx, -ty, 1},
  };
  for (const auto& c : cases) {
    const lines::Pick2 pk[2] = {c.a, c.b};
    const bool point[2] = {c.pa, c.pb};
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int first = -1;
    ASSERT_TRUE(lines::tangent_line(pk, point, x1, y1, x2, y2, first)) << c.what;
    EXPECT_EQ(first, c.first) << c.what;
    EXPECT_NEAR(x1, 10.0, 1e-9) << c.what;
    EXPECT_NEAR(y1, 0.0, 1e-9) << c.what;
    EXPECT_NEAR(x2, c.ex, 1e-9) << c.what;
    EXPECT_NEAR(y2, c.ey, 1e-9) << c.what;
  }
  // Two circles: from the larger one.
  const lines::Pick2 two[2] = {circle(4, 0, 2, 4, 3), circle(0, 0, 4, 0, 5)};
  const bool none[2] = {false, false};
  double x1, y1, x2, y2;
  int first = -1;
  ASSERT_TRUE(lines::tangent_line(two, none, x1, y1, x2, y2, first));
  EXPECT_EQ(first, 1);
  EXPECT_NEAR(x1, 2.0, 1e-9);
  // A point inside the circle: none.
  const lines::Pick2 inside[2] = {circle(0, 0, 5, 0, 5), circle(1, 1, 0, 1, 1)};
  const bool second[2] = {false, true};
  EXPECT_FALSE(lines::tangent_line(inside, second, x1, y1, x2, y2, first));
}

struct TwoCase {
  const char* what;
  lines::Pick2 a, b;
  double x1, y1, x2, y2;
  bool swapped;
};

TEST(TangentTwoCircles, PicksChooseAmongTheFourTangents) {
  const double s = std::sqrt(3.0);
  // Equal circles of radius 2 at (0,0) and (10,0): outer tangents y = +-2; inner tangents cross at
  // (5,0) and touch at 66.42 degrees (cos = 0.4).
  const double c = 0.4 * 2, h = std::sqrt(1 - 0.16) * 2;
  const TwoCase cases[] = {
      {"tops: upper outer", circle(0, 0, 2, 0, 3), circle(10, 0, 2, 10, 3), 0, 2, 10, 2, false},
      {"bottoms: lower outer", circle(0, 0, 2, 0, -3), circle(10, 0, 2, 10, -3), 0, -2, 10, -2, false},
      {"top then bottom: inner down", circle(0, 0, 2, c, h), circle(10, 0, 2, 10 - c, -h), c, h, 10 - c, -h,
       false},
      {"bottom then top: inner up", circle(0, 0, 2, c, -h), circle(10, 0, 2, 10 - c, h), c, -h, 10 - c, h,
       false},
      // Radii 4 and 2, centres 4 apart on X: circles cross, only the outer tangents exist; the
      // smaller first makes the two change places.
      {"crossing, smaller first", circle(4, 0, 2, 4, 3), circle(0, 0, 4, 0, 5), 2, 2 * s, 5, s, true},
  };
  for (const auto& t : cases) {
    double x1, y1, x2, y2;
    bool swapped = !t.swapped;
    ASSERT_TRUE(lines::tangent_two_circles(t.a, t.b, x1, y1, x2, y2, swapped)) << t.what;
    EXPECT_EQ(swapped, t.swapped) << t.what;
    EXPECT_NEAR(x1, t.x1, 1e-9) << t.what;
    EXPECT_NEAR(y1, t.y1, 1e-9) << t.what;
    EXPECT_NEAR(x2, t.x2, 1e-9) << t.what;
    EXPECT_NEAR(y2, t.y2, 1e-9) << t.what;
  }
}

TEST(TangentTwoCircles, OneInsideTheOtherOrSameCentreFails) {
  double x1, y1, x2, y2;
  bool swapped;
  EXPECT_FALSE(
      lines::tangent_two_circles(circle(0, 0, 5, 0, 5), circle(1, 0, 2, 1, 2), x1, y1, x2, y2, swapped));
  EXPECT_FALSE(
      lines::tangent_two_circles(circle(0, 0, 5, 0, 5), circle(3, 0, 2, 3, 2), x1, y1, x2, y2, swapped));
  EXPECT_FALSE(
      lines::tangent_two_circles(circle(0, 0, 2, 0, 2), circle(0, 0, 2, 0, 2), x1, y1, x2, y2, swapped));
  // Touching from inside at one point is still inside: no tangent line.
  EXPECT_FALSE(
      lines::tangent_two_circles(circle(0, 0, 4, 0, 4), circle(2, 0, 2, 2, 2), x1, y1, x2, y2, swapped));
}

TEST(TangentTwoCircles, TangentsTouchBothCircles) {
  // Unequal circles apart: whichever candidate wins is tangent to both.
  const lines::Pick2 a = circle(0, 0, 3, -1, -5), b = circle(12, 4, 1, 13, 6);
  double x1, y1, x2, y2;
  bool swapped;
  ASSERT_TRUE(lines::tangent_two_circles(a, b, x1, y1, x2, y2, swapped));
  auto dist_to_line = [&](double px, double py) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::fabs((px - x1) * dy - (py - y1) * dx) / std::hypot(dx, dy);
  };
  EXPECT_NEAR(dist_to_line(0, 0), 3.0, kTol);
  EXPECT_NEAR(dist_to_line(12, 4), 1.0, kTol);
}

TEST(LineAtAngle, ArcStartIsTheNearerTangentPoint) {
  double sx, sy;
  // Angle 0 on a circle of radius 2 at (1, 1): candidates (1, 3) and (1, -1).
  lines::arc_angle_start(1, 1, 2, 0.0, 1, 5, sx, sy);
  EXPECT_NEAR(sx, 1, kTol);
  EXPECT_NEAR(sy, 3, kTol);
  lines::arc_angle_start(1, 1, 2, 0.0, 1, -4, sx, sy);
  EXPECT_NEAR(sy, -1, kTol);
  // A tie keeps the first (a + 90 degrees).
  lines::arc_angle_start(1, 1, 2, 0.0, 1, 1, sx, sy);
  EXPECT_NEAR(sy, 3, kTol);
}

TEST(Intersection, CandidateNearerToBothPicks) {
  // A line through a circle: crossings at (-3, 0) and (3, 0), both picks near the right one.
  EXPECT_EQ(points::nearer_candidate(-3, 0, 3, 0, 2.5f, 0.5f, 3.2f, -0.4f), 2);
  EXPECT_EQ(points::nearer_candidate(-3, 0, 3, 0, -2.5f, 0.5f, -3.2f, -0.4f), 1);
  // Picks split between the two: the sums decide; an exact tie takes the second.
  EXPECT_EQ(points::nearer_candidate(-3, 0, 3, 0, -3, 0, 3, 0), 2);
  EXPECT_EQ(points::nearer_candidate(-3, 0, 3, 0, -3, 0, 2, 0), 1);
}

}  // namespace
