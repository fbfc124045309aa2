// Judges of offset records read as the table holds them, sharing nothing with the offset.
#pragma once
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/geocheck/geocheck.h"

namespace offjudge {
// The rings that pieces in the order given make, each piece starting where the one before ends
// or, where that one closed its ring, a ring of its own, ends meeting within `tol`; `finding`
// says where they do not.
inline std::size_t rings_in_order(const std::vector<geocheck::Seg>& v, std::string& finding,
                                  double tol = 1.0E-3) {
  auto meet = [tol](geocheck::Pt a, geocheck::Pt b) { return std::hypot(a.x - b.x, a.y - b.y) < tol; };
  std::size_t rings = 0, first = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    if (k > 0 && meet(geocheck::finish(v[k - 1]), geocheck::start(v[k]))) continue;
    if (k > 0 && !meet(geocheck::finish(v[k - 1]), geocheck::start(v[first]))) {
      finding = "piece " + std::to_string(k + 1) + " neither goes on from the one before nor starts a ring";
      return rings;
    }
    first = k;
    ++rings;
  }
  if (!v.empty() && !meet(geocheck::finish(v.back()), geocheck::start(v[first])))
    finding = "the last ring is open";
  return rings;
}
}  // namespace offjudge
