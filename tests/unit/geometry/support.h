// Small builders shared by the geometry tests.
#pragma once
#include <cmath>

#include "core/entfields.h"
#include "core/matrix.h"
#include "core/records.h"

namespace gt {
constexpr double PI = 3.14159265358979323846;
constexpr double kHalfPi = PI / 2;

// Same as make_line, but also sets the direction word, which defaults to 1.
inline Eva line(float x1, float y1, float z1, float x2, float y2, float z2, float dir = 1.0f) {
  Eva e = make_line(x1, y1, z1, x2, y2, z2);
  direction(e) = dir;
  return e;
}

// The angles arrive as double so callers can pass PI expressions, and are stored as float. A rotx
// and roty of 0 keep the arc in the XY plane.
inline Eva arc(float xc, float yc, float zc, float r, double a1, double a2, float rotx = 0.0f,
               float roty = 0.0f, float dir = 1.0f) {
  Eva e{};
  arc_cx(e) = xc;
  arc_cy(e) = yc;
  arc_cz(e) = zc;
  arc_radius(e) = r;
  arc_start(e) = static_cast<float>(a1);
  arc_end(e) = static_cast<float>(a2);
  set_type(e, ENT_ARC);
  direction(e) = dir;
  arc_rotx(e) = rotx;
  arc_roty(e) = roty;
  return e;
}

inline Eva point(float x, float y, float z) {
  Eva e{};
  point_x(e) = x;
  point_y(e) = y;
  point_z(e) = z;
  set_type(e, ENT_POINT);
  return e;
}

inline Mat4 unit() {
  Mat4 m;
  MATINI(m);
  return m;
}

// Turns the unit matrix by MATROT. The matrix tests show the X turn is applied before the Y turn.
inline Mat4 rot(float ax, float ay, float az) {
  Mat4 m = unit();
  MATROT(m, Vec3{ax, ay, az});
  return m;
}

// Resets the view state the projections read.
inline void plan_view() {
  CURSTAT.I3DSW = 0;
  MATINI(CURSTAT.MAT3D);
}
// Uses the same eye vectors as the 3-D reference image, so projected results line up with that
// image.
inline void default_3d_view() {
  CURSTAT.I3DSW = 1;
  MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, CURSTAT.MAT3D);
}
}  // namespace gt
