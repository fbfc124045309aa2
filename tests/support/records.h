// Entity records the way the milling and contour tests build them: layer 1, colour 7, solid,
// travelled forward unless said otherwise.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/entfields.h"
#include "core/records.h"

namespace testsupport {
inline Eva line(float x1, float y1, float x2, float y2, float style = 1.0f) {
  Eva e = make_line(x1, y1, x2, y2);
  layer_no(e) = 1;
  line_style(e) = style;
  direction(e) = 1;
  colour_no(e) = 7;
  return e;
}
// An arc from angle a5 to a6 (radians, counter-clockwise as stored), travelled by `dir`.
inline Eva arc(float cx, float cy, float r, float a5, float a6, float dir = 1.0f) {
  Eva e{};
  arc_cx(e) = cx;
  arc_cy(e) = cy;
  arc_radius(e) = r;
  arc_start(e) = a5;
  arc_end(e) = a6;
  set_type(e, ENT_ARC);
  layer_no(e) = 1;
  line_style(e) = 1;
  direction(e) = dir;
  colour_no(e) = 7;
  return e;
}
inline Eva point(float x, float y, float z = 0.0f) {
  Eva e{};
  point_x(e) = x;
  point_y(e) = y;
  point_z(e) = z;
  set_type(e, ENT_POINT);
  layer_no(e) = 1;
  colour_no(e) = 7;
  return e;
}
// A closed polygon as lines, travelled in the order of its corners.
inline std::vector<Eva> polygon(const std::vector<std::pair<float, float>>& p) {
  std::vector<Eva> v;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const auto& [x1, y1] = p[k];
    const auto& [x2, y2] = p[(k + 1) % p.size()];
    v.push_back(line(x1, y1, x2, y2));
  }
  return v;
}
// Record n of the table as GETENT reads it.
inline Eva rec(int n) {
  Eva e{};
  GETENT(static_cast<int16_t>(n), e);
  return e;
}
}  // namespace testsupport
