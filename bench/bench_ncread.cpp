// Reading back an NC program: a 100 000-block program written by the block formatter (lines and
// arcs of the default format), read line by line and drawn as the milling menu draws its moves;
// against LinuxCNC's stand-alone interpreter (`rs274 -g`) on the same file in the same run, when
// it is installed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "ncout/nc.h"
#include "ncread/ncread.h"
#include "machining/ncsimul.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "fixture.h"

namespace {
constexpr int kBlocks = 100000;

void set_format() {
  benchfix::gcode_format();
  NCFILE.ICURLN = 0;
  NCMOD.XABSOR = NCMOD.YABSOR = NCMOD.ZABSOR = 0.0f;
  DISPLAY = DisplayRec{};
  DISPLAY.IDISPLAY = 1;
  NCFILE.IGNRDISP = 1;  // the writing itself draws nothing
}

void set_view() {
  CONFIG.ISCRN = 18;
  CONFIG.IHORRES = 640;
  CONFIG.IVERRES = 480;
  CURMODE = CurModeRec{};
  CURSTAT.XORIG = -10;
  CURSTAT.YORIG = -10;
  CURSTAT.SCALE = 1;
  CURSTAT.PIXPMM = 4;
  CURSTAT.ASPRAT = 1;
  CURSTAT.I3DSW = 0;
  QSMODE(18);
}

// The program: a zig-zag of feeds with a half circle every third block, each block as the
// formatter writes it; start and end lines as the default format has them.
const std::filesystem::path& program() {
  static std::filesystem::path file;
  if (!file.empty()) return file;
  file = std::filesystem::temp_directory_path() / ("ncread_bench_" + std::to_string(::getpid()) + ".TAP");
  std::atexit([] { std::filesystem::remove(file); });
  set_format();
  std::ofstream out(file, std::ios::binary);
  out << "%\nO0001\nG21 G17 G40 G49 G80 G90\nG54 F200 S1000 M03\n";
  MOVDATA = MovDataRec{};
  nc::forget_modal();
  float x = 0.0f, y = 0.0f;
  for (int i = 0; i < kBlocks; ++i) {
    const bool arc = i % 3 == 2;
    MOVDATA.ICODE = static_cast<int16_t>(arc ? 3 : 1);
    const float nx = arc ? x : static_cast<float>(i % 200) * 0.5f;
    const float ny = arc ? y + 2.0f : y;
    // Feeds: X, Y, Z; arcs: X, Y and the centre I, J from the start (a half circle up).
    if (arc)
      MOVDATA.MOVVAL = {nx, ny, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0};
    else
      MOVDATA.MOVVAL = {nx, ny, -1.0f, 0, 0, 0, 0, 0, 0, 0};
    MOVDATA.NUMVAL = static_cast<int16_t>(arc ? 4 : 3);
    int16_t ir = 0;
    NCBLKTXT(ir);
    NCOUTBLK(ir);
    out << fld::rtrim(nc::full(NCFILE.STRING)) << "\n";
    x = nx;
    y = ny > 100.0f ? 0.0f : ny;
    if (ny > 100.0f) {
      // Back to the bottom with a rapid.
      MOVDATA.ICODE = 0;
      MOVDATA.MOVVAL = {x, 0.0f, -1.0f, 0, 0, 0, 0, 0, 0, 0};
      MOVDATA.NUMVAL = 3;
      NCBLKTXT(ir);
      NCOUTBLK(ir);
      out << fld::rtrim(nc::full(NCFILE.STRING)) << "\n";
    }
  }
  out << "M05\nM30\n%\n";
  return file;
}

std::vector<std::string> lines_of(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) v.push_back(l);
  return v;
}

void BM_ReadBack100000Blocks(benchmark::State& state) {
  const auto& file = program();
  set_view();
  for (auto _ : state) {
    // The reading starts from the file, as the command does.
    const std::vector<std::string> lines = lines_of(file);
    set_format();
    NCMOD.IABINC = 1;
    NCMOD.IRLINT = 1;
    ncsimul::Reading rd;
    rd.div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
    NcText<79> work{};
    long moves = 0;
    for (const auto& l : lines) moves += ncsimul::read_line(l, work, rd);
    benchmark::DoNotOptimize(moves);
    if (moves < kBlocks) state.SkipWithError("moves were lost");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlocks);
}
BENCHMARK(BM_ReadBack100000Blocks)->Unit(benchmark::kMillisecond);

// The peer: the interpreter run on the same file, its canonical output read to the end.
void BM_Rs274SameProgram(benchmark::State& state) {
  if (std::system("command -v rs274 >/dev/null 2>&1") != 0) {
    state.SkipWithError("rs274 (linuxcnc-uspace) is not installed");
    for (auto _ : state) {}
    return;
  }
  const auto& file = program();
  const std::string cmd = "rs274 -g '" + file.string() + "' </dev/null 2>&1";
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
      state.SkipWithError("rs274 did not start");
      break;
    }
    char buf[65536];
    std::size_t total = 0;
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) total += n;
    pclose(p);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBlocks);
}
BENCHMARK(BM_Rs274SameProgram)->Unit(benchmark::kMillisecond);
}  // namespace
