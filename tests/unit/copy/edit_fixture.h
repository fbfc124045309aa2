// What the editing-command tests share: the headless start-up view with a small drawing, the
// beeps counted, and helpers to read records back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/cursor.h"
#include "core/display.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/store.h"
#include "platform/script.h"
#include "../../support/headless.h"

namespace copytest {

// Builds a line record: the two ends go in fields 1,2 and 4,5 and the type in field 7, while
// fields 8, 9, 10 are set to 1 and field 14 to 7, as in the other builders here.
inline Eva line(float x1, float y1, float x2, float y2) {
  Eva e{};
  EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 4) = x2, EV(e, 5) = y2;
  EV(e, 7) = ENT_LINE, EV(e, 8) = 1, EV(e, 9) = 1, EV(e, 10) = 1, EV(e, 14) = 7;
  return e;
}
inline Eva point(float x, float y) {
  Eva e{};
  EV(e, 1) = x, EV(e, 2) = y, EV(e, 7) = ENT_POINT, EV(e, 8) = 1, EV(e, 9) = 1, EV(e, 14) = 7;
  return e;
}
// Builds an arc record: the radius goes in field 4, the start and end angles in fields 5 and 6,
// and dir lands in field 10.
inline Eva arc(float xc, float yc, float r, float a1, float a2, float dir = 1.0f) {
  Eva e{};
  EV(e, 1) = xc, EV(e, 2) = yc, EV(e, 4) = r, EV(e, 5) = a1, EV(e, 6) = a2;
  EV(e, 7) = ENT_ARC, EV(e, 8) = 1, EV(e, 9) = 1, EV(e, 10) = dir, EV(e, 14) = 7;
  return e;
}
// A text record keeps its string index in field 1 and its position in fields 5 and 6. Field 9 is 2
// here, where the other builders set 1.
inline Eva text(float x, float y, int16_t index) {
  Eva e{};
  EV(e, 1) = index, EV(e, 5) = x, EV(e, 6) = y, EV(e, 7) = ENT_TEXT, EV(e, 8) = 1, EV(e, 9) = 2;
  EV(e, 14) = 7;
  return e;
}

class EditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_copy"); }
  // Runs before each test. The script queue is cleared so no input can leak in from an earlier
  // test. The cursor is put at screen pixel (269,174), the point Layers::cursor_point reads back.
  // The beep count is stored so that beeps() reports only this test's beeps.
  void SetUp() override {
    testsupport::start_up_view();
    CURSTAT.ICURFNT = 1;
    CURSTAT.ICURLAY = 1;
    script::queue().clear();
    REDRAW(0);
    CURSDAT.CURPX = 269.0f;
    CURSDAT.CURPY = 174.0f;
    store::arm_full_message();
    beeps_before_ = testsupport::beeps_logged();
  }
  // Fails any test that leaves scripted input unread.
  void TearDown() override { EXPECT_TRUE(script::queue().empty()) << "input left over"; }

  // Writes e at record NUMENT+1 and returns that 1-based number, so the first add in a test gives
  // 1.
  static int16_t add(const Eva& e) {
    ++ENTDAT.NUMENT;
    SETENT(ENTDAT.NUMENT, e);
    return ENTDAT.NUMENT;
  }
  // Reads record i back by value, so the test's copy does not track later changes to the table.
  static Eva rec(int16_t i) {
    Eva e;
    GETENT(i, e);
    return e;
  }
  static void feed(const std::string& text) { testsupport::feed(text); }
  int beeps() const { return testsupport::beeps_logged() - beeps_before_; }

 private:
  int beeps_before_ = 0;
};

}  // namespace copytest
