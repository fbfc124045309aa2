// Record reads and writes over a full 11000-entity table: the first 1000 in memory, the rest in
// the extended-memory block.
#include <benchmark/benchmark.h>

#include "core/records.h"
#include "fixture.h"

namespace {
void full_store() { benchfix::reset(); }

void BM_SetEntAll(benchmark::State& state) {
  full_store();
  Eva e{};
  for (auto _ : state) {
    for (int16_t i = 1; i <= CONFIG.MAXENT; ++i) {
      EV(e, 1) = static_cast<float>(i);
      SETENT(i, e);
    }
  }
  state.SetItemsProcessed(state.iterations() * CONFIG.MAXENT);
}
BENCHMARK(BM_SetEntAll);

void BM_GetEntAll(benchmark::State& state) {
  full_store();
  Eva e{};
  for (auto _ : state) {
    float sum = 0.0f;
    for (int16_t i = 1; i <= CONFIG.MAXENT; ++i) {
      GETENT(i, e);
      sum += EV(e, 1);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * CONFIG.MAXENT);
}
BENCHMARK(BM_GetEntAll);
}  // namespace
