// The chain walk: walk order, candidate order and stop rules on small drawings, the hand-added
// entities and backspace, the side of the direction point, and the winding of a chain.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/chain.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/picklist.h"
#include "sel_support.h"

using seltest::arc;
using seltest::filler;
using seltest::line;

namespace {
constexpr float PI = 3.14159265f;

struct Chain {
  float sx = 0, sy = 0, sz = 0, px = 0, py = 0, pz = 0;
};

// What the selection does before the walk: the first entity in both lists, its direction word
// set, S and P its ends of travel.
Chain start_chain(int16_t first, float dirword) {
  Chain c;
  PICKLIST(PL_ADD, first, 0.0f, 0.0f);
  pick::append_ptr(first);
  Eva e = seltest::rec(first);
  direction(e) = dirword;
  SETENT(first, e);
  SETPATR(4, SLCTPTR.NUMPTR, static_cast<int16_t>(dirword));
  ENTEND(e, c.sx, c.sy, c.sz, c.px, c.py, c.pz);
  return c;
}

int16_t walk(Chain& c, float gap, int16_t stopflag = 0, int16_t stopent = 0) {
  int16_t result = -7;
  CHAINFND(gap, stopflag, stopent, c.sx, c.sy, c.sz, c.px, c.py, c.pz, 1, result);
  return result;
}

std::vector<int16_t> directions() {
  std::vector<int16_t> v;
  for (int16_t k = 1; k <= SLCTPTR.NUMPTR; ++k) {
    int16_t d = 0;
    GETPATR(4, k, d);
    v.push_back(d);
  }
  return v;
}

class ChainWalk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { seltest::start(); }
};

struct WalkCase {
  const char* name;
  std::vector<Eva> drawing;
  int16_t first;
  float dirword;
  float gap;
  std::vector<int16_t> chain;  // the selection list after the walk
  std::vector<int16_t> dirs;   // direction words stored with it
  char closed;
};

// A rectangle (0,0) (10,0) (10,5) (0,5).
std::vector<Eva> rectangle_forward() {
  return {line(0, 0, 10, 0), line(10, 0, 10, 5), line(10, 5, 0, 5), line(0, 5, 0, 0)};
}
// The same drawn clockwise from (0,0): records a->d, d->c, c->b, b->a.
std::vector<Eva> rectangle_reverse() {
  return {line(0, 0, 0, 5), line(0, 5, 10, 5), line(10, 5, 10, 0), line(10, 0, 0, 0)};
}
}  // namespace

TEST_F(ChainWalk, FollowsTheTableOfSmallDrawings) {
  std::vector<Eva> fork_far = {filler(1),        filler(2), filler(3), line(1, 0, 1, 1),
                               line(0, 0, 1, 0), filler(6), filler(7), line(1, 0, 1, -1)};
  std::vector<Eva> fork_near = {line(0, 0, 1, 0), line(1, 0, 1, 1), filler(3), filler(4), line(1, 0, 1, -1)};
  // Records 1, 3, 5 in a row; at the end of 5 a fork between 6 and 7. The strides of 2 predict 7.
  std::vector<Eva> strided = {line(0, 0, 1, 0), filler(2),        line(1, 0, 2, 0), filler(4),
                              line(2, 0, 3, 0), line(3, 0, 3, 1), line(3, 0, 3, -1)};
  // The continuation of record 6 is reached as candidate 2 x NUMENT (14): it must wrap to 7.
  std::vector<Eva> wrap = {line(0, 0, 1, 0), filler(2),        filler(3),       filler(4),
                           filler(5),        line(1, 0, 2, 0), line(2, 0, 3, 0)};
  std::vector<Eva> gapped = {line(0, 0, 10, 0), line(10.25f, 0.25f, 20, 0), line(20.5f, 0, 30, 0)};
  std::vector<Eva> gapped_z = {line(0, 0, 10, 0), line(10, 0, 20, 0, 0.5f, 0)};
  std::vector<Eva> unset_word = {line(0, 0, 10, 0), line(10, 0, 20, 0), line(30, 0, 20, 0)};
  direction(unset_word[1]) = 0.0f;
  direction(unset_word[2]) = 0.0f;
  std::vector<Eva> dead = {line(0, 0, 10, 0), line(10, 0, 20, 0), line(10, 0, 10, 9), line(10, 0, 10, -9)};
  set_type(dead[1], -ENT_LINE);              // deleted
  set_type(dead[2], ENT_LINE + ENT_HIDDEN);  // blanked
  set_type(dead[3], ENT_POINT);              // a point record carrying line fields
  // A slot: line, half circle, line, half circle back to the start.
  std::vector<Eva> slot = {line(0, 0, 10, 0), arc(10, 5, 5, -PI / 2, PI / 2), line(10, 10, 0, 10),
                           arc(0, 5, 5, PI / 2, 3 * PI / 2)};

  const WalkCase cases[] = {
      {"rectangle drawn forward", rectangle_forward(), 1, 1, 0.001f, {1, 2, 3, 4}, {1, 1, 1, 1}, 'Y'},
      {"rectangle drawn forward, walked backward",
       rectangle_forward(),
       1,
       -1,
       0.001f,
       {1, 4, 3, 2},
       {-1, -1, -1, -1},
       'Y'},
      {"rectangle drawn in reverse", rectangle_reverse(), 1, -1, 0.001f, {1, 4, 3, 2}, {-1, -1, -1, -1}, 'Y'},
      {"open chain ends where nothing joins",
       {line(0, 0, 1, 0), line(1, 0, 2, 0), line(2, 0, 3, 0)},
       2,
       1,
       0.001f,
       {2, 3},
       {1, 1},
       'N'},
      {"fork: equal distance takes the -1 side first", fork_far, 5, 1, 0.001f, {5, 4}, {1, 1}, 'N'},
      {"fork: the number nearer the prediction wins", fork_near, 1, 1, 0.001f, {1, 2}, {1, 1}, 'N'},
      {"fork: the stride history predicts the branch",
       strided,
       1,
       1,
       0.001f,
       {1, 3, 5, 7},
       {1, 1, 1, 1},
       'N'},
      {"candidate 2 x NUMENT wraps to the last record", wrap, 1, 1, 0.001f, {1, 6, 7}, {1, 1, 1}, 'N'},
      {"half a gap joins, a whole gap does not", gapped, 1, 1, 0.5f, {1, 2}, {1, 1}, 'N'},
      {"Z beyond the gap does not join", gapped_z, 1, 1, 0.5f, {1}, {1}, 'N'},
      {"direction word 0 counts as forward", unset_word, 1, 1, 0.001f, {1, 2, 3}, {1, 1, -1}, 'N'},
      {"deleted, blanked and other records never join", dead, 1, 1, 0.001f, {1}, {1}, 'N'},
      {"lines and arcs around a slot", slot, 1, 1, 0.001f, {1, 2, 3, 4}, {1, 1, 1, 1}, 'Y'},
      {"the slot walked the other way", slot, 1, -1, 0.001f, {1, 4, 3, 2}, {-1, -1, -1, -1}, 'Y'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seltest::load(c.drawing);
    Chain ch = start_chain(c.first, c.dirword);
    EXPECT_EQ(walk(ch, c.gap), 0);
    EXPECT_EQ(seltest::selection(), c.chain);
    EXPECT_EQ(directions(), c.dirs);
    EXPECT_EQ(SLCTPTR.CLOSYN, c.closed);
    // Every member stands in the pick list with its mark, in the order of travel.
    EXPECT_EQ(seltest::picks(), c.chain);
    for (int16_t n : c.chain) EXPECT_EQ(pick_mark(seltest::rec(n)), 1.0f) << n;
    // The stored words agree with the list, and the chain end is the last member's end of travel.
    for (std::size_t k = 0; k < c.chain.size(); ++k)
      EXPECT_EQ(direction(seltest::rec(c.chain[k])), c.dirs[k]) << c.chain[k];
    float xs, ys, zs, xe, ye, ze;
    ENTEND(seltest::rec(c.chain.back()), xs, ys, zs, xe, ye, ze);
    EXPECT_FLOAT_EQ(ch.px, xe);
    EXPECT_FLOAT_EQ(ch.py, ye);
  }
}

TEST_F(ChainWalk, CandidatesSpiralOutAndVisitEveryRecordOnce) {
  EXPECT_EQ(chain::candidate(5, 1, 9), 5);
  EXPECT_EQ(chain::candidate(5, 2, 9), 4);
  EXPECT_EQ(chain::candidate(5, 3, 9), 6);
  EXPECT_EQ(chain::candidate(5, 4, 9), 3);
  for (int16_t n : {1, 2, 5, 8, 11000}) {
    const int32_t m = n;
    for (int32_t c0 : {-2 * m, -m, 0, 1, m, m + 1, 2 * m, 2 * m + 3, 3 * m}) {
      std::set<int16_t> seen;
      for (int32_t k = 1; k <= n; ++k) {
        const int16_t c = chain::candidate(c0, k, n);
        ASSERT_GE(c, 1);
        ASSERT_LE(c, n);
        seen.insert(c);
      }
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(n)) << "n " << n << " c0 " << c0;
    }
  }
  EXPECT_EQ(chain::candidate(14, 1, 7), 7);
  EXPECT_EQ(chain::candidate(0, 1, 7), 7);
  EXPECT_EQ(chain::candidate(-6, 1, 7), 1);
}

TEST_F(ChainWalk, StopsAtTheOperatorsEntityUnlessTheChainClosesFirst) {
  // Open chain 1-2-3-4, stop entity 3 already picked by the operator: the walk takes it and ends.
  seltest::load({line(0, 0, 1, 0), line(1, 0, 2, 0), line(2, 0, 3, 0), line(3, 0, 4, 0)});
  Chain ch = start_chain(1, 1);
  Eva e3 = seltest::rec(3);
  pick_mark(e3) = 1.0f;
  SETENT(3, e3);
  EXPECT_EQ(walk(ch, 0.001f, 1, 3), 23);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(SLCTPTR.CLOSYN, 'N');
  // Walking on after the stop reaches the end.
  EXPECT_EQ(walk(ch, 0.001f), 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2, 3, 4}));

  // A closed rectangle whose last line is the stop entity: closing wins, the result is 0.
  seltest::load(rectangle_forward());
  ch = start_chain(1, 1);
  EXPECT_EQ(walk(ch, 0.001f, 1, 4), 0);
  EXPECT_EQ(SLCTPTR.CLOSYN, 'Y');
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST_F(ChainWalk, AppendsAfterTheEntriesAlreadyListed) {
  seltest::load(rectangle_forward());
  pick::append_ptr(3);  // an earlier selection
  Chain ch = start_chain(1, 1);
  EXPECT_EQ(walk(ch, 0.001f), 0);
  // Record 3 holds no pick mark, so the walk takes it again for this chain.
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{3, 1, 2, 3, 4}));
  int16_t d = 0;
  GETPATR(4, 5, d);
  EXPECT_EQ(d, 1);
}

TEST_F(ChainWalk, AFullSelectionListEndsTheWalkWithABeep) {
  seltest::load({line(0, 0, 1, 0), line(1, 0, 2, 0), line(2, 0, 3, 0)});
  SLCTPTR.NUMPTR = MAXPTRS - 2;
  Chain ch = start_chain(1, 1);
  const int before = seltest::beeps_logged();
  EXPECT_EQ(walk(ch, 0.001f), 0);
  EXPECT_EQ(SLCTPTR.NUMPTR, MAXPTRS);
  EXPECT_EQ(seltest::selection(MAXPTRS - 1), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(seltest::beeps_logged() - before, 1);
  // The chain end stays at the last entity the list holds; record 3 is left as it was.
  EXPECT_FLOAT_EQ(ch.px, 2.0f);
  EXPECT_EQ(pick_mark(seltest::rec(3)), 0.0f);
}

TEST_F(ChainWalk, HandAddedEntitiesAndBackspace) {
  // 1 and 2 in a row, 3 and 4 continue from 2; 5 lies away from the chain.
  seltest::load({line(0, 0, 1, 0), line(2, 0, 1, 0), line(2, 0, 3, 0), line(3, 0, 4, 0), line(9, 9, 8, 8)});
  Chain ch = start_chain(1, 1);
  const float gap = 0.001f;

  // Line 2 picked by hand joins at its stored end: it is turned to start there.
  PICKLIST(PL_ADD, 2, 0.0f, 0.0f);
  Eva e = seltest::rec(2);
  EXPECT_EQ(chain::add_by_hand(2, e, ch.px, ch.py, ch.pz, gap), chain::Hand::joined);
  EXPECT_FLOAT_EQ(ch.px, 2.0f);
  EXPECT_EQ(direction(seltest::rec(2)), -1.0f);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2}));

  // An entity away from the end: nothing is appended and it leaves the pick list again.
  PICKLIST(PL_ADD, 5, 0.0f, 0.0f);
  e = seltest::rec(5);
  EXPECT_EQ(chain::add_by_hand(5, e, ch.px, ch.py, ch.pz, gap), chain::Hand::away);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(pick_mark(seltest::rec(5)), 0.0f);
  EXPECT_FLOAT_EQ(ch.px, 2.0f);

  // The walk adds 3 and 4; backspace then goes back one entity at a time, each time to the end
  // of travel of the new last entry.
  EXPECT_EQ(walk(ch, gap), 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2, 3, 4}));
  ASSERT_TRUE(chain::back_one(0, ch.px, ch.py, ch.pz));
  EXPECT_FLOAT_EQ(ch.px, 3.0f);
  EXPECT_EQ(pick_mark(seltest::rec(4)), 0.0f);
  ASSERT_TRUE(chain::back_one(0, ch.px, ch.py, ch.pz));
  EXPECT_FLOAT_EQ(ch.px, 2.0f);
  ASSERT_TRUE(chain::back_one(0, ch.px, ch.py, ch.pz));
  EXPECT_FLOAT_EQ(ch.px, 1.0f);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1}));
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1}));
  // Only the first entity is left: backspace refuses and nothing changes.
  EXPECT_FALSE(chain::back_one(0, ch.px, ch.py, ch.pz));
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1}));
  EXPECT_FLOAT_EQ(ch.px, 1.0f);

  // The next hand-added entity joins at the true chain end.
  PICKLIST(PL_ADD, 2, 0.0f, 0.0f);
  e = seltest::rec(2);
  EXPECT_EQ(chain::add_by_hand(2, e, ch.px, ch.py, ch.pz, gap), chain::Hand::joined);
  EXPECT_FLOAT_EQ(ch.px, 2.0f);
}

TEST_F(ChainWalk, BackspaceNeverShortensAnEarlierSelection) {
  seltest::load({line(0, 0, 1, 0), line(1, 0, 2, 0)});
  pick::append_ptr(2);
  pick::append_ptr(2);
  const int16_t n0 = SLCTPTR.NUMPTR;
  Chain ch = start_chain(1, 1);
  EXPECT_FALSE(chain::back_one(n0, ch.px, ch.py, ch.pz));
  EXPECT_EQ(SLCTPTR.NUMPTR, n0 + 1);
}

TEST_F(ChainWalk, SideOfTheDirectionPoint) {
  struct Case {
    const char* name;
    Eva e;
    float dir, x, y;
    int16_t side;
  };
  const Case cases[] = {
      {"line, point left", line(0, 0, 10, 0), 1, 8, 1, 1},
      {"line, point right", line(0, 0, 10, 0), 1, 8, -1, -1},
      {"line, point on it", line(0, 0, 10, 0), 1, 8, 0, 1},
      {"line travelled back, point above", line(0, 0, 10, 0), -1, 2, 1, -1},
      // A circle travelled counter-clockwise has its inside on the left all the way round.
      {"ccw circle, inside near the start", arc(0, 0, 5, 0, 2 * PI), 1, 4.5f, 0.5f, 1},
      {"ccw circle, outside near the start", arc(0, 0, 5, 0, 2 * PI), 1, 5.5f, 0.5f, -1},
      {"ccw circle, inside at the top", arc(0, 0, 5, 0, 2 * PI), 1, 0, 4.5f, 1},
      {"ccw circle, outside at the top", arc(0, 0, 5, 0, 2 * PI), 1, 0, 5.5f, -1},
      {"ccw circle, outside at the far side", arc(0, 0, 5, 0, 2 * PI), 1, -5.5f, 0.1f, -1},
      {"cw circle, inside at the top", arc(0, 0, 5, 0, 2 * PI), -1, 0, 4.5f, -1},
      {"cw circle, outside at the top", arc(0, 0, 5, 0, 2 * PI), -1, 0, 5.5f, 1},
      {"cw circle, outside below", arc(0, 0, 5, 0, 2 * PI), -1, 0.5f, -5.5f, 1},
      {"half circle ccw, inside near its end", arc(0, 0, 5, 0, PI), 1, -4.5f, 0.2f, 1},
      {"half circle cw, outside near its end", arc(0, 0, 5, 0, PI), -1, 5.5f, 0.2f, 1},
  };
  seltest::load({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Eva e = c.e;
    direction(e) = c.dir;
    EXPECT_EQ(chain::side_of(e, c.x, c.y), c.side);
  }
}

// A record with no ends to travel by (a deleted line, a text) gives the origin for both ends,
// whatever the figures it holds, so that no reader works from ends that were never set.
TEST_F(ChainWalk, ARecordWithoutEndsGivesTheOrigin) {
  Eva deleted = line(3, 4, 5, 6);
  set_type(deleted, -ENT_LINE);
  Eva text = line(3, 4, 5, 6);
  set_type(text, ENT_TEXT);
  for (const Eva& e : {deleted, text}) {
    float v[6];
    for (float& f : v) f = NAN;
    ENTEND(e, v[0], v[1], v[2], v[3], v[4], v[5]);
    for (float f : v) EXPECT_EQ(f, 0.0f);
  }
}

TEST_F(ChainWalk, WindingOfTheSelectedChain) {
  struct Case {
    const char* name;
    std::vector<Eva> drawing;
    std::vector<float> dirs;
    int16_t wind;
  };
  const Case cases[] = {
      {"rectangle counter-clockwise", rectangle_forward(), {1, 1, 1, 1}, 1},
      {"rectangle clockwise",
       {line(0, 0, 0, 5), line(0, 5, 10, 5), line(10, 5, 10, 0), line(10, 0, 0, 0)},
       {1, 1, 1, 1},
       -1},
      {"full circle counter-clockwise", {arc(0, 0, 5, 0, 2 * PI)}, {1}, 1},
      {"full circle clockwise", {arc(0, 0, 5, 0, 2 * PI)}, {-1}, -1},
      {"one line", {line(0, 0, 5, 0)}, {-1}, 1},
      {"circle as two halves, clockwise", {arc(0, 0, 5, 0, PI), arc(0, 0, 5, PI, 2 * PI)}, {-1, -1}, -1},
      {"circle as two halves, counter-clockwise", {arc(0, 0, 5, 0, PI), arc(0, 0, 5, PI, 2 * PI)}, {1, 1}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seltest::load(c.drawing);
    for (std::size_t k = 0; k < c.drawing.size(); ++k) {
      Eva e = c.drawing[k];
      direction(e) = c.dirs[k];
      SETENT(static_cast<int16_t>(k + 1), e);
      pick::append_ptr(static_cast<int16_t>(k + 1));
    }
    int16_t wind = 0, code = -5;
    CHAINWND(wind, code);
    EXPECT_EQ(wind, c.wind);
    EXPECT_EQ(code, 0);
  }
}

TEST_F(ChainWalk, ContinuationForChainCutting) {
  struct Case {
    const char* name;
    std::vector<Eva> drawing;
    int16_t mode, cur;
    int16_t next, second, code;
  };
  std::vector<Eva> dashed_first = {line(0, 0, 1, 0), line(1, 0, 1, 1), line(1, 0, 2, 0)};
  line_style(dashed_first[1]) = 2.0f;
  std::vector<Eva> two_dashed = {line(0, 0, 1, 0), line(1, 0, 1, 1), line(1, 0, 2, 0)};
  line_style(two_dashed[1]) = 2.0f;
  line_style(two_dashed[2]) = 2.0f;
  const Case cases[] = {
      {"neighbour after", {line(0, 0, 1, 0), line(1, 0, 2, 0), line(5, 5, 6, 6)}, 0, 1, 2, 0, 0},
      {"neighbour before, turned round", {line(2, 0, 1, 0), line(0, 0, 1, 0)}, 0, 2, 1, 0, 0},
      {"far record found by the full pass",
       {line(0, 0, 1, 0), line(5, 5, 6, 6), line(7, 7, 8, 8), line(1, 0, 2, 2)},
       0,
       1,
       4,
       0,
       0},
      {"solid wins over a dashed neighbour", dashed_first, 0, 1, 3, 0, 0},
      {"two dashed continuations", two_dashed, 0, 1, 2, 3, 2},
      {"single steps count every branch", dashed_first, 1, 1, 2, 3, 2},
      {"nothing continues", {line(0, 0, 1, 0), line(5, 5, 6, 6)}, 1, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seltest::load(c.drawing);
    int16_t next = -1, second = -1, code = -1;
    CHAINNXT(c.mode, c.cur, next, second, code);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(code, c.code);
    if (c.next != 0) {
      // The continuation is stored turned to start at the current entity's end.
      float xs, ys, zs, xe, ye, ze, cx, cy, cz, ex, ey, ez;
      ENTEND(seltest::rec(c.cur), cx, cy, cz, ex, ey, ez);
      ENTEND(seltest::rec(c.next), xs, ys, zs, xe, ye, ze);
      EXPECT_FLOAT_EQ(xs, ex);
      EXPECT_FLOAT_EQ(ys, ey);
    }
    // A single continuation is marked through the pick list.
    if (c.code == 0 && c.next != 0) {
      EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{static_cast<int16_t>(-c.next)}));
    }
  }
}

TEST_F(ChainWalk, NeighboursOfAnEarlierChainAndTakenPiecesAreNoContinuation) {
  // Where several pieces meet the end of the current one, the continuation must not depend on
  // a chain followed before (the record next to the one it found last), nor turn back along a
  // piece this chain has taken (its pick mark set): the full pass takes the lowest record.
  struct Case {
    const char* name;
    std::vector<Eva> drawing;
    int16_t taken;  // a record already in the chain, 0 for none
    int16_t next;
  };
  const Case cases[] = {
      {"a record next to the earlier chain's last",
       {line(0, 0, 1, 0), line(5, 5, 6, 6), line(1, 0, 2, 0), line(7, 7, 8, 8), line(9, 9, 8, 8), line(1, 0, 3, 3)},
       0,
       3},
      {"a piece taken before", {line(1, 0, 1, 1), line(0, 1, 1, 1), line(1, 1, 2, 1)}, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier chain whose last continuation was record 5.
    seltest::load({line(0, 0, 1, 0), line(5, 5, 6, 6), line(7, 7, 8, 8), line(10, 0, 11, 0), line(11, 0, 12, 0)});
    int16_t next = -1, second = -1, code = -1;
    CHAINNXT(0, 4, next, second, code);
    ASSERT_EQ(next, 5);
    seltest::load(c.drawing);
    if (c.taken != 0) {
      Eva e = seltest::rec(c.taken);
      pick_mark(e) = 1.0f;
      SETENT(c.taken, e);
    }
    CHAINNXT(0, 1, next, second, code);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(code, 0);
  }
}

TEST_F(ChainWalk, EndMatchIsABoxTestStartFirst) {
  CURMODE.CHAINGAP = 0.5f;
  struct Case {
    float x, y, z;
    int16_t match;
    float nx, dir;
  };
  const Case cases[] = {
      {0.25f, 0.25f, 0.0f, 1, 10.0f, 1.0f},    // start, half a gap off
      {10.25f, -0.25f, 0.0f, 1, 0.0f, -1.0f},  // end: turned round
      {0.5f, 0.0f, 0.0f, 0, 0.5f, 1.0f},       // a whole gap in X
      {0.0f, 0.0f, 0.5f, 0, 0.0f, 1.0f},       // a whole gap in Z
  };
  for (const auto& c : cases) {
    Eva e = line(0, 0, 10, 0);
    direction(e) = 3.0f;  // not a direction word: taken as forward
    float x = c.x, y = c.y, z = c.z;
    int16_t m = -1;
    ENDMATCH(e, x, y, z, m);
    EXPECT_EQ(m, c.match) << c.x << "," << c.y << "," << c.z;
    EXPECT_FLOAT_EQ(x, c.nx);
    EXPECT_EQ(direction(e), c.dir);
  }
}
