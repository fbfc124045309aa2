// The geometry kernel: intersection counts, the order of returned points, tolerance edges, the
// span test, circle constructions and the window-selection box test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/clip.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "tests/unit/geometry/support.h"

using gt::PI;

namespace {
// Expected points are kept in double so that the wanted values, such as the square root of 3, are
// not rounded to float before the comparison.
struct Pt {
  double x, y;
};
// Compares a float result with an expected point on each axis, with a default tolerance of 1e-4
// that callers can narrow or widen.
void expect_pt(float x, float y, Pt p, double tol = 1e-4) {
  EXPECT_NEAR(x, p.x, tol);
  EXPECT_NEAR(y, p.y, tol);
}
}  // namespace

// INTENT reports -1 for no meeting, 1 for a tangent point and 2 for two points. For centres (0,0)
// and (6,0), both of radius 5, the chord lies at x = 3 with half-height sqrt(25 - 9) = 4, so (3,4)
// on the left of the line from the first centre to the second comes first. In the tangent cases 5
// + 3 = 8, so (5,0) is expected whichever circle comes first.
TEST(PlanarIntersection, CircleAndCircle) {
  struct Case {
    const char* what;
    Eva a, b;
    int16_t count;
    Pt p1, p2;
  };
  // A sweep of a full turn makes each arc here a whole circle, so the span of the arc plays no
  // part in the counts.
  const double tp = 2 * PI;
  const Case cases[] = {
      {"outer tangent, larger first", gt::arc(0, 0, 0, 5, 0, tp), gt::arc(8, 0, 0, 3, 0, tp), 1, {5, 0}, {}},
      {"outer tangent, smaller first", gt::arc(8, 0, 0, 3, 0, tp), gt::arc(0, 0, 0, 5, 0, tp), 1, {5, 0}, {}},
      {"inner tangent", gt::arc(0, 0, 0, 5, 0, tp), gt::arc(2, 0, 0, 3, 0, tp), 1, {5, 0}, {}},
      {"two points, left of C1->C2 first",
       gt::arc(0, 0, 0, 5, 0, tp),
       gt::arc(6, 0, 0, 5, 0, tp),
       2,
       {3, 4},
       {3, -4}},
      {"apart", gt::arc(0, 0, 0, 1, 0, tp), gt::arc(3, 0, 0, 1, 0, tp), -1, {}, {}},
      {"inside", gt::arc(0, 0, 0, 5, 0, tp), gt::arc(1, 0, 0, 1, 0, tp), -1, {}, {}},
      {"concentric", gt::arc(1, 1, 0, 5, 0, tp), gt::arc(1, 1, 0, 3, 0, tp), -1, {}, {}},
      {"tangent within tolerance",
       gt::arc(0, 0, 0, 5, 0, tp),
       gt::arc(8.00009f, 0, 0, 3, 0, tp),
       1,
       {5, 0},
       {}},
  };
  for (const auto& c : cases) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t n = 0;
    INTENT(c.a, c.b, x1, y1, x2, y2, n);
    // ASSERT ends the test at the first wrong count, so points are never compared for a case whose
    // count already failed.
    ASSERT_EQ(n, c.count) << c.what;
    // Only the first point is checked for a tangent; p2 is left default there and is never read.
    if (n >= 1) { expect_pt(x1, y1, c.p1); }
    if (n == 2) expect_pt(x2, y2, c.p2);
  }
}

TEST(PlanarIntersection, DifferenceAtTheToleranceGivesNoNaN) {
  // D - R1 - R2 a hair above the tolerance: neither "none" nor "tangent"; the root is clamped.
  const double tp = 2 * PI;
  // With centres 8 + gap apart and radii 5 and 3, the gap is exactly D - R1 - R2, so these values
  // fall just below, at and just above 0.000095.
  for (float gap : {0.0000950f, 0.0000951f, 0.0000949f, 0.000096f}) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t n = 0;
    INTENT(gt::arc(0, 0, 0, 5, 0, tp), gt::arc(8 + gap, 0, 0, 3, 0, tp), x1, y1, x2, y2, n);
    // Any count is accepted; a count of -1 is simply not checked, but any point that is returned
    // must be finite and close to (5,0).
    if (n >= 1) {
      EXPECT_TRUE(std::isfinite(x1) && std::isfinite(y1)) << gap;
      EXPECT_NEAR(x1, 5, 1e-3) << gap;
    }
    if (n == 2) { EXPECT_TRUE(std::isfinite(x2) && std::isfinite(y2)) << gap; }
  }
}

// A line that nearly touches a circle: both crossings lie on the line itself (a hatch or scan
// line through them stays straight) and on the circle, whatever the line's slope and wherever
// the drawing lies.
TEST(PlanarIntersection, NearTangentLineCrossingsLieOnTheLine) {
  // gap is how far the line sits inside tangency, and deg is the direction of the line.
  struct Case {
    double cx, cy, r, gap, deg;
  };
  const Case cases[] = {
      {0, 0, 5, 0.0002, 0},        {0, 0, 5, 0.001, 0},         {0, 0, 5, 0.01, 90},
      {0, 0, 40, 0.0002, 17},      {0, 0, 40, 0.001, 133},      {250, -180, 12, 0.0002, 0},
      {250, -180, 12, 0.0005, 45}, {250, -180, 12, 0.002, 161}, {-310, 95, 60, 0.0003, 28},
      {-310, 95, 60, 0.004, 90},   {31.7, 12.4, 3, 0.0002, 71}, {31.7, 12.4, 3, 0.0008, 200},
  };
  const double tp = 2 * PI;
  for (const Case& c : cases) {
    // (ux, uy) is the unit direction of the line, at angle th from the X axis.
    const double th = c.deg * PI / 180.0, ux = std::cos(th), uy = std::sin(th);
    // d is the distance from the centre to the line; for example, r 5 and gap 0.0002 give 4.9998.
    const double d = c.r - c.gap;
    // The foot of the perpendicular lies at d along the left normal (-uy, ux) of the direction; at
    // 0 deg it is (cx, cy + d), straight above the centre.
    const double fx = c.cx - d * uy, fy = c.cy + d * ux;
    // The segment runs 30 either side of the foot, far longer than any chord here; the largest, r
    // 60 with gap 0.004, has a half-chord of only about 0.69.
    const Eva ln = gt::line(static_cast<float>(fx - 30 * ux), static_cast<float>(fy - 30 * uy), 0,
                            static_cast<float>(fx + 30 * ux), static_cast<float>(fy + 30 * uy), 0);
    const Eva circ = gt::arc(static_cast<float>(c.cx), static_cast<float>(c.cy), 0, static_cast<float>(c.r), 0, tp);
    // The line as stored: its float ends.
    const double ax = line_x1(ln), ay = line_y1(ln), bx = line_x2(ln), by = line_y2(ln);
    const double l = std::hypot(bx - ax, by - ay);
    // Perpendicular distance from the stored line, taken as the cross product of the line vector
    // with the offset from the first end, divided by the length.
    auto off_line = [&](double x, double y) { return std::fabs((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / l; };
    auto off_circle = [&](double x, double y) {
      return std::fabs(std::hypot(x - arc_cx(circ), y - arc_cy(circ)) - arc_radius(circ));
    };
    // Both argument orders, line then circle and circle then line, must give points on the line
    // and on the circle.
    for (int order = 0; order < 2; ++order) {
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      int16_t n = 0;
      if (order == 0) INTENT(ln, circ, x1, y1, x2, y2, n);
      else INTENT(circ, ln, x1, y1, x2, y2, n);
      const std::string what = "centre " + std::to_string(c.cx) + "," + std::to_string(c.cy) + " r " +
                               std::to_string(c.r) + " gap " + std::to_string(c.gap) + " at " +
                               std::to_string(c.deg) + " deg";
      // A gap above zero always puts the line inside the circle, so exactly two crossings are
      // wanted.
      ASSERT_EQ(n, 2) << what;
      EXPECT_LT(off_line(x1, y1), 1e-4) << what;
      EXPECT_LT(off_line(x2, y2), 1e-4) << what;
      EXPECT_LT(off_circle(x1, y1), 2e-4) << what;
      EXPECT_LT(off_circle(x2, y2), 2e-4) << what;
      // The two crossings a chord apart, the first on the side the radius to the foot turns
      // anticlockwise towards.
      const double ds = off_line(arc_cx(circ), arc_cy(circ)), rs = arc_radius(circ);
      // This is the half-chord from the stored geometry. For r 5 and gap 0.0002 it is sqrt(25 -
      // 4.9998²) ≈ 0.0447, so the chord is about 0.089, and the 2e-3 allowance is a few per cent
      // of it.
      const double half = std::sqrt(rs * rs - ds * ds);
      EXPECT_NEAR(std::hypot(x1 - x2, y1 - y2), 2 * half, 2e-3) << what;
      // The difference of the two points is dotted with the radius to the foot turned a quarter
      // anticlockwise. At 0 deg that turned vector is (-d, 0), so the first crossing must have the
      // smaller x.
      EXPECT_GT(((x1 - x2) * -(fy - c.cy) + (y1 - y2) * (fx - c.cx)), 0.0) << what;
    }
  }
}

// Lines stored short of the circle, as a hatch's scan lines are (the crossings found on the line
// carried on past its end): the crossings still lie on the line and on the circle.
TEST(PlanarIntersection, CrossingsPastTheLinesEndLieOnTheLine) {
  struct Case {
    float cx, cy, r, x1, y1, x2, y2;
  };
  const Case cases[] = {
      {33.431488f, 24.8831749f, 12.5593252f, 5.87793303f, 30.2393436f, -92.2847824f, 49.3202438f},
      {33.431488f, 24.8831749f, 19.6506863f, 5.87793303f, 30.2393436f, -92.2847824f, 49.3202438f},
      {33.9886513f, 22.7606277f, 17.4489193f, -3.13674736f, 7.76372242f, -95.8551331f, -29.6969376f},
      {17.0210686f, 18.9985828f, 17.0018234f, 8.09985924f, 22.2541809f, -85.8694f, 56.4561958f},
  };
  for (const Case& c : cases) {
    const Eva ln = gt::line(c.x1, c.y1, 0, c.x2, c.y2, 0);
    const Eva circ = gt::arc(c.cx, c.cy, 0, c.r, 0, 2 * PI);
    // The length is taken in double from the float ends, matching off_line below.
    const double l = std::hypot(static_cast<double>(c.x2) - c.x1, static_cast<double>(c.y2) - c.y1);
    auto off_line = [&](double x, double y) {
      return std::fabs((static_cast<double>(c.x2) - c.x1) * (y - c.y1) - (static_cast<double>(c.y2) - c.y1) * (x - c.x1)) / l;
    };
    float x[2] = {0, 0}, y[2] = {0, 0};
    int16_t n = 0;
    // Only the circle-first order is exercised here.
    INTENT(circ, ln, x[0], y[0], x[1], y[1], n);
    ASSERT_EQ(n, 2) << "circle about " << c.cx << "," << c.cy;
    for (int k = 0; k < 2; ++k) {
      EXPECT_LT(off_line(x[k], y[k]), 1e-4) << "circle about " << c.cx << "," << c.cy << ", crossing " << k;
      EXPECT_NEAR(std::hypot(x[k] - c.cx, y[k] - c.cy), c.r, 2e-4) << "circle about " << c.cx << "," << c.cy;
    }
  }
}

// With a line through the centre, the first point lies along the direction of travel: (2,0) for a
// line drawn to +X and (-2,0) for the reversed line. For the chord y = 1 the point with the
// negative x comes first.
TEST(PlanarIntersection, LineAndCircle) {
  struct Case {
    const char* what;
    Eva a, b;
    int16_t count;
    Pt p1, p2;
  };
  const double tp = 2 * PI;
  const Case cases[] = {
      {"through centre, along the line",
       gt::line(-10, 0, 0, 10, 0, 0),
       gt::arc(0, 0, 0, 2, 0, tp),
       2,
       {2, 0},
       {-2, 0}},
      {"through centre, reversed line",
       gt::line(10, 0, 0, -10, 0, 0),
       gt::arc(0, 0, 0, 2, 0, tp),
       2,
       {-2, 0},
       {2, 0}},
      {"circle first", gt::arc(0, 0, 0, 2, 0, tp), gt::line(-10, 0, 0, 10, 0, 0), 2, {2, 0}, {-2, 0}},
      {"chord: phi0 + delta first",
       gt::line(-10, 1, 0, 10, 1, 0),
       gt::arc(0, 0, 0, 2, 0, tp),
       2,
       {-std::sqrt(3.0), 1},
       {std::sqrt(3.0), 1}},
      {"tangent", gt::line(-10, 2, 0, 10, 2, 0), gt::arc(0, 0, 0, 2, 0, tp), 1, {0, 2}, {}},
      {"miss", gt::line(-10, 3, 0, 10, 3, 0), gt::arc(0, 0, 0, 2, 0, tp), -1, {}, {}},
      {"segment short of the circle still meets (infinite line)",
       gt::line(5, 0, 0, 6, 0, 0),
       gt::arc(0, 0, 0, 2, 0, PI / 4),
       2,
       {2, 0},
       {-2, 0}},
      // A sloped line: its Z must not move the foot of the perpendicular.
      {"sloped line",
       gt::line(-10, 1, -50, 10, 1, 50),
       gt::arc(0, 0, 0, 2, 0, tp),
       2,
       {-std::sqrt(3.0), 1},
       {std::sqrt(3.0), 1}},
  };
  // This loop works the same way as the circle-circle loop: the count is asserted, then only the
  // points that the count makes valid are checked.
  for (const auto& c : cases) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int16_t n = 0;
    INTENT(c.a, c.b, x1, y1, x2, y2, n);
    ASSERT_EQ(n, c.count) << c.what;
    if (n >= 1) { expect_pt(x1, y1, c.p1); }
    if (n == 2) expect_pt(x2, y2, c.p2);
  }
}

TEST(PlanarIntersection, LinesAndTypes) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t n = 0;
  // Lines at different heights still meet in plan.
  INTENT(gt::line(0, 0, 5, 10, 10, 5), gt::line(0, 10, -3, 10, 0, 8), x1, y1, x2, y2, n);
  ASSERT_EQ(n, 1);
  expect_pt(x1, y1, {5, 5});
  // Blanked records count as their base type; deleted ones and points do not.
  Eva blanked = gt::line(0, 10, 0, 10, 0, 0);
  // The hidden flag is added to the base type, and INTENT still treats the result as a line.
  set_type(blanked, ENT_LINE + ENT_HIDDEN);
  INTENT(gt::line(0, 0, 0, 10, 10, 0), blanked, x1, y1, x2, y2, n);
  EXPECT_EQ(n, 1);
  Eva deleted = blanked;
  // A negated type marks the record as deleted, and INTENT then reports no meeting.
  set_type(deleted, -ENT_LINE);
  INTENT(gt::line(0, 0, 0, 10, 10, 0), deleted, x1, y1, x2, y2, n);
  EXPECT_EQ(n, -1);
  INTENT(gt::point(1, 1, 0), gt::line(0, 0, 0, 10, 10, 0), x1, y1, x2, y2, n);
  EXPECT_EQ(n, -1);
}

TEST(SpatialIntersection, LinesParallelSkewAndMeeting) {
  struct Case {
    const char* what;
    Eva a, b;
    int16_t count;
    double x, y, z;
  };
  const Case cases[] = {
      {"crossing in space", gt::line(0, 0, 0, 10, 10, 10), gt::line(0, 10, 0, 10, 0, 10), 1, 5, 5, 5},
      {"parallel overlapping", gt::line(0, 0, 0, 10, 0, 0), gt::line(2, 0, 0, 8, 0, 0), -1, 0, 0, 0},
      {"skew by 0.001", gt::line(0, 0, 0, 10, 0, 0), gt::line(5, -5, 0.001f, 5, 5, 0.001f), -1, 0, 0, 0},
      {"skew within 0.0001", gt::line(0, 0, 0, 10, 0, 0), gt::line(5, -5, 0.00005f, 5, 5, 0.00005f), 1, 5, 0,
       0.00005},
  };
  for (const auto& c : cases) {
    // The second point is left uninitialised because it is never read: only a count of 1 is
    // checked.
    float x1 = 0, y1 = 0, z1 = 0, x2, y2, z2;
    int16_t n = 0;
    INTENT3(c.a, c.b, x1, y1, z1, x2, y2, z2, n);
    ASSERT_EQ(n, c.count) << c.what;
    if (n == 1) {
      EXPECT_NEAR(x1, c.x, 1e-4) << c.what;
      EXPECT_NEAR(y1, c.y, 1e-4) << c.what;
      EXPECT_NEAR(z1, c.z, 1e-4) << c.what;
    }
  }
}

TEST(SpatialIntersection, ArcsInTiltedAndFlippedPlanes) {
  const double tp = 2 * PI;
  const float tilt = 0.5f;
  // Two circles in one tilted plane (about X), centres 6 apart along X, radii 5.
  Eva a = gt::arc(0, 0, 0, 5, 0, tp, tilt, 0);
  Eva b = gt::arc(6, 0, 0, 5, 0, tp, tilt, 0);
  float x1, y1, z1, x2, y2, z2;
  int16_t n = 0;
  INTENT3(a, b, x1, y1, z1, x2, y2, z2, n);
  ASSERT_EQ(n, 2);
  // Local points (3, 4) and (3, -4) of the tilted plane.
  EXPECT_NEAR(x1, 3, 1e-4);
  EXPECT_NEAR(y1, 4 * std::cos(tilt), 1e-4);
  EXPECT_NEAR(z1, 4 * std::sin(tilt), 1e-4);
  EXPECT_NEAR(x2, 3, 1e-4);
  EXPECT_NEAR(y2, -4 * std::cos(tilt), 1e-4);

  // The same plane facing the other way is not coplanar.
  Eva flipped = gt::arc(6, 0, 0, 5, 0, tp, static_cast<float>(tilt + PI), 0);
  INTENT3(a, flipped, x1, y1, z1, x2, y2, z2, n);
  EXPECT_EQ(n, -1);
  // Different planes.
  Eva other = gt::arc(6, 0, 0, 5, 0, tp, 0.9f, 0);
  INTENT3(a, other, x1, y1, z1, x2, y2, z2, n);
  EXPECT_EQ(n, -1);
  // Tangent.
  INTENT3(gt::arc(0, 0, 0, 5, 0, tp), gt::arc(8, 0, 0, 3, 0, tp), x1, y1, z1, x2, y2, z2, n);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(x1, 5, 1e-5);
}

// A line through the centre of a circle raised to z = 3 yields (2,0,3) first, along the line's
// direction, and then (-2,0,3).
TEST(SpatialIntersection, LineAndArc) {
  const double tp = 2 * PI;
  float x1, y1, z1, x2, y2, z2;
  int16_t n = 0;
  // A line through the centre of a raised circle: points at the line's direction and opposite.
  INTENT3(gt::line(-10, 0, 3, 10, 0, 3), gt::arc(0, 0, 3, 2, 0, tp), x1, y1, z1, x2, y2, z2, n);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(x1, 2, 1e-5);
  EXPECT_NEAR(z1, 3, 1e-5);
  EXPECT_NEAR(x2, -2, 1e-5);
  // A chord.
  INTENT3(gt::arc(0, 0, 0, 2, 0, tp), gt::line(-10, 1, 0, 10, 1, 0), x1, y1, z1, x2, y2, z2, n);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(x1, -std::sqrt(3.0), 1e-4);
  EXPECT_NEAR(x2, std::sqrt(3.0), 1e-4);
  // A line leaving the plane.
  INTENT3(gt::line(-10, 0, 0, 10, 0, 0.01f), gt::arc(0, 0, 0, 2, 0, tp), x1, y1, z1, x2, y2, z2, n);
  EXPECT_EQ(n, -1);
  // Tangent.
  INTENT3(gt::line(-10, 2, 0, 10, 2, 0), gt::arc(0, 0, 0, 2, 0, tp), x1, y1, z1, x2, y2, z2, n);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(x1, 0, 1e-5);
  EXPECT_NEAR(y1, 2, 1e-5);
}

// PNPNT3 projects a source point. A line is treated as infinite, so (15,3) lands at (15,0) beyond
// the end at 10. An arc is treated as its full circle, so (-5,0) lands at (-2,0) although the arc
// spans only 0 to pi/2.
TEST(NearestPoint, LineIsInfiniteArcIsFullCircle) {
  float x, y, z;
  PNPNT3(gt::line(0, 0, 0, 10, 0, 0), 15, 3, 0, x, y, z);
  EXPECT_NEAR(x, 15, 1e-6);
  EXPECT_NEAR(y, 0, 1e-6);
  PNPNT3(gt::arc(0, 0, 0, 2, 0, PI / 2), -5, 0, 0, x, y, z);
  EXPECT_NEAR(x, -2, 1e-6);
  EXPECT_NEAR(y, 0, 1e-6);
  // Source at the centre: the mid angle.
  PNPNT3(gt::arc(1, 1, 0, 2, 0, PI / 2), 1, 1, 7, x, y, z);
  EXPECT_NEAR(x, 1 + 2 * std::cos(PI / 4), 1e-5);
  EXPECT_NEAR(y, 1 + 2 * std::sin(PI / 4), 1e-5);
  // Other types leave the result alone.
  x = 99;
  PNPNT3(gt::point(1, 1, 1), 0, 0, 0, x, y, z);
  EXPECT_EQ(x, 99.0f);
  // A blanked line is not reduced here.
  Eva blanked = gt::line(0, 0, 0, 10, 0, 0);
  set_type(blanked, ENT_LINE + ENT_HIDDEN);
  // Unlike INTENT, PNPNT3 does not strip the hidden flag: a blanked line leaves the output
  // untouched.
  PNPNT3(blanked, 5, 5, 0, x, y, z);
  EXPECT_EQ(x, 99.0f);
}

// ONENT gives 1 for a point on the entity and -1 for one off it.
TEST(SpanTest, LineAllowanceAndArcWrap) {
  struct Case {
    const char* what;
    Eva e;
    float x, y;
    int16_t result;
  };
  const double d2r = PI / 180;
  // A 10-long line accepts 0.00005 beyond its end but not 0.001. A 0.005 line allows 1 %, which is
  // 0.00005, so being 0.00004 beyond is on and 0.00006 beyond is off. The arc from 350 to 370 deg
  // wraps past a full turn: 5 deg counts as 365 and is on, while 340 is off. The start angle is
  // inclusive.
  const Case cases[] = {
      {"0.00005 beyond the end", gt::line(0, 0, 0, 10, 0, 0), 10.00005f, 0, 1},
      {"0.001 beyond the end", gt::line(0, 0, 0, 10, 0, 0), 10.001f, 0, -1},
      {"short line: 1% allowance", gt::line(0, 0, 0, 0.005f, 0, 0), 0.00504f, 0, 1},
      {"short line: past 1%", gt::line(0, 0, 0, 0.005f, 0, 0), 0.00506f, 0, -1},
      {"arc 350..370 at 5", gt::arc(0, 0, 0, 1, 350 * d2r, 370 * d2r), static_cast<float>(std::cos(5 * d2r)),
       static_cast<float>(std::sin(5 * d2r)), 1},
      {"arc 350..370 at 340", gt::arc(0, 0, 0, 1, 350 * d2r, 370 * d2r),
       static_cast<float>(std::cos(340 * d2r)), static_cast<float>(std::sin(340 * d2r)), -1},
      {"arc at its start", gt::arc(0, 0, 0, 1, 0.5, 1.0), static_cast<float>(std::cos(0.5)),
       static_cast<float>(std::sin(0.5)), 1},
  };
  for (const auto& c : cases) {
    Eva e = c.e;
    int16_t r = 0;
    ONENT(c.x, c.y, 0, e, r);
    EXPECT_EQ(r, c.result) << c.what;
  }
  // ONENT2 flattens the record.
  int16_t r = 0;
  // The point has z 0 while the line rises from 4 to 9, so ONENT2 reporting the point as on shows
  // that heights are ignored.
  ONENT2(5, 0, gt::line(0, 0, 4, 10, 0, 9), r);
  EXPECT_EQ(r, 1);
}

TEST(CircleConstructions, ThreePointsAndRadius) {
  struct Case {
    float x1, y1, x2, y2, x3, y3;
    Pt c;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0, 2, {0, 1}},  // one vertical: point 2
      {0, 0, 0, 0, 2, 0, {1, 0}},  // points 1 and 2 equal: midpoint of 2 and 3
      {0, 0, 1, 1, 2, 2, {1, 1}},  // collinear: point 2
      {0, 0, 2, 0, 2, 0, {2, 0}},  // points 2 and 3 equal: the collinearity rule gives point 2
      {0, 0, 0, 2, 2, 0, {1, 1}},  // a1 = 0
      {0, 0, 2, 0, 0, 2, {1, 1}},  // a2 = 0
      {0, 0, 2, 2, 0, 0, {1, 1}},  // points 1 and 3 equal: midpoint of 1 and 2
      {1, 0, 0, 1, -1, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    float xc, yc;
    // The commented cases show the fallbacks CIRC3P takes when points coincide or are collinear
    // instead of failing. The last case is a true circle through (1,0), (0,1) and (-1,0), centred
    // on the origin.
    CIRC3P(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, xc, yc);
    expect_pt(xc, yc, c.c, 1e-6);
  }

  float xc, yc;
  // code is preset to 5 so that CENRAD must be seen writing 0.
  int16_t code = 5;
  CENRAD(0, 0, 2, 0, 1, xc, yc, code);
  expect_pt(xc, yc, {1, 0});
  EXPECT_EQ(code, 0);
  // A radius shorter than half the chord between the ends still gives the midpoint.
  CENRAD(0, 0, 2, 0, 0.5f, xc, yc, code);
  expect_pt(xc, yc, {1, 0});
  // A radius of sqrt 2 over the chord (0,0)-(2,0) gives a centre on the left of the travel, at
  // (1,1). The wider tolerance allows for sqrt 2 being rounded to float.
  CENRAD(0, 0, 2, 0, static_cast<float>(std::sqrt(2.0)), xc, yc, code);
  expect_pt(xc, yc, {1, 1}, 1e-3);
  CENRAD(3, 3, 3, 3, 1, xc, yc, code);
  expect_pt(xc, yc, {3, 3});

  Eva e{};
  const float px[3] = {2, 2, 2}, py[3] = {1, 1, 1};
  // Three equal points define no arc, and ARC3PT reports -1.
  ARC3PT(px, py, nullptr, e, code);
  EXPECT_EQ(code, -1);
  const float qx[3] = {1, 0, 0}, qy[3] = {0, -1, 1};
  e = Eva{};
  // Through (1,0), (0,-1) and (0,1) the unit circle gives the arc from 0 to pi/2, anticlockwise
  // from the first point to the third. The arc does not pass through the second point, and the
  // record is given type code 3.
  ARC3PT(qx, qy, nullptr, e, code);
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(arc_radius(e), 1, 1e-6);
  EXPECT_NEAR(arc_start(e), 0, 1e-6);
  EXPECT_NEAR(arc_end(e), PI / 2, 1e-6);  // counter-clockwise from 1 to 3 whatever point 2
  EXPECT_EQ(type_code(e), 3.0f);
}

TEST(BoxTest, EntitiesAgainstASelectionBox) {
  gt::plan_view();
  CURSTAT.SCLPIXX = 4.0f;
  // The view window must come back unchanged.
  float a = -100, b = -50, c = 100, d = 50;
  int16_t iret = 7;
  // The view window is set to (-100,-50)-(100,50) so that it can be compared after the box tests.
  CLPLIN(1, a, b, c, d, iret);
  struct Case {
    const char* what;
    Eva e;
    char answer;
  };
  // The text record is built by hand with only its reference point set, at (5,5), and that point
  // is all WINTEST is expected to use.
  Eva text{};
  text_x(text) = 5;
  text_y(text) = 5;
  set_type(text, ENT_TEXT);
  Eva blanked_pt = gt::point(5, 5, 0);
  set_type(blanked_pt, ENT_POINT + ENT_HIDDEN);
  Eva deleted_pt = gt::point(5, 5, 0);
  set_type(deleted_pt, -ENT_POINT);
  const double tp = 2 * PI;
  // WINTEST is tried against the box (0,0)-(10,10), and a point on the border counts as inside.
  // Only the curve counts, not the area it encloses: a circle that encloses the box is 'O'. Of the
  // two half arcs of radius 3, the right half centred on (0,5) reaches into the box, while the
  // left half centred on (-0.5,5) stays between x = -3.5 and -0.5.
  const Case cases[] = {
      {"point inside", gt::point(5, 5, 0), 'I'},
      {"point on the border", gt::point(10, 10, 0), 'I'},
      {"point outside", gt::point(11, 5, 0), 'O'},
      {"blanked point", blanked_pt, 'I'},
      {"deleted point", deleted_pt, 'O'},
      {"text reference", text, 'I'},
      {"line crossing", gt::line(-5, 5, 0, 15, 5, 0), 'I'},
      {"line outside", gt::line(-5, 15, 0, 15, 15, 0), 'O'},
      {"circle inside", gt::arc(5, 5, 0, 2, 0, tp), 'I'},
      {"circle enclosing the box", gt::arc(5, 5, 0, 50, 0, tp), 'O'},
      {"circle far away", gt::arc(50, 5, 0, 2, 0, tp), 'O'},
      {"arc crossing the box edge", gt::arc(0, 5, 0, 3, -PI / 2, PI / 2), 'I'},
      {"arc part outside only", gt::arc(-0.5f, 5, 0, 3, PI / 2, 3 * PI / 2), 'O'},
  };
  for (const auto& k : cases) {
    char ans = '?';
    WINTEST(k.e, 0, 0, 10, 10, ans);
    EXPECT_EQ(ans, k.answer) << k.what;
  }
  float a2, b2, c2, d2;
  // The call with -1 is expected to return the window given with 1, along with iret, so any change
  // WINTEST makes to the view would show here.
  CLPLIN(-1, a2, b2, c2, d2, iret);
  EXPECT_EQ(a2, a);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(iret, 7);
}

TEST(ChordCount, FormulaAndBounds) {
  // The arguments are the radius, the sweep and the tolerance.
  EXPECT_EQ(arc_chord_count(0.5, 2 * PI, 0.45), 1);  // step 6.0: one chord for a full turn
  // A huge radius would want many chords, and the count is capped at 90.
  EXPECT_EQ(arc_chord_count(1e6, 2 * PI, 0.45), 90);
  EXPECT_EQ(arc_chord_count(100, 0.0001, 0.45), 1);
  // A tiny sweep and a NaN sweep both fall to the floor of one chord.
  EXPECT_EQ(arc_chord_count(100, std::nan(""), 0.45), 1);
  const int n = arc_chord_count(100, 2 * PI, 0.45);
  // The count is the sweep divided by the angle 2·acos(1 - tol/r), rounded. For r 100 and tol 0.45
  // the step is about 0.1898, and 2pi / 0.1898 ≈ 33.1 gives 33.
  EXPECT_EQ(n, static_cast<int>(2 * PI / (2 * std::acos(1 - 0.45 / 100)) + 0.5));
}
