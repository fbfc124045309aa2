// NC output throughput: a job started with its start lines, moves formatted into NC lines and
// appended to the job's record file, the job finished into its program file; beside it the
// peer, LinuxCNC's interpreter (`rs274 -g`, a whole process), reading that program back.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ncout/nc.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "fixture.h"

extern char** environ;

namespace {
void set_format() {
  NCMOD = NcModRec{};
  NCMOD2 = NcMod2Rec{};
  NCACTION = NcActionRec{};
  MOVDATA = MovDataRec{};
  NCFILE = NcFileRec{};
  NCSTATE = NcStateRec{};
  NCMODAL = NcModalRec{};
  benchfix::gcode_format();
  NCFILE.NCTMP.fill(' ');
  fld::set_text(NCFILE.NCTMP, "BENCH.TMP");
  fld::set_text(NCSTATE.TOOLUD, "DN");
  for (auto& l : NCMOD.NCLINE) l.fill(' ');
  // A program the peer accepts: units, absolute moves and a feed before the first cut.
  fld::set_text(NCMOD.NCLINE[0], "G21 G90 G94 G17 F500");
  fld::set_text(NCMOD.NCLINE[10], "M02");
}

// One job of the given number of moves, finished into BENCH.TAP; false when any step failed.
bool run_job(int64_t moves) {
  set_format();
  if (nc::start_new_job("BENCH.TMP", nullptr) != nc::LIT_OK) return false;
  bool good = true;
  float x = 0.0f, y = 0.0f;
  for (int64_t i = 0; i < moves && good; ++i) {
    // Lines, and every third move a half circle of radius 5 from where the tool stands.
    if (i % 3 == 0) {
      MOVDATA.ICODE = 2;
      MOVDATA.NUMVAL = 4;
      MOVDATA.MOVVAL = {x, y + 10.0f, 0.0f, 5.0f};
      y += 10.0f;
    } else {
      MOVDATA.ICODE = 1;
      MOVDATA.NUMVAL = 2;
      x = static_cast<float>(i % 1000) * 0.125f;
      y = static_cast<float>(i % 777) * 0.25f;
      MOVDATA.MOVVAL = {x, y, 0.0f, 0.0f};
    }
    int16_t ir = 0;
    NCBLKTXT(ir);
    NCOUTBLK(ir);
    NCSTATE.NUMREC += 1;
    int32_t n = 0;
    TPRECIO("W1", n, ir);
    good = ir == 0;
    // Every hundred moves the operator is asked for the next step: the file is synced.
    if (i % 100 == 99) good = good && nc::recfile_sync();
  }
  std::vector<std::string> messages;
  nc::finish_job(messages, nullptr);
  return good && messages.empty();
}

void BM_NcOutputJob(benchmark::State& state) {
  benchfix::reset();
  benchfix::work_folder("nc");
  const int64_t moves = state.range(0);
  for (auto _ : state) {
    if (!run_job(moves)) state.SkipWithError("NC output failed");
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NcOutputJob)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string find_rs274() {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  for (std::size_t s = 0; s <= p.size();) {
    std::size_t e = p.find(':', s);
    if (e == std::string::npos) e = p.size();
    const std::string c = p.substr(s, e - s) + "/rs274";
    if (::access(c.c_str(), X_OK) == 0) return c;
    s = e + 1;
  }
  return {};
}

// The peer: the same program, made by one job above, read back by `rs274 -g` as its own
// process (start-up included, as an operator would run it), its output thrown away.
void BM_Rs274ReadsProgram(benchmark::State& state) {
  const std::string rs274 = find_rs274();
  if (rs274.empty()) {
    state.SkipWithError("rs274 not installed");
    return;
  }
  benchfix::reset();
  const std::filesystem::path& folder = benchfix::work_folder("rs274");
  if (!run_job(state.range(0))) {
    state.SkipWithError("NC output failed");
    return;
  }
  const std::string prog = (folder / "BENCH.TAP").string();
  std::vector<std::string> args = {rs274, "-g", prog, "/dev/null"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acts;
  posix_spawn_file_actions_init(&acts);
  posix_spawn_file_actions_addopen(&acts, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acts, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acts, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, rs274.c_str(), &acts, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("rs274 cannot be started");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The peer must have read the whole program: it stops at the first line it cannot take.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("rs274 refused the program");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&acts);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Rs274ReadsProgram)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
}  // namespace
