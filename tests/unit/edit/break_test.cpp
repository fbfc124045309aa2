// Splitting at a point, dividing, and breaking at every intersection: which records come out,
// under which numbers, and that nothing is lost or duplicated at the ends and the table's limit.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "drafting/breakent.h"
#include "edit_support.h"

namespace {
using namespace edittest;

class Break : public EditTest {
 protected:
  void select(std::initializer_list<int16_t> ns) {
    SLCTPTR.NUMPTR = 0;
    for (int16_t n : ns) pick::append_ptr(n);
  }
  static void expect_line(int16_t n, float x1, float y1, float x2, float y2) {
    const Eva e = stored(n);
    EXPECT_EQ(ENTTYP(e), ENT_LINE) << "record " << n;
    EXPECT_NEAR(EV(e, 1), x1, 1e-4) << "record " << n;
    EXPECT_NEAR(EV(e, 2), y1, 1e-4) << "record " << n;
    EXPECT_NEAR(EV(e, 4), x2, 1e-4) << "record " << n;
    EXPECT_NEAR(EV(e, 5), y2, 1e-4) << "record " << n;
  }
  static void expect_arc(int16_t n, double a1, double a2) {
    const Eva e = stored(n);
    EXPECT_EQ(ENTTYP(e), ENT_ARC) << "record " << n;
    EXPECT_NEAR(EV(e, 5), a1, 1e-4) << "record " << n;
    EXPECT_NEAR(EV(e, 6), a2, 1e-4) << "record " << n;
  }
};

TEST_F(Break, SplitKeepsTheNumberForThePieceFromTheStart) {
  load({line(0, 0, 60, 0), arc(0, 0, 10, 0, static_cast<float>(kPi))});
  CURSTAT.ICURLAY = 4;
  CURSTAT.ICURFNT = 2;
  CURMODE.ICURCLR = 5;
  ASSERT_TRUE(breakent::split_at(1, 20, 0, 0));
  expect_line(1, 0, 0, 20, 0);
  expect_line(3, 20, 0, 60, 0);
  // Both pieces take the current style; the first also the current colour and layer.
  EXPECT_EQ(EV(stored(1), 9), 2.0f);
  EXPECT_EQ(EV(stored(1), 8), 4.0f);
  EXPECT_EQ(EV(stored(1), 14), 5.0f);
  EXPECT_EQ(EV(stored(3), 9), 2.0f);
  // An arc at 90 degrees.
  ASSERT_TRUE(breakent::split_at(2, 0, 10, 0));
  expect_arc(2, 0, kPi / 2);
  expect_arc(4, kPi / 2, kPi);
  EXPECT_EQ(ENTDAT.NUMENT, 4);
}

TEST_F(Break, SplitAtAnEndOrTheCentreChangesNothing) {
  // At an end one piece would be empty: the store would refuse it or, for an arc, take equal
  // angles for a full circle; so nothing is split and no copy appears.
  struct Case {
    const char* what;
    Eva e;
    float x, y;
  } cases[] = {
      {"line start", line(0, 0, 60, 0), 0, 0},
      {"line end", line(0, 0, 60, 0), 60, 0},
      {"arc start", arc(0, 0, 10, 0, 1), 10, 0},
      {"arc end", arc(0, 0, 10, 0, static_cast<float>(kPi / 2)), 0, 10},
      {"circle seam", arc(0, 0, 10, 0, static_cast<float>(2 * kPi)), 10, 0},
      {"arc centre", arc(0, 0, 10, 0, 1), 0, 0},
      // Within the break tolerance (0.01 in millimetres) of an end.
      {"near the line start", line(0, 0, 60, 0), 0.005f, 0},
      {"near the line end", line(0, 0, 60, 0), 59.992f, 0},
      {"near the arc end", arc(0, 0, 10, 0, static_cast<float>(kPi / 2)), 0.004f, 10},
  };
  for (const auto& c : cases) {
    load({c.e});
    EXPECT_FALSE(breakent::split_at(1, c.x, c.y, 0)) << c.what;
    EXPECT_EQ(ENTDAT.NUMENT, 1) << c.what;
    EXPECT_EQ(stored(1), c.e) << c.what;
  }
}

TEST_F(Break, SplitNearAnEndBeepsAndJustPastTheToleranceSplits) {
  load({line(0, 0, 60, 0)});
  const int before = testsupport::beeps_logged();
  EXPECT_FALSE(breakent::split_at(1, 0.009f, 0, 0));
  EXPECT_EQ(testsupport::beeps_logged(), before + 1);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  ASSERT_TRUE(breakent::split_at(1, 0.02f, 0, 0));
  expect_line(1, 0, 0, 0.02f, 0);
  expect_line(2, 0.02f, 0, 60, 0);
}

TEST_F(Break, DivideIntoPiecesTooSmallToKeepBeepsAndChangesNothing) {
  const Eva cases[] = {arc(0, 0, 10, 0, 0.001f), line(0, 0, 0.0001f, 0)};
  for (const Eva& e : cases) {
    load({e});
    const int before = testsupport::beeps_logged();
    EXPECT_FALSE(breakent::divide(1, 50));
    EXPECT_EQ(testsupport::beeps_logged(), before + 1);
    EXPECT_EQ(ENTDAT.NUMENT, 1);
    EXPECT_EQ(stored(1), e);
  }
}

TEST_F(Break, SplitAngleBelowTheStartIsPutInOrder) {
  // Arc from 300 to 420 degrees (stored 5.236 to 7.330); the split at 30 degrees.
  load({arc(0, 0, 10, static_cast<float>(5 * kPi / 3), static_cast<float>(7 * kPi / 3))});
  ASSERT_TRUE(breakent::split_at(1, static_cast<float>(10 * std::cos(kPi / 6)), 5, 0));
  expect_arc(1, 5 * kPi / 3, 2 * kPi + kPi / 6);
  expect_arc(2, kPi / 6, kPi / 3);
}

TEST_F(Break, DivideIntoEqualPieces) {
  Eva backwards = line(0, 0, 30, 0);
  EV(backwards, 10) = -1.0f;
  load({backwards, arc(0, 0, 10, 0, static_cast<float>(kPi))});
  CURSTAT.ICURLAY = 6;
  ASSERT_TRUE(breakent::divide(1, 3));
  expect_line(1, 0, 0, 10, 0);
  expect_line(3, 10, 0, 20, 0);
  expect_line(4, 20, 0, 30, 0);
  EXPECT_EQ(EV(stored(1), 10), 1.0f);  // the direction is made forward
  EXPECT_EQ(EV(stored(1), 8), 1.0f);   // the first piece keeps its layer
  EXPECT_EQ(EV(stored(3), 8), 6.0f);   // appended ones take the current one
  ASSERT_TRUE(breakent::divide(2, 2));
  expect_arc(2, 0, kPi / 2);
  expect_arc(5, kPi / 2, kPi);
  // NDIV 1 or less: nothing.
  const int16_t before = ENTDAT.NUMENT;
  EXPECT_FALSE(breakent::divide(1, 1));
  EXPECT_FALSE(breakent::divide(1, 0));
  EXPECT_EQ(ENTDAT.NUMENT, before);
}

TEST_F(Break, DivideNeedsRoomForEveryPiece) {
  load({line(0, 0, 30, 0), line(0, 5, 30, 5)});
  CONFIG.MAXENT = 4;
  testsupport::feed("key enter\n");  // the full-table message
  EXPECT_FALSE(breakent::divide(1, 4));
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  expect_line(1, 0, 0, 30, 0);  // the line is whole, not cut short
  EXPECT_TRUE(breakent::divide(1, 3));
  EXPECT_EQ(ENTDAT.NUMENT, 4);
  // A large count is refused at once instead of appending until the table is full; one that
  // would make pieces too short to store is refused without a message.
  testsupport::feed("key enter\n");
  EXPECT_FALSE(breakent::divide(2, 100000));
  EXPECT_FALSE(breakent::divide(2, 2000000000));
  expect_line(2, 0, 5, 30, 5);
}

TEST_F(Break, EveryIntersection) {
  // Two selected lines in an X: four pieces, two under the lines' numbers.
  load({line(0, 0, 60, 0), line(30, -15, 30, 15)});
  select({1, 2});
  ASSERT_TRUE(breakent::break_selected(1, 0));
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  expect_line(1, 0, 0, 30, 0);
  expect_line(3, 30, 0, 60, 0);
  expect_line(2, 30, -15, 30, 0);
  expect_line(4, 30, 0, 30, 15);
  EXPECT_EQ(selection(), (std::vector<int16_t>{1, 2, 3, 4}));  // pieces go to the list's end

  // A selected line crossed by an unselected one: only the selected one is split.
  load({line(0, 0, 60, 0), line(30, -15, 30, 15)});
  select({1});
  breakent::break_selected(1, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  expect_line(2, 30, -15, 30, 15);

  // Touching another line at its own end: no split. Deleted and blanked lines cut nothing.
  Eva deleted = line(10, -5, 10, 5), blanked = line(20, -5, 20, 5);
  EV(deleted, 7) = -2.0f;
  EV(blanked, 7) = 12.0f;
  load({line(0, 0, 30, 0), line(30, -15, 30, 15), deleted, blanked});
  select({1});
  breakent::break_selected(1, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 4);

  // A circle crossed by a diameter whose other crossing is at the seam: two arcs.
  load({arc(0, 0, 10, 0, static_cast<float>(2 * kPi)), line(-20, 0, 20, 0)});
  select({1});
  breakent::break_selected(1, 0);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  expect_arc(1, 0, kPi);
  expect_arc(3, kPi, 2 * kPi);

  // A line crossed three times: every crossing, each piece numbered in turn.
  load({line(0, 0, 40, 0), line(10, -5, 10, 5), line(20, -5, 20, 5), line(30, -5, 30, 5)});
  select({1});
  breakent::break_selected(1, 0);
  ASSERT_EQ(ENTDAT.NUMENT, 7);
  EXPECT_NEAR(EV(stored(1), 4), 10.0f, 1e-4);
  EXPECT_EQ(SLCTPTR.NUMPTR, 4);
}

TEST_F(Break, PiecesAreNeverCuttersWhenTheRangeIsGiven) {
  // The pocketing form: cutters from record 2 up to the count on entry.
  load({line(0, 0, 60, 0), line(20, -5, 20, 5), line(40, -5, 40, 5)});
  select({1});
  int16_t st = 3;
  BRKALL(1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 4);  // cut by record 3 only
  expect_line(1, 0, 0, 40, 0);
}

TEST_F(Break, TheEntityLimitStopsWithoutLosingAPiece) {
  load({line(0, 0, 60, 0), line(20, -5, 20, 5), line(40, -5, 40, 5)});
  CONFIG.MAXENT = 4;
  select({1});
  EXPECT_FALSE(breakent::break_selected(1, 0));
  EXPECT_EQ(ENTDAT.NUMENT, 4);
  // What was split is all there: (0..20) and (20..60), nothing cut short.
  expect_line(1, 0, 0, 20, 0);
  expect_line(4, 20, 0, 60, 0);
  // With the table already full nothing is split at all.
  load({line(0, 0, 60, 0), line(20, -5, 20, 5), line(40, -5, 40, 5)});
  CONFIG.MAXENT = 3;
  select({1});
  EXPECT_FALSE(breakent::break_selected(1, 0));
  expect_line(1, 0, 0, 60, 0);
  CONFIG.MAXENT = 1000;
}

// BREAK MANY that fills the table says so when it stops, whatever was broken by then.
TEST_F(Break, BreakManyThatFillsTheTableSaysSo) {
  const std::string dump =
      (std::filesystem::temp_directory_path() / ("dm_break_" + std::to_string(::getpid()) + ".txt")).string();
  for (const int16_t limit : {4, 3}) {
    load({line(0, 0, 60, 0), line(20, -5, 20, 5), line(40, -5, 40, 5)});
    CONFIG.MAXENT = limit;
    const int before = testsupport::beeps_logged();
    // ALL, yes; the message waits for its key.
    testsupport::feed("type 5\ntype 1\ncells " + dump + "\nkey enter\n");
    int16_t st = 0;
    BRKALL(0, st);
    EXPECT_EQ(st, 13) << limit;
    EXPECT_EQ(ENTDAT.NUMENT, limit);
    EXPECT_GT(testsupport::beeps_logged(), before) << limit;
    std::ifstream f(dump);
    std::string top;
    std::getline(f, top);
    EXPECT_NE(top.find(store::MSG_FULL), std::string::npos) << top;
    std::filesystem::remove(dump);
  }
  CONFIG.MAXENT = 1000;
}

}  // namespace
