// The direct line writers: pixels set, exclusive-or, and clipping of every write to the screen.
#include <gtest/gtest.h>

#include <chrono>

#include "core/clip.h"
#include "tests/unit/geometry/screen_fixture.h"

using LineWriters = gt::ScreenTest;

TEST_F(LineWriters, VgaLinePixelsAndExclusiveOr) {
  VGALINE(10, 10, 10, 10, 5);
  EXPECT_EQ(lit(), 1);
  EXPECT_EQ(scr::get_pixel(10, 10), 5);
  QSMODE(scr::MODE_VGA);
  VGALINE(3, 20, 4, 20, 14);
  EXPECT_EQ(lit(), 2);
  EXPECT_EQ(scr::get_pixel(3, 20), 14);
  EXPECT_EQ(scr::get_pixel(4, 20), 14);
  // 8Ch draws 0Ch by exclusive-or: 14 ^ 12 = 2, then the untouched pixel 5 gets 12.
  VGALINE(3, 20, 5, 20, 0x8C);
  EXPECT_EQ(scr::get_pixel(3, 20), 2);
  EXPECT_EQ(scr::get_pixel(5, 20), 12);
  VGALINE(3, 20, 5, 20, 0x8C);
  EXPECT_EQ(scr::get_pixel(3, 20), 14);
  EXPECT_EQ(scr::get_pixel(5, 20), 0);

  // Bresenham: dmax + 1 pixels, both ends, one per column for a shallow line, in any direction.
  QSMODE(scr::MODE_VGA);
  VGALINE(100, 100, 110, 104, 7);
  EXPECT_EQ(lit(), 11);
  EXPECT_EQ(scr::get_pixel(100, 100), 7);
  EXPECT_EQ(scr::get_pixel(110, 104), 7);
  QSMODE(scr::MODE_VGA);
  VGALINE(110, 104, 100, 100, 7);
  EXPECT_EQ(lit(), 11);
  QSMODE(scr::MODE_VGA);
  VGALINE(200, 100, 203, 130, 7);
  EXPECT_EQ(lit(), 31);
}

TEST_F(LineWriters, VgaLineClipsEveryPixel) {
  // The view's top edge maps to row 480, one past the screen.
  VGALINE(0, 480, 639, 480, 15);
  EXPECT_EQ(lit(), 0);
  VGALINE(-5, 240, 700, 240, 15);
  EXPECT_EQ(lit(), 640);
  QSMODE(scr::MODE_VGA);
  VGALINE(320, -100, 320, 1000, 15);
  EXPECT_EQ(lit(), 480);
  QSMODE(scr::MODE_VGA);
  const auto t0 = std::chrono::steady_clock::now();
  VGALINE(-32768, -32768, 32767, 32767, 15);
  VGALINE(-32768, 32767, 32767, -32768, 15);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
  EXPECT_GT(lit(), 0);
  // Off the 640x480 mode the writer leaves the drawing to the kit, which clips too.
  QSMODE(scr::MODE_EGA);
  VGALINE(0, 0, 639, 349, 15);
  EXPECT_EQ(scr::get_pixel(639, 349), 15);
}

TEST_F(LineWriters, MonochromeLineNeverWritesColumnZeroOrTheTopRow) {
  use_mode(scr::MODE_HERC, 720, 348);
  HGCLINE(0, 100, 719, 100, 1);
  EXPECT_EQ(scr::get_pixel(0, 100), 0);
  EXPECT_EQ(scr::get_pixel(1, 100), 1);
  EXPECT_EQ(scr::get_pixel(719, 100), 1);
  HGCLINE(50, 0, 50, 347, 3);
  EXPECT_EQ(scr::get_pixel(50, 347), 0);
  EXPECT_EQ(scr::get_pixel(50, 346), 1);
  EXPECT_EQ(scr::get_pixel(50, 0), 1);
  // Colour 0 (or less) clears.
  HGCLINE(10, 100, 20, 100, 0);
  EXPECT_EQ(scr::get_pixel(10, 100), 0);
  EXPECT_EQ(scr::get_pixel(21, 100), 1);
  HGCLINE(-500, -500, 2000, 2000, 1);
  HGCLINE(2000, 5, 2100, 5, 1);
  EXPECT_EQ(scr::get_pixel(719, 5), 0);
}

TEST_F(LineWriters, ScreenLineRoutineFollowsTheMode) {
  DRWLIN(10, 10, 20, 10, 0x8F);
  EXPECT_EQ(lit(), 11);
  use_mode(scr::MODE_EGA, 640, 350);
  DRWLIN(10, 10, 20, 10, 3);
  EXPECT_EQ(scr::get_pixel(15, 10), 3);
}
