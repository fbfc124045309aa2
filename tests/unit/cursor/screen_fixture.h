// A drawing screen with the start-up view, the mouse driver reset and scripted input, shared by
// the cursor, point-input and zoom tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cursor.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/view.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/headless.h"

// SetUp rebuilds every piece of global state the cursor code reads, so a test's outcome does not
// depend on which test ran before it.
class ScreenTest : public ::testing::Test {
 protected:
  // The headless screen is started once for the whole suite. Each test then only resets state on
  // top of it.
  static void SetUpTestSuite() { testsupport::start_headless("unit_cursor"); }

  // The reset runs in this order: view, input device, previous view, script queue, then the mouse
  // driver. The redraw comes before the cursor is placed.
  void SetUp() override {
    testsupport::start_up_view();
    CONFIG.ITBLT = DEV_MOUSE;
    CURSTAT.MOUSPCTG = 100;
    PREVVIEW = PrevViewRec{-12.0f, -10.0f, 3.0f};
    script::queue().clear();
    MSRESET();
    REDRAW(0);
    // A fixed cursor pixel lets the tests check where the cursor ends up, for example the zoom
    // test that expects the point to be asked again at (269, 174).
    CURSDAT.CURPX = 269.0f;
    CURSDAT.CURPY = 174.0f;
    beeps_before_ = beeps_logged();
  }
  // Any scripted key left unread means the code under test consumed less input than the test
  // expected, so the test fails.
  void TearDown() override { EXPECT_TRUE(script::queue().empty()) << "input left over"; }

  static void feed(const std::string& text) { testsupport::feed(text); }
  static int beeps_logged() { return testsupport::beeps_logged(); }
  // Counts only the beeps since this test's SetUp, because the log runs across the whole suite.
  int beeps() const { return beeps_logged() - beeps_before_; }

  static std::vector<uint8_t> screen() {
    const uint8_t* p = scr::pixels();
    // One byte per pixel, row by row, width times height bytes.
    return std::vector<uint8_t>(p, p + scr::width() * scr::height());
  }
  static std::array<char, 40> prompt(const char* text) {
    std::array<char, 40> p{};
    fld::set_text(p, text);
    return p;
  }
  static std::string cells(int column, int row, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>(scr::cell_char(column + k, row));
    return s;
  }
  // Appends the record after the last entity and returns its number, which starts at 1.
  int16_t add(const Eva& e) {
    ENTDAT.NUMENT++;
    SETENT(ENTDAT.NUMENT, e);
    return ENTDAT.NUMENT;
  }
  // Puts the cursor on a drawing point.
  static void cursor_at(float x, float y) { view_pixel(x, y, CURSDAT.CURPX, CURSDAT.CURPY); }

 private:
  int beeps_before_ = 0;
};

// Style 1 and colour 7 are set on top of what make_line gives.
inline Eva test_line(float x1, float y1, float x2, float y2) {
  Eva e = make_line(x1, y1, x2, y2);
  line_style(e) = 1;
  colour_no(e) = 7;
  return e;
}
