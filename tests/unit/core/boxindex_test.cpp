// The grid of boxes the offset, the break at every intersection and the pocket ask for the
// boxes meeting a box: it must hand back exactly the boxes that overlap, whatever the grid was
// sized on, however far a box lies outside that, and a box that cannot be placed every time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/boxindex.h"

namespace {
using boxindex::Box;

TEST(BoxIndex, FindsExactlyTheOverlappingBoxesInAscendingOrder) {
  std::mt19937 rng(11);
  auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto some = [&]() -> Box {
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    const double x = u(-100, 100), y = u(-100, 100);
    if (kind == 0) return {x, y, x, y};                          // a point
    if (kind == 1) return {-150, y, 150, y + 0.1};               // a long thin band, as a scan line
    if (kind == 2) return {x - 500, y - 500, x + 500, y + 500};  // over the whole extent
    if (kind == 3) return {x + 300, y, x + 310, y + 10};         // beyond the sampled extent
    if (kind == 4 && u(0, 1) < 0.2) return {nan, y, x, y};       // cannot be placed
    return {x, y, x + u(0, 20), y + u(0, 20)};
  };
  for (const double pad : {0.0, 0.5}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<Box> filed;
      for (int i = 0; i < 300; ++i) filed.push_back(some());
      // Sized on part of them only: the rest come in later, as pieces appended while breaking do.
      boxindex::Index index(std::vector<Box>(filed.begin(), filed.begin() + 100), pad);
      // Every fifth id is filed with a second box too, as the pocket files both ends of a piece.
      std::vector<std::vector<Box>> of(filed.size());
      for (std::size_t i = 0; i < filed.size(); ++i) {
        of[i].push_back(filed[i]);
        if (i % 5 == 0) of[i].push_back(some());
        for (const Box& b : of[i]) index.insert(static_cast<int32_t>(i + 1), b);
      }
      for (int q = 0; q < 200; ++q) {
        const Box r = some();
        std::vector<int32_t> want;
        for (std::size_t i = 0; i < of.size(); ++i)
          for (const Box& b : of[i]) {
            const Box c{b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
            const bool placed = std::isfinite(r.x0) && std::isfinite(c.x0);
            if (!placed || !(c.x1 < r.x0 || r.x1 < c.x0 || c.y1 < r.y0 || r.y1 < c.y0)) {
              want.push_back(static_cast<int32_t>(i + 1));
              break;
            }
          }
        ASSERT_EQ(index.query(r), want) << "pad " << pad << " round " << round << " query " << q;
      }
    }
  }
}

}  // namespace
