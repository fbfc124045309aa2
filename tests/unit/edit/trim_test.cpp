// Trimming and extending one record to a boundary, and moving an arc's end to a point: the side
// picked is the side kept, an extension runs from the far end, and failures change nothing.
#include <cmath>

#include "core/entfields.h"
#include "drafting/trimext.h"
#include "edit_support.h"

namespace {
using namespace edittest;

using Trim = EditTest;

Eva pt(float x, float y) { return point(x, y); }
float deg(double d) { return static_cast<float>(d * kPi / 180.0); }

TEST_F(Trim, OneEntityToABoundary) {
  struct Case {
    const char* what;
    Eva bnd;
    float bx, by;
    Eva ent;
    float ex, ey;
    int16_t ret;
    float f[6];  // fields 1, 2, 4, 5 of a line; 1, 2, 5, 6 of an arc
    float word;  // field 10 afterwards
  } cases[] = {
      {"picked left of the crossing",
       line(30, -15, 30, 15),
       30,
       5,
       line(0, 0, 60, 0),
       10,
       0,
       0,
       {0, 0, 30, 0},
       1},
      {"picked right of it", line(30, -15, 30, 15), 30, 5, line(0, 0, 60, 0), 50, 0, 0, {60, 0, 30, 0}, 1},
      {"short of the boundary: extended",
       line(30, 20, 30, 40),
       30,
       30,
       line(0, 30, 15, 30),
       5,
       30,
       0,
       {0, 30, 30, 30},
       1},
      // Extended at its start: the far end becomes the start and the direction word keeps the
      // travel as it was, towards the boundary's side last.
      {"extended at its start", line(0, -5, 0, 5), 0, 0, line(10, 0, 20, 0), 15, 0, 0, {20, 0, 0, 0}, -1},
      {"to a located point: the foot", pt(21, 8), 21, 8, line(0, 0, 60, 0), 45, 0, 0, {60, 0, 21, 0}, 1},
      {"line to an arc it does not reach",
       arc(90, 0, 10, 0, deg(360)),
       90,
       10,
       line(80, 20, 100, 20),
       85,
       20,
       0,
       {80, 20, 90, 20},
       1},
      {"parallel lines", line(0, 10, 60, 10), 5, 10, line(0, 0, 60, 0), 10, 0, -1, {0, 0, 60, 0}, 1},
  };
  for (const auto& c : cases) {
    Eva e = c.ent;
    int16_t ret = 9;
    TRIMENT(c.bnd, c.bx, c.by, e, c.ex, c.ey, ret);
    EXPECT_EQ(ret, c.ret) << c.what;
    EXPECT_NEAR(line_x1(e), c.f[0], 1e-4) << c.what;
    EXPECT_NEAR(line_y1(e), c.f[1], 1e-4) << c.what;
    EXPECT_NEAR(line_x2(e), c.f[2], 1e-4) << c.what;
    EXPECT_NEAR(line_y2(e), c.f[3], 1e-4) << c.what;
    EXPECT_EQ(direction(e), c.word) << c.what;
  }
}

TEST_F(Trim, ArcToALineCrossingItTwice) {
  // The upper half circle r 15 about (90,0), the line y = 7.5 crossing it at 30 and 150 degrees:
  // the crossing nearer to where the line was picked is taken, the arc keeps its picked side.
  struct Case {
    float bx, ex, ey;
    double a1, a2;
  } cases[] = {
      {102, 90, 15, 30, 180},  // right crossing, kept towards the top
      {78, 90, 15, 0, 150},    // left crossing
      {102, 104, 5, 0, 30},    // right crossing, kept towards the start
  };
  for (const auto& c : cases) {
    Eva a = arc(90, 0, 15, 0, deg(180));
    int16_t ret = 9;
    TRIMENT(line(75, 7.5, 105, 7.5), c.bx, 7.5, a, c.ex, c.ey, ret);
    EXPECT_EQ(ret, 0);
    EXPECT_NEAR(arc_start(a), deg(c.a1), 1e-4) << c.bx << " " << c.ex;
    EXPECT_NEAR(arc_end(a), deg(c.a2), 1e-4) << c.bx << " " << c.ex;
  }
  // What would keep less than 0.004 radians fails.
  Eva a = arc(0, 0, 10, 0, 1);
  int16_t ret = 0;
  TRIMENT(pt(static_cast<float>(10 * std::cos(0.002)), static_cast<float>(10 * std::sin(0.002))), 0, 0, a,
          static_cast<float>(10 * std::cos(0.001)), static_cast<float>(10 * std::sin(0.001)), ret);
  EXPECT_EQ(ret, -1);
}

TEST_F(Trim, ArcEndMovesToThePointOnThePickedSide) {
  struct Case {
    const char* what;
    double p;     // angle of the point, degrees
    double pick;  // angle of the pick location, degrees
    double a1, a2;
  } cases[] = {
      {"pick near the start: the end moves", 45, 22.5, 0, 45},
      {"pick near the end: the start moves", 45, 67.5, 45, 90},
      {"beyond the end: the end moves", 135, 60, 0, 135},
      {"beyond the start: the start moves", -45, 60, 315, 450},
      {"at the start: nothing", 0, 60, 0, 90},
  };
  for (const auto& c : cases) {
    Eva a = arc(0, 0, 10, 0, deg(90));
    ARCTRIM(a, static_cast<float>(10 * std::cos(c.p * kPi / 180)),
            static_cast<float>(10 * std::sin(c.p * kPi / 180)), 0,
            static_cast<float>(12 * std::cos(c.pick * kPi / 180)),
            static_cast<float>(12 * std::sin(c.pick * kPi / 180)));
    EXPECT_NEAR(arc_start(a), deg(c.a1), 1e-4) << c.what;
    EXPECT_NEAR(arc_end(a), deg(c.a2), 1e-4) << c.what;
  }
  // A pick on the centre decides nothing.
  Eva a = arc(0, 0, 10, 0, deg(90));
  ARCTRIM(a, static_cast<float>(10 * std::cos(kPi / 4)), static_cast<float>(10 * std::sin(kPi / 4)), 0, 0, 0);
  EXPECT_EQ(a, arc(0, 0, 10, 0, deg(90)));
}

}  // namespace
