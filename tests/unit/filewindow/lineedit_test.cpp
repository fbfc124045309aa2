// The mask-line editor and the text-cell routines, with keys fed through the input script and
// the page read back cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lineedit.h"
#include "fw_support.h"
#include "platform/screen.h"

using fwtest::cells;
using fwtest::feed;

namespace {
struct EditCase {
  const char* what;
  std::string start;                // text on entry (its length is the field width)
  std::vector<std::string> script;  // the keys, ending in enter or esc
  std::string want;                 // text afterwards, blank-padded to the width
  int16_t retcode;
};

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    QSMODE(scr::MODE_TEXT);
    QCLEAR(0, 7);
    EIDX = 1;
  }
  // Runs the editor on a field at (20, 24) with the masks given.
  std::string edit(std::string text, const std::vector<std::string>& script,
                   const std::vector<std::string>& masks, int16_t& ret) {
    feed(script);
    EDITLINE(text, 20, 24, 112, masks, static_cast<int16_t>(masks.size()), ret);
    return text;
  }
};

TEST_F(Editor, KeysChangeTheTextAsTheyShould) {
  const std::string full60_mask = "C:\\" + std::string(51, 'B') + "\\*.DGN";  // 60 characters
  const EditCase cases[] = {
      {"enter keeps the line with the mask put in",
       pad("C:\\A\\X.TXT", 20),
       {"key enter"},
       pad("C:\\A\\*.DGN", 20),
       0},
      {"insert in the middle shifts the rest right",
       pad("C:\\A\\*.DGN", 20),
       {"ext home", "ext right", "ext right", "ext right", "type QQ", "key enter"},
       pad("C:\\QQA\\*.DGN", 20),
       0},
      {"a full line ignores typed characters", full60_mask, {"type XYZ", "key enter"}, full60_mask, 0},
      {"backspace at the first position does nothing",
       pad("*.DGN", 10),
       {"key bs", "key enter"},
       pad("*.DGN", 10),
       0},
      {"backspace removes the character before the cursor",
       pad("*.DGN", 10),
       {"ext end", "key bs", "key bs", "key enter"},
       pad("*.D", 10),
       0},
      {"del removes at the cursor and pulls the rest left",
       pad("*.DGN", 10),
       {"ext del", "key enter"},
       pad(".DGN", 10),
       0},
      {"del at the last position blanks it",
       "C:\\A\\*.DGN",
       {"ext end", "ext del", "key enter"},
       "C:\\A\\*.DG ",
       0},
      {"lower-case z is inserted", pad("*.DGN", 10), {"type z", "key enter"}, pad("z*.DGN", 10), 0},
      {"characters above z are not inserted",
       pad("*.DGN", 10),
       {"type {|}~", "key enter"},
       pad("*.DGN", 10),
       0},
      {"left stops at the first position",
       pad("*.DGN", 10),
       {"ext left", "ext left", "type A", "key enter"},
       pad("A*.DGN", 10),
       0},
      {"esc restores the text exactly as it was on entry",
       pad("C:\\A\\*.DGN", 20),
       {"type JUNK", "ext del", "key tab", "key esc"},
       pad("C:\\A\\*.DGN", 20),
       1},
      {"the left button is enter",
       pad("*.DGN", 10),
       {"type Q", "press 1", "release 1"},
       pad("Q*.DGN", 10),
       0},
      // One beyond the last cell there is nowhere to type or delete.
      {"past the last cell typing and del change nothing",
       pad("*.DGN", 10),
       {"ext end", "ext right", "ext right", "ext right", "ext right", "ext right", "type  ", "type XY",
        "ext del", "ext del", "key enter"},
       pad("*.DGN", 10),
       0},
  };
  for (const auto& c : cases) {
    int16_t ret = -1;
    EIDX = 1;
    const std::string got = edit(c.start, c.script, {"*.DGN "}, ret);
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(got.size(), c.want.size()) << c.what;
    EXPECT_EQ(ret, c.retcode) << c.what;
  }
}

TEST_F(Editor, BackspaceAfterTheLastCellRemovesTheLastCharacter) {
  // "AB" in a 4-cell field, cursor to the last cell, a blank typed there: the cursor stands one
  // beyond the field; backspace comes back into it.
  int16_t ret = -1;
  const std::string got = edit(
      "ABCD", {"ext end", "ext del", "type  ", "type X", "key bs", "type Z", "key enter"}, {"ABCD  "}, ret);
  // The mask replaces the whole line (no drive or directory), so the line is "ABCD".
  EXPECT_EQ(got, "ABCZ");
}

TEST_F(Editor, TabSwitchesMasksAndWrapsAround) {
  const std::vector<std::string> masks = {"*.DGN ", "*.TXT ", "*.*   "};
  int16_t ret = -1;
  EXPECT_EQ(edit(pad("C:\\A\\*.DGN", 20), {"key tab", "key enter"}, masks, ret), pad("C:\\A\\*.TXT", 20));
  EXPECT_EQ(EIDX, 2);
  // The editor keeps the index between its calls and starts with the current mask.
  EXPECT_EQ(edit(pad("C:\\A\\X", 20), {"key enter"}, masks, ret), pad("C:\\A\\*.TXT", 20));
  EXPECT_EQ(edit(pad("C:\\A\\X", 20), {"key tab", "key tab", "key enter"}, masks, ret),
            pad("C:\\A\\*.DGN", 20));
  EXPECT_EQ(EIDX, 1);
  // Tab puts the cursor at the start: the next character goes in front.
  EXPECT_EQ(edit(pad("C:\\A\\X", 20), {"ext end", "key tab", "type Z", "key enter"}, masks, ret),
            pad("ZC:\\A\\*.TXT", 20));
}

TEST_F(Editor, OneMaskTabWritesItAgain) {
  int16_t ret = -1;
  EXPECT_EQ(edit(pad("C:\\A\\*.DGN", 20), {"ext end", "type Q", "key tab", "key enter"}, {"*.DGN "}, ret),
            pad("C:\\A\\*.DGN", 20));
  EXPECT_EQ(EIDX, 1);
  int16_t col = 0, row = 0;
  QCPOS(col, row);
  EXPECT_EQ(col, 20);
  EXPECT_EQ(row, 24);
}

TEST_F(Editor, SidewaysMouseMotionStepsThroughTheMasksWithoutWrapping) {
  const std::vector<std::string> masks = {"*.DGN ", "*.TXT "};
  int16_t ret = -1;
  // 60 mickeys give 6.0 tenths, one mask step; a second step right stops at the last mask.
  EXPECT_EQ(edit(pad("*.DGN", 10), {"mouse 60 0", "mouse 60 0", "key enter"}, masks, ret), pad("*.TXT", 10));
  EXPECT_EQ(EIDX, 2);
  EXPECT_EQ(edit(pad("*.DGN", 10), {"mouse -10 0", "key enter"}, masks, ret), pad("*.DGN", 10));
  EXPECT_EQ(EIDX, 1);
  // Small motions add up; nothing moves until a whole step has gathered.
  EXPECT_EQ(edit(pad("*.DGN", 10), {"mouse 30 0", "key enter"}, masks, ret), pad("*.DGN", 10));
  EXPECT_EQ(edit(pad("*.DGN", 10), {"mouse 30 0", "mouse 30 0", "key enter"}, masks, ret), pad("*.TXT", 10));
}

TEST_F(Editor, HelpRowsAreClearedOnLeaving) {
  int16_t ret = -1;
  WLIN(0, 24, 5, "TITLE", 127);
  edit(pad("*.DGN", 10), {"key enter"}, {"*.DGN "}, ret);
  EXPECT_EQ(cells(0, 22, 80), std::string(80, ' '));
  EXPECT_EQ(cells(0, 21, 80), std::string(80, ' '));
  EXPECT_EQ(cells(20, 24, 10), pad("*.DGN", 10));
  EXPECT_EQ(scr::cell_attr(20, 24), 112);
  EXPECT_EQ(cells(0, 24, 5), "TITLE");
}

class Cells : public ::testing::Test {
 protected:
  void SetUp() override {
    QSMODE(scr::MODE_TEXT);
    QCLEAR(0, 7);
  }
};

TEST_F(Cells, WriteReadAndRecolourKeepTheCursor) {
  QCMOV(5, 5);
  WLIN(10, 3, 8, "part.dgn", 7);
  UATTR(10, 3, 12, 112);
  int16_t c = 0, r = 0;
  QCPOS(c, r);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(r, 5);
  std::string text;
  std::vector<uint8_t> attrs;
  RLIN(10, 3, 12, text, attrs);
  EXPECT_EQ(text, "part.dgn    ");
  ASSERT_EQ(attrs.size(), 12u);
  for (uint8_t a : attrs) EXPECT_EQ(a, 112);
  // Recolouring changes only the colour.
  UATTR(10, 3, 12, 7);
  EXPECT_EQ(cells(10, 3, 8), "part.dgn");
  EXPECT_EQ(scr::cell_attr(10, 3), 7);
  EXPECT_EQ(scr::cell_attr(22, 3), 7);

  CLRLIN(10, 3, 4, 143);
  EXPECT_EQ(cells(10, 3, 8), "    .dgn");
  EXPECT_EQ(scr::cell_attr(13, 3), 143);
  EXPECT_EQ(scr::cell_attr(14, 3), 7);

  // A run reaching past the right edge is cut there; nothing wraps onto the next row.
  WLIN(75, 10, 10, "ABCDEFGHIJ", 7);
  EXPECT_EQ(cells(75, 10, 5), "ABCDE");
  EXPECT_EQ(cells(0, 9, 5), "     ");
  QCPOS(c, r);
  EXPECT_EQ(c, 5);
}

TEST_F(Cells, ColumnScrollMovesOnlyItsColumn) {
  for (int row = 0; row <= 22; ++row) {
    WLIN(15, static_cast<int16_t>(row), 12, "n" + std::to_string(row), 7);
    WLIN(30, static_cast<int16_t>(row), 12, "m" + std::to_string(row), 7);
  }
  WLIN(15, 23, 5, "KEEP!", 143);
  CSCROLU(1, "newbottom.dgn");
  EXPECT_EQ(fwtest::rtrim(cells(15, 22, 14)), "n21");
  EXPECT_EQ(fwtest::rtrim(cells(15, 1, 14)), "n0");
  EXPECT_EQ(cells(15, 0, 14), "newbottom.dg  ");  // 12 characters shown
  EXPECT_EQ(fwtest::rtrim(cells(30, 22, 14)), "m22");
  EXPECT_EQ(cells(15, 23, 5), "KEEP!");
  CSCROLD(1, "top");
  EXPECT_EQ(fwtest::rtrim(cells(15, 22, 14)), "top");
  EXPECT_EQ(fwtest::rtrim(cells(15, 21, 14)), "n21");
  EXPECT_EQ(fwtest::rtrim(cells(15, 0, 14)), "n0");
  EXPECT_EQ(cells(15, 23, 5), "KEEP!");
}
}  // namespace
