// The rule for a jump drawn over a line, which the linking and the one-chain step keep their
// jumps clear of.
#include "toolpath/pocket_walk.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pocket {
bool overlaps_along(float ax, float ay, float bx, float by, float px, float py, float qx, float qy,
                    float tol) {
  const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
  const double len = std::hypot(dx, dy);
  if (!(len > tol)) return false;
  const double ux = dx / len, uy = dy / len;
  auto off = [&](float x, float y) {  // across the line, along it
    const double rx = static_cast<double>(x) - ax, ry = static_cast<double>(y) - ay;
    return std::pair{rx * uy - ry * ux, rx * ux + ry * uy};
  };
  const auto p = off(px, py), q = off(qx, qy);
  const double hp = p.first, tp = p.second, hq = q.first, tq = q.second;
  const double t0 = std::max(0.0, std::min(tp, tq)), t1 = std::min(len, std::max(tp, tq));
  if (!(t1 - t0 > tol)) return false;
  // How far (px, py)-(qx, qy) lies off the line at t, straight between its ends.
  auto across = [&](double t) { return std::fabs(hp + (hq - hp) * (t - tp) / (tq - tp)); };
  return across(t0) <= tol && across(t1) <= tol;
}

}  // namespace pocket
