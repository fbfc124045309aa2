// Small builders shared by the geometry tests.
#pragma once
#include <cmath>

#include "core/matrix.h"
#include "core/records.h"

namespace gt {
constexpr double PI = 3.14159265358979323846;
constexpr double kHalfPi = PI / 2;

inline Eva line(float x1, float y1, float z1, float x2, float y2, float z2, float dir = 1.0f) {
  Eva e{};
  EV(e, 1) = x1; EV(e, 2) = y1; EV(e, 3) = z1;
  EV(e, 4) = x2; EV(e, 5) = y2; EV(e, 6) = z2;
  EV(e, 7) = 2.0f;
  EV(e, 10) = dir;
  return e;
}

inline Eva arc(float xc, float yc, float zc, float r, double a1, double a2, float rotx = 0.0f,
               float roty = 0.0f, float dir = 1.0f) {
  Eva e{};
  EV(e, 1) = xc; EV(e, 2) = yc; EV(e, 3) = zc;
  EV(e, 4) = r;
  EV(e, 5) = static_cast<float>(a1);
  EV(e, 6) = static_cast<float>(a2);
  EV(e, 7) = 3.0f;
  EV(e, 10) = dir;
  EV(e, 11) = rotx;
  EV(e, 12) = roty;
  return e;
}

inline Eva point(float x, float y, float z) {
  Eva e{};
  EV(e, 1) = x; EV(e, 2) = y; EV(e, 3) = z;
  EV(e, 7) = 1.0f;
  return e;
}

inline Mat4 unit() {
  Mat4 m;
  MATINI(m);
  return m;
}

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
inline void default_3d_view() {
  CURSTAT.I3DSW = 1;
  MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, CURSTAT.MAT3D);
}
}  // namespace gt
