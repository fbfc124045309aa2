// A machinist's rules over the moves a controller makes of a program (rs274's canonical moves or
// the move list of a reader in tests/support/ncreaders.h): what must hold for any program before
// it goes near a machine, whatever was drawn. Each broken rule is one text naming the move.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/rs274.h"

namespace ncrules {

struct Limits {
  double clearance = 0;    // the job's clearance height
  double tol = 0.001;      // how close a position counts as the same
  double max_sweep = 360;  // the longest arc of one block, degrees: 360, 180 or 90
  bool end_up = true;      // the tool must end at the clearance or above
};

struct Hole {
  double x, y, z;  // the bottom of the hole
};

namespace detail {
inline std::string at(std::size_t i, const rs274::Move& m) {
  char b[200];
  std::snprintf(b, sizeof b, "move %zu (%d: %.4f,%.4f,%.4f -> %.4f,%.4f,%.4f)", i + 1, m.motion, m.x0, m.y0,
                m.z0, m.x1, m.y1, m.z1);
  return b;
}
inline bool moves_xy(const rs274::Move& m, double tol) { return std::hypot(m.x1 - m.x0, m.y1 - m.y0) > tol; }
// The angle an arc sweeps, degrees, in its own sense; a start equal to its end is a full turn.
inline double sweep(const rs274::Move& m) {
  const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx), a1 = std::atan2(m.y1 - m.cy, m.x1 - m.cx);
  double d = m.motion == 3 ? a1 - a0 : a0 - a1;
  while (d <= 1e-9) d += 2 * 3.14159265358979323846;
  return d * 180.0 / 3.14159265358979323846;
}
}  // namespace detail

// The rules every program keeps: no rapid below the stock top (Z < 0) other than straight up; the
// first move in the plane not below the clearance; arcs neither longer than the format allows nor
// of no length, their ends on one circle; the tool at the clearance or above at the end.
inline std::vector<std::string> check(const std::vector<rs274::Move>& moves, const Limits& l) {
  std::vector<std::string> bad;
  bool first_xy = true;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    const rs274::Move& m = moves[i];
    const bool xy = detail::moves_xy(m, l.tol);
    if (m.motion == 0) {
      const bool below = m.z0 < -l.tol || m.z1 < -l.tol;
      const bool straight_up = !xy && m.z1 >= m.z0;
      if (below && !straight_up) bad.push_back("a rapid below the stock top: " + detail::at(i, m));
    }
    if (xy && first_xy) {
      first_xy = false;
      if (std::isnan(m.z0) || m.z0 < l.clearance - l.tol || m.z1 < l.clearance - l.tol)
        bad.push_back("the first move in the plane is below the clearance: " + detail::at(i, m));
    }
    if (m.motion >= 2) {
      const double r0 = std::hypot(m.x0 - m.cx, m.y0 - m.cy), r1 = std::hypot(m.x1 - m.cx, m.y1 - m.cy);
      if (std::fabs(r0 - r1) > l.tol)
        bad.push_back("an arc whose ends are not on one circle: " + detail::at(i, m));
      if (r0 <= l.tol) bad.push_back("an arc of no radius: " + detail::at(i, m));
      const double sw = detail::sweep(m);
      if (!xy && l.max_sweep < 360) bad.push_back("an arc of no length (a full turn): " + detail::at(i, m));
      if (sw > l.max_sweep + 0.01) bad.push_back("an arc longer than the format takes: " + detail::at(i, m));
    }
  }
  if (l.end_up && !moves.empty() && !(moves.back().z1 >= l.clearance - l.tol))
    bad.push_back("the program ends with the tool below the clearance");
  return bad;
}

// Each hole is drilled: a feed move reaches its bottom, and the tool comes back to the clearance
// or above before it moves in the plane again.
inline std::vector<std::string> check_holes(const std::vector<rs274::Move>& moves,
                                            const std::vector<Hole>& holes, const Limits& l) {
  std::vector<std::string> bad;
  for (const Hole& h : holes) {
    bool drilled = false;
    for (std::size_t i = 0; i < moves.size() && !drilled; ++i) {
      const rs274::Move& m = moves[i];
      if (m.motion == 0 || std::hypot(m.x1 - h.x, m.y1 - h.y) > l.tol || std::fabs(m.z1 - h.z) > l.tol)
        continue;
      if (detail::moves_xy(m, l.tol)) continue;  // reached sideways: not a plunge
      double z = m.z1;
      std::size_t k = i + 1;
      for (; k < moves.size() && !detail::moves_xy(moves[k], l.tol); ++k) z = moves[k].z1;
      if (z >= l.clearance - l.tol || (k == moves.size() && !l.end_up)) drilled = true;
    }
    if (!drilled) {
      char b[120];
      std::snprintf(b, sizeof b, "hole %.3f,%.3f not plunged to %.3f and retracted", h.x, h.y, h.z);
      bad.push_back(b);
    }
  }
  return bad;
}

}  // namespace ncrules
