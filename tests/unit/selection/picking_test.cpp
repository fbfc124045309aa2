// Nearest-entity picking and the selection modes that need no pointing: region, layers and all.
#include <gtest/gtest.h>

#include "core/entfields.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "sel_support.h"

using seltest::arc;
using seltest::line;
using seltest::point;

namespace {
class Picking : public ::testing::Test {
 protected:
  void SetUp() override { seltest::start("0"); }
};

struct Found {
  int16_t n = -1, code = -1;
  Eva eva{};
};

// FINDENT answers through its reference arguments; n and code start at -1, so a call that leaves
// them unwritten fails against the expected record number and code.
Found find(float x, float y, std::string_view filter, int16_t mode = 0) {
  Found f;
  FINDENT(x, y, filter, f.n, f.eva, f.code, mode);
  return f;
}

// Only the placement point and layer are set, since texts are picked by their placement point.
Eva text_at(float x, float y) {
  Eva e{};
  set_type(e, ENT_TEXT);
  text_x(e) = x;
  text_y(e) = y;
  layer_no(e) = 1;
  return e;
}

// with sets one field of the record by index through EV; the cases use field 7 as the type code
// (negative for deleted, plus 10 for blanked), 8 as the layer and 15 as the pick mark.
Eva with(Eva e, int field, float v) {
  EV(e, field) = v;
  return e;
}
}  // namespace

TEST_F(Picking, NearestEntityByTypeFilter) {
  struct Case {
    const char* name;
    std::vector<Eva> drawing;
    float x, y;
    const char* filter;
    int16_t mode;
    // The expected record number and the nearest point written to PICKXY.
    int16_t found;  // 0: nothing
    float nx, ny;   // nearest point
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {"empty drawing", {}, 1, 1, "1234567", 0, 0, 0, 0},
      {"foot on the segment", {line(0, 0, 10, 0)}, 4, 3, "2", 0, 1, 4, 0},
      {"foot beyond the end: measured from the nearer end",
       {line(0, 0, 10, 0), point(12, 2.5f)},
       12,
       1,
       "12",
       0,
       2,
       12,
       2.5f},
      {"the nearer end when nothing else is near", {line(0, 0, 10, 0)}, 13, 4, "2", 0, 1, 10, 0},
      {"ties keep the lower record", {line(0, 0, 10, 0), line(0, 0, 10, 0)}, 5, 1, "2", 0, 1, 5, 0},
      {"the filter skips other types", {point(5, 1), line(0, 0, 10, 0)}, 5, 1, "2", 0, 2, 5, 0},
      {"a filter of 0 accepts nothing", {point(5, 1)}, 5, 1, "0", 0, 0, 0, 0},
      {"deleted and blanked records are not found",
       {with(point(5, 1), 7, -1), with(point(5, 1), 7, 11)},
       5,
       1,
       "1",
       0,
       0,
       0,
       0},
      {"a picked entity is skipped", {with(point(5, 1), 15, 1), point(9, 9)}, 5, 1, "1", 0, 2, 9, 9},
      {"mode 3 finds it again", {with(point(5, 1), 15, 1), point(9, 9)}, 5, 1, "1", 3, 1, 5, 1},
      {"a point on a circle", {arc(0, 0, 5, 0, 2 * pi)}, 0, 7, "3", 0, 1, 0, 5},
      {"an arc's end when the pick lies off its sweep",
       {arc(0, 0, 5, 0, pi / 2), point(-6, 4)},
       -4,
       1,
       "13",
       0,
       2,
       -6,
       4},
      {"texts by their placement point", {text_at(3, 3), point(0, 0)}, 3.2f, 3.1f, "17", 0, 1, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seltest::load(c.drawing);
    // A sentinel, so a search that finds nothing can be shown to leave the pick point untouched.
    PICKXY.XPICK = -77.0f;
    PICKXY.YPICK = -77.0f;
    const Found f = find(c.x, c.y, c.filter, c.mode);
    EXPECT_EQ(f.n, c.found);
    // The code is 1 exactly when nothing was found, 0 otherwise.
    EXPECT_EQ(f.code, c.found == 0 ? 1 : 0);
    if (c.found == 0) {
      EXPECT_EQ(PICKXY.XPICK, -77.0f);
      continue;
    }
    EXPECT_EQ(SLCTPTR.ICURSLCT, c.found);
    // Arcs are measured on chords within half a pixel (an eighth of a unit here).
    EXPECT_NEAR(PICKXY.XPICK, c.nx, 0.13);
    EXPECT_NEAR(PICKXY.YPICK, c.ny, 0.13);
    EXPECT_EQ(f.eva, seltest::rec(c.found));
  }
}

TEST_F(Picking, APickWithAModeGoesIntoThePickList) {
  seltest::load({line(0, 0, 10, 0), line(0, 5, 10, 5)});
  const Found f = find(2, 4, "2", 1);
  EXPECT_EQ(f.n, 2);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{2}));
  int16_t col = 0, row = 0;
  GETPATR(2, 1, col);
  GETPATR(3, 1, row);
  // At 4 pixels a unit, the nearest point (2, 5) gives column 2 × 4 = 8 and row 5 × 4 = 20.
  EXPECT_EQ(col, 8);  // the nearest point (2, 5), 4 pixels a unit
  EXPECT_EQ(row, 20);
  EXPECT_EQ(pick_mark(seltest::rec(2)), 1.0f);
  // Picked once, the same point now finds the other line.
  EXPECT_EQ(find(2, 4, "2", 1).n, 1);
}

TEST_F(Picking, FiltersAndTypeBases) {
  // Each digit d sets bit d and spaces are skipped; a 0 sets no bit, so "0 x" accepts nothing.
  EXPECT_EQ(pick::filter_types("23     "), (1u << 2) | (1u << 3));
  EXPECT_EQ(pick::filter_types("0 x"), 0u);
  const uint16_t lines = pick::filter_types("2");
  EXPECT_TRUE(pick::eligible(line(0, 0, 1, 1), 0, lines));
  // A blanked line (type 12) is eligible only with type base 10, and a plain line only with base
  // 0.
  EXPECT_FALSE(pick::eligible(with(line(0, 0, 1, 1), 7, 12), 0, lines));
  EXPECT_TRUE(pick::eligible(with(line(0, 0, 1, 1), 7, 12), 10, lines));
  EXPECT_FALSE(pick::eligible(line(0, 0, 1, 1), 10, lines));
}

TEST_F(Picking, RegionSelectsWhatTheBoxTouches) {
  seltest::load({line(0, 0, 10, 0),                 // crosses the box
                 line(20, 20, 30, 20),              // outside
                 with(line(4, -1, 4, 1), 15, 1),    // inside, already picked
                 point(5, 0.5f),                    // inside, not a line
                 with(line(2, -1, 2, 1), 7, 12)});  // inside, blanked
  // Box (3, -2)-(6, 2): record 3 is skipped as already picked, 4 is not a line, 5 is blanked, so
  // only 1 is selected; mode 0 lists nothing.
  pick::select_region(3, -2, 6, 2, 0, "2", 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1}));
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  // Pick mode 2 also lists them, at their reference points.
  SLCTPTR.NUMPTR = 0;
  pick::select_region(3, -2, 6, 2, 0, "12", 2);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 4}));
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1, 4}));
  // Blanked records by their type base.
  SLCTPTR.NUMPTR = 0;
  // With base 10 only the blanked line is taken, and the box reaches x = 1 to take in its x = 2.
  pick::select_region(1, -2, 6, 2, 10, "2", 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{5}));
}

TEST_F(Picking, LayersAndAll) {
  seltest::load({with(line(0, 0, 1, 0), 8, 3), with(point(1, 1), 8, 4), with(line(0, 0, 1, 0), 8, 7),
                 with(with(line(0, 0, 1, 0), 8, 4), 15, 1), with(with(point(1, 1), 8, 4), 7, 11)});
  // Layers 3-4, no filter and no pick-mark test.
  pick::select_layers(3, 4, 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2, 4}));
  SLCTPTR.NUMPTR = 0;
  pick::select_layers(4, 4, 10);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{5}));
  // All of the filter's types, picked or not.
  SLCTPTR.NUMPTR = 0;
  pick::select_all(0, "2");
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 3, 4}));
  // The selection list is extended, never cleared, and stops at its end.
  SLCTPTR.NUMPTR = MAXPTRS - 1;
  pick::select_all(0, "12");
  EXPECT_EQ(SLCTPTR.NUMPTR, MAXPTRS);
  EXPECT_EQ(SLCTPTR.IPTRS[MAXPTRS - 1], 1);
  // Emptied so later tests do not start from a full selection list.
  SLCTPTR.NUMPTR = 0;
}
