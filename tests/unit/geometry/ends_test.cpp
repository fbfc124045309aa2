// Ends of travel, ordered ends with the direction word they set, the direction at the end of
// travel and the turning sense between two entities.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ends.h"
#include "core/entfields.h"
#include "tests/unit/geometry/support.h"

using gt::PI;

TEST(EntityEnds, EndsOfTravel) {
  struct Case {
    const char* what;
    Eva e;
    float xs, ys, xe, ye;
  };
  const Case cases[] = {
      {"forward line", gt::line(1, 2, 3, 4, 5, 6, 1), 1, 2, 4, 5},
      {"reversed line", gt::line(1, 2, 3, 4, 5, 6, -1), 4, 5, 1, 2},
      {"word 0 is forward", gt::line(1, 2, 3, 4, 5, 6, 0), 1, 2, 4, 5},
      {"word -1.5 truncates to -1", gt::line(1, 2, 3, 4, 5, 6, -1.5f), 4, 5, 1, 2},
      {"flat arc", gt::arc(1, 1, 2, 2, 0, PI / 2), 3, 1, 1, 3},
      {"reversed arc", gt::arc(1, 1, 2, 2, 0, PI / 2, 0, 0, -1), 1, 3, 3, 1},
  };
  for (const auto& c : cases) {
    float xs, ys, zs, xe, ye, ze;
    ENTEND(c.e, xs, ys, zs, xe, ye, ze);
    EXPECT_NEAR(xs, c.xs, 1e-6) << c.what;
    EXPECT_NEAR(ys, c.ys, 1e-6) << c.what;
    EXPECT_NEAR(xe, c.xe, 1e-6) << c.what;
    EXPECT_NEAR(ye, c.ye, 1e-6) << c.what;
  }
  // A tilted arc goes through its plane.
  float xs, ys, zs, xe, ye, ze;
  ENTEND(gt::arc(0, 0, 0, 2, 0, PI / 2, static_cast<float>(PI / 2), 0), xs, ys, zs, xe, ye, ze);
  EXPECT_NEAR(xs, 2, 1e-6);
  EXPECT_NEAR(xe, 0, 1e-6);
  EXPECT_NEAR(ye, 0, 1e-6);
  EXPECT_NEAR(ze, 2, 1e-6);
}

TEST(EntityEnds, OrderedEndsSetTheDirectionWord) {
  struct Case {
    const char* what;
    float xr, yr;
    float xn, xf, word;
  };
  const Case cases[] = {
      {"near the end", 9, 1, 10, 0, 1.0f},
      {"near the start", 1, 1, 0, 10, -1.0f},
      {"tie goes to the start", 5, 0, 0, 10, -1.0f},
  };
  for (const auto& c : cases) {
    Eva e = gt::line(0, 0, 0, 10, 0, 0, 7);
    float xn, yn, zn, xf, yf, zf;
    ENDSORT(e, 0, c.xr, c.yr, 0, xn, yn, zn, xf, yf, zf);
    EXPECT_EQ(xn, c.xn) << c.what;
    EXPECT_EQ(xf, c.xf) << c.what;
    EXPECT_EQ(direction(e), c.word) << c.what;
  }
  // Full circle: the two ends differ by 0.00005 rad.
  Eva circle = gt::arc(0, 0, 0, 10, 0, 2 * PI);
  float xn, yn, zn, xf, yf, zf;
  ENDSORT(circle, 0, 20, 0, 0, xn, yn, zn, xf, yf, zf);
  const double sep = std::hypot(xn - xf, yn - yf);
  EXPECT_NEAR(sep, 10 * 0.00005, 2e-5);
  // A point leaves its word alone.
  Eva p = gt::point(1, 2, 3);
  direction(p) = 5;
  ENDSORT(p, 0, 0, 0, 0, xn, yn, zn, xf, yf, zf);
  EXPECT_EQ(direction(p), 5.0f);
  EXPECT_EQ(xn, 1.0f);
}

TEST(EntityEnds, OrderedEndsInA3DViewCompareProjectedPositions) {
  gt::default_3d_view();
  // A vertical line: in plan view both ends are equally near; in the view they are not.
  Eva e = gt::line(0, 0, 0, 0, 0, 10);
  float xt = 0, yt = 0, zt = 10;
  TRNS(xt, yt, zt);
  float xn, yn, zn, xf, yf, zf;
  ENDSRT2(e, xt, yt, xn, yn, zn, xf, yf, zf);
  EXPECT_EQ(zn, 10.0f);  // model coordinates come back
  EXPECT_EQ(zf, 0.0f);
  EXPECT_EQ(direction(e), 1.0f);
  NEARPT(e, 0, 0, xn, yn, xf, yf);
  EXPECT_EQ(direction(e), -1.0f);
  gt::plan_view();
}

TEST(EntityEnds, DirectionAtTheEndOfTravel) {
  struct Case {
    const char* what;
    Eva e;
    float dx, dy, dz;
  };
  const Case cases[] = {
      {"line", gt::line(0, 0, 0, 3, 4, 0), 0.6f, 0.8f, 0},
      {"reversed line", gt::line(0, 0, 0, 3, 4, 0, -1), -0.6f, -0.8f, 0},
      {"ccw arc forward", gt::arc(0, 0, 0, 2, 0, PI / 2), -1, 0, 0},
      {"ccw arc reversed", gt::arc(0, 0, 0, 2, 0, PI / 2, 0, 0, -1), 0, -1, 0},
      {"zero-length line", gt::line(1, 1, 1, 1, 1, 1), 0, 0, 0},
      {"arc in the XZ plane", gt::arc(0, 0, 0, 2, 0, PI / 2, static_cast<float>(PI / 2), 0), -1, 0, 0},
  };
  for (const auto& c : cases) {
    float dx, dy, dz;
    ENTDIR(c.e, dx, dy, dz);
    EXPECT_NEAR(dx, c.dx, 1e-6) << c.what;
    EXPECT_NEAR(dy, c.dy, 1e-6) << c.what;
    EXPECT_NEAR(dz, c.dz, 1e-6) << c.what;
  }
}

TEST(EntityEnds, TurningSense) {
  struct Case {
    const char* what;
    Eva a, b;
    float z;
  };
  const Case cases[] = {
      {"left turn", gt::line(0, 0, 0, 1, 0, 0), gt::line(1, 0, 0, 1, 1, 0), 1.0f},
      {"right turn", gt::line(0, 0, 0, 1, 0, 0), gt::line(1, 0, 0, 1, -1, 0), -1.0f},
      // A word of 0 means forward: the turn must not be inverted.
      {"left turn, second word 0", gt::line(0, 0, 0, 1, 0, 0), gt::line(1, 0, 0, 1, 1, 0, 0), 1.0f},
      {"right turn, second word 0", gt::line(0, 0, 0, 1, 0, 0), gt::line(1, 0, 0, 1, -1, 0, 0), -1.0f},
      {"second line travelled backwards", gt::line(0, 0, 0, 1, 0, 0), gt::line(1, 1, 0, 1, 0, 0, -1), 1.0f},
      {"straight on", gt::line(0, 0, 0, 1, 0, 0), gt::line(1, 0, 0, 2, 0, 0), 0.0f},
      // Into a ccw arc starting at angle -pi/2 (tangent +X): straight on, then the arc bends left.
      {"line into an arc's start, word 0", gt::line(-1, -1, 0, 0, -1, 0),
       gt::arc(0, 0, 0, 1, 3 * PI / 2, 5 * PI / 2, 0, 0, 0), 0.0f},
      {"line into a reversed arc", gt::line(0, 2, 0, 0, 1, 0), gt::arc(0, 0, 0, 1, 0, PI / 2, 0, 0, -1),
       1.0f},
  };
  for (const auto& c : cases) {
    float z = 9;
    Eva b = c.b;
    const float word = direction(b);
    TURNDIR(c.a, b, z);
    EXPECT_NEAR(z, c.z, 1e-6) << c.what;
    EXPECT_EQ(direction(b), word) << c.what;
  }
}
