// Memory running out: the entity store takes what the memory holds, and a program that runs
// out where no routine has an answer ends with its message and exit status, never an abort.
// Each case runs in a child process whose address space is held a little above what it uses.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/nomemory.h"
#include "core/records.h"
#include "tests/support/headless.h"

namespace {
// Holds the address space at what the process uses now plus `headroom` bytes.
bool hold_memory(std::size_t headroom) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  if (!(statm >> pages)) return false;
  struct rlimit lim {};
  lim.rlim_cur = lim.rlim_max = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + headroom;
  return setrlimit(RLIMIT_AS, &lim) == 0;
}

// Runs body in a child process; its exit status, 99 when an exception left it (a program
// would have aborted), or 1000 + the signal that ended it.
int in_child(int (*body)()) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {}
    std::_Exit(code);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

class NoMemory : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(DRAFTMILL_SANITIZED)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
    testsupport::start_headless("unit_core");
  }
};

TEST_F(NoMemory, TheStoreTakesWhatTheMemoryHolds) {
  const int status = in_child([] {
    setenv("DRAFTMILL_XMS_KB", "704", 1);
    NCEND();
    if (!hold_memory(256 * 1024)) return 10;
    NCINIT();  // the whole block does not fit: a smaller one, and a smaller entity limit
    if (CONFIG.MAXENT < 1000 || CONFIG.MAXENT >= 11000) return 11;
    Eva e{};
    for (int n = 1; n <= 15; ++n) EV(e, n) = static_cast<float>(n) + 0.5f;
    SETENT(CONFIG.MAXENT, e);
    Eva back{};
    GETENT(CONFIG.MAXENT, back);
    return back == e ? 0 : 12;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(NoMemory, AProgramEndsWithItsMessageAndStatus) {
  const std::string err =
      (std::filesystem::temp_directory_path() / ("dm_nomem_" + std::to_string(::getpid()) + ".txt")).string();
  static std::string err_path;
  err_path = err;
  const int status = in_child([] {
    if (!std::freopen(err_path.c_str(), "w", stderr)) return 20;
    nomem::run("unit_core", [] {
      if (!hold_memory(1024 * 1024)) return 21;
      std::vector<char> big(64u << 20, 'x');  // far more than there is
      return big.back() == 'x' ? 22 : 23;
    });
  });
  EXPECT_EQ(status, nomem::EXIT_STATUS);
  std::ifstream f(err);
  std::string line;
  std::getline(f, line);
  EXPECT_EQ(line, "NOT ENOUGH MEMORY");
  std::filesystem::remove(err);
}
}  // namespace
