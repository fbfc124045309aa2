// Saving and loading a full drawing (11000 entities, 200 texts) against a plain write and read
// of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "core/records.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "fixture.h"

namespace {
// A DOS name in a working folder of its own.
const std::string kFile = "BENCH.DGN";

void fill_tables() {
  static bool in_folder = false;
  if (!in_folder) benchfix::work_folder("dgn");
  in_folder = true;
  benchfix::reset();
  CURSTAT.PIXPMM = 2.0f;
  CURSTAT.SCALE = 1.0f;
  TXTDAT.NUMTXT = MAXTXT;
  for (int k = 0; k < MAXTXT; ++k)
    fld::set_text(TXTDAT.TXTSTR[static_cast<std::size_t>(k)], "TEXT " + std::to_string(k));
  benchfix::drawing(CONFIG.MAXENT, [](int i, Eva& e) {
    for (int n = 1; n <= 15; ++n) EV(e, n) = static_cast<float>(i % 97) + 0.25f * static_cast<float>(n);
    set_type(e, i <= MAXTXT ? ENT_TEXT : ENT_LINE);
    if (i <= MAXTXT) text_index(e) = static_cast<float>(i);
    colour_no(e) = 3.0f;
  });
}

void BM_SaveDrawing(benchmark::State& st) {
  fill_tables();
  // As the save does: the image and the bytes keep their room from save to save.
  dgn::Image img;
  std::vector<uint8_t> bytes;
  for (auto _ : st) {
    dgn::image_of_tables(img);
    dgn::write_binary(img, bytes);
    if (!dos::write_file(kFile, bytes)) st.SkipWithError("the save failed");
  }
  st.counters["entities"] = CONFIG.MAXENT;
  st.counters["bytes"] = static_cast<double>(bytes.size());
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
  // As the load does: the bytes and the image keep their room from load to load.
  std::vector<uint8_t> bytes;
  dgn::Image img;
  for (auto _ : st) {
    ENTDAT.NUMENT = 0;
    TXTDAT.NUMTXT = 0;
    if (!dos::read_file(kFile, bytes)) st.SkipWithError("the load failed");
    dgn::read_binary(bytes.data(), bytes.size(), img);
    dgn::load_image(img, true, false, nullptr);
    benchmark::DoNotOptimize(ENTDAT.NUMENT);
  }
  st.counters["entities"] = ENTDAT.NUMENT;
  st.counters["bytes"] = static_cast<double>(bytes.size());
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
