// Chain selection and the pointing selection modes driven through the cursor by scripted keys:
// a pick is a space at the cursor, the keyboard moves it 6 pixels (6 drawing units here) a step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/chain.h"
#include "core/cursor.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/ncrecords.h"
#include "platform/fields.h"
#include "platform/script.h"
#include "sel_support.h"

using seltest::arc;
using seltest::line;

namespace {
void feed(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream err;
  auto ev = script::parse(in, err);
  ASSERT_EQ(err.str(), "");
  auto& q = script::queue();
  q.insert(q.end(), ev.begin(), ev.end());
}

std::string repeat(const std::string& line, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

class Pointing : public ::testing::Test {
 protected:
  void SetUp() override {
    seltest::start("0");
    script::queue().clear();
  }
  void TearDown() override { EXPECT_TRUE(script::queue().empty()) << "input left over"; }

  // One drawing unit a pixel, origin (0, 0); the cursor on the drawing point (x, y).
  static void load(const std::vector<Eva>& drawing, float x, float y) {
    seltest::load(drawing);
    CONFIG.ITBLT = 0;
    CURMODE.IMENCLR = 7;
    CURMODE.IHICOLR = 11;
    CURMODE.IMENU = 1;
    CURSTAT.PIXPMM = 1.0f;
    CURSTAT.SCALE = 1.0f;
    CURSTAT.SCLPIXX = 1.0f;
    CURSTAT.YSCLPIXX = 1.0f;
    CURSTAT.MOUSPCTG = 100;
    QSMODE(16);
    CURSDAT = CursDatRec{};
    CURSDAT.CURPX = x;
    CURSDAT.CURPY = y;
  }

  struct Run {
    int16_t code = -99, side = 0;
  };
  static Run chainsel(const char* role, int16_t keep) {
    Run r;
    CHAINSEL(role, "PICK THE START OF THE CHAIN", keep, r.side, r.code);
    return r;
  }

  static std::vector<int16_t> words() {
    std::vector<int16_t> v;
    for (int16_t k = 1; k <= SLCTPTR.NUMPTR; ++k) {
      int16_t d = 0;
      GETPATR(4, k, d);
      v.push_back(d);
    }
    return v;
  }
};

std::vector<Eva> rectangle() {
  return {line(100, 100, 160, 100), line(160, 100, 160, 130), line(160, 130, 100, 130),
          line(100, 130, 100, 100)};
}
}  // namespace

TEST_F(Pointing, RectanglePickedDirectedAndWalked) {
  struct Case {
    const char* name;
    std::string direction;  // cursor moves from the pick at (130, 100) to the direction point
    std::vector<int16_t> chain, dirs;
    int16_t side;
  };
  const Case cases[] = {
      {"forward, point inside", repeat("ext right", 3) + "ext up\n", {1, 2, 3, 4}, {1, 1, 1, 1}, 1},
      {"forward, point outside", repeat("ext right", 3) + "ext down\n", {1, 2, 3, 4}, {1, 1, 1, 1}, -1},
      {"backward, point inside", repeat("ext left", 3) + "ext up\n", {1, 4, 3, 2}, {-1, -1, -1, -1}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(rectangle(), 130, 100);
    feed("key space\n" + c.direction + "key space\ntype ]\ntype 1\n");
    const Run r = chainsel("DIREC ", 1);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.side, c.side);
    EXPECT_EQ(SLCTPTR.CLOSYN, 'Y');
    EXPECT_EQ(seltest::selection(), c.chain);
    EXPECT_EQ(words(), c.dirs);
    EXPECT_EQ(seltest::picks(), c.chain);
    // Keep option 1: the marks stay set.
    for (int16_t n : c.chain) EXPECT_EQ(pick_mark(seltest::rec(n)), 1.0f);
  }
}

TEST_F(Pointing, HandAddedEntityBackspaceAndAWalkUpToTheOperatorsEntity) {
  load({line(100, 100, 130, 100), line(130, 100, 160, 100), line(160, 100, 190, 100)}, 112, 100);
  const int before = seltest::beeps_logged();
  feed("key space\n" + repeat("ext right", 2) + "key space\n" +  // line 1, forward
       repeat("ext right", 4) + "key space\n" +                  // line 2 by hand
       "key bs\nkey bs\n" +                                      // back to line 1; then a beep
       repeat("ext right", 6) + "key space\n" +                  // line 3, away from the end
       "key enter\ntype 1\n");
  const Run r = chainsel("CHAIN ", 0);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(words(), (std::vector<int16_t>{1, 1, 1}));
  EXPECT_EQ(SLCTPTR.CLOSYN, 'N');
  EXPECT_EQ(seltest::beeps_logged() - before, 1);
  // Keep option 0: the marks of the chain are cleared after the confirmation.
  for (int16_t n : {1, 2, 3}) EXPECT_EQ(pick_mark(seltest::rec(n)), 0.0f) << n;
}

TEST_F(Pointing, NoAtTheConfirmationStartsAgainAndEscLeavesTheListsAsTheyWere) {
  load(rectangle(), 130, 100);
  pick::append_ptr(4);  // an earlier selection stays
  feed("key space\n" + repeat("ext right", 3) + "key space\ntype ]\ntype 2\nkey esc\n");
  const Run r = chainsel("DIREC ", 1);
  EXPECT_EQ(r.code, 13);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{4}));
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  for (int16_t n : {1, 2, 3, 4}) EXPECT_EQ(pick_mark(seltest::rec(n)), 0.0f) << n;
}

// The operator deletes the last entity ('.') while the chain is being picked, and it is one the
// chain holds (the rectangle's line 4). The deleted record has no ends to travel by: a chain
// that loses its first entity is picked again, one that loses a later entity ends before it;
// either way with a beep, and the rest of the selection as if the entity had never been there.
TEST_F(Pointing, AnEntityDeletedUnderTheSelectionIsNeverWalkedFrom) {
  const std::string first_line1 =  // line 1 picked from (100, 106), then the direction along it
      repeat("ext right", 5) + "key space\n" + repeat("ext right", 3) + "key space\n";
  struct Case {
    const char* name;
    float x, y;  // where the cursor starts
    std::string keys;
    std::vector<int16_t> chain;
  };
  const Case cases[] = {
      {"the first entity, at the direction prompt", 100, 112,
       "key space\ntype .\next down\nkey space\n" + first_line1 + "type ]\ntype 1\n", {1, 2, 3}},
      {"the first entity, at the next-entity prompt", 100, 112,
       "key space\next down\nkey space\ntype .\ntype ]\n" + first_line1 + "type ]\ntype 1\n", {1, 2, 3}},
      {"an entity added by hand", 130, 130,
       "key space\n" + repeat("ext left", 3) + "key space\n" +  // line 3, towards (100, 130)
           repeat("ext left", 5) + repeat("ext down", 3) + "key space\n" +  // line 4 by hand
           "type .\ntype ]\ntype ]\ntype 1\n",
       {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load(rectangle(), c.x, c.y);
    const int before = seltest::beeps_logged();
    feed(c.keys);
    const Run r = chainsel("DIREC ", 1);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(ENTDAT.NUMENT, 3);
    EXPECT_EQ(seltest::selection(), c.chain);
    EXPECT_EQ(seltest::picks(), c.chain);
    EXPECT_EQ(SLCTPTR.CLOSYN, 'N');
    EXPECT_EQ(seltest::beeps_logged() - before, 1);
    // Brought back by an undo, the deleted line must not stand as picked.
    EXPECT_EQ(pick_mark(seltest::rec(4)), 0.0f);
  }
}

TEST_F(Pointing, AFullCircleIsClosedAtOnceAndItsSideIsInsideOrOutside) {
  struct Case {
    const char* name;
    const char* direction;  // from the pick 6 units above the circle's top
    bool inside;
  };
  const Case cases[] = {
      {"just inside at the top", "ext down\next down\n", true},
      {"outside at the top", "ext up\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    load({arc(130, 130, 30, 0, 6.2831853f), line(0, 0, 5, 0)}, 130, 166);
    feed(std::string("key space\n") + c.direction + "key space\ntype 1\n");
    const Run r = chainsel("DIRSID", 1);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(SLCTPTR.CLOSYN, 'Y');
    EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1}));
    // Inside is left of a counter-clockwise travel (+1) and right of a clockwise one.
    const int16_t ccw = words()[0] == 1 ? 1 : -1;
    EXPECT_EQ(r.side, c.inside ? ccw : -ccw);
  }
}

// A circle picked as an island or a tool is a closed chain of its own: the line that touches its
// seam is not walked onto it.
TEST_F(Pointing, AFullCircleIslandIsClosedAtOnce) {
  load({arc(130, 130, 30, 0, 6.2831853f), line(160, 130, 175, 130)}, 130, 166);
  feed("key space\ntype 1\n");
  const Run r = chainsel("ISLAND", 1);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(SLCTPTR.CLOSYN, 'Y');
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1}));
}

TEST_F(Pointing, IslandsWalkAtOnceAndCutAllAsksNothing) {
  load(rectangle(), 130, 100);
  feed("key space\ntype 1\n");
  Run r = chainsel("ISLAND", 1);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(SLCTPTR.CLOSYN, 'Y');
  EXPECT_EQ(seltest::selection().size(), 4u);

  // Cut all: the chain starts at the current entity, found and listed (mode 4) by the cutting
  // command, and travels away from the tool.
  load(rectangle(), 0, 0);
  PICKLIST(PL_ADDHIDDEN, 2, 0, 0);
  SLCTPTR.ICURSLCT = 2;
  DISPLAY.XLSTSHW = 160;
  DISPLAY.YLSTSHW = 131;
  r = chainsel("CUTALL", 1);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{2, 1, 4, 3}));
  EXPECT_EQ(words(), (std::vector<int16_t>{-1, -1, -1, -1}));
  // Its first entity is not added to the pick list again.
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{-2, 1, 4, 3}));
  // Without a current line or arc nothing is selected.
  SLCTPTR.NUMPTR = 0;
  SLCTPTR.ICURSLCT = 0;
  r = chainsel("CUTALL", 1);
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(SLCTPTR.NUMPTR, 0);
}

TEST_F(Pointing, RegionBySelectionMode) {
  load({line(100, 100, 160, 100), line(300, 300, 310, 300), line(120, 90, 120, 110)}, 110, 90);
  std::array<char, 40> prompt{};
  int16_t base = 0, code = -1;
  // Corners (110, 90) and (128, 108): lines 1 and 3 cross the box.
  feed("key space\n" + repeat("ext right", 3) + repeat("ext up", 3) + "key space\n");
  SLCTSET(prompt, 'R', "2", base, code, 2);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1, 3}));
  // A box without width beeps and selects nothing.
  SLCTPTR.NUMPTR = 0;
  PICKLIST(PL_CLEAR, 0, 0, 0);
  const int before = seltest::beeps_logged();
  feed("key space\n" + repeat("ext up", 3) + "key space\n");
  SLCTSET(prompt, 'R', "2", base, code, 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(SLCTPTR.NUMPTR, 0);
  EXPECT_EQ(seltest::beeps_logged() - before, 1);
}

TEST_F(Pointing, PickKeysNarrowOrEndThePick) {
  struct Case {
    const char* keys;
    const char* filter;
    int16_t key, found;
  };
  const Case cases[] = {
      {"key space", "1234567", 0, 1},                                 // the point is nearest
      {"type L", "1234567", 0, 2},                                    // lines only: the line
      {"type L", "13", 0, 1},                                         // no lines in the filter: it stays
      {"type P", "23", 0, 2},          {"type A", "1234567", -1, 0},  // arcs only: none here
      {"type D", "1234567", 0, 3},                                    // texts only
      {"type ]", "1234567", ']', 0},   {"type [", "1234567", '[', 0}, {"key bs", "1234567", 8, 0},
      {"key enter", "1234567", 13, 0}, {"key esc", "1234567", 13, 0}, {"ext f1", "1234567", 59, 0},
      {"type r", "1234567", 'R', 0},
  };
  Eva text{};
  set_type(text, ENT_TEXT);
  text_x(text) = 100;
  text_y(text) = 110;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    load({seltest::point(101, 100), line(100, 103, 120, 103), text}, 100, 100);
    feed(c.keys);
    float x = 0, y = 0;
    int16_t n = 0, key = -99;
    Eva e{};
    PICKENT("PICK AN ENTITY", x, y, c.filter, n, e, key, 0);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(n, c.found);
  }
}

TEST_F(Pointing, SinglePicksAndModeFiveClearsThePickListFirst) {
  load({seltest::point(101, 100), line(100, 103, 120, 103)}, 100, 100);
  PICKLIST(PL_ADD, 2, 0, 0);
  feed("key space");
  float x = 0, y = 0;
  int16_t n = 0, key = -99;
  Eva e{};
  PICKENT("PICK AN ENTITY", x, y, "12", n, e, key, 5);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{1}));
  EXPECT_EQ(pick_mark(seltest::rec(2)), 0.0f);

  // The single mode appends the pick to the selection list; a key ends it with that code.
  std::array<char, 40> prompt{};
  int16_t base = 0, code = -1;
  PICKLIST(PL_CLEAR, 0, 0, 0);
  feed("key space");
  SLCTSET(prompt, 'S', "2", base, code, 1);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{2}));
  EXPECT_EQ(fld::get_text(prompt), "PICK AN ENTITY");  // the buffer receives the prompt text
  feed("type ]");
  SLCTSET(prompt, 'S', "2", base, code, 1);
  EXPECT_EQ(code, ']');
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{2}));
}

namespace {
// The screens a chain is picked on: the mode, its drawing area and the menu column before it.
struct ScreenMode {
  int16_t mode, horres, verres, menuadd;
};
constexpr ScreenMode kScreens[] = {
    {16, 539, 349, 100}, {14, 539, 199, 100}, {6, 539, 199, 100}, {18, 539, 479, 100}, {20, 608, 348, 112},
};

std::vector<uint8_t> screen_pixels() {
  const uint8_t* p = scr::pixels();
  return std::vector<uint8_t>(p, p + scr::width() * scr::height());
}

namespace fs = std::filesystem;

std::string file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
}  // namespace

// The direction arrow is an exclusive-or figure over the drawing. An entity deleted by the point
// key while the arrow shows, the first one it stands on or a later one it crosses, must take none
// of the arrow's pixels with it, and an arrow whose entity is gone shows no more: the screen after
// the selection ends (and while the cursor goes on without the first entity) is the one the same
// keys give with an arrow that draws nothing (the highlight colour 0 flips no bit), on every
// screen.
TEST_F(Pointing, TheDirectionArrowLeavesNoTraceOfAnEntityDeletedUnderIt) {
  const std::string shot =
      (fs::temp_directory_path() / ("sel_arrow_" + std::to_string(getpid()) + ".png")).string();
  const std::vector<Eva> right_side_last = {line(100, 100, 160, 100), line(160, 130, 100, 130),
                                            line(100, 130, 100, 100), line(160, 100, 160, 130)};
  struct Case {
    const char* name;
    std::vector<Eva> drawing;
    float x, y;
    std::string keys;  // "screen" stands where the shot is taken, when the arrow has gone
    int16_t code;      // the key that ends the selection
  };
  const Case cases[] = {
      {"the first entity, at the direction prompt", rectangle(), 100, 112,
       "key space\ntype .\next down\nscreen\nkey space\nkey esc\n", 13},
      {"the first entity, at the next-entity prompt", rectangle(), 100, 112,
       "key space\next down\nkey space\ntype .\next up\nscreen\ntype ]\nkey esc\n", 13},
      {"a later entity the arrow crosses", right_side_last, 130, 100,
       "key space\n" + repeat("ext right", 7) + "ext up\nkey space\n" +  // direction at (172, 106)
           "ext left\next left\nkey space\n" +                              // the right side by hand
           "type .\next up\next f1\n",
       59},
  };
  for (const ScreenMode& m : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(m.mode));
      std::vector<uint8_t> after[2];
      std::string during[2];
      for (int with = 0; with < 2; ++with) {
        load(c.drawing, c.x, c.y);
        CONFIG.ISCRN = m.mode;
        CONFIG.IHORRES = m.horres;
        CONFIG.IVERRES = m.verres;
        CURMODE.IXMENADD = m.menuadd;
        QSMODE(m.mode);
        for (const Eva& e : c.drawing) DRAWENT(e, 1);
        CURMODE.IHICOLR = with == 1 ? 11 : 0;
        std::string keys = c.keys;
        if (const auto at = keys.find("screen"); at != std::string::npos) keys.replace(at, 6, "screen " + shot);
        feed(keys);
        const Run r = chainsel("DIREC ", 1);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(ENTDAT.NUMENT, 3);
        after[with] = screen_pixels();
        during[with] = file_bytes(shot);
        fs::remove(shot);
      }
      if (c.keys.find("screen") != std::string::npos) {
        EXPECT_FALSE(during[0].empty());
      }
      EXPECT_TRUE(during[0] == during[1]) << "the screen while the cursor goes on";
      std::size_t changed = 0;
      for (std::size_t i = 0; i < after[0].size(); ++i) changed += after[0][i] != after[1][i];
      EXPECT_EQ(changed, 0u) << "pixels left changed after the selection";
    }
  }
}
