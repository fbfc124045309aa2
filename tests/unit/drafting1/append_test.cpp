// Construction menus keep one record between appends. Each append must stamp the line style
// and pick mark afresh: a style left from an earlier append would stick to every later record
// (and a contour drawn solid would be cut as rapid moves).
#include <gtest/gtest.h>

#include "core/entfields.h"
#include "core/globals.h"
#include "core/records.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "drafting/points.h"
#include "platform/screen.h"

namespace {

class KeptRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    QSMODE(16);
    globals::reset();
    CURSTAT.SCALE = 3.0f;
    CURSTAT.PIXPMM = 3.0f;
    CURSTAT.ASPRAT = 1.25f;
    CURSTAT.ICURLAY = 3;
    CURMODE.ICURCLR = 5;
  }
  Eva stored(int16_t i) {
    Eva e{};
    GETENT(i, e);
    return e;
  }
};

TEST_F(KeptRecord, StyleAndPickMarkStampedOnEveryAppend) {
  struct Step {
    int16_t style;  // current line style at the append
    float mark;     // pick mark the kept record carries in
  } steps[] = {{2, 0.0f}, {1, 1.0f}, {2, 0.0f}, {1, 0.0f}};
  Eva kept{};
  type_code(kept) = 1.0f;
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    CURSTAT.ICURFNT = steps[k].style;
    point_x(kept) = static_cast<float>(k);
    pick_mark(kept) = steps[k].mark;
    ASSERT_TRUE(cmdmenu::append_fresh(kept));
    const Eva e = stored(static_cast<int16_t>(k + 1));
    EXPECT_EQ(line_style(e), steps[k].style) << "append " << k + 1;
    EXPECT_EQ(pick_mark(e), 0.0f) << "append " << k + 1;
    EXPECT_EQ(layer_no(e), 3.0f);
    EXPECT_EQ(colour_no(e), 5.0f);
  }
  EXPECT_EQ(ENTDAT.NUMENT, 4);
}

TEST_F(KeptRecord, ViewPlaneAppendWithoutThreeDStoresTheRecordAsGiven) {
  Eva arc{};
  EV(arc, 1) = 4.0f, EV(arc, 2) = -2.0f, EV(arc, 3) = 0.0f, EV(arc, 4) = 1.5f;
  EV(arc, 5) = 0.5f, EV(arc, 6) = 2.0f, EV(arc, 7) = 3.0f;
  const Eva given = arc;
  CURSTAT.ICURFNT = 1;
  ADDENTV(arc);
  EXPECT_EQ(arc, given);  // the caller's record is not changed
  const Eva e = stored(1);
  for (int f = 1; f <= 7; ++f) EXPECT_FLOAT_EQ(EV(e, f), EV(given, f)) << "field " << f;
  EXPECT_EQ(layer_no(e), 3.0f);
}

}  // namespace
