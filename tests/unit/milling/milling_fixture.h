// A headless drawing screen with scripted input and an open NC job in the CAM-1 format, for the
// milling menus and tool moves.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/picklist.h"
#include "core/records.h"
#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "machining/toolmove.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/headless.h"
#include "tests/support/workfolder.h"

// Each test gets a fresh work folder, the CAM-1 format and a new NC job in PART.TMP. Tear-down
// fails the test if scripted input was never read.
class Milling : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_milling"); }

  void SetUp() override {
    dir_ = folder_.enter("milling_");
    // A jog test sets this variable, and the environment outlives a test, so clearing it keeps
    // later jogs off that device.
    unsetenv("DRAFTMILL_MOTOR");
    testsupport::start_up_view();
    QSMODE(CONFIG.ISCRN);
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    script::queue().clear();
    MSRESET();
    // Clears the marker number an earlier test left, so marker_entity() starts at 0.
    millmenu::forget_marker();
    // As the milling menu sets it: moves read back are drawn, not stored.
    DISPLAY.IDISPLAY = 1;
    ASSERT_EQ(nc::load_format(DRAFTMILL_DATA_DIR "/CAMCFG/CAM-1.CFG"), 0);
    fld::set_text(NCACTION.NCTYP, "ML25");
    fld::set_text(NCFILE.CAMFILE, "PART.TAP");
    fld::set_text(NCFILE.NCTMP, "PART.TMP");
    NCFILE.ADDSTR.fill(' ');
    fld::set_text(NCSTATE.TOOLUD, "UP");
    ASSERT_EQ(nc::start_new_job("PART.TMP", nullptr), 0);
    // The record count after the job's start blocks; moves() returns only what the test writes
    // after this point.
    start_lines_ = NCSTATE.NUMREC;
    int16_t ir = 0;
    TOOLICIN(ir);
  }
  void TearDown() override {
    // Input left in the queue means a prompt the test expected was never asked.
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
    nc::recfile_close();
    NCFILE.INCFILOP = 0;
    folder_.leave();
  }

  static void feed(const std::string& text) { testsupport::feed(text); }
  // The NC lines the job holds after its start lines.
  std::vector<std::string> moves() const {
    std::vector<std::string> out;
    // Reads each record back with "R0". A failed read yields "?", so the list keeps one entry per
    // record.
    for (int32_t n = start_lines_ + 1; n <= NCSTATE.NUMREC; ++n) {
      int32_t k = n;
      int16_t ir = 0;
      TPRECIO("R0", k, ir);
      out.push_back(ir == 0 ? nc::trimmed(RDWRTCMN.RWSTR) : "?");
    }
    return out;
  }
  static std::string tool() { return fld::get_text(NCSTATE.TOOLUD); }
  int16_t add(const Eva& e) {
    // Appends at NUMENT + 1 and returns that number.
    ENTDAT.NUMENT++;
    SETENT(ENTDAT.NUMENT, e);
    return ENTDAT.NUMENT;
  }
  static Eva line(float x0, float y0, float x1, float y1) {
    Eva e{};
    // Field 7 is the entity type (2 for a line), 8 the layer and 9 the line style. Both z values
    // (3 and 6) stay 0.
    EV(e, 1) = x0, EV(e, 2) = y0, EV(e, 4) = x1, EV(e, 5) = y1, EV(e, 7) = 2.0f, EV(e, 8) = 1.0f;
    EV(e, 9) = 1.0f, EV(e, 14) = 7.0f;
    return e;
  }

  testsupport::WorkFolder folder_;
  std::filesystem::path dir_;
  int32_t start_lines_ = 0;
};
