// A 640x480 screen with a view of 4 pixels per drawing unit and no menu column, for the drawing
// tests; pixels are read back through the screen kit.
#pragma once
#include <gtest/gtest.h>

#include "core/clip.h"
#include "core/globals.h"
#include "core/matrix.h"
#include "core/records.h"
#include "platform/screen.h"
#include "tests/unit/geometry/support.h"

namespace gt {
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    globals::reset();
    use_mode(scr::MODE_VGA, 640, 480);
  }
  void TearDown() override {
    CURSTAT.I3DSW = 0;
    ENTDAT.NUMENT = 0;
  }
  void use_mode(int16_t mode, int16_t w, int16_t h) {
    CONFIG.ISCRN = mode;
    CONFIG.IHORRES = w;
    CONFIG.IVERRES = h;
    CONFIG.IMMINCH = 0;
    CURMODE = CurModeRec{};
    CURMODE.IPICKCLR = 12;
    CURMODE.IMENCLR = 9;
    CURSTAT.XORIG = 0;
    CURSTAT.YORIG = 0;
    CURSTAT.SCALE = 1;
    CURSTAT.PIXPMM = 4;
    CURSTAT.ASPRAT = 1;
    CURSTAT.SCLPIXX = 4;
    CURSTAT.YSCLPIXX = 4;
    CURSTAT.XUR = w / 4.0f;
    CURSTAT.YUR = h / 4.0f;
    CURSTAT.I3DSW = 0;
    CURSTAT.ICURLAY = 0;  // shown by the redraw's status box
    MATINI(CURSTAT.MAT3D);
    float a = 0, b = 0, c = CURSTAT.XUR, d = CURSTAT.YUR;
    int16_t iret = 0;
    CLPLIN(1, a, b, c, d, iret);
    QSMODE(mode);
  }
  static int lit() {
    int n = 0;
    for (int y = 0; y < scr::height(); ++y)
      for (int x = 0; x < scr::width(); ++x) n += scr::get_pixel(x, y) != 0;
    return n;
  }
  static int lit_in(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += scr::get_pixel(x, y) != 0;
    return n;
  }
};
}  // namespace gt
