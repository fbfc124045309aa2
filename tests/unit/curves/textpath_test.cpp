// Text path: strokes of the screen font as solid lines, pen moves between strokes as dashed ones,
// centring and rotation, the open box for missing glyphs, bad string indices, and the command that
// replaces the text by its path (keeping it when the table cannot take the whole path).
#include "drafting/textpath.h"

#include <cmath>

#include "core/entfields.h"
#include "core/font.h"
#include "platform/fields.h"
#include "tests/unit/curves/curves_fixture.h"

namespace {

class TextPath : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    CHRFNT_FILE("NO-SUCH-FONT.ASC");  // only the open box of code 0
    int16_t next = 6;
    // 'A': one pen-down run of two segments; 'I': a vertical stroke in the middle; '-': a bar
    // across the whole width; 'K': two strokes with a pen-up move (negative x) between them.
    glyph('A', {{0, 0}, {500, 1000}, {1000, 0}}, next);
    glyph('I', {{500, 0}, {500, 1000}}, next);
    glyph('-', {{0, 500}, {1000, 500}}, next);
    glyph('K', {{0, 0}, {0, 1000}, {-1000, 1000}, {0, 500}}, next);
  }
  static void glyph(char c, std::initializer_list<std::array<int16_t, 2>> pts, int16_t& next) {
    CHRFONT.NUMCOR[static_cast<unsigned char>(c)] = {static_cast<int16_t>(pts.size()), next, 1000};
    for (const auto& p : pts) CHRFONT.COORD[static_cast<std::size_t>(next++ - 1)] = p;
  }
  static Eva text(const char* s, float x, float y, float size, float ang = 0.0f) {
    ++TXTDAT.NUMTXT;
    fld::set_text(TXTDAT.TXTSTR[static_cast<std::size_t>(TXTDAT.NUMTXT - 1)], s);
    Eva e{};
    text_index(e) = TXTDAT.NUMTXT, text_x(e) = x, text_y(e) = y, type_code(e) = ENT_TEXT;
    char_size(e) = size, text_angle(e) = ang;
    return e;
  }
  static void expect_seg(const textpath::Seg& s, float x1, float y1, float x2, float y2, int16_t style,
                         const char* what) {
    EXPECT_NEAR(s.x1, x1, 1e-4) << what;
    EXPECT_NEAR(s.y1, y1, 1e-4) << what;
    EXPECT_NEAR(s.x2, x2, 1e-4) << what;
    EXPECT_NEAR(s.y2, y2, 1e-4) << what;
    EXPECT_EQ(s.style, style) << what;
  }
};

TEST_F(TextPath, OneRunGivesSolidLinesOnly) {
  // Size 1: character height 10, width 10; "A" centred on (50,20) starts at (45,20).
  const auto segs = textpath::segments(text("A", 50, 20, 1));
  ASSERT_EQ(segs.size(), 2u);
  expect_seg(segs[0], 45, 20, 50, 30, 1, "up");
  expect_seg(segs[1], 50, 30, 55, 20, 1, "down");
}

TEST_F(TextPath, UnconnectedStrokesAreJoinedByDashedMoves) {
  const auto segs = textpath::segments(text("AI", 50, 20, 1));
  ASSERT_EQ(segs.size(), 4u);
  expect_seg(segs[2], 50, 20, 55, 20, 2, "move to the I");
  expect_seg(segs[3], 55, 20, 55, 30, 1, "the I");
  // A pen-up point inside a glyph moves the pen too.
  const auto k = textpath::segments(text("K", 0, 0, 1));
  ASSERT_EQ(k.size(), 3u);
  expect_seg(k[0], -5, 0, -5, 10, 1, "first stroke");
  expect_seg(k[1], -5, 10, 5, 10, 2, "pen-up move");
  expect_seg(k[2], 5, 10, -5, 5, 1, "second stroke");
}

TEST_F(TextPath, CentredOnThePositionAndTurnedByTheAngle) {
  // "--" of length 20 at angle 0 runs from x_c - 10 to x_c + 10; the bars touch, so no move.
  const auto flat = textpath::segments(text("--", 30, 40, 1));
  ASSERT_EQ(flat.size(), 2u);
  expect_seg(flat[0], 20, 45, 30, 45, 1, "first bar");
  expect_seg(flat[1], 30, 45, 40, 45, 1, "second bar");
  const auto up = textpath::segments(text("--", 30, 40, 2, 1.5707964f));
  ASSERT_EQ(up.size(), 2u);
  expect_seg(up[0], 20, 20, 20, 40, 1, "turned first bar");
  expect_seg(up[1], 20, 40, 20, 60, 1, "turned second bar");
}

TEST_F(TextPath, MissingGlyphIsTheOpenBoxAndBadIndicesGiveNothing) {
  const auto box = textpath::segments(text("#", 0, 0, 1));
  ASSERT_EQ(box.size(), 3u);
  expect_seg(box[0], -5, 0, 5, 0, 1, "bottom");
  expect_seg(box[1], 5, 0, 5, 10, 1, "right");
  expect_seg(box[2], 5, 10, -5, 10, 1, "top");
  for (float idx : {0.0f, -3.0f, 201.0f, 1.0e9f}) {
    Eva t = text("A", 0, 0, 1);
    text_index(t) = idx;
    EXPECT_TRUE(textpath::segments(t).empty()) << idx;
  }
}

TEST_F(TextPath, CommandReplacesTheTextByItsPath) {
  add(line(0, -50, 10, -50));
  const int16_t t = add(text("AI", 50, 20, 1));
  CURSTAT.ICURLAY = 7;
  feed("type 5\nkey space\n");
  int16_t st = 5;
  TXTPTHC(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(type_code(get(t)), -7.0f);
  const auto made = from(3);
  ASSERT_EQ(made.size(), 4u);
  const float styles[4] = {1, 1, 2, 1};
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(type_code(made[i]), 2.0f);
    EXPECT_EQ(line_style(made[i]), styles[i]) << i;
    EXPECT_EQ(layer_no(made[i]), 7.0f);
    EXPECT_EQ(line_z1(made[i]), 0.0f);
  }
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  EXPECT_EQ(TXTDAT.NUMTXT, 1);  // the string stays until the table is packed
}

TEST_F(TextPath, CancelledPickAndTextsThatGiveNoPathKeepEverything) {
  const int16_t t = add(text("A", 50, 20, 1));
  feed("key esc\n");
  int16_t st = 0;
  TXTPTHC(st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(type_code(get(t)), 7.0f);
  // A text whose index names no string, and a blank text: nothing made, the text stays.
  Eva bad = get(t);
  text_index(bad) = 0.0f;
  SETENT(t, bad);
  const int16_t blank = add(text("   ", 0, 0, 1));
  for (int16_t n : {t, blank}) {
    (void)n;
    feed("type 5\nkey space\n");
    TXTPTHC(st);
    EXPECT_EQ(st, 0);
  }
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(type_code(get(t)), 7.0f);
  EXPECT_EQ(type_code(get(blank)), 7.0f);
}

TEST_F(TextPath, TextStaysWhenTheTableCannotTakeItsWholePath) {
  const int16_t t = add(text("AI", 50, 20, 1));
  CONFIG.MAXENT = 3;                       // room for two of the four lines
  feed("type 5\nkey space\nkey enter\n");  // the full-table message is answered
  int16_t st = 0;
  TXTPTHC(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(type_code(get(t)), 7.0f);
}

}  // namespace
