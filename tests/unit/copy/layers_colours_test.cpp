// The LAYER and COLOR + LINESTYLE menus driven by scripts: the current layer, moving entities to
// a layer, blanking by a picked layer or a typed one, unblanking one layer, the palette answers,
// recolouring picks and restyling lines only.
#include "core/entfields.h"
#include "core/pointin.h"
#include "platform/fields.h"
#include "drafting/colstyle.h"
#include "drafting/layers.h"
#include "edit_fixture.h"

using copytest::EditTest;
using copytest::line;
using copytest::point;

namespace {
class Layers : public EditTest {
 protected:
  // The drawing point under the cursor where the tests start.
  static void cursor_point(float& x, float& y) {
    feed("key space\n");
    auto pr = cmdprompt("WHERE");
    float z = 0.0f;
    int16_t st = 0;
    GETPNT('S', pr, x, y, z, st);
    ASSERT_EQ(st, 0);
  }
  static std::array<char, 40> cmdprompt(const char* t) {
    std::array<char, 40> p{};
    fld::set_text(p, t);
    return p;
  }
  static Eva on_layer(Eva e, float layer) {
    layer_no(e) = layer;
    return e;
  }
};
using Colours = Layers;
}  // namespace

TEST_F(Layers, NewLayerIsTheTypedValueTruncated) {
  feed("type 1\ntype 3.7\nkey enter\nkey esc\n");
  int16_t st = 0;
  LAYERMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(CURSTAT.ICURLAY, 3);
}

TEST_F(Layers, ModifyStoresTheTypedValueAsItIs) {
  add(point(0, 0));
  add(point(50, 50));
  // Single picks until Esc, the new layer, then Esc at the selection-mode question.
  feed("type 3\ntype 1\nkey space\nkey space\nkey esc\ntype 2.5\nkey enter\nkey esc\n");
  int16_t st = 0;
  LAYERMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(layer_no(rec(1)), 2.5f);
  EXPECT_EQ(layer_no(rec(2)), 2.5f);
}

TEST_F(Layers, AJumpOrALetterInTheNewLayerFieldChangesNothing) {
  for (const char* key : {"type M", "type A", "ext f2"}) {
    ENTDAT.NUMENT = 0;
    add(on_layer(point(0, 0), 4.0f));
    add(on_layer(point(50, 50), 4.0f));
    feed(std::string("type 3\ntype 1\nkey space\nkey space\nkey esc\n") + key + "\n");
    int16_t st = 0;
    LAYERMEN(st);
    EXPECT_GT(st, 13) << key;
    EXPECT_EQ(layer_no(rec(1)), 4.0f) << key;
    EXPECT_EQ(layer_no(rec(2)), 4.0f) << key;
    script::queue().clear();
  }
}

// Layer numbers no 16-bit layer can hold beep and are asked again, wherever they are typed.
TEST_F(Layers, LayersOutOfRangeAreAskedAgain) {
  add(on_layer(point(0, 0), 4.0f));
  add(on_layer(point(10, 0), 32767.0f));
  // NEW: 40000, then 7.
  feed(
      "type 1\ntype 40000\nkey enter\ntype 7\nkey enter\n"
      // BLANK by typed layer: -40000, then 4 (the entity on 32767 stays).
      "type 4\ntype 2\ntype -40000\nkey enter\ntype 4\nkey enter\n"
      // MOD ENTITY of the one still shown: 99999, then 3.
      "type 3\ntype 1\nkey space\nkey esc\ntype 99999\nkey enter\ntype 3\nkey enter\nkey esc\n");
  int16_t st = 0;
  const int before = beeps();
  LAYERMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps() - before, 3);
  EXPECT_EQ(CURSTAT.ICURLAY, 7);
  EXPECT_EQ(type_code(rec(1)), ENT_POINT + ENT_HIDDEN);
  EXPECT_EQ(type_code(rec(2)), ENT_POINT);
  EXPECT_EQ(layer_no(rec(2)), 3.0f);
}

TEST_F(Layers, PickAndMatchBlanksTheRoundedLayer) {
  float x = 0, y = 0;
  cursor_point(x, y);
  add(on_layer(point(x, y), 2.6f));
  add(on_layer(line(x + 40, y, x + 60, y), 3.0f));
  add(on_layer(line(x - 40, y, x - 60, y), 2.0f));
  feed("type 4\ntype 1\nkey space\nkey esc\n");
  int16_t st = 0;
  LAYERMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(type_code(rec(1)), ENT_POINT);  // its own layer truncates to 2
  EXPECT_EQ(type_code(rec(2)), ENT_LINE + ENT_HIDDEN);
  EXPECT_EQ(type_code(rec(3)), ENT_LINE);
}

TEST_F(Layers, BlankAndUnblankByTypedLayer) {
  add(on_layer(point(0, 0), 4.0f));
  add(on_layer(point(10, 0), 5.0f));
  add(on_layer(point(20, 0), 6.0f));
  // Blank layer 9 (empty: nothing changes), then layers 4 and 5, then unblank layer 4.
  feed(
      "type 4\ntype 2\ntype 9\nkey enter\n"
      "type 4\ntype 2\ntype 4\nkey enter\n"
      "type 4\ntype 2\ntype 5\nkey enter\n"
      "type 5\ntype 4\nkey enter\nkey esc\n");
  int16_t st = 0;
  LAYERMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(type_code(rec(1)), ENT_POINT);
  EXPECT_EQ(type_code(rec(2)), ENT_POINT + ENT_HIDDEN);
  EXPECT_EQ(type_code(rec(3)), ENT_POINT);
}

TEST_F(Colours, PaletteAnswers) {
  struct Case {
    int16_t row, st;
    bool chosen;
    int16_t colour, st_after;
  } cases[] = {
      {1, 0, true, 15, 0},     {8, 0, true, 8, 0},     {16, 0, true, 0, 0},  // rows
      {'3', '3', true, 13, 0},                                               // a digit names a row
      {'0', '0', false, 0, 0},                                               // no row 0
      {8, 0, true, 8, 0},                                                    // Backspace
      {13, 13, false, 0, 13},  {27, 27, false, 0, 27}, {'A', 'A', false, 0, 'A'},
  };
  for (const Case& c : cases) {
    int16_t st = c.st, colour = -1;
    EXPECT_EQ(colstyle::palette_colour(c.row, st, colour), c.chosen) << c.row;
    EXPECT_EQ(st, c.st_after) << c.row;
    if (c.chosen) { EXPECT_EQ(colour, c.colour) << c.row; }
  }
}

TEST_F(Colours, DigitZeroOnThePaletteBeepsAndWaitsForARow) {
  CURMODE.ICURCLR = 7;
  const int before = testsupport::beeps_logged();
  feed("type 1\ntype 0\nkey esc\n");
  int16_t st = 0;
  COLORMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(CURMODE.ICURCLR, 7);
  EXPECT_EQ(testsupport::beeps_logged(), before + 1);
  feed("type 1\ntype 0\ntype 3\nkey esc\n");
  COLORMEN(st);
  EXPECT_EQ(CURMODE.ICURCLR, 13);
}

TEST_F(Colours, ColourEightIsStoredAsZeroForTheActiveColour) {
  feed("type 1\ntype 8\ntype 3\ntype 8\ntype 4\ntype 2\nkey esc\n");
  int16_t st = 0;
  COLORMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(CURMODE.ICURCLR, 0);
  EXPECT_EQ(CURMODE.IHICOLR, 8);
  EXPECT_EQ(CURMODE.IBCKCLR, 14);
}

TEST_F(Colours, EscAtThePaletteChangesNothing) {
  feed("type 1\nkey esc\n");
  int16_t st = 0;
  COLORMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(CURMODE.ICURCLR, 7);
}

TEST_F(Colours, ThreeSinglePicksAndEscRecolourAllThree) {
  add(point(0, 0));
  add(point(20, 0));
  add(point(40, 0));
  add(point(60, 0));
  feed("type 5\ntype 1\nkey space\nkey space\nkey space\nkey esc\ntype 3\nkey esc\n");
  int16_t st = 0;
  COLORMEN(st);
  EXPECT_EQ(st, 27);
  int recoloured = 0;
  for (int16_t i = 1; i <= 4; ++i) recoloured += colour_no(rec(i)) == 13.0f;
  EXPECT_EQ(recoloured, 3);
}

TEST_F(Colours, ModifyStyleTakesOnlyLinesAndArcs) {
  add(point(0, 0));
  add(line(100, 100, 120, 100));
  // The second pick finds nothing more: the picks end and the style is asked.
  feed("type 8\ntype 1\nkey space\nkey space\ntype 2\nkey esc\n");
  int16_t st = 0;
  COLORMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(line_style(rec(1)), 1.0f);
  EXPECT_EQ(line_style(rec(2)), 2.0f);
  EXPECT_EQ(type_code(rec(2)), ENT_LINE);
}
