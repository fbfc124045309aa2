// What the screen-driven unit tests share: the headless platform started once per test program
// with an event log (the tests count beeps in it), and script lines queued as the next input.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/globals.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/view.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"

namespace testsupport {
// The event log of this test program; it goes when the program ends.
inline const std::string& event_log() {
  struct Log {
    std::string path =
        (std::filesystem::temp_directory_path() / ("draftmill_events_" + std::to_string(::getpid()) + ".log"))
            .string();
    Log() { std::remove(path.c_str()); }
    ~Log() { std::remove(path.c_str()); }
  };
  static const Log log;
  return log.path;
}

// Starts the platform headless, without a script, logging to event_log(); only the first call
// of a test program does anything.
inline void start_headless(const char* program) {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("DRAFTMILL_LOG", event_log().c_str(), 1);
  setenv("DRAFTMILL_VIDEO", "headless", 1);
  unsetenv("DRAFTMILL_SCRIPT");
  plat::init(program);
}

inline int beeps_logged() {
  std::ifstream f(event_log());
  int n = 0;
  for (std::string l; std::getline(f, l);) n += l == "beep";
  return n;
}

// Queues script lines (the README's forms) as the next input.
inline void feed(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream err;
  auto ev = script::parse(in, err);
  ASSERT_EQ(err.str(), "");
  auto& q = script::queue();
  q.insert(q.end(), ev.begin(), ev.end());
}
// The drawing screen as start-up leaves it without a configuration file, in millimetres on the
// EGA screen with the menu column, and an empty drawing: every global record reset first.
inline void start_up_view() {
  globals::reset();
  CONFIG.ISCRN = scr::MODE_EGA;
  CONFIG.IHORRES = 539;
  CONFIG.IVERRES = 349;
  CURMODE.IMENCLR = 7;
  CURMODE.IHICOLR = 11;
  CURMODE.IPICKCLR = 12;
  CURMODE.ICURCLR = 7;
  CURMODE.IXMENADD = 100;
  CURMODE.IMENU = 1;
  CURSTAT.PIXPMM = 3.0f;
  CURSTAT.ASPRAT = 1.25f;
  CURSTAT.SCALE = 3.0f;
  CURSTAT.XORIG = -12.0f;
  CURSTAT.YORIG = -10.0f;
  MATINI(CURSTAT.MAT3D);
}

// Cursor keys ('4', '6', '8', '2', 6 pixels a step) that bring the cursor, standing at pixel
// (px, py), to within half a step of the drawing point (x, y); px and py follow.
inline std::string keys_to(float x, float y, float& px, float& py) {
  float tx, ty;
  view_pixel(x, y, tx, ty);
  std::string s;
  while (tx - px > 3.0f) {
    s += "key 54\n";
    px += 6.0f;
  }
  while (px - tx > 3.0f) {
    s += "key 52\n";
    px -= 6.0f;
  }
  while (ty - py > 3.0f) {
    s += "key 56\n";
    py += 6.0f;
  }
  while (py - ty > 3.0f) {
    s += "key 50\n";
    py -= 6.0f;
  }
  return s;
}
}  // namespace testsupport
