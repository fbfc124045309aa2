// What the editing tests share: the headless start with the start-up view, a drawing loaded
// into the entity table, and small record builders.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/picklist.h"
#include "core/records.h"
#include "core/store.h"
#include "platform/script.h"
#include "tests/support/headless.h"

namespace edittest {

// Builds a base record with every other field zero: field 7 holds the type and 8 the layer, and 9,
// 10 and 14 get 1, 1 and 7, which the break tests read as style, direction and colour.
inline Eva rec(float type, float layer = 1.0f) {
  Eva e{};
  EV(e, 7) = type;
  EV(e, 8) = layer;
  EV(e, 9) = 1.0f;
  EV(e, 10) = 1.0f;
  EV(e, 14) = 7.0f;
  return e;
}

// The end points go in fields 1-2 and 4-5; the z fields 3 and 6 stay zero.
inline Eva line(float x1, float y1, float x2, float y2) {
  Eva e = rec(ENT_LINE);
  EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 4) = x2, EV(e, 5) = y2;
  return e;
}

// Angles in fields 5 and 6 are radians, so a full circle is 0 to 2π.
inline Eva arc(float cx, float cy, float r, float a1, float a2) {
  Eva e = rec(ENT_ARC);
  EV(e, 1) = cx, EV(e, 2) = cy, EV(e, 4) = r, EV(e, 5) = a1, EV(e, 6) = a2;
  return e;
}

inline Eva point(float x, float y) {
  Eva e = rec(ENT_POINT);
  EV(e, 1) = x, EV(e, 2) = y;
  return e;
}

// A text or dimension placed at (x, y).
inline Eva placed(int16_t type, float x, float y) {
  // Overrides fields 9 and 10 of the base record and uses field 1 as well, so the layout differs
  // from a line's.
  Eva e = rec(type);
  EV(e, 1) = 1.0f;
  EV(e, 5) = x, EV(e, 6) = y;
  EV(e, 9) = 2.5f;
  EV(e, 10) = 0.0f;
  return e;
}

inline Eva stored(int16_t n) {
  Eva e{};
  GETENT(n, e);
  return e;
}

constexpr double kPi = 3.14159265358979323846;

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::start_headless("unit_edit");
    script::queue().clear();
    testsupport::start_up_view();
    CURSTAT.SCLPIXX = CURSTAT.PIXPMM / CURSTAT.SCALE;
    CURSTAT.YSCLPIXX = CURSTAT.SCLPIXX / CURSTAT.ASPRAT;
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
    ENTDAT.IDLTNUM = 0;
    store::set_at_main_menu(false);
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    script::queue().clear();
  }
  // The count is set before the records are stored. Both pick lists are emptied so no earlier
  // selection refers to the new records.
  static void load(const std::vector<Eva>& recs) {
    ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
    PICKBLK.NUMPICK = 0;
    SLCTPTR.NUMPTR = 0;
  }
  static std::vector<int16_t> selection() {
    // Only the first NUMPTR entries are live.
    return std::vector<int16_t>(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + SLCTPTR.NUMPTR);
  }
};

}  // namespace edittest
