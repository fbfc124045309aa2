// Saving and loading a full drawing (11000 entities, 200 texts) against a plain write and read
// of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/dgnfile.h"
#include "core/records.h"
#include "platform/dos.h"
#include "platform/fields.h"

namespace {
const std::string kFile = "/tmp/draftmill_bench.dgn";

void fill_tables() {
  static bool done = false;
  if (!done) {
    NCINIT();
    done = true;
  }
  CURSTAT.PIXPMM = 2.0f;
  CURSTAT.SCALE = 1.0f;
  TXTDAT.NUMTXT = MAXTXT;
  for (int k = 0; k < MAXTXT; ++k) fld::set_text(TXTDAT.TXTSTR[static_cast<std::size_t>(k)], "TEXT " + std::to_string(k));
  ENTDAT.NUMENT = CONFIG.MAXENT;
  for (int i = 1; i <= CONFIG.MAXENT; ++i) {
    Eva e{};
    for (int n = 1; n <= 15; ++n) EV(e, n) = static_cast<float>(i % 97) + 0.25f * static_cast<float>(n);
    EV(e, 7) = i <= MAXTXT ? 7.0f : 2.0f;
    if (i <= MAXTXT) EV(e, 1) = static_cast<float>(i);
    EV(e, 14) = 3.0f;
    SETENT(static_cast<int16_t>(i), e);
  }
}

void BM_SaveDrawing(benchmark::State& st) {
  fill_tables();
  for (auto _ : st) {
    const auto bytes = dgn::write_binary(dgn::image_of_tables());
    benchmark::DoNotOptimize(dos::write_file(kFile, bytes));
  }
  st.counters["entities"] = CONFIG.MAXENT;
}

void BM_PlainWrite(benchmark::State& st) {
  fill_tables();
  const auto bytes = dgn::write_binary(dgn::image_of_tables());
  for (auto _ : st) {
    std::FILE* f = std::fopen(kFile.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

void BM_LoadDrawing(benchmark::State& st) {
  fill_tables();
  dos::write_file(kFile, dgn::write_binary(dgn::image_of_tables()));
  for (auto _ : st) {
    ENTDAT.NUMENT = 0;
    TXTDAT.NUMTXT = 0;
    std::vector<uint8_t> bytes;
    dos::read_file(kFile, bytes);
    dgn::Image img;
    dgn::read_binary(bytes.data(), bytes.size(), img);
    dgn::load_image(img, true, false, nullptr);
    benchmark::DoNotOptimize(ENTDAT.NUMENT);
  }
}

void BM_PlainRead(benchmark::State& st) {
  fill_tables();
  dos::write_file(kFile, dgn::write_binary(dgn::image_of_tables()));
  for (auto _ : st) {
    std::ifstream f(kFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(bytes.data());
  }
}

// The same bytes made as durable as a save makes them (flushed to the disk).
void BM_PlainWriteSynced(benchmark::State& st) {
  fill_tables();
  const auto bytes = dgn::write_binary(dgn::image_of_tables());
  for (auto _ : st) {
    std::FILE* f = std::fopen(kFile.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
  }
}

BENCHMARK(BM_SaveDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
}  // namespace
