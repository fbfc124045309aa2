// The command menus driven by input scripts on the headless screen: queued choices that skip a
// menu, the quit question (also after a failed save), the lathe switch, and choices that name
// nothing ('0'), which show the menu again instead of acting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/globals.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/records.h"
#include "app/utilmen.h"
#include "drafting/lines.h"
#include "drafting/points.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/workfolder.h"

namespace {

namespace fs = std::filesystem;

void feed(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream err;
  auto ev = script::parse(in, err);
  ASSERT_TRUE(err.str().empty()) << err.str();
  script::queue().insert(script::queue().end(), ev.begin(), ev.end());
}

class CommandMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.enter("drafting1_menus_");
    QSMODE(16);
    globals::reset();
    CONFIG.IHORRES = 539;
    CONFIG.IVERRES = 349;
    CURMODE.IMENCLR = 7;
    CURMODE.ICURCLR = 7;
    CURMODE.IXMENADD = 100;
    CURSTAT.ICURFNT = 1;
    CURSTAT.ICURLAY = 1;
    CURSTAT.XORIG = -104.5f;
    CURSTAT.YORIG = -108.75f;
    CURSTAT.SCALE = 1.5f;
    CURSTAT.PIXPMM = 3.0f;
    CURSTAT.ASPRAT = 1.25f;
    fld::set_text(PATHDIR.DRWNAME, "PART.DGN");
  }
  void TearDown() override {
    script::queue().clear();
    folder_.leave();
  }
  void add(const Eva& e) {
    ++ENTDAT.NUMENT;
    SETENT(ENTDAT.NUMENT, e);
  }
  static Eva circle(float x, float y, float r) {
    Eva e{};
    EV(e, 1) = x, EV(e, 2) = y, EV(e, 4) = r, EV(e, 6) = 6.2831855f, EV(e, 7) = 3.0f, EV(e, 8) = 1.0f;
    return e;
  }
  std::string last_drawing() {
    std::vector<uint8_t> b;
    if (!dos::read_file("LSTDGN.REC", b)) return "(none)";
    return std::string(b.begin(), b.end());
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};

TEST_F(CommandMenus, QueuedArcCentreRunsWithoutTheMenu) {
  add(circle(30, 0, 10));
  MENUPATH.MENUKEYS[2] = '6';
  // The first event is the pick: a menu shown first would take it as a wrong key.
  feed("key space\nkey esc\nkey esc\n");
  int16_t st = 0;
  POINTMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  Eva p{};
  GETENT(2, p);
  EXPECT_EQ(type_code(p), 1.0f);
  EXPECT_EQ(point_x(p), 30.0f);
  EXPECT_EQ(point_y(p), 0.0f);
  EXPECT_EQ(MENUPATH.MENUKEYS[2], ' ');
}

TEST_F(CommandMenus, ZeroAtTheMenusMakesNothing) {
  // '0' used to count as a choice that appends and repeats for ever.
  feed("type 0\nkey esc\n");
  int16_t st = 0;
  POINTMEN(st);
  EXPECT_EQ(st, 27);
  feed("type 0\nkey esc\n");
  LINEMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(CommandMenus, QueuedJoinRunsAtOnce) {
  Eva line{};
  line_x2(line) = 60.0f, type_code(line) = 2.0f, layer_no(line) = 1.0f;
  add(line);
  add(circle(30, -40, 5));
  MENUPATH.MENUKEYS[2] = '3';
  // Cursor at the screen's centre (30,0): the line's start (a tie goes to the start), then the
  // circle: the end of a full circle is its point at angle 0, (35,-40).
  feed("type 5\ntype 444\nkey space\ntype 5\ntype 2222222222\nkey space\nkey esc\nkey esc\n");
  int16_t st = 0;
  LINEMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  Eva e{};
  GETENT(3, e);
  EXPECT_EQ(type_code(e), 2.0f);
  EXPECT_FLOAT_EQ(line_x1(e), 0.0f);
  EXPECT_FLOAT_EQ(line_x2(e), 35.0f);
  EXPECT_FLOAT_EQ(line_y2(e), -40.0f);
}

TEST_F(CommandMenus, QueuedSevenIsTheQuitQuestion) {
  struct Case {
    const char* keys;
    int16_t status;
    bool saved;
  } cases[] = {
      {"type 0\ntype 2\n", 999, false},  // '0' asks again instead of quitting unsaved
      {"type 1\n", 999, true},
      {"key esc\n", 27, false},
  };
  for (const auto& c : cases) {
    fs::remove("LSTDGN.REC");
    fs::remove("PART.DGN");
    MENUPATH.MENUKEYS[3] = '7';
    feed(c.keys);
    int16_t st = 0;
    UTILMEN(st);
    EXPECT_EQ(st, c.status) << c.keys;
    EXPECT_EQ(dos::exists("PART.DGN"), c.saved) << c.keys;
    // Only a drawing that can be opened again becomes the last drawing.
    EXPECT_EQ(last_drawing(), c.saved ? fld::pad("PART.DGN", 60) : "(none)") << c.keys;
    EXPECT_TRUE(script::queue().empty()) << c.keys;
  }
}

TEST_F(CommandMenus, FailedSaveKeepsTheDrawing) {
  fld::set_text(PATHDIR.DRWNAME, "NOSUCHDIR\\PART.DGN");
  MENUPATH.MENUKEYS[3] = '7';
  // SAVE+QUIT fails: its message is answered and the question comes again, where Esc stays.
  feed("type 1\nkey enter\nkey esc\n");
  int16_t st = 0;
  UTILMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(last_drawing(), "(none)");
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(CommandMenus, ChoiceSevenSwitchesLatheMode) {
  // Menu choice 7 is the lathe switch, not the quit question; no tool library wanted.
  feed("type 7\ntype 2\nkey esc\n");
  int16_t st = 0;
  UTILMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(CURMODE.ILATHXZ, 1);
  EXPECT_EQ(last_drawing(), "(none)");
  // Asked for the library that is not there: the name-test message, then status -1.
  CURMODE.ILATHXZ = 0;
  feed("type 7\ntype 1\nkey enter\n");
  UTILMEN(st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(CURMODE.ILATHXZ, 1);
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(CommandMenus, GridSpacingAskedUntilUsable) {
  feed("type 1\ntype 3\ntype 0\nkey enter\ntype 2.5\nkey enter\nkey esc\n");
  int16_t st = 0;
  UTILMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(CURMODE.IGRID, 1);
  EXPECT_FLOAT_EQ(CURMODE.GRIDDIST, 2.5f);
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(CommandMenus, ParallelDistanceKeptOnEsc) {
  Eva line{};
  line_x2(line) = 60.0f, type_code(line) = 2.0f, layer_no(line) = 1.0f;
  add(line);
  struct Case {
    float remembered;
    int16_t made;  // lines appended
  } cases[] = {{0.0f, 0}, {5.0f, 1}};
  for (const auto& c : cases) {
    ENTDAT.NUMENT = 1;
    LINEMEM.VAL[8] = c.remembered;
    MENUPATH.MENUKEYS[2] = '5';
    // Pick the line and a side point below it (one step down), Esc at the distance; with a line
    // made the mode runs again and Esc at its pick brings the menu, where Esc leaves.
    feed(c.made ? "key space\ntype 2\nkey space\nkey esc\nkey esc\nkey esc\n"
                : "key space\ntype 2\nkey space\nkey esc\nkey esc\n");
    int16_t st = 0;
    LINEMEN(st);
    EXPECT_EQ(st, 27);
    EXPECT_EQ(ENTDAT.NUMENT, 1 + c.made) << c.remembered;
    if (c.made) {
      Eva e{};
      GETENT(2, e);
      EXPECT_FLOAT_EQ(line_y1(e), -5.0f);
      EXPECT_FLOAT_EQ(line_y2(e), -5.0f);
    }
    EXPECT_TRUE(script::queue().empty()) << c.remembered;
  }
}

TEST_F(CommandMenus, CancelledIncrementMakesNoPoint) {
  Eva p{};
  point_x(p) = 1.0f, point_y(p) = 2.0f, type_code(p) = 1.0f, layer_no(p) = 1.0f;
  add(p);
  MENUPATH.MENUKEYS[2] = '3';
  feed("key space\nkey esc\nkey esc\n");
  int16_t st = 0;
  POINTMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  // The same with the increment (10, 0) given: (11, 2).
  MENUPATH.MENUKEYS[2] = '3';
  feed("key space\ntype 10\nkey enter\ntype 0\nkey enter\nkey esc\nkey esc\n");
  POINTMEN(st);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  GETENT(2, p);
  EXPECT_FLOAT_EQ(point_x(p), 11.0f);
  EXPECT_FLOAT_EQ(point_y(p), 2.0f);
  EXPECT_TRUE(script::queue().empty());
}

TEST_F(CommandMenus, EntitiesThatDoNotMeetLeaveForTheMainMenu) {
  Eva line{};
  line_x1(line) = 0.0f, line_y1(line) = 50.0f, line_x2(line) = 60.0f, line_y2(line) = 50.0f;
  type_code(line) = 2.0f, layer_no(line) = 1.0f;
  add(line);
  add(circle(30, 0, 10));
  MENUPATH.MENUKEYS[2] = '5';
  // The circle nearest the screen's centre, then the line far above it.
  feed("type 5\nkey space\nkey space\n");
  int16_t st = 0;
  POINTMEN(st);
  EXPECT_EQ(st, 93);
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_TRUE(script::queue().empty());
}

}  // namespace
