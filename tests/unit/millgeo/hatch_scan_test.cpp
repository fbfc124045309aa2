// Hatching's lines where the boundary runs along one of them: an edge whose neighbours leave to
// opposite sides is one crossing and is hatched with the region it bounds; neighbours leaving to
// the same side make the edge's ends two crossings. Judged against the lengths the regions give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolpath/scanline.h"
#include "tests/support/records.h"

namespace {
using testsupport::polygon;

// The hatched length on the line at height y, at angle 0.
double hatched_at(const std::vector<hatch::Seg>& v, float y) {
  double len = 0.0;
  for (const auto& s : v)
    if (std::fabs(s.y1 - y) < 1e-4 && std::fabs(s.y2 - y) < 1e-4) len += std::fabs(s.x2 - s.x1);
  return len;
}

TEST(HatchScan, EdgesAlongALineCountByWhereTheirNeighboursGo) {
  struct Case {
    const char* name;
    std::vector<Eva> boundary;
    float y;
    double want;
  } cases[] = {
      {"a T: the bar's underside",
       polygon({{4, 0}, {6, 0}, {6, 10}, {10, 10}, {10, 14}, {0, 14}, {0, 10}, {4, 10}}), 10, 10.0},
      {"a T upside down: the bar's top",
       polygon({{0, 0}, {10, 0}, {10, 4}, {6, 4}, {6, 14}, {4, 14}, {4, 4}, {0, 4}}), 4, 10.0},
      {"a step", polygon({{0, 0}, {6, 0}, {6, 4}, {12, 4}, {12, 8}, {0, 8}}), 4, 12.0},
      {"a U: the slot's floor, both neighbours going up, leaves the stretches either side",
       polygon({{0, 0}, {12, 0}, {12, 8}, {8, 8}, {8, 4}, {4, 4}, {4, 8}, {0, 8}}), 4, 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto v = hatch::lines(c.boundary, 2.0f, 0.0f, 1000);
    EXPECT_NEAR(hatched_at(v, c.y), c.want, 1e-3);
    // The lines away from the edge are the region's width there.
    for (const auto& s : v) EXPECT_LE(std::fabs(s.x2 - s.x1), 12.0 + 1e-3);
  }
}

}  // namespace
