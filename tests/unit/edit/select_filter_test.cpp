// The type filter and type base of the selection modes and of the pick, on a drawing that holds
// every type visible, blanked and deleted: a digit takes its type only, the base shifts the
// digits onto blanked records, and the narrowing keys at a pick only narrow within the filter.
#include <array>
#include <string>

#include "core/picking.h"
#include "edit_support.h"
#include "platform/fields.h"

namespace {
using namespace edittest;

class SelectFilter : public EditTest {
 protected:
  // Records 1-7 types 1-7, 8-14 the same blanked, 15-21 deleted; all within the box
  // (0,0)-(70,10), each at x = 10 * type.
  void load_every_type() {
    std::vector<Eva> recs;
    for (int state = 0; state < 3; ++state)
      for (int16_t t = 1; t <= 7; ++t) {
        const float x = 10.0f * t;
        Eva e = t == ENT_POINT  ? point(x, 5)
                : t == ENT_LINE ? line(x - 2, 5, x + 2, 5)
                : t == ENT_ARC  ? arc(x, 5, 2, 0, static_cast<float>(kPi))
                                : placed(t, x, 5);
        if (state == 1) EV(e, 7) += 10.0f;
        if (state == 2) EV(e, 7) = -EV(e, 7);
        recs.push_back(e);
      }
    load(recs);
  }
};

TEST_F(SelectFilter, AllAndRegionTakeTheFilterDigitsAboveTheTypeBase) {
  struct Case {
    const char* filter;
    int16_t base;
    std::vector<int16_t> want;
  } cases[] = {
      {"1234567", 0, {1, 2, 3, 4, 5, 6, 7}},
      {"1", 0, {1}},
      {"23     ", 0, {2, 3}},
      {"4", 0, {4}},
      {"5", 0, {5}},
      {"6", 0, {6}},
      {"7", 0, {7}},
      {"73", 0, {3, 7}},  // the order of the digits does not matter
      {"0", 0, {}},       // 0 names no type
      {"       ", 0, {}},
      {"89", 0, {}},  // types that are never stored
      {"1234567", 10, {8, 9, 10, 11, 12, 13, 14}},
      {"23", 10, {9, 10}},
      {"7", 10, {14}},
  };
  for (const auto& c : cases) {
    for (char mode : {'A', 'R'}) {
      load_every_type();
      std::array<char, 40> prompt{};
      int16_t base = c.base, code = -1;
      if (mode == 'A') {
        SLCTSET(prompt, mode, c.filter, base, code, 0);
      } else {
        pick::select_region(0.0f, 0.0f, 80.0f, 10.0f, c.base, c.filter, 0);
        code = 0;
      }
      EXPECT_EQ(code, 0);
      EXPECT_EQ(selection(), c.want) << "filter \"" << c.filter << "\" base " << c.base << " mode " << mode;
    }
  }
}

// Picks at the screen's centre C ('5'): a point 1 away, a line 2 away, an arc 3 away, a text 4
// away and a linear dimension 5 away.
TEST_F(SelectFilter, NarrowingKeysNarrowOnlyWithinTheFilter) {
  load({});
  float cx = 0, cy = 0;
  int16_t n = 0, key = 0;
  Eva e{};
  testsupport::feed("type 5\nkey space\n");
  PICKENT("WHERE", cx, cy, "1234567", n, e, key, 0);
  ASSERT_EQ(key, -1);  // nothing to find on an empty drawing
  const std::vector<Eva> recs = {point(cx, cy + 1), line(cx - 5, cy - 2, cx + 5, cy - 2),
                                 arc(cx, cy + 8, 5, 0, 3), placed(ENT_TEXT, cx + 4, cy),
                                 placed(ENT_DIMLIN, cx - 5, cy)};
  struct Case {
    const char* keys;
    const char* filter;
    int16_t want;  // record found, 0 when none
  } cases[] = {
      {"key space", "1234567", 1}, {"type P", "1234567", 1},
      {"type L", "1234567", 2},    {"type A", "1234567", 3},
      {"type D", "1234567", 4},    {"key space", "4", 5},
      {"key space", "23", 2},      {"type A", "23", 3},
      {"type L", "13", 1},   // no 2 in the filter: the filter stands, the point is nearest
      {"type D", "123", 1},  // no 7: likewise
      {"type P", "23", 2},         {"key space", "0", 0},
  };
  for (const auto& c : cases) {
    load(recs);
    testsupport::feed(std::string("type 5\n") + c.keys + "\n");
    float x = 0, y = 0;
    PICKENT("PICK", x, y, c.filter, n, e, key, 0);
    EXPECT_EQ(c.want == 0 ? -1 : 0, key) << c.keys << " with \"" << c.filter << "\"";
    EXPECT_EQ(c.want == 0 ? 0 : c.want, n) << c.keys << " with \"" << c.filter << "\"";
  }
}

}  // namespace
