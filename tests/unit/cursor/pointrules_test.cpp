// The cursor's key steps, read-out fields and motion, grid snap and the lathe axes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cursor.h"
#include "core/entfields.h"
#include "core/pointin.h"
#include "core/records.h"

namespace {

// KEYPAD accepts both the keypad scan codes 71 to 82 and the digit characters; from the table, the
// keys 7, 9, 1 and 3 step 100 vertically, 8 and 2 step 1 vertically, 4 and 6 step 1 horizontally,
// and 13 and 82 give digits 5 and 0 with no step.
TEST(Keypad, StepsOfEachKey) {
  struct Case {
    int16_t key, digit, sx, sy;
  } cases[] = {
      {71, 7, 0, 100},  {'7', 7, 0, 100},  {72, 8, 0, 1},     {'8', 8, 0, 1}, {73, 9, 0, 100},
      {'9', 9, 0, 100}, {75, 4, -1, 0},    {'4', 4, -1, 0},   {13, 5, 0, 0},  {77, 6, 1, 0},
      {'6', 6, 1, 0},   {79, 1, 0, -100},  {'1', 1, 0, -100}, {80, 2, 0, -1}, {'2', 2, 0, -1},
      {81, 3, 0, -100}, {'3', 3, 0, -100}, {82, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Start values that KEYPAD never produces, so a field it fails to write shows up as a
    // mismatch.
    int16_t digit = -7, sx = 55, sy = 55;
    KEYPAD(c.key, digit, sx, sy);
    EXPECT_EQ(digit, c.digit) << c.key;
    EXPECT_EQ(sx, c.sx) << c.key;
    EXPECT_EQ(sy, c.sy) << c.key;
  }
  // Any other key: no step, the digit as it was.
  int16_t digit = -7, sx = 55, sy = 55;
  KEYPAD('X', digit, sx, sy);
  EXPECT_EQ(digit, -7);
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 0);
}

// The label keeps its three cells; the number never loses its sign or a digit to it.
TEST(CursorReadout, LabelThenNumberInNineCells) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {12.5f, "XC=   12.500"},      {0.0f, "XC=    0.000"},       {-0.25f, "XC=   -0.250"},
      {-9999.999f, "XC=-9999.999"}, {99999.99f, "XC=99999.992"},  {-10000.0f, "XC=*********"},
      {1000000.0f, "XC=*********"}, {-123456.0f, "XC=*********"},
  };
  // The label is followed by the number in nine cells with three decimals. 99999.99f prints as
  // 99999.992 because that is the nearest float. -10000.0 would need ten cells ("-10000.000"), so
  // it turns into nine asterisks rather than being cut short.
  for (const Case& c : cases) { EXPECT_EQ(cursor::readout("XC=", c.v), c.text) << c.v; }
  EXPECT_EQ(cursor::readout("ZC=", 1.0f), "ZC=    1.000");
}

// With a 539 by 349 screen the cursor is held within 5..534 horizontally and 5..344 vertically, so
// (600, 400) becomes (534, 344). A point already on the edge, (5, 344), is left alone.
TEST(CursorMotion, HeldFivePixelsInside) {
  CONFIG.IHORRES = 539;
  CONFIG.IVERRES = 349;
  struct Case {
    float x, y, ex, ey;
  } cases[] = {{-40, 10, 5, 10}, {600, 400, 534, 344}, {100, 2, 100, 5}, {5, 344, 5, 344}};
  for (const Case& c : cases) {
    float x = c.x, y = c.y;
    cursor::hold_inside(x, y);
    EXPECT_FLOAT_EQ(x, c.ex);
    EXPECT_FLOAT_EQ(y, c.ey);
  }
}

// The cases fit a step of sign(d) times |d|^1.3 times 6 times MOUSPCTG/100. A motion of 1 gives 6,
// and a motion of 10 gives about 119.7, which halves at 50 percent.
TEST(CursorMotion, MouseStepGrowsFasterThanTheMotion) {
  CURSTAT.MOUSPCTG = 100;
  EXPECT_FLOAT_EQ(cursor::mouse_step(0.0f), 0.0f);
  EXPECT_NEAR(cursor::mouse_step(1.0f), 6.0f, 1e-5);
  EXPECT_NEAR(cursor::mouse_step(-1.0f), -6.0f, 1e-5);
  EXPECT_NEAR(cursor::mouse_step(10.0f), std::pow(10.0, 1.3) * 6.0, 1e-3);
  CURSTAT.MOUSPCTG = 50;
  EXPECT_NEAR(cursor::mouse_step(-10.0f), -std::pow(10.0, 1.3) * 3.0, 1e-3);
}

// Each coordinate goes to the nearest multiple of GRIDDIST. For 12.4, 12.4/5 = 2.48 rounds to 2,
// giving 10. For -7.6, -1.52 rounds to -2, giving -10. For 1.13 with spacing 0.25, 4.52 rounds to
// 5, giving 1.25. In every case ir comes back 0.
TEST(GridSnap, ToTheNearestGridPoint) {
  struct Case {
    int16_t on;
    float dist, x, y, ex, ey;
  } cases[] = {
      {1, 5.0f, 12.4f, -7.6f, 10.0f, -10.0f}, {1, 5.0f, 12.6f, 2.4f, 15.0f, 0.0f},
      {1, 0.25f, 1.13f, -0.12f, 1.25f, 0.0f}, {0, 5.0f, 12.4f, -7.6f, 12.4f, -7.6f},  // grid off
      {1, 0.0f, 12.4f, -7.6f, 12.4f, -7.6f},  // no spacing: nothing to snap to
  };
  for (const Case& c : cases) {
    CURMODE.IGRID = c.on;
    CURMODE.GRIDDIST = c.dist;
    float x = c.x, y = c.y;
    int16_t ir = 5;
    GRIDSNP(x, y, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_FLOAT_EQ(x, c.ex);
    EXPECT_FLOAT_EQ(y, c.ey);
  }
  // CURMODE is global, so the grid is switched off again before any later test in the binary runs.
  CURMODE.IGRID = 0;
}

// In mode 1 a line record (type 2) given as lathe diameter and Z, (20, -5, 0, 10, -15), becomes
// drawing X = Z and drawing Y = diameter/2 at both ends. Mode 2 undoes this. Other record types
// convert only fields 1 and 2, and ir is never written.
TEST(LatheAxes, Conversion) {
  struct Case {
    int16_t mode;
    float type;
    float in[5], out[5];
  } cases[] = {
      // A line (20, -5) to (10, -15) typed as lathe X diameter and Z.
      {1, 2, {20, -5, 0, 10, -15}, {-5, 10, 0, -15, 5}},
      {2, 2, {-5, 10, 0, -15, 5}, {20, -5, 0, 10, -15}},
      // Other records: only fields 1 and 2.
      {1, 1, {20, -5, 3, 10, -15}, {-5, 10, 3, 10, -15}},
      {2, 1, {3, 4, 0, 7, 8}, {8, 3, 0, 7, 8}},
  };
  for (const Case& c : cases) {
    Eva e{};
    // EV numbers the record fields from 1, so k + 1 fills fields 1 to 5.
    for (int k = 0; k < 5; ++k) EV(e, k + 1) = c.in[k];
    type_code(e) = c.type;
    int16_t ir = 77;
    XZCONV(c.mode, e, ir);
    EXPECT_EQ(ir, 77);
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(EV(e, k + 1), c.out[k]) << "field " << k + 1;
  }
}

}  // namespace
