// Chain selection around a closed contour and region selection over a whole drawing, at 1000,
// 5000 and 11000 entities: the contour takes ten elevenths of the drawing (10000 lines of 11000), the
// rest are short lines away from it. The contour is drawn in order, or in a shuffled order that
// defeats the walk's stride prediction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "core/chain.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/records.h"
#include "fixture.h"
#include "platform/screen.h"

namespace {
void set_up() {
  benchfix::reset();
  QSMODE(16);
  CONFIG.ISCRN = 16;
  CONFIG.IHORRES = 640;
  CONFIG.IVERRES = 480;
  CURMODE.CHAINGAP = 0.001f;
  CURSTAT.XORIG = -1200.0f;
  CURSTAT.YORIG = -1200.0f;
  CURSTAT.SCALE = 10.0f;
  CURSTAT.PIXPMM = 4.0f;
  CURSTAT.ASPRAT = 1.0f;
  CURSTAT.SCLPIXX = 0.4f;
  CURSTAT.YSCLPIXX = 0.4f;
}

// Total entities; the contour has total * 10 / 11 lines around a circle of radius 1000.
void build(int total, bool shuffled) {
  set_up();
  const int k = total * 10 / 11;
  std::vector<int> order(static_cast<std::size_t>(k));
  std::iota(order.begin(), order.end(), 0);
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));
  const double two_pi = 8.0 * std::atan(1.0);
  auto corner = [&](int i, float& x, float& y) {
    const double a = two_pi * (i % k) / k;
    x = static_cast<float>(1000.0 * std::cos(a));
    y = static_cast<float>(1000.0 * std::sin(a));
  };
  benchfix::drawing(total, [&](int n, Eva& e) {
    const int r = n - 1;
    set_type(e, ENT_LINE);
    layer_no(e) = 1;
    line_style(e) = 1;
    direction(e) = 1;
    colour_no(e) = 7;
    if (r < k) {
      const int i = order[static_cast<std::size_t>(r)];
      corner(i, line_x1(e), line_y1(e));
      corner(i + 1, line_x2(e), line_y2(e));
    } else {
      line_x1(e) = static_cast<float>(r % 100) * 3.0f - 150.0f;
      line_y1(e) = static_cast<float>(r / 100) * 3.0f - 150.0f;
      line_x2(e) = line_x1(e) + 1.0f;
      line_y2(e) = line_y1(e);
    }
  });
}

void clear_lists() {
  PICKLIST(PL_CLEAR, 5, 0.0f, 0.0f);  // marks cleared, nothing redrawn
  SLCTPTR.NUMPTR = 0;
}

void BM_ChainAroundContour(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  build(total, state.range(1) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    clear_lists();
    state.ResumeTiming();
    // As the selection starts: the first entity listed and directed, then the walk.
    int16_t first = 1;
    PICKLIST(PL_ADD, first, 0.0f, 0.0f);
    pick::append_ptr(first);
    Eva e{};
    GETENT(first, e);
    float sx, sy, sz, px, py, pz;
    ENTEND(e, sx, sy, sz, px, py, pz);
    SETPATR(4, SLCTPTR.NUMPTR, 1);
    int16_t result = 0;
    CHAINFND(CURMODE.CHAINGAP, 0, 0, sx, sy, sz, px, py, pz, 1, result);
    if (SLCTPTR.NUMPTR != total * 10 / 11 || SLCTPTR.CLOSYN != 'Y') state.SkipWithError("chain not closed");
  }
  state.SetItemsProcessed(state.iterations() * (total * 10 / 11));
}
BENCHMARK(BM_ChainAroundContour)
    ->ArgNames({"entities", "shuffled"})
    ->ArgsProduct({{1000, 5000, 11000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_RegionOverAll(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  build(total, false);
  const int16_t pickmode = static_cast<int16_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    clear_lists();
    state.ResumeTiming();
    pick::select_region(-1100.0f, -1100.0f, 1100.0f, 1100.0f, 0, "1234567", pickmode);
    if (SLCTPTR.NUMPTR != total) state.SkipWithError("region missed entities");
  }
  state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_RegionOverAll)
    ->Args({1000, 0})
    ->Args({11000, 0})
    ->Args({1000, 2})
    ->Args({11000, 2})
    ->Unit(benchmark::kMillisecond);
}  // namespace
