// Screen kit line drawing in the 640x480 mode: random lines across the screen (some leaving
// it), in a plain colour and by exclusive-or.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/screen.h"

namespace {
struct Line {
  int16_t x1, y1, x2, y2;
};

const std::vector<Line>& lines() {
  static std::vector<Line> v = [] {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> x(-40, 679), y(-40, 519);
    std::vector<Line> out(4096);
    for (auto& l : out) l = {int16_t(x(rng)), int16_t(y(rng)), int16_t(x(rng)), int16_t(y(rng))};
    return out;
  }();
  return v;
}

void run(benchmark::State& state, int16_t colour) {
  QSMODE(18);
  const auto& ls = lines();
  size_t i = 0;
  for (auto _ : state) {
    const Line& l = ls[i++ & (ls.size() - 1)];
    QLINE(l.x1, l.y1, l.x2, l.y2, colour);
  }
  benchmark::DoNotOptimize(scr::pixels());
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.SetLabel("lines");
}

void BM_QLINE_Mode18(benchmark::State& state) { run(state, 14); }
void BM_QLINE_Mode18_Xor(benchmark::State& state) { run(state, 128 + 14); }

// Short lines, as entity outlines and text strokes mostly are.
void BM_QLINE_Mode18_Short(benchmark::State& state) {
  QSMODE(18);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> x(0, 629), y(0, 469), d(0, 10);
  std::vector<Line> ls(4096);
  for (auto& l : ls) {
    int a = x(rng), b = y(rng);
    l = {int16_t(a), int16_t(b), int16_t(a + d(rng)), int16_t(b + d(rng))};
  }
  size_t i = 0;
  for (auto _ : state) {
    const Line& l = ls[i++ & 4095];
    QLINE(l.x1, l.y1, l.x2, l.y2, 14);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}
}  // namespace

BENCHMARK(BM_QLINE_Mode18);
BENCHMARK(BM_QLINE_Mode18_Xor);
BENCHMARK(BM_QLINE_Mode18_Short);
