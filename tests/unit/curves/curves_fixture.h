// The drawing screen with the start-up view, a mouse and scripted input, shared by the tests of
// the OTHER CURVES commands and hatching; records are added and read through the store.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/cursor.h"
#include "core/display.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/store.h"
#include "core/view.h"
#include "platform/script.h"
#include "tests/support/headless.h"

class CurvesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_curves"); }

  void SetUp() override {
    testsupport::start_up_view();
    CONFIG.ITBLT = DEV_MOUSE;
    CURSTAT.MOUSPCTG = 100;
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    script::queue().clear();
    MSRESET();
    REDRAW(0);
    CURSDAT.CURPX = 269.0f;
    CURSDAT.CURPY = 174.0f;
    store::arm_full_message();
    beeps_before_ = testsupport::beeps_logged();
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over from script line "
                                         << (script::queue().empty() ? 0 : script::queue().front().line);
    script::queue().clear();
  }

  static void feed(const std::string& text) { testsupport::feed(text); }
  int beeps() const { return testsupport::beeps_logged() - beeps_before_; }

  // The drawing point under the cursor after '5' (the screen's centre).
  static void centre(float& x, float& y) {
    view_world(static_cast<float>(CONFIG.IHORRES / 2), static_cast<float>(CONFIG.IVERRES / 2), x, y);
  }

  static int16_t add(Eva e) {
    if (EV(e, 8) == 0.0f) EV(e, 8) = 1.0f;
    ++ENTDAT.NUMENT;
    SETENT(ENTDAT.NUMENT, e);
    return ENTDAT.NUMENT;
  }
  static Eva get(int16_t i) {
    Eva e{};
    GETENT(i, e);
    return e;
  }
  static Eva point(float x, float y, float z = 0.0f) {
    Eva e{};
    EV(e, 1) = x, EV(e, 2) = y, EV(e, 3) = z, EV(e, 7) = ENT_POINT, EV(e, 9) = 1.0f;
    return e;
  }
  static Eva line(float x1, float y1, float x2, float y2, float z1 = 0.0f, float z2 = 0.0f) {
    Eva e{};
    EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 3) = z1, EV(e, 4) = x2, EV(e, 5) = y2, EV(e, 6) = z2;
    EV(e, 7) = ENT_LINE, EV(e, 9) = 1.0f, EV(e, 10) = 1.0f;
    return e;
  }
  static Eva circle(float x, float y, float r, float z = 0.0f) {
    Eva e{};
    EV(e, 1) = x, EV(e, 2) = y, EV(e, 3) = z, EV(e, 4) = r, EV(e, 6) = 6.2831855f, EV(e, 7) = ENT_ARC;
    EV(e, 9) = 1.0f, EV(e, 10) = 1.0f;
    return e;
  }
  // The records from `first` to the end of the table.
  static std::vector<Eva> from(int16_t first) {
    std::vector<Eva> v;
    for (int16_t i = first; i <= ENTDAT.NUMENT; ++i) v.push_back(get(i));
    return v;
  }

  int beeps_before_ = 0;
};
