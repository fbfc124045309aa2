// Entity display: colours by mode and screen, the point marker's edge rule, line styles and
// widths, arc chords, dimensions, exclusive-or drawing, and the redraw with its grid.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "core/dimdraw.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/font.h"
#include "platform/fields.h"
#include "tests/unit/geometry/screen_fixture.h"
#include "tests/unit/geometry/support.h"

using Display = gt::ScreenTest;
using gt::PI;

TEST_F(Display, ColourByModeAndScreen) {
  struct Case {
    int16_t screen, mode;
    float f14;
    int16_t colour;
  };
  const Case cases[] = {
      {18, 0, 5, 0}, {18, 1, 5, 5}, {18, 1, 0, 7},    {18, 2, 5, 12},   {18, 128 + 3, 5, 131},
      {6, 0, 5, 0},  {6, 1, 5, 1},  {6, 2, 5, 1},     {6, 131, 5, 129}, {20, 1, 5, 1},
      {20, 2, 5, 2}, {20, 0, 5, 0}, {16, 1, 4.6f, 5},
  };
  for (const auto& c : cases) {
    CONFIG.ISCRN = c.screen;
    Eva e = gt::line(0, 0, 0, 1, 1, 0);
    colour_no(e) = c.f14;
    EXPECT_EQ(entity_colour(e, c.mode), c.colour) << c.screen << " " << c.mode;
  }
}

TEST_F(Display, TypeReduction) {
  struct Case {
    float f7;
    int16_t t;
  };
  const Case cases[] = {{2, 2}, {-2, 2}, {12, 2}, {22, 2}, {33, 3}, {17.4f, 7}, {0, 0}, {-37, 7}};
  for (const auto& c : cases) {
    Eva e{};
    type_code(e) = c.f7;
    EXPECT_EQ(display_type(e), c.t) << c.f7;
  }
}

TEST_F(Display, PointMarkerNeedsTwoPixelsOfRoom) {
  // 1 pixel from the left edge: not drawn; 2 pixels: drawn as an X of 5 by 5.
  DRAWENT(gt::point(0.25f, 50, 0), 1);
  EXPECT_EQ(lit(), 0);
  DRAWENT(gt::point(0.5f, 50, 0), 1);
  EXPECT_EQ(lit(), 9);
  EXPECT_EQ(scr::get_pixel(0, 198), 7);
  EXPECT_EQ(scr::get_pixel(4, 202), 7);
  EXPECT_EQ(scr::get_pixel(2, 200), 7);
  // Non-finite points are not drawn.
  QSMODE(scr::MODE_VGA);
  DRAWENT(gt::point(std::nanf(""), 50, 0), 1);
  EXPECT_EQ(lit(), 0);
}

TEST_F(Display, LineStylesAndWidth) {
  Eva solid = gt::line(10, 10, 0, 60, 10, 0);
  DRAWENT(solid, 1);
  EXPECT_EQ(lit_in(40, 40, 240, 40), 201);
  QSMODE(scr::MODE_VGA);
  Eva dashed = solid;
  line_style(dashed) = 2;
  DRAWENT(dashed, 1);
  const int d = lit_in(40, 40, 240, 40);
  EXPECT_GT(d, 100);
  EXPECT_LT(d, 201);
  QSMODE(scr::MODE_VGA);
  Eva dotted = solid;
  line_style(dotted) = 3;
  DRAWENT(dotted, 1);
  EXPECT_LT(lit_in(40, 40, 240, 40), d);

  // Width 0.5 at 4 pixels per unit: a band 2 pixels wide (half width 1) with round ends.
  QSMODE(scr::MODE_VGA);
  Eva wide = solid;
  line_width(wide) = 0.5f;
  DRAWENT(wide, 1);
  EXPECT_NE(scr::get_pixel(140, 41), 0);
  EXPECT_NE(scr::get_pixel(140, 39), 0);
  EXPECT_EQ(scr::get_pixel(140, 43), 0);
  EXPECT_EQ(scr::get_pixel(140, 37), 0);
  EXPECT_NE(scr::get_pixel(39, 40), 0);  // the round end reaches past the start
}

TEST_F(Display, ArcChords) {
  // rp 0.5: one chord for the full circle, from its start back to its start.
  DRAWENT(gt::arc(50, 50, 0, 0.125f, 0, 2 * PI), 1);
  EXPECT_EQ(lit(), 1);
  QSMODE(scr::MODE_VGA);
  // A large circle: every pixel within the ring, with at most 90 chords.
  DRAWENT(gt::arc(80, 60, 0, 50, 0, 2 * PI), 1);
  EXPECT_EQ(scr::get_pixel(320 + 200, 240), 7);
  EXPECT_EQ(scr::get_pixel(320, 240), 0);
  // Half circle: nothing below the centre line.
  QSMODE(scr::MODE_VGA);
  DRAWENT(gt::arc(80, 60, 0, 20, 0, PI), 1);
  EXPECT_EQ(lit_in(0, 0, 639, 238), 0);
  EXPECT_GT(lit_in(0, 240, 639, 479), 0);
  // Style 2 is dashed, style 3 solid, for arcs.
  QSMODE(scr::MODE_VGA);
  Eva a3 = gt::arc(80, 60, 0, 20, 0, PI);
  line_style(a3) = 3;
  DRAWENT(a3, 1);
  const int solid = lit();
  QSMODE(scr::MODE_VGA);
  Eva a2 = a3;
  line_style(a2) = 2;
  DRAWENT(a2, 1);
  EXPECT_LT(lit(), solid);
  // Tilted a quarter turn about X, the circle is seen edge on as a line.
  QSMODE(scr::MODE_VGA);
  DRAWENT(gt::arc(80, 60, 0, 20, 0, 2 * PI, static_cast<float>(PI / 2), 0), 1);
  EXPECT_EQ(lit_in(0, 0, 639, 237), 0);
  EXPECT_EQ(lit_in(0, 243, 639, 479), 0);
  // Non-finite or huge arcs end and draw nothing odd.
  QSMODE(scr::MODE_VGA);
  const auto t0 = std::chrono::steady_clock::now();
  DRAWENT(gt::arc(80, 60, 0, std::nanf(""), 0, 2 * PI), 1);
  DRAWENT(gt::arc(80, 60, 0, 1e30f, 0, 1e30), 1);
  DRAWENT(gt::arc(80, 60, 0, 5, 0, std::nan("")), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST_F(Display, ExclusiveOrDrawingRestoresTheScreen) {
  CHRFNT_FILE(DRAFTMILL_DATA_DIR "/FONT.ASC");
  TXTDAT.NUMTXT = 1;
  fld::set_text(TXTDAT.TXTSTR[0], "HELLO 123");
  Eva text{};
  text_index(text) = 1;
  text_x(text) = 60;
  text_y(text) = 60;
  set_type(text, ENT_TEXT);
  char_size(text) = 0.5f;
  text_angle(text) = 0.3f;
  Eva dim{};
  dim_x1(dim) = 10;
  dim_y1(dim) = 10;
  dim_x2(dim) = 60;
  dim_y2(dim) = 10;
  dim_x3(dim) = 30;
  dim_y3(dim) = 20;
  set_type(dim, ENT_DIMLIN);
  char_size(dim) = 0.3f;
  dim_value(dim) = 50;
  dim_decimals(dim) = 2;
  const Eva ents[] = {gt::line(1, 1, 0, 150, 110, 0), gt::arc(80, 60, 0, 30, 0.2, 4.0), gt::point(20, 90, 0),
                      dim};
  for (const Eva& e : ents) {
    DRAWENT(e, 128 + 14);
    EXPECT_GT(lit(), 0);
    DRAWENT(e, 128 + 14);
    EXPECT_EQ(lit(), 0);
  }
  // A text in an exclusive-or colour is its drag box.
  DRAWENT(text, 128 + 14);
  EXPECT_GT(lit(), 0);
  DRAWENT(text, 128 + 14);
  EXPECT_EQ(lit(), 0);
  DRAWENT(text, 1);
  EXPECT_GT(lit(), 0);
  // Text indices outside the table draw nothing.
  QSMODE(scr::MODE_VGA);
  for (float bad : {0.0f, -3.0f, 201.0f, 1e9f, std::nanf("")}) {
    Eva t = text;
    text_index(t) = bad;
    DRAWENT(t, 1);
  }
  EXPECT_EQ(lit(), 0);
}

TEST_F(Display, HorizontalDimension) {
  CHRFNT_FILE("/nonexistent/FONT.ASC");
  Eva dim{};
  // Points (10,10), (60,10), (30,20): extension lines from y 12 to y 21 at x 10 and 60,
  // dimension line at y 20, text centred at (30, 21).
  dim_x1(dim) = 10;
  dim_y1(dim) = 10;
  dim_x2(dim) = 60;
  dim_y2(dim) = 10;
  dim_x3(dim) = 30;
  dim_y3(dim) = 20;
  set_type(dim, ENT_DIMLIN);
  char_size(dim) = 0.1f;
  dim_line_angle(dim) = 0.00001f;
  dim_value(dim) = 50;
  dim_decimals(dim) = 0;
  DIMDRW(dim, 1);
  EXPECT_EQ(lit_in(40, 40, 40, 47), 0);   // the 2 mm gap at the object
  EXPECT_EQ(lit_in(40, 48, 40, 84), 37);  // extension line y 12..21
  EXPECT_EQ(lit_in(40, 85, 40, 90), 0);
  EXPECT_EQ(lit_in(240, 48, 240, 84), 37);
  EXPECT_EQ(lit_in(41, 80, 239, 80), 199);  // dimension line
  // Arrowheads open toward the middle: barbs right of the left tip, left of the right tip.
  EXPECT_GT(lit_in(43, 81, 50, 84), 0);
  EXPECT_EQ(lit_in(30, 81, 39, 84), 0);
  EXPECT_GT(lit_in(230, 76, 237, 79), 0);
  // Value "       50." or "50" in box glyphs: the ink sits above y 21 (row 84).
  EXPECT_GT(lit_in(41, 85, 239, 100), 0);
  EXPECT_EQ(lit_in(0, 0, 639, 39), 0);
}

TEST_F(Display, ArrowheadsNearTheEdgeAreLeftOut) {
  CHRFNT_FILE("/nonexistent/FONT.ASC");
  Eva dim{};
  // The left tip lies 5 pixels from the left edge (x = 1.25): no barbs there.
  dim_x1(dim) = 1.25f;
  dim_y1(dim) = 10;
  dim_x2(dim) = 60;
  dim_y2(dim) = 10;
  dim_x3(dim) = 30;
  dim_y3(dim) = 20;
  set_type(dim, ENT_DIMLIN);
  char_size(dim) = 0.1f;
  dim_value(dim) = 50;
  DIMDRW(dim, 1);
  EXPECT_EQ(lit_in(6, 81, 12, 84), 0);
  EXPECT_EQ(lit_in(6, 76, 12, 79), 0);
  EXPECT_GT(lit_in(230, 76, 237, 79), 0);
}

TEST_F(Display, RadiusAndAngleDimensions) {
  CHRFNT_FILE("/nonexistent/FONT.ASC");
  Eva rad{};
  // Centre (80,60), arrow point (100,60), text point beyond it at (110,60).
  dim_x1(rad) = 80;
  dim_y1(rad) = 60;
  dim_x2(rad) = 100;
  dim_y2(rad) = 60;
  dim_x3(rad) = 110;
  dim_y3(rad) = 60;
  set_type(rad, ENT_DIMRAD);
  char_size(rad) = 0.1f;
  dim_value(rad) = 20;
  DIMDRW(rad, 1);
  EXPECT_EQ(lit_in(320, 240, 452, 240), 133);  // leader to 3 mm past the text point
  EXPECT_EQ(scr::get_pixel(453, 240), 0);
  EXPECT_GT(lit_in(393, 241, 399, 244), 0);  // barbs toward the centre
  QSMODE(scr::MODE_VGA);
  Eva ang{};
  // Vertex (80,60); rays to (100,60) and (80,80); radius 10 from the third point (87.07,67.07).
  dim_vertex_x(ang) = 80;
  dim_vertex_y(ang) = 60;
  dim_x1(ang) = 100;
  dim_y1(ang) = 60;
  dim_x2(ang) = 80;
  dim_y2(ang) = 80;
  dim_x3(ang) = 87.0711f;
  dim_y3(ang) = 67.0711f;
  set_type(ang, ENT_DIMANG);
  char_size(ang) = 0.1f;
  dim_value(ang) = 90;
  DIMDRW(ang, 1);
  EXPECT_EQ(scr::get_pixel(360, 240), 7);    // the arc at angle 0 (foot 1)
  EXPECT_EQ(scr::get_pixel(320, 280), 7);    // and at 90 degrees (foot 2)
  EXPECT_EQ(lit_in(300, 200, 319, 239), 0);  // nothing in the opposite quarter
}

TEST_F(Display, RedrawSkipsDeletedAndBlankedAndLimitsTheGrid) {
  CONFIG.MAXENT = 1000;
  Eva del = gt::line(10, 10, 0, 50, 10, 0);
  set_type(del, -ENT_LINE);
  Eva blank = gt::line(10, 20, 0, 50, 20, 0);
  set_type(blank, ENT_LINE + ENT_HIDDEN);
  Eva live = gt::line(10, 30, 0, 50, 30, 0);
  Eva picked = gt::line(10, 40, 0, 50, 40, 0);
  pick_mark(picked) = 1;
  SETENT(1, del);
  SETENT(2, blank);
  SETENT(3, live);
  SETENT(4, picked);
  ENTDAT.NUMENT = 4;
  REDRAW(0);
  EXPECT_EQ(lit_in(40, 40, 200, 40), 0);
  EXPECT_EQ(lit_in(40, 80, 200, 80), 0);
  EXPECT_EQ(scr::get_pixel(100, 120), 7);
  EXPECT_EQ(scr::get_pixel(100, 160), 12);

  // A grid finer than a pixel puts a dot on every pixel of the drawing area (and does not take
  // forever).
  ENTDAT.NUMENT = 0;
  CURMODE.IGRID = 1;
  CURMODE.GRIDDIST = 0.001f;
  const auto t0 = std::chrono::steady_clock::now();
  REDRAW(0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  // The status box stands in the lowest five text rows of the first 12 columns.
  const auto beside_status_box = [] { return lit() - lit_in(0, 0, 95, 79); };
  EXPECT_EQ(beside_status_box(), 640 * 480 - 96 * 80);
  EXPECT_EQ(scr::get_pixel(639, 479), 9);
  CURMODE.GRIDDIST = 10;
  REDRAW(0);
  EXPECT_EQ(scr::get_pixel(40, 40), 9);  // on the status box's blank third row
  EXPECT_EQ(scr::get_pixel(80, 40), 9);
  EXPECT_EQ(scr::get_pixel(41, 40), 0);
  EXPECT_EQ(beside_status_box(), 16 * 12 - 3 * 2);
  // A huge view with axes on ends too.
  CURMODE.IGRID = 0;
  CURMODE.IXYAXIS = 1;
  CURSTAT.SCALE = 1e30f;
  REDRAW(0);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
}

// The grid is drawn whatever its spacing in pixels, also when the spacing is under two pixels
// along one axis only (pixels taller or wider than square).
TEST_F(Display, GridCloserThanTwoPixelsAlongOneAxis) {
  CURMODE.IGRID = 1;
  struct Case {
    float asprat, g;
    int row, lit_in_row;        // one row above the status box: its dots
    int column, lit_in_column;  // a column right of the status box: its dots
  } cases[] = {
      // 2.4 pixels across, 0.96 up: every row has the dots of columns NINT(2.4 i).
      {2.5f, 0.6f, 100, 267, 199, 480},
      // 1 pixel across, 4 up: the rows 4 apart are full.
      {0.25f, 0.25f, 100, 640, 300, 120},
  };
  for (const auto& c : cases) {
    CURSTAT.ASPRAT = c.asprat;
    CURMODE.GRIDDIST = c.g;
    REDRAW(0);
    EXPECT_EQ(lit_in(0, c.row, 639, c.row), c.lit_in_row) << c.asprat;
    EXPECT_EQ(lit_in(c.column, 0, c.column, 479), c.lit_in_column) << c.asprat;
    EXPECT_EQ(lit_in(0, c.row + 1, 639, c.row + 1), c.asprat < 1 ? 0 : 267) << c.asprat;
  }
  CURMODE.IGRID = 0;
}

TEST_F(Display, RedrawSeparatorAxesAndTripod) {
  CURMODE.IMENU = 1;
  CURMODE.IXMENADD = 100;
  CONFIG.IHORRES = 540;
  CURMODE.IXYAXIS = 1;
  CURSTAT.XORIG = -20;
  CURSTAT.YORIG = -20;
  REDRAW(0);
  EXPECT_EQ(scr::get_pixel(98, 1), 9);
  EXPECT_EQ(scr::get_pixel(99, 466), 9);
  EXPECT_EQ(scr::get_pixel(99, 467), 0);
  // Axes through the origin at pixel (180, 80), dotted (style 3); ticks every 10 mm.
  EXPECT_GT(lit_in(180, 81, 180, 479), 50);
  EXPECT_GT(lit_in(101, 80, 639, 80), 100);
  EXPECT_EQ(scr::get_pixel(220, 84), 9);  // tick at x = 10, from y -1 to 1
  // The 3-D view adds the tripod near the upper right.
  CURSTAT.I3DSW = 1;
  MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, CURSTAT.MAT3D);
  CURMODE.IXYAXIS = 0;
  REDRAW(0);
  EXPECT_GT(lit_in(400, 250, 639, 479), 20);
}

TEST_F(Display, DrawsInEveryScreenMode) {
  CHRFNT_FILE(DRAFTMILL_DATA_DIR "/FONT.ASC");
  TXTDAT.NUMTXT = 1;
  fld::set_text(TXTDAT.TXTSTR[0], "MODE");
  Eva text{};
  text_index(text) = 1;
  text_x(text) = 40;
  text_y(text) = 30;
  set_type(text, ENT_TEXT);
  char_size(text) = 0.5f;
  Eva dashed = gt::line(5, 5, 0, 100, 40, 0);
  line_style(dashed) = 2;
  const Eva ents[] = {gt::line(5, 40, 0, 100, 5, 0), dashed, gt::arc(60, 25, 0, 10, 0, 5),
                      gt::point(20, 20, 0), text};
  struct Mode {
    int16_t mode, w, h;
  };
  for (const Mode m :
       {Mode{6, 640, 200}, Mode{14, 640, 200}, Mode{16, 640, 350}, Mode{18, 640, 480}, Mode{20, 720, 348}}) {
    use_mode(m.mode, m.w, m.h);
    for (const Eva& e : ents) {
      DRAWENT(e, 1);
      EXPECT_GT(lit(), 0) << m.mode;
      if (m.mode == 20) {
        DRAWENT(e, 0);  // colour 0 clears on the monochrome screen
      } else {
        QSMODE(m.mode);
        DRAWENT(e, 128 + 7);
        EXPECT_GT(lit(), 0) << m.mode;
        DRAWENT(e, 128 + 7);
      }
      EXPECT_EQ(lit(), 0) << m.mode;
    }
  }
}

namespace {
// The text of one row of screen cells, columns first to first + count - 1.
std::string cells(int first, int row, int count) {
  std::string s;
  for (int c = first; c < first + count; ++c) {
    const uint8_t ch = scr::cell_char(c, row);
    s += ch == 0 ? ' ' : static_cast<char>(ch);
  }
  return s;
}

// Where a character stands among the text cells right of the menu column; false when it is
// nowhere or more than once.
bool find_cell(char ch, int& column, int& row) {
  int found = 0;
  for (int r = 0; r < scr::text_rows(); ++r)
    for (int c = 12; c < 80; ++c)
      if (scr::cell_char(c, r) == static_cast<uint8_t>(ch)) {
        column = c;
        row = r;
        ++found;
      }
  return found == 1;
}
}  // namespace

TEST_F(Display, RedrawShowsTheStatusBoxAndTheTripodLettersInEveryScreenMode) {
  struct Mode {
    int16_t mode, w, h, menu;
  };
  for (const Mode m : {Mode{6, 640, 200, 100}, Mode{14, 640, 200, 100}, Mode{16, 640, 350, 100},
                       Mode{18, 640, 480, 100}, Mode{20, 720, 348, 112}}) {
    use_mode(m.mode, m.w, m.h);
    CURMODE.IMENU = 1;
    CURMODE.IXMENADD = m.menu;
    CONFIG.IHORRES = static_cast<int16_t>(m.w - m.menu);
    CURSTAT.XORIG = -20;
    CURSTAT.YORIG = -12.5f;
    CURSTAT.SCALE = 1;
    CURSTAT.ICURLAY = 7;
    REDRAW(0);
    EXPECT_EQ(cells(0, 4, 12), "LAYER=     7") << m.mode;
    EXPECT_EQ(cells(0, 3, 12), "SCALE= 1.000") << m.mode;
    EXPECT_EQ(cells(0, 1, 12), "XC=  -20.000") << m.mode;
    EXPECT_EQ(cells(0, 0, 12), "YC=  -12.500") << m.mode;
    EXPECT_EQ(cells(0, 2, 12), std::string(12, ' ')) << m.mode;
    int c = 0, r = 0;
    EXPECT_FALSE(find_cell('Z', c, r)) << m.mode;  // no tripod in plan view

    CURSTAT.I3DSW = 1;
    MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, CURSTAT.MAT3D);
    CURSTAT.SCALE = 0.5f;
    REDRAW(0);
    EXPECT_EQ(cells(0, 3, 12), "SCALE=0.5000") << m.mode;
    EXPECT_EQ(cells(0, 2, 3), "XC=") << m.mode;
    EXPECT_EQ(cells(0, 1, 3), "YC=") << m.mode;
    EXPECT_EQ(cells(0, 0, 3), "ZC=") << m.mode;
    // Each arrow's letter in the upper right corner of the drawing area, where the tripod stands.
    const int top = scr::text_rows() - 1;
    for (const char axis : {'X', 'Y', 'Z'}) {
      ASSERT_TRUE(find_cell(axis, c, r)) << m.mode << ' ' << axis;
      EXPECT_GE(c, 55) << m.mode << ' ' << axis;
      EXPECT_GE(r, top / 2) << m.mode << ' ' << axis;
      EXPECT_EQ(scr::cell_attr(c, r), 9) << m.mode << ' ' << axis;
    }
  }
}

TEST_F(Display, StatusBoxOfTheLatheShowsDiameterAndZ) {
  CURMODE.ILATHXZ = 1;
  CURSTAT.XORIG = -30;
  CURSTAT.YORIG = 4;
  CURSTAT.SCALE = 120.5f;
  REDRAW(0);
  EXPECT_EQ(cells(0, 3, 12), "SCALE=120.50");
  EXPECT_EQ(cells(0, 1, 12), "XC=    8.000");
  EXPECT_EQ(cells(0, 0, 12), "ZC=  -30.000");
}
