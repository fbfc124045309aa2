// Hatching's lines where the boundary runs along one of them: an edge whose neighbours leave to
// opposite sides is one crossing and is hatched with the region it bounds; neighbours leaving to
// the same side make the edge's ends two crossings. Judged against the lengths the regions give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/matrix.h"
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

// A vertex where a shallow arc meets a steep line, a hair below the scan line y = 1: the arc
// from 200 to 268 degrees ends at V, about (-0.349, 1 - below), the line goes on down from V to
// (3, -2), then up to (6, 8) and back to the arc's start. The line y = 1 passes the vertex where
// the arc runs within two degrees of it, so the arc's own crossing lies a thousandth or more
// from V: it and the vertex are one crossing, not two, and the line runs on to (3.9, 1).
TEST(HatchScan, ArcMeetingALineAHairOffTheLineIsOneCrossing) {
  const double deg = 3.141592653589793 / 180.0;
  for (const double below : {4e-5, 9e-5, 0.0, 2e-5, -4e-5, -9e-5, 1.5e-4, -1.5e-4, 3e-4, 1e-3}) {
    SCOPED_TRACE(below);
    const double cy = 1.0 - below - 10.0 * std::sin(268.0 * deg);
    const Eva a = testsupport::arc(0.0f, static_cast<float>(cy), 10.0f, static_cast<float>(200.0 * deg),
                                   static_cast<float>(268.0 * deg));
    float sx, sy, vx, vy, z;
    ARCPT(a, arc_start(a), sx, sy, z);
    ARCPT(a, arc_end(a), vx, vy, z);
    const std::vector<Eva> boundary = {a, testsupport::line(vx, vy, 3, -2), testsupport::line(3, -2, 6, 8),
                                       testsupport::line(6, 8, sx, sy)};
    const auto v = hatch::lines(boundary, 1.0f, 0.0f, 1000);
    for (const float y : {-1.0f, 0.0f, 1.0f, 2.0f, 5.0f}) {
      SCOPED_TRACE(y);
      // Left: the line from V down to (3, -2) below V, the arc above; right: the line (3,-2)-(6,8).
      // On y = 1 the two lie within three hundredths of V, which is taken as on the line there
      // when it lies within a ten-thousandth of it.
      const double right = 3.0 + 0.3 * (y + 2.0);
      const double left = y < vy ? vx + (3.0 - vx) * (vy - y) / (vy + 2.0)
                                 : -std::sqrt(100.0 - (y - cy) * (y - cy));
      EXPECT_NEAR(hatched_at(v, y), right - left, 0.01);
    }
  }
}

}  // namespace

namespace {
// A round island touching a scan line at its lowest or highest point, the circle stored from any
// angle (its seam on the line or anywhere else), plainly or turned over: the line only touches
// the island and runs on across the plate; the lines through the island stop at its edge.
TEST(HatchScan, IslandTouchingALineAtItsSeamOrAnywhere) {
  const float pi = 3.14159265f;
  for (const float seam : {0.0f, pi / 2, pi, 1.5f * pi, 0.3f}) {
    for (const bool turned : {false, true}) {
      for (const float cy : {17.5f, 9.5f}) {  // lowest point on y = 13.5, highest on y = 13.5
        SCOPED_TRACE(::testing::Message() << "seam " << seam << (turned ? " turned" : "") << " centre y " << cy);
        std::vector<Eva> b = polygon({{0, 0}, {60, 0}, {60, 40}, {0, 40}});
        Eva c = testsupport::arc(30, cy, 4, seam, seam + 2 * pi);
        if (turned) arc_rotx(c) = pi;
        b.push_back(c);
        const auto v = hatch::lines(b, 4.5f, 0.0f, 1000);
        EXPECT_NEAR(hatched_at(v, 13.5f), 60.0, 1e-3);
        const float through = cy > 13.5f ? 18.0f : 9.0f;  // a line 0.5 from the centre
        EXPECT_NEAR(hatched_at(v, through), 60.0 - 2.0 * std::sqrt(16.0 - 0.25), 1e-3);
      }
    }
  }
}
}  // namespace
