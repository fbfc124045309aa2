// Copy and move: the transform pass (rotated, scaled and repeated copies, moves in place, texts,
// a full table) and the COPY menu driven by scripts (increments, lathe axes, copy counts,
// dragging copies, mirroring, scale factors).
#include <cmath>

#include "core/entfields.h"
#include "drafting/copymove.h"
#include "core/txtparm.h"
#include "edit_fixture.h"

using copytest::EditTest;
using copytest::line;
using copytest::point;

namespace {
constexpr float PI = 3.14159265f;

void select_only(std::initializer_list<int16_t> ids) {
  SLCTPTR.NUMPTR = 0;
  for (int16_t i : ids) pick::append_ptr(i);
}

void expect_line(const Eva& e, float x1, float y1, float x2, float y2) {
  EXPECT_EQ(type_code(e), ENT_LINE);
  EXPECT_NEAR(line_x1(e), x1, 1e-4);
  EXPECT_NEAR(line_y1(e), y1, 1e-4);
  EXPECT_NEAR(line_x2(e), x2, 1e-4);
  EXPECT_NEAR(line_y2(e), y2, 1e-4);
}

class CopyMove : public EditTest {};
}  // namespace

TEST_F(CopyMove, RotatedCopiesTurnOneStepFurtherEach) {
  add(line(6, 5, 8, 5));
  select_only({1});
  copymove::Pass p;
  p.from = p.to = {5, 5, 0};
  p.angs = {0, 0, PI / 2};
  p.copies = 4;
  copymove::transform(p);
  ASSERT_EQ(ENTDAT.NUMENT, 5);
  expect_line(rec(2), 5, 6, 5, 8);
  expect_line(rec(3), 4, 5, 2, 5);
  expect_line(rec(4), 5, 4, 5, 2);
  expect_line(rec(5), 6, 5, 8, 5);
  expect_line(rec(1), 6, 5, 8, 5);  // the original stays
}

TEST_F(CopyMove, ScaledCopiesShrinkByTheFactorToThePowerOfTheirNumber) {
  add(line(0, 0, 4, 0));
  select_only({1});
  copymove::Pass p;
  p.from = {0, 0, 0};
  p.to = {10, 0, 0};
  p.s = 0.5f;
  p.copies = 3;
  copymove::transform(p);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  expect_line(rec(2), 10, 0, 12, 0);
  expect_line(rec(3), 20, 0, 21, 0);
  expect_line(rec(4), 30, 0, 30.5f, 0);
}

TEST_F(CopyMove, MoveKeepsTheNumbersAndTheRotatedTextAngle) {
  add(line(0, 0, 4, 0));
  add(copytest::text(2, 0, 1));
  TXTPARM.TXTSIZE = 9.0f;
  TXTPARM.TXTANG = 0.25f;
  select_only({1, 2});
  copymove::Pass p;
  p.copy = false;
  p.angs = {0, 0, PI / 2};
  copymove::transform(p);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  expect_line(rec(1), 0, 0, 0, 4);
  const Eva t = rec(2);
  EXPECT_NEAR(text_x(t), 0.0f, 1e-4);
  EXPECT_NEAR(text_y(t), 2.0f, 1e-4);
  EXPECT_NEAR(text_angle(t), PI / 2, 1e-4);
  EXPECT_EQ(char_size(t), 2.0f);
  // A copy is placed the same way but takes the current text size and angle.
  p.copy = true;
  select_only({2});
  copymove::transform(p);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  const Eva c = rec(3);
  EXPECT_NEAR(text_x(c), -2.0f, 1e-4);
  EXPECT_NEAR(text_y(c), 0.0f, 1e-4);
  EXPECT_EQ(char_size(c), 9.0f);
  EXPECT_EQ(text_angle(c), 0.25f);
  EXPECT_EQ(text_index(c), 1.0f);  // the copy shows the same string
}

TEST_F(CopyMove, CopiesStopAtAFullTable) {
  CONFIG.MAXENT = 60;
  for (int k = 0; k < 5; ++k) add(point(static_cast<float>(k), 0));
  select_only({1, 2, 3, 4, 5});
  copymove::Pass p;
  p.to = {0, 1, 0};
  p.copies = 30000;
  // The near-limit warnings wait for a key each.
  feed("key enter\nkey enter\nkey enter\n");
  copymove::transform(p);
  EXPECT_EQ(ENTDAT.NUMENT, 60);
  EXPECT_NEAR(point_y(rec(60)), 11.0f, 1e-4);
}

TEST_F(CopyMove, ScaleItemShowsTheFactorInFiveCharacters) {
  struct Case {
    int item;
    float s;
    const char* label;
  } cases[] = {{5, 1.0f, "5.SCALE1.000"},
               {3, 12.5f, "3.SCALE12.50"},
               {3, 0.5f, "3.SCALE0.500"},
               {3, 150.0f, "3.SCALE*****"}};
  for (const Case& c : cases) EXPECT_EQ(copymove::scale_label(c.item, c.s), c.label) << c.s;
  EXPECT_FALSE(copymove::scale_ok(1000.0f));
  EXPECT_FALSE(copymove::scale_ok(0.005f));
  EXPECT_TRUE(copymove::scale_ok(999.0f));
  EXPECT_TRUE(copymove::scale_ok(0.01f));
}

TEST_F(CopyMove, IncrementsInLatheModeRunAlongTheDrawingsOtherAxes) {
  CURMODE.ILATHXZ = 1;
  add(point(0, 0));
  // COPY TRANSLATE, INC, SINGLE pick, no more picks, X 3, Z 4, one copy.
  feed(
      "type 1\ntype 4\ntype 1\nkey space\nkey esc\ntype 2\n"
      "type 3\nkey enter\ntype 4\nkey enter\ntype 1\nkey enter\nkey esc\n");
  int16_t st = 0;
  COPYMOV(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_NEAR(point_x(rec(2)), 4.0f, 1e-4);
  EXPECT_NEAR(point_y(rec(2)), 3.0f, 1e-4);
}

TEST_F(CopyMove, IncrementCopyCountsOutsideTheRangeAreAskedAgain) {
  add(point(0, 0));
  // -1 copies beeps and asks again; 0 copies makes one.
  feed(
      "type 1\ntype 4\ntype 1\nkey space\nkey esc\ntype 2\n"
      "type 2\nkey enter\ntype 0\nkey enter\ntype -1\nkey enter\n"
      "type 2\nkey enter\ntype 0\nkey enter\ntype 0\nkey enter\nkey esc\n");
  int16_t st = 0;
  COPYMOV(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 1);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_NEAR(point_x(rec(2)), 2.0f, 1e-4);
}

TEST_F(CopyMove, CopyCountsNoNumberHoldsAreAskedAgain) {
  add(point(0, 0));
  // Rotate copies about the cursor: 40000 copies beep and ask again; then 2.
  feed(
      "type 2\ntype 1\ntype 1\nkey space\nkey esc\ntype 2\nkey space\n"
      "type 90\nkey enter\ntype 40000\nkey enter\n"
      "type 90\nkey enter\ntype 2\nkey enter\nkey esc\n");
  int16_t st = 0;
  COPYMOV(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(ENTDAT.NUMENT, 3);
}

TEST_F(CopyMove, MoveByIncrementsKeepsTheRecordNumbers) {
  add(point(0, 0));
  add(line(1, 1, 2, 2));
  feed(
      "type 6\ntype 4\ntype 1\nkey space\nkey space\nkey esc\ntype 2\n"
      "type 5\nkey enter\ntype -1\nkey enter\nkey esc\n");
  int16_t st = 0;
  COPYMOV(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_NEAR(point_x(rec(1)), 5.0f, 1e-4);
  EXPECT_NEAR(point_y(rec(1)), -1.0f, 1e-4);
  expect_line(rec(2), 6, 0, 7, 1);
}

TEST_F(CopyMove, DragCopiesUntilAKeyDiscardsTheOneInHand) {
  add(line(0, 0, 4, 0));
  // Two placements, then Esc: the third copy, in hand, becomes a deleted record.
  feed(
      "type 1\ntype 3\ntype 1\nkey space\nkey esc\ntype 2\n"
      "type 6\nkey space\ntype 6\nkey space\nkey esc\nkey esc\n");
  int16_t st = 0;
  COPYMOV(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  EXPECT_EQ(type_code(rec(1)), ENT_LINE);
  EXPECT_EQ(type_code(rec(2)), ENT_LINE);
  EXPECT_EQ(type_code(rec(3)), ENT_LINE);
  EXPECT_EQ(type_code(rec(4)), -ENT_LINE);
  // Each copy lies one cursor step further than the one it was dragged from.
  const float step = line_x1(rec(2)) - line_x1(rec(1));
  EXPECT_GT(step, 0.0f);
  EXPECT_NEAR(line_x1(rec(3)) - line_x1(rec(2)), step, 1e-3);
  EXPECT_NEAR(line_x2(rec(3)) - line_x1(rec(3)), 4.0f, 1e-3);
}

TEST_F(CopyMove, MirrorTakesOnlyPointsLinesAndArcs) {
  add(line(0, -50, 0, 50));
  add(copytest::text(-1, 0, 1));
  add(point(10, 5));
  // The mirror line, then a single pick: the text lies nearer but cannot be taken.
  feed("type 3\nkey space\ntype 1\nkey space\nkey esc\ntype 2\nkey esc\n");
  int16_t st = 0;
  COPYMOV(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  EXPECT_EQ(type_code(rec(4)), ENT_POINT);
  EXPECT_NEAR(point_x(rec(4)), -10.0f, 1e-4);
  EXPECT_NEAR(point_y(rec(4)), 5.0f, 1e-4);
}

TEST_F(CopyMove, ScaleOutOfRangeBeepsAndChoicesThatNameNothingShowTheMenuAgain) {
  add(point(0, 0));
  // '0' and the blank row at the COPY menu, a factor of 1000, then Esc at the vector options.
  feed("type 0\ntype 4\ntype 1\ntype 5\ntype 1000\nkey enter\nkey esc\n");
  int16_t st = 0;
  COPYMOV(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
}
