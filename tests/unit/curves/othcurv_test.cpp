// The OTHER CURVES menu: which items it offers (lathe mode swaps pocketing for roughing and drops
// the thread), choices that name nothing, and how the statuses of its commands come back.
#include "app/othcurv.h"

#include "platform/screen.h"
#include "tests/unit/curves/curves_fixture.h"

namespace {

class OtherCurves : public CurvesTest {
 protected:
  // Every text cell of the screen, row by row from the top.
  static std::string cells() {
    std::string s;
    for (int row = scr::text_rows() - 1; row >= 0; --row) {
      for (int col = 0; col < 80; ++col) s += static_cast<char>(scr::cell_char(col, row));
      s += '\n';
    }
    return s;
  }
};

TEST_F(OtherCurves, LatheModeOffersRoughingInPlaceOfPocketing) {
  struct Case {
    int16_t lathe;
    const char* item5;
    bool thread;
  } cases[] = {{0, "5.POCKET", true}, {1, "5.LATH ROUGH", false}};
  CURMODE.IMENU = 2;  // the main loop runs: choice menus have room for more than eight rows
  for (const auto& c : cases) {
    CURMODE.ILATHXZ = c.lathe;
    feed("key esc\n");
    int16_t st = 0;
    OTHMEN(st);
    const std::string screen = cells();
    EXPECT_NE(screen.find("OTHER CURVES MENU"), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.item5), std::string::npos) << screen;
    EXPECT_EQ(screen.find("9.THREAD") != std::string::npos, c.thread) << screen;
    EXPECT_NE(screen.find("8.GEAR"), std::string::npos) << screen;
  }
}

TEST_F(OtherCurves, StatusAboveThirteenOnEntryReturnsAtOnce) {
  int16_t st = ST_MAINMENU;
  OTHMEN(st);
  EXPECT_EQ(st, 93);
}

TEST_F(OtherCurves, ChoicesNamingNothingShowTheMenuAgain) {
  feed("type 0\nkey esc\n");
  int16_t st = 0;
  OTHMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
}

TEST_F(OtherCurves, ThreadIsNotOfferedInLatheMode) {
  // In lathe mode '9' names nothing and the first Esc leaves; otherwise '9' opens the thread's
  // values, whose Esc comes back here, and only the second Esc leaves.
  struct Case {
    int16_t lathe;
    bool second_esc_used;
  } cases[] = {{1, false}, {0, true}};
  for (const auto& c : cases) {
    CURMODE.ILATHXZ = c.lathe;
    feed("type 9\nkey esc\nkey esc\n");
    int16_t st = 0;
    OTHMEN(st);
    EXPECT_EQ(st, 27) << c.lathe;
    EXPECT_EQ(script::queue().empty(), c.second_esc_used) << c.lathe;
    script::queue().clear();
  }
}

TEST_F(OtherCurves, SubCommandStatusesDecideWhetherTheMenuComesBack) {
  // The right button in the SPLINE menu (13) brings this menu back; Esc there (27) leaves it.
  feed("type 3\npress 2\nrelease 2\nkey esc\n");
  int16_t st = 0;
  OTHMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_TRUE(script::queue().empty());
  feed("type 3\nkey esc\n");
  st = 0;
  OTHMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_TRUE(script::queue().empty());
}

}  // namespace
