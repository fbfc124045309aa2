// The pick list: its words in memory and in the extended-memory shares behind the entity slots,
// appending and removing by mode, the square markers, and the bounds of both lists.
#include <gtest/gtest.h>

#include "core/entfields.h"
#include "core/picklist.h"
#include "core/clip.h"
#include "core/store.h"
#include "core/store_slots.h"
#include "sel_support.h"

using seltest::line;

namespace {
class PickList : public ::testing::Test {
 protected:
  void SetUp() override { seltest::start("0"); }
  void TearDown() override { NCEND(); }
};

class PickListXms : public ::testing::Test {
 protected:
  void SetUp() override { seltest::start("704"); }
  void TearDown() override { NCEND(); }
};

int16_t word(int16_t kind, int16_t n) {
  int16_t v = -12345;
  GETPATR(kind, n, v);
  return v;
}

void append(int16_t mode, int16_t ent, float x = 0.0f, float y = 0.0f) {
  int16_t i = ent;
  PICKLIST(mode, i, x, y);
}

// Two lines in the drawing on a colour screen (mode 16), the clip window over them.
void two_lines_on_a_colour_screen() {
  seltest::load({line(10, 10, 50, 10), line(10, 20, 50, 20)});
  QSMODE(16);
  float x1 = 0, y1 = 0, x2 = 150, y2 = 110;
  int16_t iret = 0;
  CLPLIN(1, x1, y1, x2, y2, iret);
}

int count_colour(int colour) {
  int n = 0;
  for (int y = 0; y < scr::height(); ++y)
    for (int x = 0; x < scr::width(); ++x) n += scr::get_pixel(x, y) == colour;
  return n;
}
}  // namespace

TEST_F(PickList, WordsOfTheFirstThousandEntriesLiveInTheRecords) {
  SETPATR(1, 1, 17);
  SETPATR(2, 1, 40);
  SETPATR(3, 1, 20);
  SETPATR(4, 1000, -1);
  EXPECT_EQ(PICKBLK.IPICK[0], 17);
  EXPECT_EQ(PICKBLK.IPICKX[0], 40);
  EXPECT_EQ(PICKBLK.IPICKY[0], 20);
  EXPECT_EQ(SLCTPTR.IENTDIR[999], -1);
  EXPECT_EQ(word(1, 1), 17);
  EXPECT_EQ(word(4, 1000), -1);
  // Another kind changes nothing and reads nothing.
  SETPATR(5, 1, 99);
  EXPECT_EQ(word(5, 1), -12345);
  EXPECT_EQ(word(1, 1), 17);
  // Without extended memory there is no room beyond 1000: nothing is written, 0 is read.
  SETPATR(1, 1001, 5);
  EXPECT_EQ(word(1, 1001), 0);
  EXPECT_EQ(word(1, 0), 0);
}

TEST_F(PickListXms, EntriesBeyondAThousandShareTheSlotsBehindTheEntities) {
  ASSERT_EQ(CONFIG.MAXENT, 11000);
  // The last entity slot stays untouched by the pick list.
  Eva last = line(1, 2, 3, 4);
  SETENT(11000, last);
  for (int16_t n = 1001; n <= 1006; ++n)
    for (int16_t kind = 1; kind <= 4; ++kind) SETPATR(kind, n, static_cast<int16_t>(n * 10 + kind));
  for (int16_t n = 1001; n <= 1006; ++n)
    for (int16_t kind = 1; kind <= 4; ++kind) EXPECT_EQ(word(kind, n), n * 10 + kind) << n << "/" << kind;
  EXPECT_EQ(seltest::rec(11000), last);
  // Entries 1001-1005 fill the five shares of the first slot after the entity slots, six words each.
  int16_t slot = static_cast<int16_t>(store::pick_overflow_slot(1001, CONFIG.MAXENT));
  EXPECT_EQ(slot, 10001);
  int16_t buf[30] = {};
  int16_t ierr = -1;
  MSXMM(slot, 2, buf, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(buf[0], 10011);
  EXPECT_EQ(buf[3], 10014);
  EXPECT_EQ(buf[6], 10021);
  EXPECT_EQ(buf[24], 10051);
  EXPECT_EQ(buf[27], 10054);
  slot = static_cast<int16_t>(slot + 1);
  MSXMM(slot, 2, buf, ierr);
  EXPECT_EQ(buf[0], 10061);
  // The store has room for twice the entity limit, and no more.
  SETPATR(1, 22000, 7);
  EXPECT_EQ(word(1, 22000), 7);
  SETPATR(1, 22001, 7);
  EXPECT_EQ(word(1, 22001), 0);
}

TEST_F(PickList, AppendingMarksTheEntityAndStoresItsMarker) {
  seltest::load(
      {line(0, 0, 10, 0), seltest::arc(0, 0, 5, 0, 1.5707964f), seltest::point(3, 4), line(0, 0, 1, 1)});
  Eva text{};
  set_type(text, ENT_TEXT);
  text_x(text) = 7.5f;
  text_y(text) = 2.5f;
  SETENT(4, text);
  struct Case {
    int16_t mode, ent;
    float x, y;
    int16_t stored, col, row;
  };
  const Case cases[] = {
      {1, 1, 10, 5, 1, 40, 20},  // at the given point, 4 pixels a unit
      {2, 1, 99, 99, 1, 20, 0},  // a line's midpoint
      {2, 2, 0, 0, 2, 14, 14},   // an arc's mid angle: 5 (cos, sin) 45 degrees
      {2, 3, 0, 0, 3, 12, 16},   // a point
      {12, 4, 0, 0, 4, 30, 10},  // a text's placement point
      {4, 3, 1, 1, -3, 4, 4},    // number negated
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    append(c.mode, c.ent, c.x, c.y);
    const int16_t n = PICKBLK.NUMPICK;
    EXPECT_EQ(word(1, n), c.stored);
    EXPECT_EQ(word(2, n), c.col);
    EXPECT_EQ(word(3, n), c.row);
    EXPECT_EQ(pick_mark(seltest::rec(c.ent)), 1.0f);
  }
  EXPECT_EQ(PICKBLK.NUMPICK, 6);
  // The aspect ratio stretches the rows.
  CURSTAT.ASPRAT = 2.0f;
  append(1, 1, 10, 5);
  EXPECT_EQ(word(3, PICKBLK.NUMPICK), 10);
}

TEST_F(PickList, RemovingByMode) {
  seltest::load({line(0, 0, 1, 0), line(1, 0, 2, 0), line(2, 0, 3, 0), line(3, 0, 4, 0)});
  auto fill = [] {
    PICKBLK.NUMPICK = 0;
    for (int16_t n = 1; n <= 3; ++n) {
      append(1, n, n, n);
      SETPATR(4, n, static_cast<int16_t>(n == 1 ? -1 : 1));
    }
  };
  auto marks = [] {
    std::vector<int> v;
    for (int16_t n = 1; n <= 3; ++n) v.push_back(static_cast<int>(pick_mark(seltest::rec(n))));
    return v;
  };

  // -1 removes the last entry and returns its number.
  fill();
  int16_t i = 0;
  PICKLIST(PL_DROPLAST, i, 0, 0);
  EXPECT_EQ(i, 3);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(marks(), (std::vector<int>{1, 1, 0}));

  // -2 on (1, 2, 3) leaves (1, 3) and returns 2; 3's marker moves with it.
  fill();
  PICKLIST(PL_DROPPREV, i, 0, 0);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(word(2, 2), 12);
  EXPECT_EQ(marks(), (std::vector<int>{1, 0, 1}));

  // -999 keeps one entry: 3's number with the first entry's marker and direction word.
  fill();
  PICKLIST(PL_KEEPLAST, i, 0, 0);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{3}));
  EXPECT_EQ(word(2, 1), 4);
  EXPECT_EQ(word(4, 1), -1);
  EXPECT_EQ(marks(), (std::vector<int>{0, 0, 1}));

  // -3 keeps the first I entries.
  fill();
  i = 1;
  PICKLIST(PL_KEEPFIRST, i, 0, 0);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1}));
  EXPECT_EQ(marks(), (std::vector<int>{1, 0, 0}));
  i = 5;  // more than the list holds: nothing changes
  PICKLIST(PL_KEEPFIRST, i, 0, 0);
  EXPECT_EQ(PICKBLK.NUMPICK, 1);

  // 0 empties the list and clears every mark, also of entries added without display.
  fill();
  append(4, 4);
  PICKLIST(PL_CLEAR, 0, 0, 0);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  EXPECT_EQ(marks(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pick_mark(seltest::rec(4)), 0.0f);

  // Too few entries: nothing happens.
  i = 77;
  PICKLIST(PL_DROPLAST, i, 0, 0);
  PICKLIST(PL_KEEPLAST, i, 0, 0);
  PICKLIST(PL_CLEAR, i, 0, 0);
  EXPECT_EQ(i, 77);
  append(1, 2);
  PICKLIST(PL_DROPPREV, i, 0, 0);
  EXPECT_EQ(i, 77);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{2}));
}

TEST_F(PickList, KeepingTheLastEntryKeepsItsMarkWhenItWasListedTwice) {
  seltest::load({line(0, 0, 1, 0), line(1, 0, 2, 0)});
  append(1, 1);
  append(1, 2);
  append(4, 1);  // cutting lists an entity a second time
  int16_t i = 0;
  PICKLIST(PL_KEEPLAST, i, 0, 0);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{-1}));
  EXPECT_EQ(pick_mark(seltest::rec(1)), 1.0f);
  EXPECT_EQ(pick_mark(seltest::rec(2)), 0.0f);
}

TEST_F(PickList, SquareMarkersOnMonochromeScreens) {
  seltest::load({line(0, 0, 10, 0), line(0, 0, 0, 10)});
  QSMODE(16);
  CONFIG.ISCRN = 20;    // Hercules: monochrome
  append(1, 1, 10, 5);  // marker at column 40, row 20
  EXPECT_EQ(scr::get_pixel(38, 18), 1);
  EXPECT_EQ(scr::get_pixel(42, 22), 1);
  EXPECT_EQ(scr::get_pixel(40, 20), 0);
  EXPECT_EQ(count_colour(1), 16);
  // Within one pixel of the screen edge a marker is not drawn.
  append(1, 2, 0.25f, 5);  // column 1
  EXPECT_EQ(count_colour(1), 16);
  // Removing all erases the markers.
  PICKLIST(PL_CLEARSQUARES, 0, 0, 0);
  EXPECT_EQ(count_colour(1), 0);
  // Mode 11 shows the marker in the pick colour on every screen, also on colour screens.
  CONFIG.ISCRN = 16;
  append(11, 1, 10, 5);
  EXPECT_EQ(count_colour(12), 16);
  // In black-and-white mode every marker colour becomes the pick colour.
  CURMODE.IBLCKWHT = 1;
  append(1, 2, 20, 20);
  EXPECT_EQ(count_colour(12), 32);
  // Mode 4 draws nothing.
  append(4, 2, 30, 30);
  EXPECT_EQ(count_colour(12), 32);
  PICKLIST(PL_CLEARSQUARES, 0, 0, 0);
  EXPECT_EQ(count_colour(12), 0);
}

TEST_F(PickList, AFullListBeepsAndRefusesButMarksTheEntity) {
  seltest::load({line(0, 0, 1, 0), line(1, 0, 2, 0)});
  for (int k = 0; k < 1000; ++k) append(4, 1);
  EXPECT_EQ(PICKBLK.NUMPICK, 1000);
  const int before = seltest::beeps_logged();
  append(1, 2, 5, 5);
  EXPECT_EQ(PICKBLK.NUMPICK, 1000);
  EXPECT_EQ(seltest::beeps_logged() - before, 1);
  EXPECT_EQ(pick_mark(seltest::rec(2)), 1.0f);
  EXPECT_EQ(word(1, 1000), -1);
}

TEST_F(PickListXms, TheListHoldsTwiceTheEntityLimitThroughTheStore) {
  seltest::load({line(0, 0, 1, 0), line(1, 0, 2, 0)});
  for (int k = 0; k < 22000; ++k) append(4, static_cast<int16_t>(1 + k % 2));
  EXPECT_EQ(PICKBLK.NUMPICK, 22000);
  const int before = seltest::beeps_logged();
  append(4, 1);
  EXPECT_EQ(PICKBLK.NUMPICK, 22000);
  EXPECT_EQ(seltest::beeps_logged() - before, 1);
  int16_t i = 0;
  PICKLIST(PL_DROPLAST, i, 0, 0);
  EXPECT_EQ(i, 2);
  PICKLIST(PL_DROPLAST, i, 0, 0);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(PICKBLK.NUMPICK, 21998);
}

TEST_F(PickList, TheSelectionListStopsAtItsEnd) {
  SLCTPTR.NUMPTR = 0;
  for (int k = 1; k <= MAXPTRS; ++k) ASSERT_TRUE(pick::append_ptr(static_cast<int16_t>(k)));
  const int before = seltest::beeps_logged();
  EXPECT_FALSE(pick::append_ptr(5));
  EXPECT_EQ(SLCTPTR.NUMPTR, MAXPTRS);
  EXPECT_EQ(SLCTPTR.IPTRS[MAXPTRS - 1], MAXPTRS);
  EXPECT_EQ(seltest::beeps_logged() - before, 1);
  SLCTPTR.NUMPTR = 0;
}

TEST_F(PickList, ColourScreensShowPicksInThePickColour) {
  two_lines_on_a_colour_screen();
  append(1, 1);
  append(4, 2);  // never drawn
  EXPECT_GT(count_colour(12), 100);
  const int lit = count_colour(12);
  // Mode 0 with I not 0 clears the list and the marks but leaves the screen to the caller.
  PICKLIST(PL_CLEAR, 5, 0, 0);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  EXPECT_EQ(pick_mark(seltest::rec(1)), 0.0f);
  EXPECT_EQ(count_colour(12), lit);
  // With I 0 the entities are drawn again in their own colour.
  append(1, 1);
  PICKLIST(PL_CLEAR, 0, 0, 0);
  EXPECT_EQ(count_colour(12), 0);
  EXPECT_EQ(count_colour(7), lit);
  // Taking back the last pick redraws it too.
  append(1, 2);
  EXPECT_EQ(count_colour(12), lit);
  int16_t i = 0;
  PICKLIST(PL_DROPLAST, i, 0, 0);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(count_colour(12), 0);
}

// An entity deleted (delete last) while it stands in the pick list was erased as it went: taking
// it off the list must not draw it back, by any of the removing modes.
TEST_F(PickList, ADeletedEntityIsNotDrawnBackWhenItLeavesTheList) {
  for (const int16_t mode : {PL_CLEAR, PL_KEEPFIRST, PL_DROPLAST}) {
    SCOPED_TRACE(mode);
    two_lines_on_a_colour_screen();
    append(1, 2);
    ASSERT_GT(count_colour(12), 0);
    DELLAST();
    ASSERT_EQ(ENTDAT.NUMENT, 1);
    int16_t i = 0;
    PICKLIST(mode, i, 0, 0);
    EXPECT_EQ(PICKBLK.NUMPICK, 0);
    EXPECT_EQ(count_colour(12), 0);
    EXPECT_EQ(count_colour(7), 0);
  }
}
