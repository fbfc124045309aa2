// The headless drawing screen for the arc, fillet and curve commands: a view in which one cursor
// step is one drawing unit across and up and the screen's centre (the '5' key) is the origin, so
// that the cursor reaches whole-unit points by keypad steps; and the stored records read back.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "core/cursor.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/view.h"
#include "platform/script.h"
#include "tests/support/headless.h"

class CommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_arcs"); }

  void SetUp() override {
    testsupport::start_up_view();
    CONFIG.ITBLT = 0;
    CONFIG.IHORRES = 540;  // the centre falls on a whole pixel step
    CURSTAT.SCALE = 0.5f;  // 6 pixels, one keypad step, to the unit
    CURSTAT.ASPRAT = 1.0f;
    CURSTAT.XORIG = -45.0f;
    CURSTAT.YORIG = -29.0f;
    CURMODE.CHAINGAP = 1.0e-5f;  // as start-up sets it
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    script::queue().clear();
    REDRAW(0);
    view_pixel(0.0f, 0.0f, CURSDAT.CURPX, CURSDAT.CURPY);
    beeps_before_ = testsupport::beeps_logged();
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
  }

  static void feed(const std::string& text) { testsupport::feed(text); }
  int beeps() const { return testsupport::beeps_logged() - beeps_before_; }

 public:
  // At a cursor prompt: the cursor to the origin, keypad steps to (x, y) in whole units (within
  // 44 across and 28 up), and the accepting key.
  static std::string to(int x, int y) {
    std::string keys = "5";
    keys.append(static_cast<std::size_t>(std::abs(x)), x > 0 ? '6' : '4');
    keys.append(static_cast<std::size_t>(std::abs(y)), y > 0 ? '8' : '2');
    return "type " + keys + "\nkey space\n";
  }
  // A value typed into a value field.
  static std::string value(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g", v);
    return std::string("type ") + s + "\nkey enter\n";
  }

 protected:
  int16_t add(const Eva& e) {
    ++ENTDAT.NUMENT;
    SETENT(ENTDAT.NUMENT, e);
    return ENTDAT.NUMENT;
  }
  static Eva rec(int16_t i) {
    Eva e{};
    GETENT(i, e);
    return e;
  }
  static Eva line(float x1, float y1, float x2, float y2) {
    Eva e{};
    line_x1(e) = x1, line_y1(e) = y1, line_x2(e) = x2, line_y2(e) = y2;
    type_code(e) = 2.0f, layer_no(e) = 1.0f, line_style(e) = 1.0f;
    return e;
  }
  static Eva circle(float x, float y, float r) {
    Eva e{};
    arc_cx(e) = x, arc_cy(e) = y, arc_radius(e) = r, arc_end(e) = 6.2831855f;
    type_code(e) = 3.0f, layer_no(e) = 1.0f;
    return e;
  }
  static double deg(float rad) { return rad * 180.0 / 3.14159265358979; }

 private:
  int beeps_before_ = 0;
};

inline void expect_line(const Eva& e, double x1, double y1, double x2, double y2, const char* what) {
  EXPECT_EQ(type_code(e), 2.0f) << what;
  EXPECT_NEAR(line_x1(e), x1, 1e-3) << what;
  EXPECT_NEAR(line_y1(e), y1, 1e-3) << what;
  EXPECT_NEAR(line_x2(e), x2, 1e-3) << what;
  EXPECT_NEAR(line_y2(e), y2, 1e-3) << what;
}
