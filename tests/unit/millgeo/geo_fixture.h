// Shared set-up of the contour, pocket, lathe and routing tests: a headless run with scripted
// input, a VGA view of 10 pixels per drawing unit with its origin at (-10, -10), an empty drawing,
// and helpers that build records, chains and picks and look at what came out.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/cursor.h"
#include "core/ends.h"
#include "core/globals.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/view.h"
#include "core/ncrecords.h"
#include "platform/script.h"
#include "platform/fields.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"
#include "tests/support/workfolder.h"

namespace geotest {
namespace fs = std::filesystem;

using testsupport::arc;
using testsupport::line;
using testsupport::point;
using testsupport::rec;

inline int16_t type_of(const Eva& e) { return fld::nint16(EV(e, 7)); }

struct End {
  double sx, sy, ex, ey;
};
inline End ends(const Eva& e) {
  float a, b, c, d, f, g;
  ENTEND(e, a, b, c, d, f, g);
  return {a, b, d, f};
}

class GeoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DRAFTMILL_XMS_KB", "0", 1);
    testsupport::start_headless("unit_millgeo");
    NCEND();
    NCINIT();
    dir_ = folder_.enter("millgeo_");
    script::queue().clear();
    globals::reset();
    CONFIG.ISCRN = 16;
    CONFIG.IHORRES = 640;
    CONFIG.IVERRES = 480;
    CURMODE.IPICKCLR = 12;
    CURMODE.IHICOLR = 11;
    CURMODE.IMENCLR = 7;
    CURMODE.ICURCLR = 7;
    CURMODE.CHAINGAP = 0.001f;
    CURSTAT.XORIG = -10.0f;
    CURSTAT.YORIG = -10.0f;
    CURSTAT.SCALE = 0.4f;
    CURSTAT.PIXPMM = 4.0f;
    CURSTAT.ASPRAT = 1.0f;
    CURSTAT.SCLPIXX = 10.0f;
    CURSTAT.YSCLPIXX = 10.0f;
    CURSTAT.MOUSPCTG = 100;
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    MATINI(CURSTAT.MAT3D);
    CURSDAT.CURPX = 320.0f;
    CURSDAT.CURPY = 240.0f;
    px_ = 320.0f;
    py_ = 240.0f;
    beeps0_ = testsupport::beeps_logged();
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
    folder_.leave();
  }

  void draw(const std::vector<Eva>& recs) {
    ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
  }
  // The selection list as a chain selection leaves it.
  static void chain(const std::vector<int16_t>& list, char closed) {
    SLCTPTR.NUMPTR = static_cast<int16_t>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) SLCTPTR.IPTRS[i] = list[i];
    SLCTPTR.CLOSYN = closed;
  }
  // The live records after n0.
  static std::vector<Eva> live_after(int n0) {
    std::vector<Eva> v;
    for (int n = n0 + 1; n <= ENTDAT.NUMENT; ++n) {
      Eva e = rec(n);
      if (EV(e, 7) > 0.0f) v.push_back(e);
    }
    return v;
  }
  int beeps() const { return testsupport::beeps_logged() - beeps0_; }

  static void feed(const std::string& text) { testsupport::feed(text); }
  // Cursor keys that bring the cursor near the drawing point (within half a key step).
  void go(float x, float y) { feed(testsupport::keys_to(x, y, px_, py_)); }
  void pick(float x, float y) {
    go(x, y);
    feed("key space");
  }

  testsupport::WorkFolder folder_;
  fs::path dir_;
  float px_ = 0.0f, py_ = 0.0f;
  int beeps0_ = 0;
};

// Each piece's end of travel meets the next one's start (and the last the first when closed).
inline void expect_joined(const std::vector<Eva>& v, bool closed, double tol = 1.0E-3) {
  for (std::size_t k = 0; k + 1 < v.size() + (closed ? 1 : 0); ++k) {
    const End a = ends(v[k]), b = ends(v[(k + 1) % v.size()]);
    EXPECT_NEAR(a.ex, b.sx, tol) << "piece " << k + 1;
    EXPECT_NEAR(a.ey, b.sy, tol) << "piece " << k + 1;
  }
}

// The records the chain cut takes, in order, started on record `first` in its direction and run
// to the end of the chain: its continuation called pass after pass, each entity marked as the cut
// marks it. The pick list and the marks are cleared afterwards.
inline std::vector<int16_t> chain_cut_order(int16_t first) {
  std::vector<int16_t> order{first};
  PICKLIST(PL_ADD, first, 0.0f, 0.0f);
  int16_t cur = first;
  for (int pass = 0; pass < ENTDAT.NUMENT; ++pass) {
    int16_t next = 0, second = 0, st = 0;
    CHAINNXT(0, cur, next, second, st);
    if (next == 0 || next == first) break;
    if (st == 2) PICKLIST(PL_ADDHIDDEN, next, 0.0f, 0.0f);
    order.push_back(next);
    cur = next;
  }
  int16_t none = 0;
  PICKLIST(PL_CLEAR, none, 0.0f, 0.0f);
  for (int16_t n = 1; n <= ENTDAT.NUMENT; ++n) {
    Eva e = rec(n);
    pick_mark(e) = 0.0f;
    SETENT(n, e);
  }
  return order;
}
}  // namespace geotest
