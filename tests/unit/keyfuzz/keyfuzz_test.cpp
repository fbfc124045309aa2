// The whole program on random input: every script, run twice on the same small drawing, must end
// as the program ends (the script used up, or the quit), within its time, and leave the same
// dumps, files and event log both times. The scripts of faults found so far are kept in
// scripts/ and run the same way.
//
// DRAFTMILL_CASES and DRAFTMILL_SEED choose the sample (tests/support/generated.h);
// DRAFTMILL_KEYFUZZ_STEPS the steps of a script and DRAFTMILL_KEYFUZZ_TIMEOUT the seconds a run
// may take (raise it under valgrind). DRAFTMILL_KEYFUZZ_WRITE names a folder to write the cases
// into (seed_N.DGN and seed_N.txt, with the drawing seed line) instead of running them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "../../support/generated.h"
#include "keyfuzz.h"

namespace fs = std::filesystem;

namespace {

int env_int(const char* name, int fallback) {
  if (const char* v = std::getenv(name)) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && n > 0 && n < 1000000) return static_cast<int>(n);
  }
  return fallback;
}

int timeout_s() { return env_int("DRAFTMILL_KEYFUZZ_TIMEOUT", testsupport::kSanitized ? 120 : 30); }

// The file windows can climb out of the working folder: it lies a few levels down a folder of
// this test's own, so that what other programs keep in the temporary folder is seldom in sight.
fs::path own_dir() { return fs::temp_directory_path() / ("keyfuzz" + std::to_string(::getpid())); }
fs::path work_dir() { return own_dir() / "A" / "B" / "WORK"; }

// DRAFTMILL_KEYFUZZ_KEEP set: the folder of the last run stays, to be looked at.
struct Cleanup {
  ~Cleanup() {
    if (std::getenv("DRAFTMILL_KEYFUZZ_KEEP")) return;
    std::error_code ec;
    fs::remove_all(own_dir(), ec);
  }
};

// Seeds of the sample whose scripts meet a fault being mended elsewhere, with the fault: they
// are left out until the mend is in.
const std::map<std::uint64_t, const char*> kKnownFaults = {
};

// Runs one script twice on the drawing of `drawing_seed`; the failure names both seeds and
// holds the script, to be kept in scripts/.
void run_twice(std::uint64_t drawing_seed, const std::string& text, const std::string& what) {
  Cleanup cleanup;
  const auto dgn = keyfuzz::drawing(drawing_seed).dgn;
  const keyfuzz::Run a = keyfuzz::run(work_dir(), dgn, text, timeout_s());
  const keyfuzz::Run b = keyfuzz::run(work_dir(), dgn, text, timeout_s());
  const std::string fault = keyfuzz::judge(a, b);
  EXPECT_EQ(fault, "") << what << ", drawing seed " << drawing_seed << "\nscript:\n"
                       << "# drawing seed " << drawing_seed << "\n"
                       << text;
}

TEST(KeyFuzz, ScriptsRunTwiceAlike) {
  const int cases = testsupport::generated_cases(16, 6);
  const std::uint64_t first = testsupport::generated_seed(4301);
  const int steps = env_int("DRAFTMILL_KEYFUZZ_STEPS", testsupport::kSanitized ? 80 : 150);
  long events = 0;
  int scripts = 0;
  for (int k = 0; k < cases; ++k) {
    const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
    if (kKnownFaults.count(seed)) continue;
    const keyfuzz::Drawing d = keyfuzz::drawing(seed);
    const keyfuzz::Script s = keyfuzz::script(seed, steps, d);
    if (const char* out = std::getenv("DRAFTMILL_KEYFUZZ_WRITE")) {
      const auto& dgn = d.dgn;
      const fs::path base = fs::path(out) / ("seed_" + std::to_string(seed));
      std::ofstream(base.string() + ".DGN", std::ios::binary)
          .write(reinterpret_cast<const char*>(dgn.data()), static_cast<std::streamsize>(dgn.size()));
      std::ofstream(base.string() + ".txt") << "# drawing seed " << seed << "\n" << s.text;
      continue;
    }
    run_twice(seed, s.text, "seed " + std::to_string(seed));
    events += s.events;
    ++scripts;
  }
  std::printf("keyfuzz: %d scripts of %d steps from seed %llu, %ld input events each run\n", scripts, steps,
              static_cast<unsigned long long>(first), events);
}

// A kept script names the drawing it runs on in a line "# drawing seed N".
TEST(KeyFuzz, KeptScriptsRunTwiceAlike) {
  const fs::path dir = fs::path(DRAFTMILL_SOURCE_DIR) / "tests/unit/keyfuzz/scripts";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no kept scripts";
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".txt") continue;
    std::ifstream f(e.path());
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::uint64_t drawing_seed = 0;
    const auto at = text.find("# drawing seed ");
    if (at != std::string::npos) drawing_seed = std::strtoull(text.c_str() + at + 15, nullptr, 10);
    run_twice(drawing_seed, text, e.path().filename().string());
  }
}

}  // namespace
