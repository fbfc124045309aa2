// What a prompt bar, a message, a typed line, the file status line or the help box covers comes
// back, pixel for pixel and cell for cell, when it goes: the drawing, the axes, the menu frame
// and the NC window lines as they were.
#include <cstring>
#include <string>

#include "core/dgnfile.h"
#include "core/help.h"
#include "core/prompt.h"
#include <fstream>

#include "screen_fixture.h"
#include "tests/support/picture.h"
#include "tests/support/workfolder.h"

namespace {

using testsupport::Picture;
using testsupport::picture;
using testsupport::where;

class Covered : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    CURMODE.ICRSON = 0;  // no coordinate read-out: the cursor would write it into the menu column
    CURMODE.IXYAXIS = 1;
  }
  // A drawing that crosses every row the overlays use: the prompt line, the row of the typed
  // line, the status line's row 13 and the bottom row (where the X axis of the start-up view
  // lies, 8 pixels up), and the help box.
  void drawing() {
    add(test_line(-5, -8, 150, 380));
    add(test_line(20, 2, 500, -3));
    add(test_line(480, 300, 520, 420));  // through the right end of the prompt line
    add(test_line(300, 180, 330, 181));
    REDRAW(0);
  }
};

TEST_F(Covered, PromptBarsOfTheCursor) {
  struct Case {
    int16_t milling;
    const char* prompt;
    const char* keys;
  } cases[] = {
      {0, "INDICATE A POINT", "key space"},
      {0, "INDICATE A POINT", "ext right\next up\nkey esc"},
      {0, "KEEP MENU", "key space"},
      {1, "MACHINE TO: PICK LAST ENTITY (OR HIT ])", "key 93"},  // 5.AUTO's last-entity prompt
      {1, "INDICATE LINE OR ARC", "ext left\nkey enter"},
  };
  for (const Case& c : cases) {
    SetUp();
    drawing();
    CURMODE.IML25 = c.milling;
    if (c.milling == 1) QQSTR(13, 0, "N10 G01 X1.", 11, 7);  // an NC window line
    // The cursor clears the menu area first, as the Part asks; everything else stays.
    if (std::strcmp(c.prompt, "KEEP MENU") != 0) CLRMEN();
    const Picture before = picture();
    auto p = prompt(c.prompt);
    feed(c.keys);
    float x = 0, y = 0;
    int16_t ir = 0;
    GETCURS(p, x, y, ir);
    const Picture after = picture();
    EXPECT_TRUE(after == before) << c.prompt << ": " << where(before, after);
  }
}

// The point key deletes the last entity while the bar stands over it: the part under the bar
// goes too, and nothing of it comes back when the bar goes.
TEST_F(Covered, EntityDeletedUnderThePromptBarStaysDeleted) {
  drawing();
  CLRMEN();
  const int16_t last = add(test_line(130, -9, 400, -9));  // along the bottom row
  (void)last;
  REDRAW(0);
  CLRMEN();
  auto p = prompt("INDICATE A POINT");
  feed("key 46\nkey space");
  float x = 0, y = 0;
  int16_t ir = 0;
  GETCURS(p, x, y, ir);
  const Picture after = picture();
  REDRAW(0);
  CLRMEN();
  const Picture truth = picture();
  EXPECT_EQ(ENTDAT.NUMENT, 4);
  EXPECT_TRUE(after == truth) << where(truth, after);
}

TEST_F(Covered, MessagesAndTypedLines) {
  for (int16_t milling : {0, 1}) {
    SetUp();
    drawing();
    CURMODE.IML25 = milling;
    QQSTR(0, 24, "MILLING MAIN MENU", 17, 7);
    if (milling == 0) CLRMEN();  // the message clears the menu area outside the milling menus
    const Picture before = picture();
    feed("key enter");
    int16_t ir = 0;
    ERRMSG("ERROR ENCOUNTERED READING/WRITING THIS FILE", ir);
    const Picture after = picture();
    EXPECT_TRUE(after == before) << "milling " << milling << ": " << where(before, after);
  }
  // The typed line: the row under the prompt line comes back; the prompt itself stays.
  for (const char* keys : {"type PLATE\nkey enter", "type AB\nkey bs\npress 2\nrelease 2", "key enter"}) {
    SetUp();
    drawing();
    CLRMEN();
    const Picture before = picture();
    feed(keys);
    std::string prompt = "ENTER NAME", text;
    int16_t n = 0, ir = 0;
    GETSTRG(prompt, text, n, ir);
    Picture after = picture();
    // Everything below the prompt line is as it was.
    const std::size_t line = static_cast<std::size_t>(scr::width()) * (scr::height() / scr::text_rows());
    EXPECT_TRUE(std::equal(before.pixels.begin() + line, before.pixels.end(), after.pixels.begin() + line))
        << keys;
    EXPECT_EQ(before.cells.substr(0, 24 * 160), after.cells.substr(0, 24 * 160)) << keys;
  }
}

// The file status line on row 13 runs across the menu column, its frame and the drawing.
class CoveredFiles : public Covered {
 protected:
  void SetUp() override {
    Covered::SetUp();
    folder_.enter("dm_cover_");
  }
  void TearDown() override {
    folder_.leave();
    Covered::TearDown();
  }
  testsupport::WorkFolder folder_;
};

TEST_F(CoveredFiles, SaveLoadAndMergeLeaveTheTruePicture) {
  const std::string plate = fld::pad("PLATE", 60), other = fld::pad("OTHER", 60);
  int16_t st = 0;
  // A saved drawing whose lines cross row 13.
  drawing();
  const Picture before = picture();
  DGNFILE("S ", "DRAW", plate, st);
  ASSERT_EQ(st, 0);
  Picture after = picture();
  EXPECT_TRUE(after == before) << "save: " << where(before, after);

  // Loaded into an empty table: the picture of the redraw, without a blank row 13.
  ENTDAT.NUMENT = 0;
  DGNFILE("M ", "DRAW", plate, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  after = picture();
  REDRAW(0);
  Picture truth = picture();
  EXPECT_TRUE(after == truth) << "load: " << where(truth, after);

  // A second drawing merged: its line across row 13 is drawn whole, and the first stays.
  ENTDAT.NUMENT = 0;
  add(test_line(250, 100, 260, 250));
  DGNFILE("S ", "DRAW", other, st);
  ENTDAT.NUMENT = 0;
  DGNFILE("M ", "DRAW", plate, st);
  DGNFILE("M ", "DRAW", other, st);
  ASSERT_EQ(ENTDAT.NUMENT, 5);
  after = picture();
  REDRAW(0);
  truth = picture();
  EXPECT_TRUE(after == truth) << "merge: " << where(truth, after);
}

// The help box over the drawing and the NC window: taken off, what it covered is back as it
// was (a redraw would have emptied the NC window); the point key under the box deletes the
// entity for good.
TEST_F(CoveredFiles, HelpBoxTakenOff) {
  std::filesystem::create_directories("DHELP");
  {
    std::ofstream f("DHELP/LINE.HLP");
    f << "1.SKETCH  TWO POINTS\r\n2.COORDINATE\r\n";
  }
  fld::set_text(HELPBLOK.CURSUB, 8, "LINE");
  auto run = [&](const char* keys) {
    ENTDAT.NUMENT = 0;
    drawing();
    for (int16_t r = 0; r < 3; ++r) QQSTR(13, r, "N" + std::to_string(10 * (r + 1)) + " G01 X1. Y2.", 14, 7);
    MENUBAR = 1;
    feed(keys);
    fld::set_text(MENUBLK.MENTITL, 40, "LINE MENU");
    fld::set_text(MENUBLK.MENITEM[0], 12, "1.SKETCH");
    int16_t st = -1;
    MENUCALL(MK_CHOOSE, 1, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
    EXPECT_EQ(st, 1) << keys;
    EXPECT_EQ(HELPBLOK.IHELPON, 0) << keys;
    return picture();
  };
  const Picture plain = run("type 1");
  Picture helped = run("type h\ntype h\ntype 1");
  EXPECT_TRUE(helped == plain) << "toggled: " << where(plain, helped);
  helped = run("type h\ntype 1");  // taken off when the menu ends
  EXPECT_TRUE(helped == plain) << "menu end: " << where(plain, helped);

  const Picture deleted = run("key 46\ntype 1");
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  helped = run("type h\nkey 46\ntype h\ntype 1");
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  EXPECT_TRUE(helped == deleted) << "point key: " << where(deleted, helped);
}

}  // namespace
