// The geometry behind fillets, chamfers and tangent circles, worked on records in their plane:
// the corner of two lines by every chamfer type and the fillet, the fillet between an arc and a
// line, the circle tangent to three entities, and the sample count of the ellipse.
#include <gtest/gtest.h>

#include <cmath>

#include "core/entfields.h"
#include "core/matrix.h"
#include "drafting/arcs.h"
#include "drafting/ellipse.h"
#include "drafting/fillet.h"

namespace {

constexpr double kDeg = 180.0 / 3.14159265358979;

Eva line(float x1, float y1, float x2, float y2) {
  Eva e{};
  line_x1(e) = x1, line_y1(e) = y1, line_x2(e) = x2, line_y2(e) = y2, type_code(e) = 2.0f;
  return e;
}
Eva circle(float x, float y, float r) {
  Eva e{};
  arc_cx(e) = x, arc_cy(e) = y, arc_radius(e) = r, arc_end(e) = 6.2831855f, type_code(e) = 3.0f;
  return e;
}
Eva point(float x, float y) {
  Eva e{};
  point_x(e) = x, point_y(e) = y, type_code(e) = 1.0f;
  return e;
}

struct CornerCase {
  const char* what;
  int16_t mode;
  std::array<float, 2> ch;
  // the new entity: a line from (x1,y1) to (x2,y2), or an arc about (x1,y1) of radius x2 from
  // y2 to z degrees
  double x1, y1, x2, y2, z;
  Eva l1, l2;  // the two lines as trimmed
};

TEST(TwoLineCorner, EveryTypeMeetsTheCornerAtTheRightPoints) {
  // Lines (0,0)-(10,0) and (10,0)-(10,10), picked at (5,0) and (10,5).
  const CornerCase cases[] = {
      {"fillet 2", FIL_FILLET, {2.0f, 2.0f}, 8, 2, 2, 270, 360, line(0, 0, 8, 0), line(10, 2, 10, 10)},
      {"left radius of a left turn",
       FIL_FILLET,
       {2.0f, 5.0f},
       8,
       2,
       2,
       270,
       360,
       line(0, 0, 8, 0),
       line(10, 2, 10, 10)},
      {"distances 2/2", FIL_DIST_DIST, {2.0f, 2.0f}, 8, 0, 10, 2, 0, line(0, 0, 8, 0), line(10, 2, 10, 10)},
      {"distances 1/3", FIL_DIST_DIST, {1.0f, 3.0f}, 9, 0, 10, 3, 0, line(0, 0, 9, 0), line(10, 3, 10, 10)},
      {"distance 2, 45 degrees",
       FIL_DIST_ANGLE,
       {2.0f, static_cast<float>(45.0 / kDeg)},
       8,
       0,
       10,
       2,
       0,
       line(0, 0, 8, 0),
       line(10, 2, 10, 10)},
      {"length 2.8284",
       FIL_LENGTH,
       {2.8284f, 2.8284f},
       8,
       0,
       10,
       2,
       0,
       line(0, 0, 8, 0),
       line(10, 2, 10, 10)},
  };
  for (const auto& c : cases) {
    Eva l1 = line(0, 0, 10, 0), l2 = line(10, 0, 10, 10), eva{};
    int16_t st = 99;
    CHMGEOM(c.mode, l1, l2, 5, 0, 10, 5, c.ch, eva, st);
    ASSERT_EQ(st, 0) << c.what;
    if (c.mode == FIL_FILLET) {
      EXPECT_EQ(type_code(eva), 3.0f) << c.what;
      EXPECT_NEAR(arc_cx(eva), c.x1, 1e-4) << c.what;
      EXPECT_NEAR(arc_cy(eva), c.y1, 1e-4) << c.what;
      EXPECT_NEAR(arc_radius(eva), c.x2, 1e-4) << c.what;
      EXPECT_NEAR(arc_start(eva) * kDeg, c.y2, 1e-3) << c.what;
      EXPECT_NEAR(arc_end(eva) * kDeg, c.z, 1e-3) << c.what;
    } else {
      EXPECT_EQ(type_code(eva), 2.0f) << c.what;
      EXPECT_NEAR(line_x1(eva), c.x1, 2e-4) << c.what;
      EXPECT_NEAR(line_y1(eva), c.y1, 2e-4) << c.what;
      EXPECT_NEAR(line_x2(eva), c.x2, 2e-4) << c.what;
      EXPECT_NEAR(line_y2(eva), c.y2, 2e-4) << c.what;
    }
    for (int f : {1, 2, 4, 5}) {
      EXPECT_NEAR(EV(l1, f), EV(c.l1, f), 2e-4) << c.what << " line 1 field " << f;
      EXPECT_NEAR(EV(l2, f), EV(c.l2, f), 2e-4) << c.what << " line 2 field " << f;
    }
  }
}

TEST(TwoLineCorner, RightTurnTakesTheSecondRadiusAndRunsTheArcForward) {
  // (0,0)-(10,0) then down to (10,-10): a right turn, radius 3 of the pair (1, 3).
  Eva l1 = line(0, 0, 10, 0), l2 = line(10, 0, 10, -10), eva{};
  int16_t st = 99;
  CHMGEOM(FIL_FILLET, l1, l2, 5, 0, 10, -5, {1.0f, 3.0f}, eva, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(arc_cx(eva), 7.0, 1e-4);
  EXPECT_NEAR(arc_cy(eva), -3.0, 1e-4);
  EXPECT_NEAR(arc_radius(eva), 3.0, 1e-5);
  EXPECT_NEAR(arc_start(eva) * kDeg, 0.0, 1e-3);
  EXPECT_NEAR(arc_end(eva) * kDeg, 90.0, 1e-3);
  EXPECT_NEAR(line_x2(l1), 7.0, 1e-4);
  EXPECT_NEAR(line_y1(l2), -3.0, 1e-4);
}

TEST(TwoLineCorner, TrimmingFollowsTheCornerWhicheverWayTheLinesWereDrawn) {
  // The corner of the first case with each line drawn the other way round: the ends at the
  // corner are still the ones that give way.
  const struct {
    Eva l1, l2, t1, t2;
  } cases[] = {
      {line(10, 0, 0, 0), line(10, 0, 10, 10), line(8, 0, 0, 0), line(10, 2, 10, 10)},
      {line(0, 0, 10, 0), line(10, 10, 10, 0), line(0, 0, 8, 0), line(10, 10, 10, 2)},
      {line(10, 0, 0, 0), line(10, 10, 10, 0), line(8, 0, 0, 0), line(10, 10, 10, 2)},
  };
  for (const auto& c : cases) {
    for (int16_t mode : {FIL_FILLET, FIL_DIST_DIST}) {
      Eva l1 = c.l1, l2 = c.l2, eva{};
      int16_t st = 99;
      CHMGEOM(mode, l1, l2, 5, 0, 10, 5, {2.0f, 2.0f}, eva, st);
      ASSERT_EQ(st, 0);
      for (int f : {1, 2, 4, 5}) {
        EXPECT_NEAR(EV(l1, f), EV(c.t1, f), 2e-4) << "mode " << mode << " line 1 field " << f;
        EXPECT_NEAR(EV(l2, f), EV(c.t2, f), 2e-4) << "mode " << mode << " line 2 field " << f;
      }
    }
  }
}

TEST(TwoLineCorner, NoCornerGivesMinusOneAndLeavesTheLines) {
  struct Case {
    const char* what;
    int16_t mode;
    Eva l2;
    std::array<float, 2> ch;
    float p2x, p2y;
  } cases[] = {
      {"parallel lines", FIL_DIST_DIST, line(0, 5, 10, 5), {2.0f, 2.0f}, 5, 5},
      {"zero radius", FIL_FILLET, line(10, 0, 10, 10), {0.0f, 0.0f}, 10, 5},
      {"pick on the corner", FIL_FILLET, line(10, 0, 10, 10), {2.0f, 2.0f}, 10, 0},
      {"straight on", FIL_LENGTH, line(10, 0, 20, 0.0001f), {2.0f, 2.0f}, 15, 0},
      // Halves of a broken line: a fillet would sweep a full circle.
      {"nearly collinear fillet", FIL_FILLET, line(10, 0, 20, 0.0005f), {2.0f, 2.0f}, 15, 0.00025f},
      {"nearly collinear, drawn back", FIL_FILLET, line(20, 0.0005f, 10, 0), {2.0f, 2.0f}, 15, 0.00025f},
      {"nearly parallel chamfer", FIL_DIST_DIST, line(0, 5, 10, 5.008f), {2.0f, 2.0f}, 5, 5},
  };
  for (const auto& c : cases) {
    Eva l1 = line(0, 0, 10, 0), l2 = c.l2, eva{};
    int16_t st = 0;
    CHMGEOM(c.mode, l1, l2, 5, 0, c.p2x, c.p2y, c.ch, eva, st);
    EXPECT_EQ(st, -1) << c.what;
    EXPECT_EQ(l1, line(0, 0, 10, 0)) << c.what;
    EXPECT_EQ(l2, c.l2) << c.what;
  }
}

TEST(TwoLineCorner, AShallowTurnJustPastTheParallelLimitIsRounded) {
  Eva l1 = line(0, 0, 10, 0), l2 = line(10, 0, 20, 0.03f), eva{};  // a turn of 0.003 radian
  int16_t st = 0;
  CHMGEOM(FIL_FILLET, l1, l2, 5, 0, 15, 0.015f, {2.0f, 2.0f}, eva, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(arc_end(eva) - arc_start(eva), 0.003, 1e-4);
}

TEST(FilletGeometry, ArcThenLineRunsCounterClockwiseFromTheArc) {
  // A circle of radius 2 about (10,3) over the line y = 0, fillet radius 1 outside the circle.
  std::array<Eva, 4> ents{circle(10, 3, 2), line(0, 0, 20, 0), Eva{}, Eva{}};
  float xc = 12.5f, yc = 1.0f;
  int16_t st = 99;
  FILGEOM(xc, yc, 1.0f, ents, {1.0f, 1.0f}, st);
  ASSERT_EQ(st, 0);
  const double x = 10.0 + std::sqrt(5.0);
  EXPECT_NEAR(xc, x, 1e-4);
  EXPECT_NEAR(yc, 1.0, 1e-5);
  const Eva& arc = ents[3];
  EXPECT_EQ(type_code(arc), 3.0f);
  EXPECT_EQ(arc_radius(arc), 1.0f);
  const double towards = std::atan2(2.0, 10.0 - x) * kDeg;  // from the fillet centre to the circle's
  EXPECT_NEAR(arc_start(arc) * kDeg, towards, 1e-3);
  EXPECT_NEAR(arc_end(arc) * kDeg, 270.0, 1e-3);
  // The line keeps the part beyond the contact, the circle turns into the arc from its contact.
  EXPECT_NEAR(line_x1(ents[1]), x, 1e-4);
  EXPECT_EQ(line_x2(ents[1]), 20.0f);
  EXPECT_NEAR(arc_start(ents[0]) * kDeg, towards + 180.0, 1e-3);
}

TEST(FilletGeometry, ThroughAPointAndOutOfReach) {
  // A point one radius above a line: the fillet centre sits on the offset line beside it.
  std::array<Eva, 4> ents{point(5, 2), line(0, 0, 10, 0), Eva{}, Eva{}};
  float xc = 6.0f, yc = 1.0f;
  int16_t st = 99;
  FILGEOM(xc, yc, 1.0f, ents, {1.0f, 1.0f}, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(xc, 5.0, 1e-3);
  EXPECT_NEAR(yc, 1.0, 1e-5);
  EXPECT_EQ(point_x(ents[0]), 5.0f);  // a point is never trimmed

  std::array<Eva, 4> far{point(5, 9), line(0, 0, 10, 0), Eva{}, Eva{}};
  xc = 5.0f, yc = 1.0f;
  FILGEOM(xc, yc, 1.0f, far, {1.0f, 1.0f}, st);
  EXPECT_EQ(st, -1);
}

TEST(TangentCircle, ThroughThreePoints) {
  std::array<Eva, 4> ents{point(0, 0), point(10, 0), point(0, 10), Eva{}};
  float xc = 4.0f, yc = 6.0f;
  int16_t st = 99;
  CIRTAN(xc, yc, ents, {1.0f, 1.0f, 1.0f}, st);
  ASSERT_EQ(st, 0);
  const Eva& c = ents[3];
  EXPECT_NEAR(arc_cx(c), 5.0, 1e-4);
  EXPECT_NEAR(arc_cy(c), 5.0, 1e-4);
  EXPECT_NEAR(arc_radius(c), 7.0711, 1e-4);
  float a = arc_start(c), b = arc_end(c);
  PCRTANG(2, a, b);
  EXPECT_NEAR(a * kDeg, 225.0, 1e-3);
  EXPECT_NEAR(b * kDeg, 495.0, 1e-3);
}

TEST(TangentCircle, InscribedInThreeLines) {
  std::array<Eva, 4> ents{line(0, 0, 10, 0), line(0, 0, 0, 10), line(10, 0, 0, 10), Eva{}};
  float xc = 2.0f, yc = 2.5f;
  int16_t st = 99;
  CIRTAN(xc, yc, ents, {1.0f, 1.0f, 1.0f}, st);
  ASSERT_EQ(st, 0);
  const double r = 10.0 / (2.0 + std::sqrt(2.0));
  EXPECT_NEAR(xc, r, 1e-3);
  EXPECT_NEAR(yc, r, 1e-3);
  EXPECT_NEAR(arc_radius(ents[3]), r, 1e-3);
}

TEST(TangentCircle, UnsolvableOrOffThePlaneEndsWithItsCode) {
  // Three parallel lines have no circle touching all of them: the rounds give up.
  std::array<Eva, 4> parallel{line(0, 0, 10, 0), line(0, 2, 10, 2), line(0, 4, 10, 4), Eva{}};
  float xc = 5.0f, yc = 1.0f;
  int16_t st = 0;
  CIRTAN(xc, yc, parallel, {1.0f, 1.0f, 1.0f}, st);
  EXPECT_EQ(st, 1);
  std::array<Eva, 4> lifted{point(0, 0), point(10, 0), point(0, 10), Eva{}};
  point_z(lifted[1]) = 0.01f;
  CIRTAN(xc, yc, lifted, {1.0f, 1.0f, 1.0f}, st);
  EXPECT_EQ(st, 2);
}

TEST(EllipseSamples, OddMultipleOfThree) {
  const struct {
    float arcs;
    int32_t n;
  } cases[] = {{10, 21}, {12, 27}, {3, 9}, {250, 501}, {251, 507}, {1.4f, 3}, {0, 3}};
  for (const auto& c : cases) EXPECT_EQ(ellipse::sample_count(c.arcs), c.n) << c.arcs;
  EXPECT_GT(ellipse::sample_count(1e30f), 501);  // a huge count stays too many, never wraps
}

}  // namespace
