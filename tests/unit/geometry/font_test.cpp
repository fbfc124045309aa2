// The stroke font: loading FONT.ASC and its failure cases, glyph lookup, widths, and the text
// placement on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/font.h"
#include "tests/unit/geometry/screen_fixture.h"

namespace {
std::string write_font(const std::string& name, const std::string& body) {
  const auto path = std::filesystem::temp_directory_path() / ("geomfont_" + name + ".asc");
  std::ofstream(path) << body;
  return path.string();
}
int16_t width_of(char c) { return CHRFONT.NUMCOR[static_cast<unsigned char>(c)][2]; }
}  // namespace

TEST(StrokeFont, ShippedFontCoversPrintableAscii) {
  CHRFNT_FILE(DRAFTMILL_DATA_DIR "/FONT.ASC");
  for (int c = 32; c <= 126; ++c) EXPECT_GT(CHRFONT.NUMCOR[c][2], 0) << c;
  for (int c = 33; c <= 126; ++c) {
    const auto& g = CHRFONT.NUMCOR[c];
    ASSERT_GT(g[0], 0) << c;
    EXPECT_GE(g[1], 6) << c;                        // glyphs from the file start behind the reserved points
    EXPECT_LT(CHRFONT.COORD[g[1] - 1][0], 0) << c;  // the first point is a move
  }
  EXPECT_EQ(CHRFONT.NUMCOR[0], (std::array<int16_t, 3>{4, 1, 1000}));
}

TEST(StrokeFont, LoadingStopsAtBadHeaders) {
  struct Case {
    const char* what;
    std::string body;
    std::string have, missing;
  };
  const Case cases[] = {
      {"code 300 ends the loading", "   65    2  800\n-1 0 500 1000\n  300    0  500\n   66    0  700\n", "A",
       "B"},
      {"negative count ends the loading",
       "   65    2  800\n-1 0 500 1000\n   66   -3  700\n   67    0  600\n", "A", "BC"},
      {"letters in a header", "   65    0  800\n   6x    0  700\n   67    0  600\n", "A", "C"},
      {"too few points at the end", "   65    0  800\n   66    3  700\n-1 0 2 2\n", "A", "B"},
      {"a point beyond 16 bits", "   65    0  800\n   66    1  700\n-99999 0\n   67    0  1\n", "A", "BC"},
      {"later header replaces", "   65    0  800\n   65    0  300\n   66    2  700\n-1 0\n5 5\n", "AB", ""},
  };
  for (const auto& c : cases) {
    CHRFNT_FILE(write_font("bad", c.body));
    for (char h : c.have) EXPECT_GT(width_of(h), 0) << c.what << " " << h;
    for (char m : c.missing) EXPECT_EQ(width_of(m), 0) << c.what << " " << m;
    EXPECT_EQ(CHRFONT.NUMCOR[0][2], 1000) << c.what;
  }
  // The replacing header wins, and pairs may run over several lines.
  CHRFNT_FILE(write_font("replace", "   65    0  800\n   65    0  300\n   66    2  700\n-1 0\n5 5\n"));
  EXPECT_EQ(width_of('A'), 300);
  EXPECT_EQ(CHRFONT.NUMCOR['B'][1], 6);
  EXPECT_EQ(CHRFONT.COORD[6][0], 5);
}

TEST(StrokeFont, TableLimitStopsTheGlyphThatDoesNotFit) {
  // 5 reserved points + 1491 leave room for 4 more of the 1500.
  std::string body = "   65 1491  500\n";
  for (int k = 0; k < 1491; ++k) body += "1 1\n";
  body += "   66    5  600\n1 1 1 1 1 1 1 1 1 1\n   67    0  700\n";
  CHRFNT_FILE(write_font("full", body));
  EXPECT_EQ(width_of('A'), 500);
  EXPECT_EQ(width_of('B'), 0);
  EXPECT_EQ(width_of('C'), 0);
}

TEST(StrokeFont, WidthsUseTheBoxForMissingGlyphs) {
  CHRFNT_FILE("/nonexistent/FONT.ASC");
  float l = 0;
  TXTDIM("ABC   ", l);
  EXPECT_FLOAT_EQ(l, 3.0f);
  CHRFNT_FILE(write_font("w", "   65    0  500\n   32    0  250\n"));
  TXTDIM(" AZ  ", l);
  EXPECT_FLOAT_EQ(l, 0.25f + 0.5f + 1.0f);
  TXTDIM("", l);
  EXPECT_EQ(l, 0.0f);
}

using TextDrawing = gt::ScreenTest;

TEST_F(TextDrawing, DragBoxIsCentredAndSkipsLeadingBlanks) {
  CHRFNT_FILE("/nonexistent/FONT.ASC");
  // Three box glyphs of width 1000 at size 0.5: 15 long, 5 high, centred on (50, 50).
  TXTDRW("ABC", 50, 50, 0, 0.5f, 128 + 15);
  // (The corners are drawn twice by exclusive-or, so the sides are checked between them.)
  EXPECT_EQ(scr::get_pixel(200, 200), 15);
  EXPECT_EQ(scr::get_pixel(230, 210), 15);
  EXPECT_EQ(scr::get_pixel(200, 220), 15);
  EXPECT_EQ(scr::get_pixel(170, 210), 15);
  EXPECT_EQ(scr::get_pixel(169, 210), 0);
  EXPECT_EQ(scr::get_pixel(231, 210), 0);
  EXPECT_EQ(lit_in(0, 0, 169, 479) + lit_in(231, 0, 639, 479), 0);
  TXTDRW("ABC", 50, 50, 0, 0.5f, 128 + 15);
  EXPECT_EQ(lit(), 0);
  // A leading blank widens the string but the box starts after it.
  TXTDRW(" ABC", 50, 50, 0, 0.5f, 128 + 15);
  EXPECT_EQ(scr::get_pixel(180, 210), 15);  // the blank is a box glyph too here
  EXPECT_EQ(scr::get_pixel(240, 210), 15);
  EXPECT_EQ(scr::get_pixel(179, 210), 0);
}

TEST_F(TextDrawing, StrokesFollowAngleAndSize) {
  CHRFNT_FILE("/nonexistent/FONT.ASC");
  // One box glyph: bottom, right and top sides, open on the left.
  TXTDRW("A", 50, 50, 0, 1.0f, 15);
  EXPECT_EQ(scr::get_pixel(200, 200), 15);  // bottom centre
  EXPECT_EQ(scr::get_pixel(220, 220), 15);  // right side
  EXPECT_EQ(scr::get_pixel(180, 220), 0);   // no left side
  QSMODE(scr::MODE_VGA);
  // Upward: the baseline runs vertically through (50, 50).
  TXTDRW("A", 50, 50, static_cast<float>(gt::kHalfPi), 1.0f, 15);
  EXPECT_EQ(scr::get_pixel(200, 200), 15);
  EXPECT_EQ(scr::get_pixel(200, 219), 15);
  EXPECT_EQ(scr::get_pixel(200, 181), 15);
  EXPECT_EQ(scr::get_pixel(220, 200), 0);
  // Trailing blanks do not shift the text.
  QSMODE(scr::MODE_VGA);
  TXTDRW("A    ", 50, 50, 0, 1.0f, 15);
  EXPECT_EQ(scr::get_pixel(220, 220), 15);
  // A text far outside or at a non-finite place draws nothing and ends.
  QSMODE(scr::MODE_VGA);
  TXTDRW("ABC", 1e30f, 5, 0, 1.0f, 15);
  TXTDRW("ABC", std::nanf(""), 5, 0, 1.0f, 15);
  TXTDRW("ABC", 5, 5, 0, std::nanf(""), 15);
  EXPECT_EQ(lit(), 0);
}
