// Shared set-up of the NC reading, output-type and editor tests: the headless screen, a fresh
// working folder, a format (a shipped file or option numbers as the format file holds them)
// and a new job with its record file, in the state the milling menu leaves.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/picklist.h"
#include "ncout/nc.h"
#include "ncread/ncread.h"
#include "machining/ncsimul.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/headless.h"
#include "tests/support/ncformat.h"
#include "tests/support/workfolder.h"

namespace ncsimtest {
using testsupport::Opt;
using testsupport::Par;

class NcTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_ncsim"); }
  void SetUp() override {
    // A short prefix: chosen file names must fit the 60-character name field.
    dir_ = folder_.enter("ncs");
    testsupport::start_up_view();
    QSMODE(CONFIG.ISCRN);
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    REDRAW(0);
    script::queue().clear();
    MSRESET();
    DISPLAY.IDISPLAY = 1;
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
    nc::recfile_close();
    NCFILE.INCFILOP = 0;
    folder_.leave();
  }

  // A shipped format file.
  static void shipped(const char* file) {
    ASSERT_EQ(nc::load_format(std::string(DRAFTMILL_DATA_DIR) + "/CAMCFG/" + file), 0);
    finish_load();
  }
  // A format from option numbers (every other option 1) and parameters (others 0).
  static void options(const std::vector<Opt>& opts, const std::vector<Par>& pars = {}) {
    testsupport::format_options(opts, pars);
    for (auto& l : NCMODAL.NCSTR) l.fill(' ');
    for (auto& l : NCCFGTXT.CUSTBLK) l.fill(' ');
    for (auto& l : NCCFGTXT.TOOLCHG) l.fill(' ');
    for (auto& l : NCCFGTXT.ADDBLK) l.fill(' ');
    for (auto& l : NCCFGTXT.MACFILE) l.fill(' ');
    NCCFGDERIVE();
    finish_load();
  }
  static void finish_load() {
    fld::set_text(NCACTION.NCTYP, "ML25");
    fld::set_text(NCFILE.CAMFILE, "PART.TAP");
    fld::set_text(NCFILE.NCTMP, "PART.TMP");
    NCFILE.ADDSTR.fill(' ');
    fld::set_text(NCSTATE.TOOLUD, "UP");
  }
  // A new job; the records its start lines took.
  void start_job() {
    ASSERT_EQ(nc::start_new_job("PART.TMP", nullptr), 0);
    start_lines_ = NCSTATE.NUMREC;
  }
  // The texts of the records after the start lines.
  std::vector<std::string> lines() const { return records(start_lines_ + 1); }
  static std::vector<std::string> records(int32_t from) {
    std::vector<std::string> out;
    for (int32_t n = from; n <= NCSTATE.NUMREC; ++n) {
      int32_t k = n;
      int16_t ir = 0;
      TPRECIO("R0", k, ir);
      out.push_back(ir == 0 ? nc::trimmed(RDWRTCMN.RWSTR) : "?");
    }
    return out;
  }
  // One move of a drawn entity through the whole NC output.
  static int16_t cut(const Eva& e) {
    NCFILE.CUTEVA = e;
    int16_t ir = 0;
    NCMOVE(ir);
    return ir;
  }
  static Eva line(float x1, float y1, float x2, float y2, float style = 1) {
    Eva e{};
    EV(e, 7) = 2;
    EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 4) = x2, EV(e, 5) = y2;
    EV(e, 9) = style;
    EV(e, 10) = 1;
    return e;
  }
  static Eva point(float x, float y) {
    Eva e{};
    EV(e, 7) = 1;
    EV(e, 1) = x, EV(e, 2) = y;
    return e;
  }
  // An arc about (cx, cy), angles in degrees; dir -1 walks it clockwise.
  static Eva arc(float cx, float cy, float r, float a0, float a1, float dir) {
    Eva e{};
    EV(e, 7) = 3;
    EV(e, 1) = cx, EV(e, 2) = cy, EV(e, 4) = r;
    EV(e, 5) = a0 / 57.29578f, EV(e, 6) = a1 / 57.29578f;
    EV(e, 10) = dir;
    return e;
  }
  static void feed(const std::string& s) { testsupport::feed(s); }

  testsupport::WorkFolder folder_;
  std::filesystem::path dir_;
  int32_t start_lines_ = 1;
};
}  // namespace ncsimtest
