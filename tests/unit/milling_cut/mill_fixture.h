// Shared set-up of the chain cutting and drilling tests: a headless run with scripted input, a
// small drawing in view, an NC job opened in a fresh folder with one of the shipped formats, and
// the finished program read back.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cursor.h"
#include "core/globals.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/view.h"
#include "ncout/nc.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "tests/support/headless.h"
#include "tests/support/ncjob.h"
#include "tests/support/records.h"
#include "tests/support/workfolder.h"

namespace milltest {
namespace fs = std::filesystem;

// What the stand-ins of the tool moves saw (see stubs.cpp).
struct ZCall {
  std::string toolud;
  int16_t ispeed;
};
std::vector<ZCall>& zcalls();
int& editor_calls();

using testsupport::beeps_logged;

using testsupport::arc;
using testsupport::line;
using testsupport::point;
using testsupport::rec;

class MillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("DRAFTMILL_XMS_KB", "0", 1);
    testsupport::start_headless("unit_milling_cut");
    NCEND();
    NCINIT();
    dir_ = folder_.enter("millcut_");
    script::queue().clear();
    globals::reset();
    // A VGA view: 10 pixels per drawing unit, origin at (-10, -10).
    CONFIG.ISCRN = 16;
    CONFIG.IHORRES = 640;
    CONFIG.IVERRES = 480;
    CURMODE.IPICKCLR = 12;
    CURMODE.IHICOLR = 11;
    CURMODE.IMENCLR = 7;
    CURMODE.CHAINGAP = 0.001f;
    CURSTAT.XORIG = -10.0f;
    CURSTAT.YORIG = -10.0f;
    CURSTAT.SCALE = 0.4f;
    CURSTAT.PIXPMM = 4.0f;
    CURSTAT.ASPRAT = 1.0f;
    CURSTAT.SCLPIXX = 10.0f;
    CURSTAT.YSCLPIXX = 10.0f;
    CURSTAT.MOUSPCTG = 100;
    // As the milling menu sets it: moves read back are drawn, not stored.
    DISPLAY.IDISPLAY = 1;
    CURSDAT.CURPX = 320.0f;
    CURSDAT.CURPY = 240.0f;
    px_ = 320.0f;
    py_ = 240.0f;
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
    nc::recfile_close();
    NCFILE.INCFILOP = 0;
    folder_.leave();
  }

  void draw(const std::vector<Eva>& recs) {
    ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
  }

  // Opens a new job PART with a shipped format; the tool up at the clearance height over the
  // program zero.
  void open_job(const char* cfg, float zclear = 2.0f, float zcut = -1.0f) {
    fs::copy_file(fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG" / cfg, dir_ / cfg);
    ASSERT_EQ(nc::load_format(cfg), 0);
    testsupport::name_part_job();
    NCMOD.ZCLEAR = zclear;
    NCMOD.ZCUT = zcut;
    NCMOD.ZCURRENT = zclear;
    NCMOD.ISPEED = 1;
    MOVDATA.XLAST = 0.0f;
    MOVDATA.YLAST = 0.0f;
    MOVDATA.ZLAST = zclear;
    ASSERT_EQ(nc::start_new_job("PART.TMP", nullptr), 0);
    start_lines_ = NCSTATE.NUMREC;
  }

  // Finishes the job; the lines of the program file.
  std::vector<std::string> finish() {
    std::vector<std::string> messages;
    nc::finish_job(messages, nullptr);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    std::ifstream f("PART.TAP", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }

  // The NC texts of the moves recorded after the start lines.
  std::vector<std::string> moves() {
    std::vector<std::string> v;
    for (int32_t n = start_lines_ + 1; n <= NCSTATE.NUMREC; ++n) {
      int32_t k = n;
      int16_t ir = 0;
      TPRECIO("R0", k, ir);
      if (ir != 0) break;
      v.push_back(fld::get_text(RDWRTCMN.RWSTR));
    }
    return v;
  }

  static void feed(const std::string& text) { testsupport::feed(text); }
  // Cursor keys that bring the cursor near the drawing point (within half a key step).
  void go(float x, float y) { feed(testsupport::keys_to(x, y, px_, py_)); }
  // A pick at a drawing point.
  void pick(float x, float y) {
    go(x, y);
    feed("key space");
  }

  testsupport::WorkFolder folder_;
  fs::path dir_;
  float px_ = 0.0f, py_ = 0.0f;
  int32_t start_lines_ = 0;
};
}  // namespace milltest
