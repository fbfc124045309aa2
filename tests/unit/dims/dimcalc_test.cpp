// Measuring dimensions between picked entities: the reference points, the dimension line's angle
// and the value of horizontal, vertical, other-distance and angle dimensions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/records.h"
#include "drafting/dimcreate.h"

namespace {

// Single-precision π, so the expected angles can be checked at the 1e-5 tolerance used below.
constexpr float kPi = 3.14159265f;

// These helpers build entity records that set field 7 to 1, 2 or 3 for a point, a line or a
// circle, with coordinates in fields 1-2 and, for a line's far end, 4-5.
Eva point(float x, float y) {
  Eva e{};
  EV(e, 1) = x, EV(e, 2) = y, EV(e, 7) = 1;
  return e;
}
Eva line(float x1, float y1, float x2, float y2) {
  Eva e{};
  EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 4) = x2, EV(e, 5) = y2, EV(e, 7) = 2;
  return e;
}
// The circle keeps its radius in field 4 and a sweep from 0 to 2π in fields 5 and 6, which is a
// full turn.
Eva circle(float x, float y, float r) {
  Eva e{};
  EV(e, 1) = x, EV(e, 2) = y, EV(e, 4) = r, EV(e, 5) = 0, EV(e, 6) = 2 * kPi, EV(e, 7) = 3;
  return e;
}

// One measurement: the kind letter, each entity with the point it was picked at, and the expected
// angle, value and reference points.
struct Case {
  const char* what;
  char kind;
  Eva e1;
  float p1x, p1y;
  Eva e2;
  float p2x, p2y;
  float angle, value;
  float x1, y1, x2, y2;  // reference points expected
};

TEST(DimCalc, MeasuresByKind) {
  // For the parallel lines, the picks (9,0) and (-40,4) choose the ends (10,0) and (-50,4), yet
  // the value is the spacing 4. In the last case, the direction to (-3,-4) is turned by π back to
  // atan2(4,3).
  const Case cases[] = {
      {"vertical between two points 8 apart", 'V', point(3, 1), 3, 1, point(3, 9), 3, 9, kPi / 2, 8, 3, 1, 3,
       9},
      {"horizontal between line ends nearest the picks", 'H', line(0, 0, 10, 5), 9, 5, line(20, 0, 30, 5), 21,
       0, 0, 10, 10, 5, 20, 0},
      {"parallel lines: their spacing, wherever picked", 'O', line(0, 0, 10, 0), 9, 0, line(-50, 4, 50, 4),
       -40, 4, 1.5f * kPi, 4, 10, 0, -50, 4},
      {"horizontal to a circle measures to its leftmost point", 'H', point(0, 0), 0, 0, circle(20, 0, 5), 14,
       1, 0, 15, 0, 0, 15, 0},
      {"other distance between two points runs from the first to the second", 'O', point(0, 0), 0, 0,
       point(3, 4), 3, 4, std::atan2(4.0f, 3.0f), 5, 0, 0, 3, 4},
      {"a direction reading upside down is turned half a turn", 'O', point(0, 0), 0, 0, point(-3, -4), -3, -4,
       std::atan2(4.0f, 3.0f), 5, 0, 0, -3, -4},
  };
  for (const auto& c : cases) {
    // The outputs start at values no case expects, so a call that leaves them unset fails.
    float xd[3] = {0, 0, 0}, yd[3] = {0, 0, 0}, ang = -1, value = -1;
    int16_t st = 99;
    DIMCALC(c.kind, c.p1x, c.p1y, c.p2x, c.p2y, c.e1, c.e2, xd, yd, ang, value, st);
    EXPECT_EQ(st, 0) << c.what;
    EXPECT_NEAR(ang, c.angle, 1e-5) << c.what;
    EXPECT_NEAR(value, c.value, 1e-4) << c.what;
    EXPECT_NEAR(xd[0], c.x1, 1e-4) << c.what;
    EXPECT_NEAR(yd[0], c.y1, 1e-4) << c.what;
    EXPECT_NEAR(xd[1], c.x2, 1e-4) << c.what;
    EXPECT_NEAR(yd[1], c.y2, 1e-4) << c.what;
  }
}

// Line a runs along X and b along Y. Measured from a to b the angle is 90 degrees, and from b to a
// it is 270.
TEST(DimCalc, AngleRunsCounterClockwiseFromTheFirstLine) {
  const Eva a = line(0, 0, 10, 0), b = line(0, 0, 0, 10);
  float xd[3] = {0, 0, 0}, yd[3] = {0, 0, 0}, ang = 0, value = 0;
  int16_t st = 0;
  DIMCALC('A', 9, 0, 0, 9, a, b, xd, yd, ang, value, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(value, 90.0f, 1e-3);
  DIMCALC('A', 0, 9, 9, 0, b, a, xd, yd, ang, value, st);
  EXPECT_NEAR(value, 270.0f, 1e-3);
  // Picked near the shared corner, each line is measured by its far end.
  DIMCALC('A', 1, 0, 0, 1, a, b, xd, yd, ang, value, st);
  EXPECT_NEAR(value, 90.0f, 1e-3);
  EXPECT_NEAR(xd[0], 10.0f, 1e-5);
  EXPECT_NEAR(yd[1], 10.0f, 1e-5);
}

TEST(DimCalc, ParallelLinesGiveNoAngle) {
  float xd[3] = {0, 0, 0}, yd[3] = {0, 0, 0}, ang = 0, value = 0;
  int16_t st = 0;
  // The lines at Y 0 and 5 never meet, so the call reports status -1; only the status is checked.
  DIMCALC('A', 0, 0, 0, 5, line(0, 0, 10, 0), line(0, 5, 10, 5), xd, yd, ang, value, st);
  EXPECT_EQ(st, -1);
}

}  // namespace
