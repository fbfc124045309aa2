// The DIMENSION menu's commands driven by input scripts on the headless screen: the attribute
// menu's ranges and cycles, the value-source switch, plain texts placed or cancelled and the full
// text table, and machineable texts in both font forms, one of them saved from a drawing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/entfields.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/store.h"
#include "drafting/dimmenu.h"
#include "drafting/textent.h"
#include "core/txtparm.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/headless.h"
#include "tests/support/workfolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::feed;

class Commands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_dims"); }
  void SetUp() override {
    dir_ = folder_.enter("dims_cmd_");
    fs::create_directories(dir_ / "FONTS");
    testsupport::start_up_view();
    QSMODE(CONFIG.ISCRN);
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    // Size 0.3 is shown as 3.000 millimetres: the stored size is a tenth of the typed one.
    TXTPARM.TXTSIZE = 0.3f;
    TXTPARM.NDECIM = 3;
    // IDIMENT 0 is the ACTUAL DIMENSION source, and '[' switches it to -1. FNTHGT is cleared
    // because TXTENTER leaves the height used in it.
    IDIMENT = 0;
    FNTHGT = 0.0f;
    script::queue().clear();
  }
  void TearDown() override {
    script::queue().clear();
    folder_.leave();
  }
  static Eva rec(int16_t n) {
    Eva e;
    GETENT(n, e);
    return e;
  }
  // Appends straight into the entity table, without any command, by raising NUMENT first and then
  // writing that record.
  static void add(const Eva& e) {
    ++ENTDAT.NUMENT;
    SETENT(ENTDAT.NUMENT, e);
  }
  static Eva point(float x, float y) {
    Eva e{};
    // Field 7 is the type code (1 for a point), fields 1 and 2 are x and y, and field 8 is the
    // layer.
    EV(e, 1) = x, EV(e, 2) = y, EV(e, 7) = 1, EV(e, 8) = 1, EV(e, 14) = 7;
    return e;
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};

// Inches take less than 20 (19.99 yes, 20 no). Millimetres take at least 0.01 and at most 1000,
// while 1001 is refused. Negative sizes and NaN are refused in either unit.
TEST(AttributeTexts, SizePromptDecimalsAndRanges) {
  EXPECT_EQ(dimmenu::size_prompt(0.3f, false), "CHARACTER SIZE =  3.000 millimeters");
  EXPECT_EQ(dimmenu::size_prompt(0.0125f, true), "CHARACTER SIZE =  0.125  inches");
  EXPECT_EQ(dimmenu::decimals_label(4), "3.DECIMALS:4");
  struct Case {
    float typed;
    bool inch, ok;
  } cases[] = {{0.005f, false, false},  {0.01f, false, true},  {1000.0f, false, true},
               {1001.0f, false, false}, {25.0f, true, false},  {19.99f, true, true},
               {20.0f, true, false},    {-3.0f, false, false}, {std::nanf(""), false, false}};
  // Typed values are divided by 10 because size_ok checks the stored unit, e.g. 19.99 becomes
  // 1.999.
  for (const auto& c : cases)
    EXPECT_EQ(dimmenu::size_ok(c.typed / 10.0f, c.inch), c.ok) << c.typed << " " << c.inch;
}

TEST_F(Commands, AttributeMenuSetsEachAttribute) {
  CONFIG.IMMINCH = 1;
  TXTPARM.NDECIM = 4;
  // 25 inches is asked again, 19.99 taken; angle 90; decimals 4 wraps to 0; scale 0 taken.
  feed(
      "type 1\ntype 25\nkey enter\ntype 19.99\nkey enter\n"
      "type 2\ntype 90\nkey enter\n"
      "type 3\n"
      "type 4\ntype 0\nkey enter\n"
      "key esc\n");
  int16_t st = 0;
  DIMATTR(st);
  EXPECT_EQ(st, 27);
  // 19.99 typed is stored as 1.999, after 25 was refused.
  EXPECT_NEAR(TXTPARM.TXTSIZE, 1.999f, 1e-5);
  // 90 degrees typed is stored as radians.
  EXPECT_NEAR(TXTPARM.TXTANG, 1.5707964f, 1e-5);
  // Item 3 cycles the decimals instead of asking, and from 4 it wraps to 0.
  EXPECT_EQ(TXTPARM.NDECIM, 0);
  EXPECT_EQ(TXTPARM.DIMSCL, 0.0f);
  // An empty queue shows every scripted line was read: no prompt was skipped and no extra prompt
  // was asked.
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(Commands, GivingUpAnOutOfRangeSizeKeepsTheLastGoodOne) {
  // 0.005 typed is under the millimetre range. The first Esc gives up the reprompt, and the second
  // leaves the menu.
  feed("type 1\ntype 0.005\nkey enter\nkey esc\nkey esc\n");
  int16_t st = 0;
  DIMATTR(st);
  EXPECT_FLOAT_EQ(TXTPARM.TXTSIZE, 0.3f);
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(Commands, ValueSourceSwitchAndUnlistedChoices) {
  // '[' flips the value source and its title. '0' names no item and only shows the menu again.
  feed("type [\ntype 0\nkey esc\n");
  int16_t st = 0;
  DIMENMENU(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(IDIMENT, -1);
  EXPECT_STREQ(dimmenu::title(), "ENTER DIMENSION    ([)");
  feed("type [\nkey esc\n");
  DIMENMENU(st);
  EXPECT_EQ(IDIMENT, 0);
  EXPECT_STREQ(dimmenu::title(), "ACTUAL DIMENSION   ([)");
  EXPECT_EQ(fld::get_text(HELPBLOK.CURSUB), "DIMEN");
}

TEST_F(Commands, PlainTextPlacedAndCancelled) {
  TXTPARM.TXTANG = 0.5f;
  feed(
      "type 6\ntype 1\ntype HELLO\nkey enter\ntype 5\nkey space\n"
      "type 1\ntype GONE\nkey enter\nkey esc\n"
      "key esc\n");
  int16_t st = 0;
  DIMENMENU(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  ASSERT_EQ(TXTDAT.NUMTXT, 2);
  const Eva placed = rec(1), cancelled = rec(2);
  // The placed text takes its size and angle from TXTPARM at the moment it is made.
  EXPECT_EQ(type_code(placed), 7.0f);
  EXPECT_EQ(text_index(placed), 1.0f);
  EXPECT_FLOAT_EQ(char_size(placed), 0.3f);
  EXPECT_FLOAT_EQ(text_angle(placed), 0.5f);
  EXPECT_EQ(fld::get_text(TXTDAT.TXTSTR[0]), "HELLO");
  // A cancelled text still uses a string and a record, with the type marked negative.
  EXPECT_EQ(type_code(cancelled), -7.0f);
  EXPECT_EQ(fld::get_text(TXTDAT.TXTSTR[1]), "GONE");
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(Commands, FullTextTableChangesNothing) {
  add(point(1, 1));
  TXTDAT.NUMTXT = MAXTXT;
  // With NUMTXT at MAXTXT, the second Enter answers the full-table message. The point already in
  // the table stays as it was.
  feed("type 6\ntype 1\ntype ONE MORE\nkey enter\nkey enter\nkey esc\n");
  int16_t st = 0;
  DIMENMENU(st);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(TXTDAT.NUMTXT, MAXTXT);
  EXPECT_EQ(type_code(rec(1)), 1.0f);
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(Commands, RefusedTextRecordGivesItsStringBack) {
  // One record already fills a table of one, so TXTADD is refused.
  CONFIG.MAXENT = 1;
  add(point(1, 1));
  Eva t{};
  EV(t, 7) = 37;
  feed("key enter\n");  // in case the full table is reported
  EXPECT_FALSE(TXTADD("X", t));
  script::queue().clear();
  // The refused add gives its string slot back: NUMTXT returns to 0.
  EXPECT_EQ(TXTDAT.NUMTXT, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
}

TEST_F(Commands, FontDrawnSavedAndWrittenBack) {
  // A font drawing: 'A' (layer 65) as two strokes one unit high, and a deleted stroke.
  Eva l{};
  // A line on layer 65 ('A') from (0,0) to (1,1). The second goes from (1,0) to (0.5,1), and the
  // third is deleted (type -2).
  EV(l, 7) = 2, EV(l, 8) = 65, EV(l, 9) = 1, EV(l, 14) = 7;
  EV(l, 4) = 1, EV(l, 5) = 1;
  add(l);
  EV(l, 1) = 1, EV(l, 2) = 0, EV(l, 4) = 0.5f, EV(l, 5) = 1;
  add(l);
  EV(l, 7) = -2, EV(l, 1) = 0, EV(l, 2) = 0.5f, EV(l, 4) = 1, EV(l, 5) = 0.5f;
  add(l);
  fld::set_text(CURSTAT.FONTFILE, "FONTS\\MYLETTER.FNT");
  int16_t st = 0;
  FNTSAVE("W ", st);
  EXPECT_EQ(st, 0);
  ASSERT_TRUE(fs::exists(dir_ / "FONTS" / "MYLETTER.FNT"));
  EXPECT_EQ(fs::file_size(dir_ / "FONTS" / "MYLETTER.FNT"), 2u + 3 * 36 + 2 + 66);

  ENTDAT.NUMENT = 0;
  add(point(100, 50));
  feed(
      "type AA\nkey enter\ntype 10\nkey enter\ntype 2\nkey enter\nkey enter\nkey enter\ntype 5\nkey space\n");
  TXTENTER(st);
  EXPECT_TRUE(script::queue().empty());
  ASSERT_EQ(ENTDAT.NUMENT, 5);
  // x is scaled by 20 and y by 10: (1,0)-(0.5,1) becomes (120,50)-(110,60). The second A starts 20
  // further on, one unit of width. No dashed move and no deleted stroke is written, so the point
  // is followed by four lines.
  const float want[4][4] = {{100, 50, 120, 60}, {120, 50, 110, 60}, {120, 50, 140, 60}, {140, 50, 130, 60}};
  for (int k = 0; k < 4; ++k) {
    const Eva e = rec(static_cast<int16_t>(k + 2));
    EXPECT_EQ(type_code(e), 2.0f);
    EXPECT_NEAR(line_x1(e), want[k][0], 1e-4) << k;
    EXPECT_NEAR(line_y1(e), want[k][1], 1e-4) << k;
    EXPECT_NEAR(line_x2(e), want[k][2], 1e-4) << k;
    EXPECT_NEAR(line_y2(e), want[k][3], 1e-4) << k;
  }
  // The height typed is left in FNTHGT.
  EXPECT_FLOAT_EQ(FNTHGT, 10.0f);
}

TEST_F(Commands, IndexedFontStartsWithADashedMove) {
  fs::copy_file(DRAFTMILL_DATA_DIR "/FONTS/ROMAN.FNT", dir_ / "FONTS" / "ROMAN.FNT");
  fld::set_text(CURSTAT.FONTFILE, "FONTS\\ROMAN.FNT");
  add(point(10, 20));
  // Slant 75 counts as none.
  feed("type L\nkey enter\nkey enter\nkey enter\nkey enter\ntype 75\nkey enter\ntype 5\nkey space\n");
  int16_t st = 0;
  TXTENTER(st);
  EXPECT_TRUE(script::queue().empty());
  ASSERT_GE(ENTDAT.NUMENT, 3);
  const Eva move = rec(2);
  // Record 2 is a dashed move from the picked point to the glyph's first stroke.
  EXPECT_EQ(line_style(move), 2.0f);
  EXPECT_FLOAT_EQ(line_x1(move), 10.0f);
  EXPECT_FLOAT_EQ(line_y1(move), 20.0f);
  // The default height in millimetres is 10; 'L' is drawn upright from the start point.
  float xmin = 1e9f, xmax = -1e9f, ymax = -1e9f;
  for (int16_t n = 3; n <= ENTDAT.NUMENT; ++n) {
    const Eva e = rec(n);
    // Only solid strokes count for the letter's extent, so the move is left out.
    if (line_style(e) != 1.0f) continue;
    xmin = std::min({xmin, line_x1(e), line_x2(e)});
    xmax = std::max({xmax, line_x1(e), line_x2(e)});
    ymax = std::max({ymax, line_y1(e), line_y2(e)});
  }
  // The default height of 10 puts the top of 'L' near 20 + 10 = 30.
  EXPECT_NEAR(ymax, 30.0f, 0.5f);
  EXPECT_GE(xmin, 10.0f);
  EXPECT_LT(xmax, 20.0f);
}

// Every supplied font: each character of a sample text gives a dashed move from where the pen
// stands and strokes, none outside the character's cell (half a height left of its start to two
// heights right, 0.6 below the baseline to 1.5 above).
TEST_F(Commands, EverySuppliedFontWritesEachCharacterInsideItsCell) {
  for (const char* font : {"ENGLISH", "ROMAN", "GOTHIC", "HELV", "SCRIPT", "SPEC"}) {
    const std::string file = std::string(font) + ".FNT";
    fs::copy_file(std::string(DRAFTMILL_DATA_DIR "/FONTS/") + file, dir_ / "FONTS" / file,
                  fs::copy_options::overwrite_existing);
    fld::set_text(CURSTAT.FONTFILE, "FONTS\\" + file);
    for (const char ch : std::string("Hg5&")) {
      ENTDAT.NUMENT = 0;
      add(point(100, 50));
      feed(std::string("type ") + ch +
           "\nkey enter\ntype 10\nkey enter\nkey enter\nkey enter\nkey enter\n"
           "type 5\nkey space\n");
      int16_t st = 0;
      TXTENTER(st);
      EXPECT_TRUE(script::queue().empty()) << font << ' ' << ch;
      // Clears any unread line so it cannot feed the next character.
      script::queue().clear();
      ASSERT_GE(ENTDAT.NUMENT, 3) << font << ' ' << ch;
      const Eva move = rec(2);
      EXPECT_EQ(line_style(move), 2.0f) << font << ' ' << ch;
      EXPECT_FLOAT_EQ(line_x1(move), 100.0f) << font << ' ' << ch;
      EXPECT_FLOAT_EQ(line_y1(move), 50.0f) << font << ' ' << ch;
      int strokes = 0;
      for (int16_t n = 2; n <= ENTDAT.NUMENT; ++n) {
        const Eva e = rec(n);
        EXPECT_EQ(type_code(e), 2.0f) << font << ' ' << ch;
        strokes += line_style(e) == 1.0f;
        for (const bool at_end : {true, false}) {
          if (n == 2 && !at_end) continue;  // the start point of the first move
          const float x = at_end ? line_x2(e) : line_x1(e), y = at_end ? line_y2(e) : line_y1(e);
          // At height 10 from (100,50) the cell is x 100 - 5 to 100 + 20 and y 50 - 6 to 50 + 15.
          EXPECT_TRUE(x >= 95.0f && x <= 120.0f && y >= 44.0f && y <= 65.0f)
              << font << ' ' << ch << ' ' << n << ": " << x << ", " << y;
        }
      }
      EXPECT_GT(strokes, 0) << font << ' ' << ch;
    }
  }
}

TEST_F(Commands, MissingFontIsReportedOnceAndWritesNothing) {
  fld::set_text(CURSTAT.FONTFILE, "FONTS\\NOSUCH.FNT");
  add(point(0, 0));
  const std::string dump = (dir_ / "message.txt").string();
  // The cells line writes the screen to message.txt while the not-found message is shown, and the
  // Enter after it answers the message.
  feed(
      "type AB\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\ntype 5\nkey space\n"
      "cells " +
      dump + "\nkey enter\n");
  const int beeps = testsupport::beeps_logged();
  int16_t st = 0;
  TXTENTER(st);
  EXPECT_TRUE(script::queue().empty());
  // Only the point remains. Nothing is written for either character, and only one beep is heard
  // for the whole text.
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(testsupport::beeps_logged(), beeps + 1);
  std::ifstream f(dump);
  std::string top;
  std::getline(f, top);
  EXPECT_NE(top.find("FILE :\"   FONTS\\NOSUCH.FNT"), std::string::npos) << top;
  EXPECT_NE(top.find("\" NOT FOUND !"), std::string::npos) << top;
}

TEST_F(Commands, FontDrawingGivesOnlyItsLines) {
  // 'A' on layer 65: one line, and an arc, a deleted line and a blanked line that are no strokes.
  Eva l{};
  EV(l, 7) = 2, EV(l, 8) = 65, EV(l, 9) = 1, EV(l, 14) = 7;
  EV(l, 4) = 1, EV(l, 5) = 1;
  add(l);
  Eva arc = l;
  EV(arc, 7) = 3, EV(arc, 1) = 0.5f, EV(arc, 2) = 0.5f, EV(arc, 4) = 0.4f, EV(arc, 5) = 0, EV(arc, 6) = 3;
  add(arc);
  for (const float type : {-2.0f, 12.0f, 2.4f}) {
    Eva other = l;
    // A deleted line, a type 12 record and a type 2.4 record, each from (0,1) to (3,0).
    EV(other, 7) = type, EV(other, 1) = 0, EV(other, 2) = 1, EV(other, 4) = 3, EV(other, 5) = 0;
    add(other);
  }
  // The blank's glyph (layer 32) is drawn between words but never after the last one.
  Eva blank = l;
  // The blank's glyph is one line from (0,0) to (0.5,0).
  EV(blank, 8) = 32, EV(blank, 1) = 0, EV(blank, 2) = 0, EV(blank, 4) = 0.5f, EV(blank, 5) = 0;
  add(blank);
  fld::set_text(CURSTAT.FONTFILE, "FONTS\\STROKES.FNT");
  int16_t st = 0;
  FNTSAVE("W ", st);
  ASSERT_EQ(st, 0);

  ENTDAT.NUMENT = 0;
  add(point(0, 0));
  feed("type A A   \nkey enter\ntype 10\nkey enter\nkey enter\nkey enter\nkey enter\ntype 5\nkey space\n");
  TXTENTER(st);
  EXPECT_TRUE(script::queue().empty());
  // A, blank, A: two lines of 'A' (one counting the type 2.4 that rounds to a line) each, one of
  // the blank; the trailing blanks give nothing.
  ASSERT_EQ(ENTDAT.NUMENT, 1 + 2 + 1 + 2);
  for (int16_t n = 2; n <= ENTDAT.NUMENT; ++n) EXPECT_EQ(type_code(rec(n)), 2.0f) << n;
  // The advance counts the lines only: 'A' is 3 wide by its type-2.4 line, the blank 0.5.
  EXPECT_NEAR(line_x1(rec(4)), 30.0f, 1e-4);
  EXPECT_NEAR(line_x1(rec(5)), 35.0f, 1e-4);
}

TEST_F(Commands, CreateFontSavesOnlyUnderANameOfItsOwn) {
  struct Case {
    const char* answer;    // script lines after "4.CREATE FNT"
    const char* fontfile;  // the current font afterwards
    bool saved;
    int beeps;
  } cases[] = {
      {"key enter\n", "FONTS\\ROMAN.FNT", false, 0},                        // nothing typed
      {"key space\nkey space\nkey enter\n", "FONTS\\ROMAN.FNT", false, 0},  // blanks only
      {"type FONTS\\ROMAN.FNT\nkey enter\n", "FONTS\\ROMAN.FNT", false, 1},
      {"type C:\\CAM\\FONTS\\helv.fnt\nkey enter\n", "FONTS\\ROMAN.FNT", false, 1},
      {"type SPEC.FNT\nkey enter\n", "FONTS\\ROMAN.FNT", false, 1},
      {"key space\ntype FONTS\\MINE.FNT\nkey enter\n", "FONTS\\MINE.FNT", true, 0},
  };
  const auto roman = dir_ / "FONTS" / "ROMAN.FNT";
  add(point(1, 1));
  for (const auto& c : cases) {
    // Each case starts from an unchanged ROMAN.FNT, no MINE.FNT and ROMAN as the current font.
    fs::copy_file(DRAFTMILL_DATA_DIR "/FONTS/ROMAN.FNT", roman, fs::copy_options::overwrite_existing);
    fs::remove(dir_ / "FONTS" / "MINE.FNT");
    fld::set_text(CURSTAT.FONTFILE, "FONTS\\ROMAN.FNT");
    // Item 6 then item 4 reaches CREATE FNT, and the final Esc leaves the menu.
    feed(std::string("type 6\ntype 4\n") + c.answer + "key esc\n");
    const int beeps = testsupport::beeps_logged();
    int16_t st = 0;
    DIMENMENU(st);
    EXPECT_TRUE(script::queue().empty()) << c.answer;
    script::queue().clear();
    EXPECT_EQ(fld::get_text(CURSTAT.FONTFILE), c.fontfile) << c.answer;
    // ROMAN.FNT keeps the size of the supplied copy, so no case wrote over it.
    EXPECT_EQ(fs::file_size(roman), fs::file_size(DRAFTMILL_DATA_DIR "/FONTS/ROMAN.FNT")) << c.answer;
    EXPECT_EQ(fs::exists(dir_ / "FONTS" / "MINE.FNT"), c.saved) << c.answer;
    EXPECT_EQ(testsupport::beeps_logged(), beeps + c.beeps) << c.answer;
  }
  // Nor does a save reach a supplied font that is current.
  int16_t st = 0;
  fld::set_text(CURSTAT.FONTFILE, "FONTS\\ROMAN.FNT");
  // Calls FNTSAVE directly with the supplied ROMAN font current, bypassing the menu's name check.
  FNTSAVE("W ", st);
  EXPECT_EQ(fs::file_size(roman), fs::file_size(DRAFTMILL_DATA_DIR "/FONTS/ROMAN.FNT"));
}

}  // namespace
