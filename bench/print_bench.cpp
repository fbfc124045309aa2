// Printing a full drawing of 11000 entities (lines, arcs, texts) at full scale into the printer
// kit's dump, and the same with the dump file written, as the entity count grows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/entfields.h"
#include "core/font.h"
#include "core/matrix.h"
#include "core/records.h"
#include "platform/fields.h"
#include "platform/printer.h"
#include "print/print.h"
#include "fixture.h"

namespace {
namespace fs = std::filesystem;

// The printer kit's data files in a working folder of its own.
void work_folder() {
  static bool done = false;
  if (done) return;
  done = true;
  benchfix::work_folder("print");
  std::ofstream("DPRINT.PRT", std::ios::binary) << std::string("\x48\x00\x78\x00", 4);
  std::ofstream("normal.fnt", std::ios::binary) << "font\r\n";
}

// n records in a millimetre drawing of about 1000 x 180: lines, arcs and texts in turn.
void build(int n) {
  work_folder();
  benchfix::reset();
  CHRFNT_FILE("no font: every character the box of code 0");
  MATINI(CURSTAT.MAT3D);
  TXTDAT.NUMTXT = 1;
  fld::set_text(TXTDAT.TXTSTR[0], "PART 123");
  benchfix::drawing(n, [](int i, Eva& e) {
    const float x = static_cast<float>((i * 37) % 1000), y = static_cast<float>((i * 11) % 180);
    colour_no(e) = 1.0f;
    line_style(e) = 1.0f;
    switch (i % 3) {
      case 0:
        set_type(e, ENT_LINE);
        line_x1(e) = x;
        line_y1(e) = y;
        line_x2(e) = x + 20.0f;
        line_y2(e) = y + 5.0f;
        break;
      case 1:
        set_type(e, ENT_ARC);
        arc_cx(e) = x;
        arc_cy(e) = y;
        arc_radius(e) = 8.0f;
        arc_end(e) = 6.2831855f;
        break;
      default:
        set_type(e, ENT_TEXT);
        text_index(e) = 1.0f;
        text_x(e) = x;
        text_y(e) = y;
        char_size(e) = 0.3f;
        break;
    }
  });
}

void print_once(bool write_file) {
  PRNTSTAT = PrntStatRec{};
  PRNTSTAT.PSCL = 1.0f;
  PRNTSTAT.PRASPRAT = 1.66666f;
  DINIT("DUMPFILE.TMP");
  int16_t st = 0;
  PRNTSUB(1, 1, st);
  if (write_file) DFINIS();
}

void BM_PrintDrawing(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) print_once(false);
  state.counters["records"] = static_cast<double>(prn::pending().size() / 14);
  state.counters["entities"] = ENTDAT.NUMENT;
}
BENCHMARK(BM_PrintDrawing)->Arg(1000)->Arg(11000)->Unit(benchmark::kMillisecond);

void BM_PrintDrawingToFile(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) print_once(true);
}
BENCHMARK(BM_PrintDrawingToFile)->Arg(11000)->Unit(benchmark::kMillisecond);
}  // namespace
