// Text output and a long NC job: a full screen of characters, the NC window as a job of 10 000
// blocks drives it, and 9.CUTALL of a 10 000-segment chain (open, and a closed contour) run
// headless as the operator would (program start to quit) beside LinuxCNC's `rs274 -g` reading
// the program it writes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "core/records.h"
#include "fixture.h"
#include "ncout/nc.h"
#include "platform/fields.h"
#include "platform/screen.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

constexpr int kSegments = 10000;

// A full screen of text in a graphics mode, character by character as the programs write it.
void BM_TextFullScreen(benchmark::State& state) {
  const auto mode = static_cast<int16_t>(state.range(0));
  QSMODE(mode);
  const int rows = scr::text_rows();
  int16_t ch = 0;
  for (auto _ : state) {
    for (int r = rows - 1; r >= 0; --r) {
      QCMOV(0, static_cast<int16_t>(r));
      for (int c = 0; c < 80; ++c) QTYPE(static_cast<int16_t>(33 + (ch++ % 90)), 15);
    }
    benchmark::DoNotOptimize(scr::pixels());
  }
  state.SetItemsProcessed(state.iterations() * rows * 80);
  state.SetLabel("characters");
}

// The three-line NC window scrolled once per block, as a job of 10 000 blocks does.
void BM_NcWindow10k(benchmark::State& state) {
  benchfix::reset();
  CONFIG.ISCRN = scr::MODE_EGA;
  QSMODE(scr::MODE_EGA);
  std::vector<NcText<70>> lines(kSegments);
  for (int i = 0; i < kSegments; ++i)
    fld::set_text(lines[static_cast<std::size_t>(i)],
                  "N" + std::to_string(40 + 10 * i) + " G01 X" + std::to_string(i * 0.02) + " Y1.000");
  NCSTATE.NUMREC = 3;  // past the header: the window keeps its lines
  for (auto _ : state) {
    for (const auto& l : lines) {
      int16_t iret = 0;
      NCDISP3(1, l, iret);
    }
    benchmark::DoNotOptimize(scr::pixels());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
  state.SetLabel("blocks");
}

// The working folder of the end-to-end runs: the shipped data files, an EGA CAD.CFG, the chain
// as BASE.DGN (the last drawing) and the scripts.
struct JobFolder {
  fs::path dir;
  std::string cut_script, quit_script;
};

// The chain: an open zigzag of 1 mm strokes 0.02 mm apart in X, or a closed contour of as many
// lines round a circle of radius 40, its last line ending on the first one's start.
enum class Chain { kZigzag, kClosed };

JobFolder make_job_folder(Chain chain) {
  JobFolder f;
  f.dir = benchfix::work_folder(chain == Chain::kZigzag ? "cutall" : "cutall_closed");
  fs::copy(DRAFTMILL_DATA_DIR, f.dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path fixtures =
      fs::path(DRAFTMILL_SOURCE_DIR) / "tests/scenarios/draftmill/mill_cut_all/fixtures";
  for (const char* name : {"CAD.CFG", "LSTDGN.REC"})
    fs::copy_file(fixtures / name, f.dir / name, fs::copy_options::overwrite_existing);
  dgn::Image img;
  img.icurlay = img.icurfnt = 1;
  img.xorig = img.yorig = -10.0f;
  img.scale = 1.5f;
  img.has_version = img.has_trailer = true;
  img.version = dgn::VERSION;
  for (int k = 0; k < 4; ++k) img.mat3d[static_cast<std::size_t>(5 * k)] = 1.0f;
  auto point = [chain](int i, float& x, float& y) {
    if (chain == Chain::kZigzag) {
      x = static_cast<float>(i) * 0.02f;
      y = static_cast<float>(i % 2);
      return;
    }
    const double a = 6.283185307179586 * (i % kSegments) / kSegments;
    x = static_cast<float>(50.0 + 40.0 * std::cos(a));
    y = static_cast<float>(45.0 + 40.0 * std::sin(a));
  };
  for (int i = 0; i < kSegments; ++i) {
    Eva e{};
    point(i, EV(e, 1), EV(e, 2));
    point(i + 1, EV(e, 4), EV(e, 5));
    set_type(e, ENT_LINE);
    EV(e, 8) = 1.0f;  // layer
    EV(e, 9) = 1.0f;  // line style
    colour_no(e) = 7.0f;
    img.records.push_back(e);
  }
  const auto bytes = dgn::write_binary(img);
  std::ofstream(f.dir / "BASE.DGN", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A new job PART in CAM-1.CFG, 9.CUTALL, back, finish the job and quit without saving.
  f.cut_script = (f.dir / "cut.txt").string();
  std::ofstream(f.cut_script) << "type 3\ntype N\ntype 1\ntype PART\nkey enter\ntype 1\ntype 9\ntype 1\n"
                                 "key esc\ntype U\nkey ctrl-q\ntype 2\n\ntype q\n";
  f.quit_script = (f.dir / "quit.txt").string();
  std::ofstream(f.quit_script) << "type q\n";
  std::ofstream(f.dir / "rs274.tbl") << [] {
    std::string t;
    for (int k = 1; k <= 99; ++k) t += "T" + std::to_string(k) + " P" + std::to_string(k) + " Z0 D0 ;\n";
    return t;
  }();
  return f;
}

// Runs a command in the job folder with its output thrown away; the wall seconds it took, or a
// negative value when it could not start or did not end with status 0.
double run_timed(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  std::vector<std::string> env_s;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DRAFTMILL_", 0) != 0) env_s.emplace_back(*e);
  env_s.insert(env_s.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env_s) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1.0;
  int status = 0;
  waitpid(pid, &status, 0);
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1.0;
}

double run_draftmill(const std::string& script) {
  return run_timed({DRAFTMILL_PROGRAM}, {"DRAFTMILL_VIDEO=headless", "DRAFTMILL_SCRIPT=" + script});
}

// Each iteration: a start-and-quit run, the cut from start to quit, and rs274 reading the
// program just written, in turn so that a drift of the machine's speed touches all three. The
// time reported is the cut less the start-and-quit; "vs_rs274" is that over rs274's time.
void cut_all_end_to_end(benchmark::State& state, Chain chain) {
  const JobFolder jf = make_job_folder(chain);
  const fs::path tap = jf.dir / "PART.TAP";
  double cut_total = 0, peer_total = 0;
  for (auto _ : state) {
    for (const char* ext : {".TAP", ".TMP"}) fs::remove(jf.dir / ("PART" + std::string(ext)));
    const double quit = run_draftmill(jf.quit_script);
    const double cut = run_draftmill(jf.cut_script);
    const double peer = run_timed({"rs274", "-t", (jf.dir / "rs274.tbl").string(), "-g", tap.string()},
                                  {"HOME=" + jf.dir.string()});
    if (quit < 0 || cut < 0 || peer < 0 || !fs::exists(tap)) {
      state.SkipWithError("a run failed (draftmill or rs274)");
      return;
    }
    state.SetIterationTime(cut - quit);
    cut_total += cut - quit;
    peer_total += peer;
  }
  state.counters["rs274_s"] = peer_total / static_cast<double>(state.iterations());
  state.counters["vs_rs274"] = cut_total / peer_total;
  state.counters["blocks"] = static_cast<double>(kSegments);
}

void BM_CutAll10k_EndToEnd(benchmark::State& state) { cut_all_end_to_end(state, Chain::kZigzag); }
void BM_CutAll10kClosed_EndToEnd(benchmark::State& state) { cut_all_end_to_end(state, Chain::kClosed); }
}  // namespace

BENCHMARK(BM_TextFullScreen)->Arg(scr::MODE_EGA)->Arg(scr::MODE_VGA)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NcWindow10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutAll10k_EndToEnd)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutAll10kClosed_EndToEnd)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
