// The NC editor on a job's record file: codes appended to the last line, configured lines and
// macro files added, the next block number, the full-screen editor and the tool sweep.
#include <fstream>

#include "core/store.h"
#include "machining/nceditor.h"
#include "ncsim_fixture.h"
#include "core/prompt.h"
#include "tests/support/picture.h"

using namespace ncsimtest;

namespace {
class Editor : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    // N10 step 10, absolute, 3 decimals, modal G codes.
    options({{1, 2}, {2, 2}, {5, 2}, {23, 2}}, {{1, 10}, {2, 10}});
    start_job();
  }
  // Adds a literal line to the job as the editor's lines are added.
  static void literal(const char* text) {
    nc::set_line(text);
    int16_t ir = 0;
    NCADDLIN(ir);
    ASSERT_EQ(ir, 0);
  }
};
}  // namespace

TEST_F(Editor, AppendToLastLine) {
  EXPECT_EQ(nceditor::append_to_last("M08"), nceditor::APPEND_NO_RECORD);
  literal("G01 X1.000");
  MOVDATA.ICODLST = 1;
  ASSERT_EQ(nceditor::append_to_last("M08"), nceditor::APPEND_OK);
  EXPECT_EQ(lines().back(), "N10 G01 X1.000 M08");
  EXPECT_NE(MOVDATA.ICODLST, 1);  // the next block writes its motion word again
  NCMOD.INOSPACE = 1;
  literal("G01 X1.000");
  ASSERT_EQ(nceditor::append_to_last("M08"), nceditor::APPEND_OK);
  EXPECT_EQ(lines().back(), "N20G01 X1.000M08");
  // A line that would not fit a record is left as it was.
  EXPECT_EQ(nceditor::append_to_last(std::string(60, 'M')), nceditor::APPEND_TOO_LONG);
  EXPECT_EQ(lines().back(), "N20G01 X1.000M08");
}

TEST_F(Editor, MenuAddsConfiguredLines) {
  fld::set_text(NCCFGTXT.CUSTBLK[0], "M00 (CHECK)");
  fld::set_text(NCCFGTXT.TOOLCHG[1], "T2 M06");
  fld::set_text(NCCFGTXT.ADDBLK[2], "M08");
  MOVDATA.ICODLST = 1;
  // CUSTOM item 1; TOOL CHANGE item 2; ADD TO BLOCK item 3; NEW BLOCK # 200; CUSTOM item 4, a
  // blank line. The right button leaves each list menu.
  feed(
      "type 4\ntype 1\npress 2\nrelease 2\n"
      "type 3\ntype 2\npress 2\nrelease 2\n"
      "type 5\ntype 3\npress 2\nrelease 2\n"
      "type 7\ntype 200\nkey enter\n"
      "type 4\ntype 4\npress 2\nrelease 2\n"
      "key esc\n");
  int16_t ir = 0;
  NCEDMENU(ir);
  EXPECT_EQ(ir, 27);
  EXPECT_EQ(lines(), (std::vector<std::string>{"N10 M00 (CHECK)", "N20 T2 M06 M08", "N200"}));
  EXPECT_NE(MOVDATA.ICODLST, 1);  // the next block writes its motion word again
}

TEST_F(Editor, MacroFileAddsAtMost500Lines) {
  std::filesystem::create_directories("MACROS");
  {
    std::ofstream f("MACROS/BIG.MAC");
    for (int i = 1; i <= 600; ++i) f << "G01 X" << i << ".\r\n";
  }
  feed("key enter\next right\nkey enter\n");  // the mask, then the file beside ".."
  int16_t ir = 0;
  NCEDFUNC(fld::pad("MACROS", 12), ir);
  EXPECT_EQ(ir, 0);
  const auto l = lines();
  ASSERT_EQ(l.size(), 500u);
  EXPECT_EQ(l.front(), "N10 G01 X1.");
  EXPECT_EQ(l.back(), "N5000 G01 X500.");
}

TEST_F(Editor, FullScreenEditing) {
  literal("G00 X0.000 Y0.000");
  literal("G01 X10.000");
  literal("G01 Y10.000");
  literal(("G01 X" + std::string(51, '1')).c_str());  // 60 characters with the number
  // At the end of the last line: six characters go in, the seventh (a 67th) does not.
  const int beeps = testsupport::beeps_logged();
  feed("type ABCDEFG\nkey enter\n");
  int16_t ir = 0;
  NCEDSCRN(ir);
  EXPECT_EQ(lines().back(), "N40 G01 X" + std::string(51, '1') + "ABCDEF");
  EXPECT_EQ(testsupport::beeps_logged(), beeps + 1);
  // Far up and left stops at the first move record and its first column (a job of four move
  // records does not scroll); a click there, a character, Enter.
  feed(
      "mouse -400 -400\nmouse -400 -400\nmouse -400 0\nmouse -400 0\nmouse -400 0\npress 1\nrelease 1\ntype "
      "Q\nkey bs\ntype /\nkey enter\n");
  NCEDSCRN(ir);
  EXPECT_EQ(lines().front(), "/N10 G00 X0.000 Y0.000");
  EXPECT_EQ(lines().back(), "N40 G01 X" + std::string(51, '1') + "ABCDEF");
  EXPECT_EQ(nc::window_line(3).substr(0, 12), "N40 G01 X111");
}

// Without a mouse the arrow keys move the pointer, and the edit point with it: any record can be
// edited, not only the last.
TEST_F(Editor, ArrowKeysReachEveryRecord) {
  literal("G00 X0.");
  literal("G01 X10.");
  literal("G01 Y10.");
  literal("G01 X20.");
  // Three rows up to the first move record, left against the first column, a character there;
  // one row down, a character at the first column of the second record; Left past the first
  // column goes nowhere.
  std::string keys = "ext up\next up\next up\n";
  for (int i = 0; i < 14; ++i) keys += "ext left\n";
  keys += "type /\next down\next left\ntype (\nkey enter\n";
  feed(keys);
  int16_t ir = 0;
  NCEDSCRN(ir);
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"/N10 G00 X0.", "(N20 G01 X10.", "N30 G01 Y10.", "N40 G01 X20."}));
}

// The NC window shows the job's last three lines, blank rows above a job's first, from the first
// move of a job without start lines on, and a job with start lines shows none of the last job's.
TEST_F(Editor, WindowShowsTheLastThreeLinesOfTheJob) {
  const auto expect_window = [](const char* what) {
    for (int k = 1; k <= 3; ++k) {
      const int32_t n = NCSTATE.NUMREC - 3 + k;
      std::string want;
      if (n >= 2) want = records(n).front();
      EXPECT_EQ(std::string(fld::rtrim(nc::window_line(k))), want)
          << what << ": row " << k << " at " << NCSTATE.NUMREC;
    }
  };
  ASSERT_EQ(NCSTATE.NUMREC, 1);  // no start lines
  const Eva path[] = {line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0)};
  for (const Eva& e : path) {
    ASSERT_EQ(cut(e), 0);
    expect_window("moves");
  }
  // A new job with one start line.
  nc::recfile_close();
  fld::set_text(NCMOD.NCLINE[0], "%");
  ASSERT_EQ(nc::start_new_job("PART.TMP", nc::show_line), 0);  // shown as the program shows it
  ASSERT_EQ(NCSTATE.NUMREC, 2);
  expect_window("start line");
  ASSERT_EQ(cut(line(0, 0, 5, 0)), 0);
  expect_window("move after the start line");
}

TEST_F(Editor, EditingALongLineKeepsItsTail) {
  // A record holds 70 characters, the editor shows 66: a change to a longer line keeps the
  // characters it does not show.
  const std::string text = "G01 X" + std::string(61, '2');
  literal(text.c_str());
  ASSERT_EQ(lines().back().size(), 70u);
  // To the first column of the bottom line, a click there, a click on it deletes a character.
  feed(
      "mouse -400 0\nmouse -400 0\nmouse -400 0\nmouse -400 0\nmouse -400 0\n"
      "press 1\nrelease 1\npress 1\nrelease 1\nkey enter\n");
  int16_t ir = 0;
  NCEDSCRN(ir);
  EXPECT_EQ(lines().back(), "10 " + text);
}

TEST_F(Editor, NothingToEditBeforeTheFirstMove) {
  const int beeps = testsupport::beeps_logged();
  int16_t ir = 0;
  NCEDSCRN(ir);
  EXPECT_EQ(testsupport::beeps_logged(), beeps + 1);
  EXPECT_EQ(NCSTATE.NUMREC, start_lines_);
}

TEST_F(Editor, ToolSweepOfRecordedMovesDrawsOnly) {
  NCMOD.ISPEED = 1;
  ASSERT_EQ(cut(line(0, 0, 10, 0)), 0);
  ASSERT_EQ(cut(line(10, 0, 10, 10)), 0);
  MOVDATA.ICODLST = 1;
  const int16_t entities = ENTDAT.NUMENT;
  const int beeps = testsupport::beeps_logged();
  feed("type 0\nkey enter\ntype 2\nkey enter\n");  // a diameter of 0 is asked again
  int16_t ir = 0;
  TOOLSWPT("CAM   ", ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(testsupport::beeps_logged(), beeps + 1);
  EXPECT_EQ(ENTDAT.NUMENT, entities);
  EXPECT_EQ(MOVDATA.ICODLST, 1);
  // The band of the first line is drawn: a pixel 0.5 units off the line is lit.
  int16_t col = 0, row = 0;
  pick::marker_pixel(5.0f, 0.6f, col, row);
  EXPECT_NE(scr::get_pixel(col + CURMODE.IXMENADD, row), 0);
}

TEST_F(Editor, ToolSweepShowsArcsOfTheirSourceEntity) {
  // A recorded arc is shown from the drawing entity it was cut from, at the record's Z; a
  // source number that names no arc of this drawing shows nothing.
  Eva a = arc(0, 0, 10, 0, 180, 1);
  ASSERT_TRUE(ADDENT(a));
  NCMOD.ISPEED = 1;
  ASSERT_EQ(cut(line(0, 0, 10, 0)), 0);
  NCSTATE.ISRCENT = ENTDAT.NUMENT;
  ASSERT_EQ(cut(arc(0, 0, 10, 0, 180, 1)), 0);
  const int16_t entities = ENTDAT.NUMENT;
  REDRAW(0);
  int16_t col = 0, row = 0;
  pick::marker_pixel(0.0f, 11.5f, col, row);  // 1.5 beyond the top of the arc
  EXPECT_EQ(scr::get_pixel(col + CURMODE.IXMENADD, row), 0);
  feed("type 4\nkey enter\n");
  int16_t ir = 0;
  TOOLSWPT("CAM   ", ir);
  EXPECT_NE(scr::get_pixel(col + CURMODE.IXMENADD, row), 0);
  EXPECT_EQ(ENTDAT.NUMENT, entities);
  // The same record naming a deleted entity.
  Eva gone = a;
  EV(gone, 7) = -3;
  SETENT(entities, gone);
  REDRAW(0);
  feed("key enter\n");
  TOOLSWPT("CAM   ", ir);
  EXPECT_EQ(scr::get_pixel(col + CURMODE.IXMENADD, row), 0);
}

TEST_F(Editor, ExtendedKeysAreNeverTypedIntoTheLine) {
  // Cursor and function keys share their codes with letters (Up with H, Left with K): they move
  // the pointer or do nothing, and only typed characters go into the line.
  literal("G01 X10.000");
  literal("G01 Y10.000");
  feed("ext up\next left\next down\next right\next home\next f1\ntype Z\nkey enter\n");
  int16_t ir = 0;
  NCEDSCRN(ir);
  EXPECT_EQ(lines().back(), "N20 G01 Y10.000Z");
  EXPECT_EQ(lines().front(), "N10 G01 X10.000");
}

// The editor's status line and its five rows lie over the menu title, the drawing and the NC
// window: when it ends, what they covered is there again, pixel for pixel and cell for cell,
// and the NC window shows the job's last three lines as they now read.
TEST_F(Editor, WhatTheEditorCoveredComesBack) {
  literal("G00 X0.000 Y0.000");
  literal("G01 X10.000");
  literal("G01 Y10.000");
  literal("G01 X20.000");
  literal("G01 Y20.000");
  // A drawing across the whole screen, a text on the row above the NC window and one on the
  // status line's row.
  for (Eva e : {line(-1000, -1000, 1000, 1000), line(-1000, 1000, 1000, -1000)}) ASSERT_TRUE(ADDENT(e));
  REDRAW(0);
  QQSTR(20, 3, "UNDER THE FOURTH ROW", 20, 7);
  QQSTR(40, 4, "UNDER THE FIFTH", 15, 3);
  QQSTR(30, PROMPTROW(), "UNDER THE STATUS LINE", 21, 7);
  // The NC window's block of cells, left out of the comparison.
  const auto masked = [] {
    testsupport::Picture p = testsupport::picture();
    const int w = scr::width(), h = scr::height(), cw = scr::cell_width(), ch = scr::cell_height();
    for (int y = h - 3 * ch; y < h; ++y)
      for (int x = 13 * cw; x < 79 * cw && x < w; ++x) p.pixels[static_cast<std::size_t>(y * w + x)] = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 13; c < 79; ++c) p.cells.replace(static_cast<std::size_t>(2 * (r * 80 + c)), 2, 2, '\0');
    return p;
  };
  const testsupport::Picture before = masked();
  // Up to the top row and back, a character into the bottom line, Enter.
  feed("mouse 0 -400\nmouse 0 -400\nmouse 0 400\nmouse 0 400\ntype Q\nkey enter\n");
  int16_t ir = 0;
  NCEDSCRN(ir);
  EXPECT_EQ(lines().back(), "N50 G01 Y20.000Q");
  const testsupport::Picture after = masked();
  EXPECT_TRUE(after == before) << testsupport::where(before, after);
  const std::vector<std::string> all = lines();
  for (int r = 0; r < 3; ++r) {
    std::string row;
    for (int c = 13; c < 78; ++c) row += static_cast<char>(scr::cell_char(c, r));
    EXPECT_EQ(std::string(fld::rtrim(row)), all[all.size() - 1 - static_cast<std::size_t>(r)]) << "row " << r;
  }
}
