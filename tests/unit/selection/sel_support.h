// Shared fixtures of the selection tests: a small drawing loaded into the entity table, a view,
// the two lists emptied, and the beeps counted through the event log.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/picklist.h"
#include "core/records.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "tests/support/records.h"

namespace seltest {
namespace fs = std::filesystem;

inline const std::string& event_log() {
  struct Log {
    std::string path =
        (fs::temp_directory_path() / ("sel_events_" + std::to_string(getpid()) + ".log")).string();
    ~Log() { std::remove(path.c_str()); }
  };
  static const Log log;
  return log.path;
}

// Starts the run once (headless, with the event log and the given extended memory).
inline void start(const char* xms_kb = "0") {
  static bool started = false;
  setenv("DRAFTMILL_XMS_KB", xms_kb, 1);
  if (!started) {
    setenv("DRAFTMILL_VIDEO", "headless", 1);
    setenv("DRAFTMILL_LOG", event_log().c_str(), 1);
    unsetenv("DRAFTMILL_SCRIPT");
    plat::init("unit_selection");
    started = true;
  }
  NCEND();
  NCINIT();
}

inline int beeps_logged() {
  std::ifstream f(event_log());
  int n = 0;
  for (std::string l; std::getline(f, l);) n += l == "beep";
  return n;
}

// The shared test records (layer 1, colour 7, solid, forward), lines also out of the plane.
inline Eva line(float x1, float y1, float x2, float y2, float z1 = 0.0f, float z2 = 0.0f) {
  Eva e = testsupport::line(x1, y1, x2, y2);
  line_z1(e) = z1;
  line_z2(e) = z2;
  return e;
}
using testsupport::arc;
using testsupport::point;

inline Eva with_layer(Eva e, float layer) {
  layer_no(e) = layer;
  return e;
}

// A line far from everything else, to fill record numbers.
inline Eva filler(int i) { return line(1000.0f + 10.0f * i, 1000.0f, 1000.0f + 10.0f * i, 1001.0f); }

// A colour VGA view of 640 x 480 pixels at scale 1, origin (0, 0), and empty lists.
inline void reset_view() {
  CONFIG.ISCRN = 16;
  CONFIG.IHORRES = 640;
  CONFIG.IVERRES = 480;
  CURMODE.IBLCKWHT = 0;
  CURMODE.IXMENADD = 0;
  CURMODE.IPICKCLR = 12;
  CURMODE.CHAINGAP = 0.001f;
  CURSTAT.XORIG = 0.0f;
  CURSTAT.YORIG = 0.0f;
  CURSTAT.SCALE = 1.0f;
  CURSTAT.PIXPMM = 4.0f;
  CURSTAT.ASPRAT = 1.0f;
  CURSTAT.SCLPIXX = 4.0f;
  CURSTAT.YSCLPIXX = 4.0f;
  CURSTAT.I3DSW = 0;
  PICKBLK.NUMPICK = 0;
  SLCTPTR.NUMPTR = 0;
  SLCTPTR.CLOSYN = 'N';
  SLCTPTR.ICURSLCT = 0;
}

inline void load(const std::vector<Eva>& recs) {
  reset_view();
  ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
  for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
}

inline Eva rec(int16_t n) {
  Eva e{};
  GETENT(n, e);
  return e;
}

inline std::vector<int16_t> selection(int16_t from = 1) {
  std::vector<int16_t> v;
  for (int16_t k = from; k <= SLCTPTR.NUMPTR; ++k)
    v.push_back(SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)]);
  return v;
}

inline std::vector<int16_t> picks() {
  std::vector<int16_t> v;
  for (int16_t k = 1; k <= PICKBLK.NUMPICK; ++k) {
    int16_t n = 0;
    GETPATR(1, k, n);
    v.push_back(n);
  }
  return v;
}
}  // namespace seltest
