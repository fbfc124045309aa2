// NC output throughput: moves formatted into NC lines and appended to a job's record file,
// then the program file written from the records, for programs of growing length.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "machining/nc.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "fixture.h"

namespace {
void set_format() {
  NCCFGRESET();
  NCMODAL.IMDLS.fill(1);
  NCMODAL.IMDLS[0] = 2;   // absolute
  NCMODAL.IMDLS[1] = 2;   // 3 decimals
  NCMODAL.IMDLS[4] = 2;   // N numbers
  NCMODAL.IMDLS[22] = 2;  // modal G codes
  NCMODAL.PARAM[0] = 10;
  NCMODAL.PARAM[1] = 10;
  NCCFGDERIVE();
  fld::set_text(NCACTION.NCTYP, "ML25");
  NCFILE.CAMFILE.fill(' ');
  fld::set_text(NCFILE.CAMFILE, "BENCH.TAP");
  fld::set_text(NCSTATE.TOOLUD, "DN");
}

void BM_FormatRecordAndFinish(benchmark::State& state) {
  // The folder is a host path; the files in it are named as the program names them.
  benchfix::work_folder("nc");
  const std::string tmp = "BENCH.TMP", tap = "BENCH.TAP";
  const int64_t moves = state.range(0);
  for (auto _ : state) {
    set_format();
    nc::recfile_create(tmp);
    for (int64_t i = 0; i < moves; ++i) {
      MOVDATA.ICODE = static_cast<int16_t>(1 + (i % 3 == 0));
      MOVDATA.NUMVAL = MOVDATA.ICODE == 2 ? 4 : 2;
      MOVDATA.MOVVAL = {static_cast<float>(i % 1000) * 0.125f, static_cast<float>(i % 777) * 0.25f, 5, -3};
      int16_t ir = 0;
      NCBLKTXT(ir);
      NCOUTBLK(ir);
      NCSTATE.NUMREC += 1;
      int32_t n = 0;
      TPRECIO("W1", n, ir);
      if (ir != 0) state.SkipWithError("record write failed");
    }
    std::vector<std::string> lines;
    if (!nc::program_lines(NCSTATE.NUMREC, lines) || !dos::write_lines(tap, lines))
      state.SkipWithError("program write failed");
    nc::recfile_close();
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FormatRecordAndFinish)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
