// The crossings of a level with turned profiles at the heights where the shape is most easily
// miscounted: a shoulder, a rounded edge or a fillet running level into a floor or a shoulder, a
// joint of two walls, a groove's rim. Each level is judged against the exact pieces: it crosses
// twice, in order along the level, where the shape crosses a hair short of the level (a shoulder
// at its outer corner, a floor at its ends), each crossing on the entity it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

namespace {
using lathejudge::arc;
using lathejudge::line;
using lathejudge::Piece;

// Where the exact pieces cross the height k, in X, highest first: a line between its ends, an arc
// at the angles of its sweep where it stands at that height.
std::vector<double> crossings_at(const std::vector<Piece>& pieces, double k) {
  std::vector<double> out;
  for (const Piece& p : pieces) {
    if (!p.arc) {
      if ((p.y1 - k) * (p.y2 - k) < 0.0) out.push_back(p.x1 + (k - p.y1) / (p.y2 - p.y1) * (p.x2 - p.x1));
      continue;
    }
    const double s = (k - p.cy) / p.r;
    if (std::fabs(s) >= 1.0) continue;
    const double lo = std::min(p.a0, p.a1), hi = std::max(p.a0, p.a1);
    for (double a : {std::asin(s), lathegen::kPi - std::asin(s)}) {
      while (a < lo) a += 2.0 * lathegen::kPi;
      while (a > lo + 2.0 * lathegen::kPi) a -= 2.0 * lathegen::kPi;
      if (a < hi) out.push_back(p.cx + p.r * std::cos(a));
    }
  }
  std::sort(out.begin(), out.end(), std::greater<>());
  return out;
}

// How far (x, y) lies from the piece.
double distance_to(const Piece& p, double x, double y) {
  if (!p.arc) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? std::clamp(((x - p.x1) * dx + (y - p.y1) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(x - (p.x1 + t * dx), y - (p.y1 + t * dy));
  }
  const double lo = std::min(p.a0, p.a1), hi = std::max(p.a0, p.a1);
  double a = std::atan2(y - p.cy, x - p.cx);
  while (a < lo) a += 2.0 * lathegen::kPi;
  while (a > lo + 2.0 * lathegen::kPi) a -= 2.0 * lathegen::kPi;
  if (a <= hi) return std::fabs(std::hypot(x - p.cx, y - p.cy) - p.r);
  return std::min(std::hypot(x - p.x1, y - p.y1), std::hypot(x - p.x2, y - p.y2));
}

TEST(LatheCrossings, ALevelAtAShapesFeatureCrossesItOnceOnEitherSide) {
  const double pi = lathegen::kPi;
  struct Case {
    const char* name;
    std::vector<Piece> profile;
    std::vector<double> heights;
  };
  const Case cases[] = {
      {"shoulders on both sides, a fillet from the floor",
       {line(20, 0, 20, -3), line(20, -3, 15, -3), line(15, -3, 15, -6), line(15, -6, 3, -6),
        arc(3, -4, 2, -pi / 2, -pi), line(1, -4, 1, -2), line(1, -2, 0, -2), line(0, -2, 0, 0)},
       {-2.0, -3.0, -4.0, -6.0}},
      {"a rounded edge under a shoulder, a cove running level into the floor",
       {line(20, 0, 20, -2), line(20, -2, 17, -2), arc(17, -4, 2, pi / 2, pi), line(15, -4, 15, -7),
        line(15, -7, 5, -7), arc(5, -4, 3, -pi / 2, -pi), line(2, -4, 2, -1), line(2, -1, 0, -1),
        line(0, -1, 0, 0)},
       {-1.0, -2.0, -4.0, -7.0}},
      {"a groove drawn as one arc between slopes",
       {line(20, 0, 14, -3), arc(10, -3, 4, 0, -pi), line(6, -3, 0, 0)},
       {-3.0, -6.99}},
      {"slopes meeting slopes and a floor",
       {line(20, 0, 16, -4), line(16, -4, 12, -6), line(12, -6, 8, -6), line(8, -6, 4, -2),
        line(4, -2, 0, 0)},
       {-2.0, -4.0, -6.0}},
  };
  const std::vector<Piece> tool = {line(0, 0, 2, 0), line(2, 0, 2, 20), line(2, 20, 0, 20),
                                   line(0, 20, 0, 0)};
  // Upright the heights are those of the shape's own corners; turned and moved, a rounding apart.
  const lathegen::Placement placements[] = {
      {0.0, 0.0, 0.0}, {0.3, 7.0, -3.0}, {2.0, -40.0, 25.0}, {-2.7, 13.0, 48.0}};
  for (const Case& c : cases) {
    lathegen::Profile prof;
    prof.pieces = c.profile;
    prof.length = 20.0;
    prof.depth = 7.0;
    // The frame of a start at the top of the shape, turned and moved, and that of a start at the
    // bottom (the shape mirrored, the levels going up).
    for (std::size_t n = 0; n <= std::size(placements); ++n) {
      const bool up = n == std::size(placements);
      std::vector<Eva> shape;
      lathejudge::Pt origin{};
      float d = -1.0f;
      if (!up) {
        lathegen::Gen g(5);
        const lathe::Roughing w = lathegen::job(prof, tool, placements[n], g, origin);
        shape = w.shape;
        d = w.d;
      } else {
        for (const Piece& p : c.profile) {
          const Piece m = p.arc ? arc(p.cx, -p.cy, p.r, -p.a0, -p.a1) : line(p.x1, -p.y1, p.x2, -p.y2);
          shape.push_back(lathegen::record(m, lathegen::Placement{}, n % 2 == 0));
        }
      }
      const float vy = up ? 1.0f : -1.0f;
      for (const double h : c.heights) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << (up ? "levels going up" : "turned ")
                                        << (up ? 0.0 : placements[n].angle) << ", level at " << h);
        const std::vector<lathe::Crossing> cr =
            lathe::LRUFINT(shape, static_cast<float>(origin.y - vy * h), d, vy);
        std::string seen;
        for (const lathe::Crossing& q : cr)
          seen += " (" + std::to_string(q.x - origin.x) + ", #" + std::to_string(q.idx) + ")";
        ASSERT_EQ(cr.size(), 2u) << "crossings at" << seen;
        // The frame's X runs as the judge's, from the end towards the start: side A first.
        const double xa = cr[0].x - origin.x, xb = cr[1].x - origin.x;
        EXPECT_GT(xa, xb) << seen;
        // Where the exact shape crosses a hair short of the level, towards the start; the
        // crossing a point of the shape, but where the shape runs level into the level (a cove
        // into a floor) a rounding of the frame moves it a little along.
        const std::vector<double> exact = crossings_at(c.profile, h + 1.0e-9);
        ASSERT_EQ(exact.size(), 2u);
        EXPECT_NEAR(xa, exact[0], 0.02) << seen;
        EXPECT_NEAR(xb, exact[1], 0.02) << seen;
        for (const double x : {xa, xb}) {
          double near = 1.0e9;
          for (const Piece& p : c.profile) near = std::min(near, distance_to(p, x, h));
          EXPECT_LT(near, 2.0e-3) << "crossing at x " << x << " lies off the shape";
        }
        for (int k = 0; k < 2; ++k) {
          const int idx = cr[static_cast<std::size_t>(k)].idx;
          ASSERT_TRUE(idx >= 1 && idx <= static_cast<int>(c.profile.size())) << idx;
          EXPECT_LT(distance_to(c.profile[static_cast<std::size_t>(idx - 1)], k == 0 ? xa : xb, h), 2.0e-3)
              << "crossing " << k << " names entity " << idx << ", which does not pass it";
        }
      }
    }
  }
}

}  // namespace
