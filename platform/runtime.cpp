/*
 * Sets up and tears down a program run. init reads environment variables to open an append-mode
 * event log, choose a window or null video driver, and load an input script. The driver is held in
 * g_driver, and video::current makes a null one if init has not run. exit_program logs the exit,
 * drops the driver, flushes the streams and closes the log before exiting. pump polls a window
 * driver and presents frames at a limited rate.
 */
#include "platform/runtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/script.h"
#include "platform/video.h"

namespace {
std::unique_ptr<video::Driver> g_driver;
FILE* g_log = nullptr;
std::chrono::steady_clock::time_point g_last_present;
// All ones, so the first pump treats whatever generation the screen holds as not yet presented.
uint64_t g_presented_generation = ~uint64_t(0);

// Taken before main runs, so that no change of directory comes before it.
const std::string g_start_dir = [] {
  std::string d;
  if (char* c = ::getcwd(nullptr, 0)) {
    d = c;
    std::free(c);
  }
  return d;
}();

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::unique_ptr<video::Driver> open_window(std::string_view program) {
#ifdef DRAFTMILL_HAVE_SDL
  return video::make_sdl(std::string(program));
#else
  (void)program;
  return nullptr;
#endif
}
}  // namespace

namespace video {
bool window_driver_built() {
#ifdef DRAFTMILL_HAVE_SDL
  return true;
#else
  return false;
#endif
}

Driver& current() {
  if (!g_driver) g_driver = make_null();
  return *g_driver;
}
}  // namespace video

namespace plat {
void init(std::string_view program) {
  std::string log = env("DRAFTMILL_LOG");
  if (!log.empty()) log = plat::host_file(log);
  // A second init keeps the log that is already open instead of opening another.
  if (!log.empty() && !g_log) {
    g_log = std::fopen(log.c_str(), "a");
    if (!g_log) std::fprintf(stderr, "cannot open the event log %s\n", log.c_str());
  }

  std::string mode = env("DRAFTMILL_VIDEO");
  bool want_window = false;
  if (mode == "window") {
    want_window = true;
  } else if (mode == "headless") {
    want_window = false;
  } else {
    if (!mode.empty()) std::fprintf(stderr, "DRAFTMILL_VIDEO=%s is not window or headless\n", mode.c_str());
    // An unset or unknown mode picks a window only when DISPLAY or WAYLAND_DISPLAY is set.
    want_window = !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty();
  }
  if (want_window) {
    g_driver = open_window(program);
    // The warning is printed only when a window was asked for outright; the automatic choice falls
    // back to headless quietly.
    if (!g_driver && mode == "window") std::fprintf(stderr, "cannot open a window; running headless\n");
  }
  if (!g_driver) g_driver = video::make_null();

  std::string path = env("DRAFTMILL_SCRIPT");
  if (!path.empty()) path = host_file(path);
  if (!path.empty() && !script::load(path))
    std::fprintf(stderr, "cannot read the input script %s\n", path.c_str());
}

void exit_program(int code) {
  log_event("exit " + std::to_string(code));
  // The driver goes before the log closes, so anything it does on release still happens before
  // exit.
  g_driver.reset();
  std::fflush(stdout);
  std::fflush(stderr);
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
  std::exit(code);
}

std::string host_file(std::string_view path) {
  if (path.empty() || path.front() == '/' || g_start_dir.empty()) return std::string(path);
  // With a start folder of /work, "a.txt" becomes "/work/a.txt"; with a start folder of /, it
  // becomes "/a.txt".
  return g_start_dir + (g_start_dir == "/" ? "" : "/") + std::string(path);
}

bool headless() { return !video::current().is_window(); }

void log_event(std::string_view line) {
  if (!g_log) return;
  std::fwrite(line.data(), 1, line.size(), g_log);
  std::fputc('\n', g_log);
  std::fflush(g_log);
}

// Shows a changed frame at most 60 times a second, and an unchanged one now and then so that
// the window repaints after being covered.
void pump() {
  video::Driver& d = video::current();
  if (!d.is_window()) return;
  d.poll(0);
  auto now = std::chrono::steady_clock::now();
  auto since = now - g_last_present;
  uint64_t gen = video::frame_generation();
  // A changed frame 10 ms after the last present waits for a later pump, while an unchanged frame
  // is shown again once 250 ms have passed.
  if ((gen != g_presented_generation && since >= std::chrono::milliseconds(16)) ||
      since >= std::chrono::milliseconds(250)) {
    d.present(video::current_frame());
    g_last_present = now;
    g_presented_generation = gen;
  }
}
}  // namespace plat
