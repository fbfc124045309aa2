// Laying a tool path over the drawn pieces of a chain: each piece followed in order by one or
// more cutting moves within a tolerance, arcs about the drawn centre in the drawn sense.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gcode_reader.h"

namespace {

// One drawn piece of a chain in travel order: a line, or an arc with its centre and turning sense
// (+1 counter-clockwise, -1 clockwise).
struct Piece {
  double x0, y0, x1, y1;
  bool arc = false;
  double cx = 0, cy = 0;
  int sense = 0;
};

double dist_to_line(double px, double py, const Piece& p) {
  const double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - p.x0) * dx + (py - p.y0) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (p.x0 + t * dx), py - (p.y0 + t * dy));
}

// The cutting moves of the path follow the pieces in order, each piece by one or more moves, all
// within tol of it; rapid moves and Z-only moves are not cuts.
template <class SegT>
void expect_follows(const std::vector<SegT>& path, const std::vector<Piece>& pieces, double tol) {
  std::vector<SegT> cuts;
  for (const auto& s : path)
    if (s.motion != 0 && std::hypot(s.x1 - s.x0, s.y1 - s.y0) > tol) cuts.push_back(s);
  std::size_t k = 0;
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    SCOPED_TRACE("piece " + std::to_string(n + 1));
    const Piece& p = pieces[n];
    ASSERT_LT(k, cuts.size()) << "the path ends early";
    EXPECT_NEAR(cuts[k].x0, p.x0, tol);
    EXPECT_NEAR(cuts[k].y0, p.y0, tol);
    for (;;) {
      ASSERT_LT(k, cuts.size());
      const SegT& s = cuts[k++];
      if (!p.arc) {
        EXPECT_EQ(s.motion, 1);
        EXPECT_LE(dist_to_line(s.x1, s.y1, p), tol);
        EXPECT_LE(dist_to_line((s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2, p), tol);
      } else {
        EXPECT_GE(s.motion, 2);
        EXPECT_NEAR(s.cx, p.cx, tol);
        EXPECT_NEAR(s.cy, p.cy, tol);
        const double r = std::hypot(p.x0 - p.cx, p.y0 - p.cy);
        EXPECT_NEAR(std::hypot(s.x1 - p.cx, s.y1 - p.cy), r, tol);
        if (s.motion != 4) { EXPECT_EQ(s.motion, p.sense > 0 ? 3 : 2); }
      }
      if (std::hypot(s.x1 - p.x1, s.y1 - p.y1) <= tol) break;
    }
  }
  EXPECT_EQ(k, cuts.size()) << "the path goes on after the chain";
}

}  // namespace
