// Entity records the way the milling and contour tests build them: layer 1, colour 7, solid,
// travelled forward unless said otherwise.
#pragma once
#include <cstdint>

#include "core/records.h"

namespace testsupport {
inline Eva line(float x1, float y1, float x2, float y2, float style = 1.0f) {
  Eva e{};
  EV(e, 1) = x1; EV(e, 2) = y1;
  EV(e, 4) = x2; EV(e, 5) = y2;
  EV(e, 7) = ENT_LINE;
  EV(e, 8) = 1; EV(e, 9) = style; EV(e, 10) = 1; EV(e, 14) = 7;
  return e;
}
// An arc from angle a5 to a6 (radians, counter-clockwise as stored), travelled by `dir`.
inline Eva arc(float cx, float cy, float r, float a5, float a6, float dir = 1.0f) {
  Eva e{};
  EV(e, 1) = cx; EV(e, 2) = cy; EV(e, 4) = r; EV(e, 5) = a5; EV(e, 6) = a6;
  EV(e, 7) = ENT_ARC;
  EV(e, 8) = 1; EV(e, 9) = 1; EV(e, 10) = dir; EV(e, 14) = 7;
  return e;
}
inline Eva point(float x, float y, float z = 0.0f) {
  Eva e{};
  EV(e, 1) = x; EV(e, 2) = y; EV(e, 3) = z;
  EV(e, 7) = ENT_POINT;
  EV(e, 8) = 1; EV(e, 14) = 7;
  return e;
}
// Record n of the table as GETENT reads it.
inline Eva rec(int n) {
  Eva e{};
  GETENT(static_cast<int16_t>(n), e);
  return e;
}
}  // namespace testsupport
