// Menus, prompts, value fields and help on the headless screen, driven by input scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/calc.h"
#include "core/help.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/ncrecords.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/unit/menus/fakes.h"
#include "tests/support/workfolder.h"

namespace {

void feed(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream err;
  auto ev = script::parse(in, err);
  ASSERT_TRUE(err.str().empty()) << err.str();
  // Appended: a button release the last call left unread stays in line before the new events.
  script::queue().insert(script::queue().end(), ev.begin(), ev.end());
}

std::string row_text(int row, int col = 0, int n = 12) {
  std::string s;
  for (int c = col; c < col + n; ++c) s.push_back(static_cast<char>(scr::cell_char(c, row)));
  return s;
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    CONFIG = ConfigRec{};
    CONFIG.ISCRN = 16;
    CONFIG.ITBLT = 0;
    CURMODE = CurModeRec{};
    CURMODE.IMENCLR = 15;
    CURMODE.IHICOLR = 12;
    CURMODE.IVRFDEC = 3;
    MENUBLK = MenuBlkRec{};
    MENUPATH = MenuPathRec{};
    HELPBLOK = HelpBlokRec{};
    fld::set_text(HELPBLOK.CURSUB, 8, "LINE");
    MENUBAR = 1;
    fakes::reset();
    QSMODE(16);
  }
  void TearDown() override { script::queue().clear(); }

  // A choice menu of the given labels; returns the status.
  int16_t choose(std::initializer_list<const char*> labels, int16_t kind = MK_CHOOSE) {
    fld::set_text(MENUBLK.MENTITL, 40, "PICK ONE");
    int16_t n = 0;
    for (const char* l : labels) fld::set_text(MENUBLK.MENITEM[n++], 12, l);
    int16_t st = -1;
    MENUCALL(kind, n, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
    return st;
  }
};

TEST_F(Menus, KeyTable) {
  const struct {
    int16_t key, status, immed, after;
  } cases[] = {
      {'l', 'L', 0, 'L'}, {'A', 'A', 0, 'A'}, {'[', '[', 0, '['}, {']', ']', 0, ']'}, {13, 13, 0, 13},
      {'h', 'H', 0, 'H'}, {'m', 93, 0, 'M'},  {27, 27, 0, 27},    {59, 59, 0, 59},    {61, 61, 0, 61},
      {'r', 0, 'R', 'R'}, {'.', 0, '.', '.'}, {'q', 0, 17, 'Q'},  {17, 0, 17, 17},    {'s', 0, 19, 'S'},
      {19, 0, 19, 19},    {'x', 0, 0, 'X'},   {'1', 0, 0, '1'},   {77, 93, 0, 77},    {81, 0, 17, 81},
      {82, 0, 'R', 82},   {83, 0, 19, 83},    {200, 0, 0, 200},   {-5, 0, 0, -5},
  };
  for (const auto& c : cases) {
    int16_t k = c.key, st = -1, im = -1;
    KEYXLAT(k, st, im);
    EXPECT_EQ(st, c.status) << c.key;
    EXPECT_EQ(im, c.immed) << c.key;
    EXPECT_EQ(k, c.after) << c.key;
  }
  // F1 to F3 mean nothing in the main menu
  fld::set_text(HELPBLOK.CURSUB, 8, "MAIN");
  const MainMenuScope main_menu(true);
  int16_t k = 60, st = 0, im = 0;
  KEYXLAT(k, st, im);
  EXPECT_EQ(st, 0);
}

TEST_F(Menus, ChoiceByKeys) {
  const struct {
    const char* script;
    int16_t status;
  } cases[] = {
      {"type 2", 2},
      {"type 4\ntype 0", 0},
      {"key esc", 27},
      {"type l", 76},
      {"key enter", 1},
      {"ext down\nkey enter", 2},
      {"ext end\nkey enter", 93},
      {"ext home\nkey enter", 1},
      {"type m", 93},
      {"key 200\ntype 3", 3},
  };
  for (const auto& c : cases) {
    MENUBAR = 1;
    feed(c.script);
    EXPECT_EQ(choose({"1.ONE", "2.TWO", "3.THREE"}), c.status) << c.script;
    EXPECT_TRUE(script::queue().empty()) << c.script;
  }
}

TEST_F(Menus, RowsAndBlankingOnReturn) {
  fld::set_text(MENUBLK.MENITEM[8], 12, "NINE");
  fld::set_text(MENUBLK.MENITEM[9], 12, "TEN");
  feed("type 1");
  choose({"1.ONE", "2.tWO", "3.THREE"});
  EXPECT_EQ(row_text(24, 0, 8), "PICK ONE");
  EXPECT_EQ(row_text(22), "2.TWO       ");
  EXPECT_EQ(scr::cell_attr(2, 22) & 15, 12);  // the hot letter in the highlight colour
  EXPECT_EQ(scr::cell_attr(3, 22) & 15, 15);
  EXPECT_EQ(row_text(20), std::string(12, ' '));
  EXPECT_EQ(row_text(13), std::string(12, ' '));  // no mouse: no "MAIN MENU" row
  EXPECT_EQ(fld::get_text(MENUBLK.MENTITL, 40), "");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fld::get_text(MENUBLK.MENITEM[i], 12), "") << i;
  EXPECT_EQ(fld::get_text(MENUBLK.MENITEM[8], 12), "NINE");
  EXPECT_EQ(fld::get_text(MENUBLK.MENITEM[9], 12), "TEN");
}

TEST_F(Menus, MainMenuRowWithAMouse) {
  CONFIG.ITBLT = DEV_MOUSE;
  MSRESET();
  feed("type 1");
  EXPECT_EQ(choose({"1.ONE", "2.TWO", "3.THREE"}), 1);
  EXPECT_EQ(row_text(13), "MAIN MENU   ");
  EXPECT_EQ(scr::cell_attr(0, 13) & 15, 12);
  feed("ext end\nkey enter");
  EXPECT_EQ(choose({"1.ONE", "2.TWO", "3.THREE"}), 93);
  // the bar row was left on 19: the next menu starts on its last item
  EXPECT_EQ(MENUBAR, 19);
  feed("key enter");
  EXPECT_EQ(choose({"1.ONE", "2.TWO"}), 2);
  CONFIG.ISCRN = 18;
  QSMODE(18);
  feed("type 1");
  choose({"1.ONE"});
  EXPECT_EQ(row_text(18), "MAIN MENU   ");
  EXPECT_EQ(row_text(29, 0, 8), "PICK ONE");
}

TEST_F(Menus, NumberedLabels) {
  feed("type :");
  EXPECT_EQ(choose({"A", "B", "C", "D", "E", "F", "G", "H", "I", "TENTH ITEM"}, MK_NUMBERED), 10);
  feed("type 1");
  choose({"ONE", "BEE", "C", "D", "E", "F", "G", "H", "I", "TENTH ITEM"}, MK_NUMBERED);
  EXPECT_EQ(row_text(22), "2.BEE       ");
}

TEST_F(Menus, MouseMovesTheBar) {
  CONFIG.ITBLT = DEV_MOUSE;
  MSRESET();
  MENUBAR = 3;
  // 120 counts up: two rows up; right button: back
  feed("mouse 0 -120\npress 1\nrelease 1");
  EXPECT_EQ(choose({"1.A", "2.B", "3.C", "4.D"}), 1);
  feed("press 2\nrelease 2");
  EXPECT_EQ(choose({"1.A", "2.B"}), 13);
  feed("mouse 0 400\npress 1\nrelease 1");  // down past the end: the extra row
  EXPECT_EQ(choose({"1.A", "2.B"}), 93);
}

TEST_F(Menus, TabletPuck) {
  CONFIG.ITBLT = DEV_SUMMA12;
  DIGINIT();
  MENUBAR = 1;
  // 300 tablet counts down is two rows; the first button chooses on release
  feed("tablet 100 1000 0\ntablet 100 700 0\ntablet 100 700 1\ntablet 100 700 0");
  EXPECT_EQ(choose({"1.A", "2.B", "3.C", "4.D"}), 3);
  feed("tablet 100 700 3\ntablet 100 700 0");
  EXPECT_EQ(choose({"1.A", "2.B"}), 93);
  feed("tablet 100 700 4\ntablet 100 700 0");
  EXPECT_EQ(choose({"1.A", "2.B"}), 13);
  feed("type 2");  // the keyboard still works with the tablet configured
  EXPECT_EQ(choose({"1.A", "2.B"}), 2);
}

TEST_F(Menus, KeptMenuAndRowMarker) {
  fld::set_text(MENUBLK.MENTITL, 40, "COLOURS");
  for (int i = 0; i < 3; ++i) fld::set_text(MENUBLK.MENITEM[i], 12, "COLOUR " + std::to_string(i));
  int16_t st = -1;
  MENUCALL(MK_KEEP, 3, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fld::get_text(MENUBLK.MENTITL, 40), "COLOURS");  // kept for the caller
  EXPECT_EQ(row_text(22), "COLOUR 1    ");
  MSRESET();
  const struct {
    const char* script;
    int16_t key, iret;
  } cases[] = {
      {"ext down\next down\nkey enter", 3, 0},  // Enter: the marked row, no status
      {"ext up\npress 1\nrelease 1", 2, 0},
      {"press 2\nrelease 2", 13, 13},
      {"type 7", '7', '7'},
      {"key esc", 27, 27},
      {"key bs", 8, 0},
  };
  MENUBAR = 1;
  for (const auto& c : cases) {
    feed(c.script);
    int16_t key = -1, iret = -1;
    float x = 0, y = 0;
    MENUSEL(MK_KEEP, 3, MENUBLK.MENITEM, key, x, y, iret);
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(iret, c.iret) << c.script;
  }
  EXPECT_EQ(scr::cell_char(0, 22), 16);  // the marker stands on the row last chosen
}

TEST_F(Menus, BarStartsWithinTheMenu) {
  MENUBAR = 8;
  feed("key enter");
  EXPECT_EQ(choose({"1", "2", "3", "4", "5"}), 5);
}

TEST_F(Menus, ImmediateKeys) {
  fld::set_text(PATHDIR.DRWNAME, "PART1.DGN");
  feed("key ctrl-s\ntype .\ntype r\ntype 1");
  EXPECT_EQ(choose({"1.A", "2.B"}), 1);
  EXPECT_EQ(fakes::saves, 1);
  EXPECT_EQ(fakes::save_mode, "S /DRAW");
  EXPECT_EQ(fakes::save_name, "PART1.DGN");
  EXPECT_EQ(fakes::dellasts, 1);
  EXPECT_EQ(fakes::redraws, 1);
  feed("type q");
  EXPECT_EQ(choose({"1.A", "2.B"}), 93);
  EXPECT_EQ(std::string(MENUPATH.MENUKEYS, 4), "]Q37");
}

TEST_F(Menus, ZoomAsksTheSameMenuAgain) {
  feed("type z\ntype 2");
  fakes::zoom_status = 13;
  EXPECT_EQ(choose({"1.A", "2.B"}), 2);
  EXPECT_EQ(fakes::zooms, 1);
  EXPECT_EQ(row_text(22), "2.B         ");
  feed("type w");
  fakes::zoom_status = 76;
  EXPECT_EQ(choose({"1.A", "2.B"}), 76);
  EXPECT_EQ(MENUPATH.MENUKEYS[2], '1');
}

TEST_F(Menus, MainMenuBothPages) {
  fld::set_text(HELPBLOK.CURSUB, 8, "MAIN");
  CURMODE.IMENU = 2;
  const struct {
    const char* script;
    int16_t status;
    int saves;
  } cases[] = {
      {"ext end\next up\next up\next up\next up\nkey enter", 13, 0},
      {"ext end\next up\nkey enter\ntype 1", 1, 1},
      {"ext end\nkey enter", 93, 0},
      {"ext f1", 11, 0},  // not claimed here: the code of row 11
      {"press 2\nrelease 2\ntype 4", 4, 0},
  };
  MSRESET();
  for (const auto& c : cases) {
    fakes::reset();
    std::memcpy(MENUBLK.MENPAGE, "0000", 4);
    feed(c.script);
    int16_t st = 0;
    MENUCALL(MK_CHOOSE, 8, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
    EXPECT_EQ(st, c.status) << c.script;
    EXPECT_EQ(fakes::saves, c.saves) << c.script;
  }
  MENUBAR = 1;
  std::memcpy(MENUBLK.MENPAGE, "0000", 4);
  feed("type 2");
  int16_t st = 0;
  MENUCALL(MK_CHOOSE, 8, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(row_text(24, 0, 35), "MAIN MENU                  H = HELP");
  EXPECT_EQ(row_text(22), "POINT       ");
  EXPECT_EQ(row_text(15), std::string(12, ' '));
  EXPECT_EQ(row_text(14), "VERIFY DATA ");
  EXPECT_EQ(scr::cell_attr(0, 14) & 15, 12);
  EXPECT_EQ(row_text(7), "QUIT        ");
  EXPECT_EQ(std::string(MENUPATH.MENUKEYS, 4), "    ");
}

TEST_F(Menus, ValueMenus) {
  MENUBLK.MENVAL[0] = 2.5f;
  MENUBLK.MENVAL[1] = 3.0f;
  MENUBLK.MENVAL[2] = 0.00001f;
  fld::set_text(MENUBLK.MENTITL, 40, "VALUES");
  for (int i = 0; i < 3; ++i) fld::set_text(MENUBLK.MENITEM[i], 12, "VALUE");
  feed("key enter\nkey enter\nkey enter");
  int16_t st = -1;
  MENUCALL(MK_VALSHOWN, 3, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(MENUBLK.MENVAL[0], 2.5f);
  EXPECT_EQ(MENUBLK.MENVAL[1], 3.0f);
  EXPECT_EQ(row_text(22, 2, 4), "2.5 ");
  EXPECT_EQ(row_text(20, 2, 2), "3 ");
  EXPECT_EQ(row_text(18, 2, 2), "0 ");
  // Up on the first stays there, Down on the last stays there; typed values go in
  for (int i = 0; i < 3; ++i) fld::set_text(MENUBLK.MENITEM[i], 12, "VALUE");
  feed("ext up\ntype 7\nkey enter\next down\next down\ntype 1.3/4\nkey enter");
  MENUCALL(MK_VALSHOWN, 3, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(MENUBLK.MENVAL[0], 7.0f);
  EXPECT_EQ(MENUBLK.MENVAL[1], 3.0f);
  EXPECT_EQ(MENUBLK.MENVAL[2], 1.75f);
  // kind 2: Enter on an empty field goes back
  feed("key enter");
  MENUCALL(MK_VALUES, 3, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(st, 13);
  // a value menu after a choice menu clears the menu column
  feed("type 1");
  choose({"1.A", "2.B", "3.C", "4.D", "5.E"});
  feed("key esc");
  fld::set_text(MENUBLK.MENITEM[0], 12, "X");
  MENUCALL(MK_VALUES, 1, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(row_text(19), std::string(12, ' '));
}

TEST_F(Menus, WaitForOneEvent) {
  const struct {
    const char* script;
    int16_t status;
  } cases[] = {{"key enter", 13}, {"key esc", 27}, {"type x", 13},
               {"type h", 72},    {"type r", 13},  {"type l", 76}};
  for (const auto& c : cases) {
    fld::set_text(MENUBLK.MENITEM[0], 12, "AREA");
    MENUBLK.MENVAL[0] = 12.25f;
    feed(c.script);
    int16_t st = -1;
    MENUCALL(MK_WAIT, 1, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
    EXPECT_EQ(st, c.status) << c.script;
  }
  EXPECT_EQ(row_text(22, 2, 9), "    12.25");
}

struct FieldCase {
  std::string script;
  int16_t kind;
  float in;
  int16_t iret, immed;
  float out;
};

std::string bs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key bs\n";
  return s;
}

TEST_F(Menus, ValueField) {
  const FieldCase cases[] = {
      {"type 12.5\nkey enter", 2, 0, 0, 0, 12.5f},
      {"type 1.3/4\nkey enter", 2, 0, 0, 0, 1.75f},
      {"type -3/4\nkey enter", 2, 0, 0, 0, -0.75f},
      {"type 3/4\nkey enter", 22, 10, 0, 0, 0.75f},
      {"type 3/0\nkey enter\ntype 2\nkey enter", 2, 0, 0, 0, 2.0f},
      {"type 3/4.5\nkey enter", 2, 0, 13, 0, 0.0f},
      {"type 123456789\ntype 5\nkey enter", 2, 0, 0, 0, 5.0f},  // nine: evaluated, beyond the limit
      {"type 12345.678", 2, 0, 0, 0, 12345.678f},               // nine characters need no Enter
      {"type 200000\nkey enter\ntype 5\nkey enter", 2, 0, 0, 0, 5.0f},
      {"type 100000\nkey enter", 2, 0, 0, 0, 100000.0f},
      {"key enter", 22, 4, 0, 0, 4.0f},
      {"key enter", 2, 4, 13, 0, 0.0f},
      {"ext up", 2, 0, 72, 0, 0.0f},
      {"type q", 22, 3, 0, 17, 3.0f},
      {"type .\ntype r\ntype 5\nkey enter", 2, 0, 0, 0, 0.5f},
      {"type --1\nkey enter", 2, 0, 0, 0, -1.0f},
      {"type 1..5\nkey enter", 2, 0, 0, 0, 1.5f},
      {"type -\nkey enter", 2, 0, 13, 0, 0.0f},
      {"type 12\nkey bs\ntype 5\nkey enter", 2, 0, 0, 0, 15.0f},
      {"key esc", 22, 6, 13, 0, 6.0f},
      {"type c\ntype 2+3*4\nkey enter\nkey enter", 2, 0, 0, 0, 14.0f},
      {"type -c\ntype 5\nkey enter\nkey enter", 2, 0, 0, 0, -5.0f},
      {"type c\nkey enter\nkey enter", 22, 8, 0, 0, 8.0f},
      // a bad expression waits for a key, then the expression is corrected
      {"type c\ntype 9**99*0\nkey enter\nkey esc\n" + bs(7) + "type 1/0\nkey enter\nkey esc\n" + bs(3) +
           "type 2\nkey enter\nkey enter",
       2, 0, 0, 0, 2.0f},
      {"type c\ntype 1+(2\nkey enter\nkey esc\ntype )\nkey enter\nkey enter", 2, 0, 0, 0, 3.0f},
      // Backspace from a shown result goes back to editing
      {"type c\ntype 2*3\nkey enter\nkey bs\nkey bs\ntype 4\nkey enter\nkey enter", 2, 0, 0, 0, 8.0f},
  };
  for (const auto& c : cases) {
    feed(c.script);
    float v = c.in;
    int16_t iret = -1, immed = -1;
    CALCFLD(c.kind, 2, 20, v, iret, immed);
    EXPECT_EQ(iret, c.iret) << c.script;
    EXPECT_EQ(immed, c.immed) << c.script;
    EXPECT_FLOAT_EQ(v, c.out) << c.script;
    EXPECT_TRUE(script::queue().empty()) << c.script;
  }
}

TEST_F(Menus, CalculatorHoldsTheNcModeWord) {
  std::memcpy(NCACTION.NCTYP.data(), "ML25", 4);
  feed("type 1+1\nkey enter\nkey enter");
  float v = 0;
  int16_t iret = -1;
  CALC(v, iret);
  EXPECT_EQ(v, 2.0f);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(fakes::nc_mode_seen, "NONE");
  EXPECT_EQ(std::string(NCACTION.NCTYP.data(), 4), "ML25");
}

TEST_F(Menus, ValueFieldShowsFractions) {
  feed("type 1.3/4\nkey enter");
  float v = 0;
  int16_t iret = 0, immed = 0;
  CALCFLD(2, 2, 20, v, iret, immed);
  EXPECT_EQ(row_text(20, 2, 9), " 1.75000 ");  // the ninth cell goes with the '?'
  feed("type 12.5\nkey enter");
  CALCFLD(2, 2, 18, v, iret, immed);
  EXPECT_EQ(row_text(18, 2, 9), "12.5     ");
}

TEST_F(Menus, ErrorMessage) {
  const struct {
    const char* script;
    int16_t status;
  } cases[] = {{"type Z", 90},   {"type z", 13}, {"key esc", 13}, {"key enter", 13},
               {"ext down", 80}, {"type ]", 93}, {"type A", 65}};
  for (const auto& c : cases) {
    fld::set_text(MENUBLK.MENMSG, 60, std::string(55, 'E') + "TAIL!");
    feed(c.script);
    int16_t st = 0;
    ERRMSG(MENUBLK.MENMSG, st);
    EXPECT_EQ(st, c.status) << c.script;
    EXPECT_EQ(fld::get_text(MENUBLK.MENMSG, 60), "");
  }
  // what stands on the prompt line while the message waits
  const std::string dump =
      (std::filesystem::temp_directory_path() / ("dm_menus_" + std::to_string(::getpid()) + ".txt")).string();
  CURMODE.IML25 = 1;
  QQSTR(0, 20, "KEEP", 4, 15);
  fld::set_text(MENUBLK.MENMSG, 60, "FILE NOT FOUND");
  feed("cells " + dump + "\nkey enter");
  int16_t st = 0;
  ERRMSG(MENUBLK.MENMSG, st);
  std::ifstream f(dump);
  std::string top;
  std::getline(f, top);
  EXPECT_EQ(top.substr(0, 64), " FILE NOT FOUND" + std::string(36, ' ') + "...HIT RETURN");
  EXPECT_EQ(row_text(24, 1, 20), std::string(20, ' '));
  EXPECT_EQ(row_text(20, 0, 4), "KEEP");  // the milling menus keep their column
  std::filesystem::remove(dump);
}

TEST_F(Menus, YesNo) {
  fld::set_text(MENUBLK.MENTITL, 40, "CALLER TITLE");
  const struct {
    const char* script;
    char answer;
  } cases[] = {{"type 1", 'Y'}, {"type 2", 'N'}, {"key esc", 'Q'}, {"type m", 'Q'},
               {"type l", 'Q'}, {"type n", 'N'}, {"type N", 'N'}};
  for (const auto& c : cases) {
    feed(c.script);
    char a = ' ';
    ASKYN("SAVE THE DRAWING NOW?", a);
    EXPECT_EQ(a, c.answer) << c.script;
    EXPECT_EQ(fld::get_text(MENUBLK.MENTITL, 40), "CALLER TITLE");
  }
}

TEST_F(Menus, TypedLine) {
  MSRESET();
  const struct {
    std::string script;
    int16_t iret, length;
    const char* text;
  } cases[] = {
      {"key enter", 13, 0, ""},
      {"type   ab  \nkey enter", 0, 4, "  ab"},
      {"type abc\nkey bs\ntype d\nkey enter", 0, 3, "abd"},
      {"type abc\npress 2\nrelease 2", 13, 0, ""},
      {"type a\nkey esc\nkey tab\next up\ntype b\nkey enter", 0, 2, "ab"},
      {"type    \nkey enter", 13, 0, ""},
      {"type " + std::string(45, 'x') + "\nkey enter", 0, 40, ""},
  };
  for (const auto& c : cases) {
    feed(c.script);
    std::string prompt = "ENTER DRAWING NAME", text;
    int16_t len = -1, iret = -1;
    GETSTRG(prompt, text, len, iret);
    EXPECT_EQ(iret, c.iret) << c.script;
    if (c.iret == 0) {
      EXPECT_EQ(len, c.length) << c.script;
      if (c.length < 40) { EXPECT_EQ(std::string(fld::rtrim(text)), c.text) << c.script; }
    }
    EXPECT_EQ(text.size(), 40u);
    EXPECT_EQ(prompt, std::string(40, ' '));
  }
  EXPECT_EQ(row_text(24, 0, 18), "ENTER DRAWING NAME");
}

TEST_F(Menus, StringLength) {
  int16_t n = -1, r = -1;
  PSTRLENG(std::string(10, ' '), n, r);
  EXPECT_EQ(n, 0);
  std::string s(120, ' ');
  s[109] = 'X';
  PSTRLENG(s, n, r);
  EXPECT_EQ(n, 0);
  PSTRLENG("AB C  ", n, r);
  EXPECT_EQ(n, 4);
}

TEST_F(Menus, StatusBox) {
  CURSTAT.XORIG = 1.5f;
  CURSTAT.YORIG = -2.0f;
  CURSTAT.ICURLAY = 7;
  const struct {
    float scale;
    const char* shown;
  } cases[] = {{120.5f, "SCALE=120.50"}, {0.25f, "SCALE=0.2500"}, {3.0f, "SCALE= 3.000"}};
  for (const auto& c : cases) {
    CURSTAT.SCALE = c.scale;
    SHOWSTAT();
    EXPECT_EQ(row_text(3), c.shown);
  }
  EXPECT_EQ(row_text(4), "LAYER=     7");
  EXPECT_EQ(row_text(1), "XC=    1.500");
  EXPECT_EQ(row_text(0), "YC=   -2.000");
  CURMODE.ILATHXZ = 1;
  CURSTAT.I3DSW = 1;
  SHOWSTAT();
  EXPECT_EQ(row_text(2), "XC=   -4.000");
  EXPECT_EQ(row_text(1), "ZC=    1.500");
  EXPECT_EQ(row_text(0), "ZC=    0.000");
}

class Help : public Menus {
 protected:
  void SetUp() override {
    Menus::SetUp();
    dir_ = folder_.enter("dm_help_");
    std::filesystem::create_directories(dir_ / "DHELP");
  }
  void TearDown() override {
    folder_.leave();
    Menus::TearDown();
  }
  void write(const std::string& subject, int lines) {
    std::ofstream f(dir_ / "DHELP" / (subject + ".HLP"));
    for (int i = 1; i <= lines; ++i) f << "LINE " << i << std::string(70, '-') << "\r\n";
  }
  testsupport::WorkFolder folder_;
  std::filesystem::path dir_;
};

TEST_F(Help, BoxOfAShortAndALongFile) {
  write("SHORT", 5);
  fld::set_text(HELPBLOK.CURSUB, 8, "SHORT");
  int16_t r = -1;
  SHOWHLP(r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(scr::cell_char(13, 23), 220);
  EXPECT_EQ(scr::cell_char(79, 23), 220);
  EXPECT_EQ(scr::cell_char(13, 22), 177);
  EXPECT_EQ(scr::cell_char(79, 22), 177);
  EXPECT_EQ(row_text(22, 14, 7), "LINE 1-");
  EXPECT_EQ(row_text(18, 14, 7), "LINE 5-");
  EXPECT_EQ(row_text(22, 74, 5), "-----");  // cut at 65 characters
  EXPECT_EQ(row_text(17, 14, 65), std::string(65, ' '));
  EXPECT_EQ(scr::cell_char(13, 2), 177);
  EXPECT_EQ(scr::cell_char(13, 1), 223);
  EXPECT_EQ(std::string(HELPBLOK.LSTSUB, 5), "SHORT");

  write("LONG", 30);
  fld::set_text(HELPBLOK.CURSUB, 8, "LONG");
  SHOWHLP(r);
  EXPECT_EQ(row_text(2, 14, 8), "LINE 21-");
  EXPECT_EQ(scr::cell_char(13, 1), 223);

  write("MILMEN", 30);
  fld::set_text(HELPBLOK.CURSUB, 8, "MILMEN");
  QQSTR(13, 3, "XXXX", 4, 15);
  SHOWHLP(r);
  EXPECT_EQ(row_text(5, 14, 8), "LINE 18-");
  EXPECT_EQ(scr::cell_char(13, 4), 223);
  EXPECT_EQ(row_text(3, 13, 4), "    ");
}

TEST_F(Help, MissingFileSwitchesHelpOff) {
  for (const char* subject : {"NOSUCH", ""}) {
    HELPBLOK.IHELPON = 1;
    fld::set_text(HELPBLOK.CURSUB, 8, subject);
    int16_t r = -1;
    SHOWHLP(r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(HELPBLOK.IHELPON, 0);
  }
}

TEST_F(Help, ToggleInAMenu) {
  write("LINE", 3);
  QQSTR(13, 0, "N30 G01 X5.", 11, 15);  // an NC window line under the box
  feed("type h\ntype h\ntype h\ntype 1");
  EXPECT_EQ(choose({"1.A"}), 1);
  // shown, taken down, shown again and taken down when the menu ended: each time what the box
  // covered comes back, without a redraw (which would empty the NC window)
  EXPECT_EQ(fakes::redraws, 0);
  EXPECT_EQ(HELPBLOK.IHELPON, 0);
  EXPECT_EQ(row_text(0, 13, 11), "N30 G01 X5.");
  EXPECT_EQ(row_text(23, 13, 67), std::string(67, ' '));
}

}  // namespace

namespace {

TEST_F(Menus, CallersOwnFixedArrays) {
  MenuTitle title{};
  MenuItems items{};
  MenuVals vals{};
  fld::set_text(title, "OWN MENU");
  fld::set_text(items[0], "1.FIRST");
  fld::set_text(items[1], "2.SECOND");
  fld::set_text(items[9], "KEPT");
  feed("type 2");
  int16_t st = -1;
  MENUCALL(MK_CHOOSE, 2, title, items, vals, st);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(fld::get_text(title), "");
  EXPECT_EQ(fld::get_text(items[1]), "");
  EXPECT_EQ(fld::get_text(items[9]), "KEPT");
  std::array<char, 60> msg{};
  fld::set_text(msg, "DISK FULL");
  feed("type T");
  ERRMSG(msg, st);
  EXPECT_EQ(st, 84);
  EXPECT_EQ(fld::get_text(msg), "");
}

}  // namespace

namespace {

TEST_F(Menus, MenuAreaClearedOnlyBetweenKinds) {
  feed("type 1");
  choose({"1.A", "2.B"});
  QQSTR(0, 10, "KEEP", 4, 15);
  feed("type 1");
  choose({"1.A", "2.B", "3.C"});
  EXPECT_EQ(row_text(10, 0, 4), "KEEP");  // two choice menus in a row
  // a read-out shows at once and is blanked like any menu
  fld::set_text(MENUBLK.MENITEM[0], "LENGTH");
  MENUBLK.MENVAL[0] = 2.5f;
  int16_t st = -1;
  MENUCALL(MK_SHOW, 1, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(row_text(10, 0, 4), "    ");
  EXPECT_EQ(row_text(23), "LENGTH      ");
  EXPECT_EQ(row_text(22, 2, 9), "     2.50");  // the first 9 of the 10-character field
  EXPECT_EQ(fld::get_text(MENUBLK.MENITEM[0]), "");
}

}  // namespace

namespace {

TEST_F(Menus, MessageFromALiteral) {
  // a fixed text is shown from a copy; it is never blanked in place
  feed("type L");
  int16_t st = 0;
  ERRMSG("Error with file LSTDGN.REC (Has name of last drawing)", st);
  EXPECT_EQ(st, 76);
}

}  // namespace

// The Hercules page: the menus, prompts and messages placed at its pixel-like rows stand on its
// cell rows, the menu column clear of the drawing area (which begins at pixel 112, cell 12).
TEST_F(Menus, HerculesScreenShowsMenusPromptsAndMessages) {
  CONFIG.ISCRN = scr::MODE_HERC;
  CONFIG.IVERRES = 348;
  CONFIG.ITBLT = DEV_MOUSE;
  MSRESET();
  QSMODE(scr::MODE_HERC);
  ASSERT_EQ(scr::text_rows(), 29);
  // A choice menu: the title on the top row, the items 12 pixels (one row) apart below it, the
  // extra row at pixel row 181.
  feed("type 2");
  EXPECT_EQ(choose({"1.ONE", "2.TWO", "3.THREE"}), 2);
  EXPECT_EQ(row_text(28, 0, 8), "PICK ONE");
  EXPECT_EQ(row_text(27), "1.ONE       ");
  EXPECT_EQ(row_text(26), "2.TWO       ");
  EXPECT_EQ(row_text(25), "3.THREE     ");
  EXPECT_EQ(row_text(15), "MAIN MENU   ");
  for (int r = 0; r < 29; ++r) EXPECT_EQ(scr::cell_char(12, r), ' ') << "row " << r;
  // A value menu after it: the menu area is cleared, the labels two rows apart, each value on
  // the row below its label.
  fld::set_text(MENUBLK.MENTITL, 40, "SIZES");
  fld::set_text(MENUBLK.MENITEM[0], 12, "WIDTH");
  fld::set_text(MENUBLK.MENITEM[1], 12, "HEIGHT");
  MENUBLK.MENVAL[0] = 2.5f;
  MENUBLK.MENVAL[1] = 4.0f;
  int16_t st = -1;
  MENUCALL(MK_SHOW, 2, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  EXPECT_EQ(row_text(28, 0, 8), "SIZES   ");
  EXPECT_EQ(row_text(27), "WIDTH       ");
  EXPECT_EQ(row_text(25), "HEIGHT      ");
  // "2.TWO" is gone; each value stands from cell 2, within the menu column.
  EXPECT_EQ(row_text(26, 0, 2), "  ");
  EXPECT_NE(row_text(26, 2, 10).find("2.5"), std::string::npos) << row_text(26, 2, 10);
  EXPECT_NE(row_text(24, 2, 10).find("4.0"), std::string::npos) << row_text(24, 2, 10);
  for (int r = 0; r < 29; ++r) EXPECT_EQ(scr::cell_char(12, r), ' ') << "row " << r;
  EXPECT_EQ(row_text(15), std::string(12, ' '));
  // A message on the prompt line while it waits, blank after the key.
  const std::string dump =
      (std::filesystem::temp_directory_path() / ("dm_herc_" + std::to_string(::getpid()) + ".txt")).string();
  fld::set_text(MENUBLK.MENMSG, 60, "FILE NOT FOUND");
  feed("cells " + dump + "\nkey enter");
  ERRMSG(MENUBLK.MENMSG, st);
  {
    std::ifstream f(dump);
    std::string top;
    std::getline(f, top);
    EXPECT_EQ(top.substr(0, 63), "FILE NOT FOUND" + std::string(36, ' ') + "...HIT RETURN");
  }
  std::filesystem::remove(dump);
  EXPECT_EQ(row_text(28, 0, 20), std::string(20, ' '));
  // A typed line: the prompt on the top row, the text on the row below it.
  feed("type AB\nkey enter");
  std::string prompt = "ENTER DRAWING NAME", text;
  int16_t len = -1, iret = -1;
  GETSTRG(prompt, text, len, iret);
  EXPECT_EQ(iret, 0);
  EXPECT_EQ(row_text(28, 0, 18), "ENTER DRAWING NAME");
  feed("type CD\ncells " + dump + "\nkey enter");
  prompt = "ENTER DRAWING NAME";
  GETSTRG(prompt, text, len, iret);
  {
    std::ifstream f(dump);
    std::string line;
    std::getline(f, line);
    std::getline(f, line);
    EXPECT_EQ(line.substr(0, 3), "CD ");
  }
  std::filesystem::remove(dump);
}

namespace {
// The text of a cells dump at a cell row (counted upward) from a column, decoded to cells.
std::string dumped(const std::string& path, int row, int col, int n) {
  std::ifstream f(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) lines.push_back(line);
  const int index = static_cast<int>(lines.size()) - 1 - row;
  if (index < 0 || index >= static_cast<int>(lines.size())) return "<no row>";
  // Blanks and the typed characters are plain ASCII; other cells are not looked at.
  const std::string& l = lines[static_cast<std::size_t>(index)];
  return static_cast<std::size_t>(col) < l.size() ? l.substr(static_cast<std::size_t>(col), n) : "<no column>";
}
}  // namespace

// What is typed stands where it is typed, one character a cell, on every screen: the value
// field and the calculator line at the places the menus give them (pixels on the Hercules page)
// and the typed line of a prompt, each read back while it waits. What they typed stays within
// its place: the value field within the menu column, whose next clearing takes it, and the
// calculator line within its row, blank again when it ends.
TEST_F(Menus, TypedTextTakesOneCellACharacterOnEveryScreen) {
  const std::string dump =
      (std::filesystem::temp_directory_path() / ("dm_cells_" + std::to_string(::getpid()) + ".txt")).string();
  struct Screen {
    int16_t mode, verres;
    int16_t fcol, frow;    // the value field's place as the value menu gives it
    int fcell, frowcell;   // the cell it names
    int crow;              // the calculator's cell row
    int ncol, nrow;        // the cell of the typed line's first character
    int16_t scol;          // where a value menu shows the field's default
    int scell;             // the cell it names
    int16_t menuadd;       // the first pixel column of the drawing area
    int vrow;              // the cell row of a value menu's first value
  };
  const Screen screens[] = {
      {scr::MODE_EGA, 350, 2, 20, 2, 20, 0, 1, 23, 2, 2, 100, 22},
      {scr::MODE_EGA200, 200, 2, 20, 2, 20, 0, 1, 23, 2, 2, 100, 22},
      {scr::MODE_CGA, 200, 2, 20, 2, 20, 0, 1, 23, 2, 2, 100, 22},
      {scr::MODE_VGA, 480, 2, 20, 2, 20, 0, 1, 28, 2, 2, 100, 27},
      {scr::MODE_HERC, 348, 18, 313, 2, 26, 1, 0, 27, 18, 2, 112, 26},
  };
  enum What { FIELD, DEFAULTED, CALCULATOR, LONG_EXPRESSION, NAME, MENU_AGAIN };
  for (const Screen& s : screens) {
    for (What what : {FIELD, DEFAULTED, CALCULATOR, LONG_EXPRESSION, NAME, MENU_AGAIN}) {
      SCOPED_TRACE("mode " + std::to_string(s.mode) + " case " + std::to_string(what));
      CONFIG.ISCRN = s.mode;
      CONFIG.IVERRES = s.verres;
      CURMODE.IXMENADD = s.menuadd;
      QSMODE(s.mode);
      int16_t iret = -1, immed = -1, len = 0;
      float v = 0.0f;
      switch (what) {
        case FIELD:
          // '+' is no part of a number: the field takes the digits only.
          feed("type 12+34\ncells " + dump + "\nkey enter");
          CALCFLD(2, s.fcol, s.frow, v, iret, immed);
          EXPECT_EQ(dumped(dump, s.frowcell, s.fcell, 5), "1234_");
          EXPECT_EQ(v, 1234.0f);
          break;
        case DEFAULTED:
          // A kind-22 field: what is typed replaces the default the menu shows, wherever the
          // screen shows it.
          QQSTR(s.scol, s.frow, "-12.3456", 9, CURMODE.IMENCLR);
          v = -12.3456f;
          feed("type 5\ncells " + dump + "\nkey enter");
          CALCFLD(22, s.fcol, s.frow, v, iret, immed);
          EXPECT_EQ(dumped(dump, s.frowcell, s.scell, 10), "5_      ? ");  // the default's rest gone
          EXPECT_EQ(v, 5.0f);
          break;
        case CALCULATOR:
          feed("type 12+34\ncells " + dump + "\nkey enter\ncells " + dump + ".2\nkey enter");
          CALC(v, iret);
          EXPECT_EQ(dumped(dump, s.crow, 13, 18), "CALCULATOR: 12+34_");
          EXPECT_EQ(dumped(dump + ".2", s.crow, 25, 15), "12+34=46.000000");
          EXPECT_EQ(v, 46.0f);
          EXPECT_EQ(row_text(s.crow, 13, 67), std::string(67, ' '));
          std::filesystem::remove(dump + ".2");
          break;
        case LONG_EXPRESSION: {
          // Fifty characters, the most the line takes, run under the message of a bad one and
          // leave four cells for the result: neither the message nor the result may stand in
          // the expression's place or run on into the row below.
          const std::string sum = [] {
            std::string e;
            for (int i = 0; i < 24; ++i) e += "1+";
            return e;
          }();
          QQSTR(0, static_cast<int16_t>(s.crow), "KEEP", 4, CURMODE.IMENCLR);
          if (s.crow > 0) QQSTR(0, static_cast<int16_t>(s.crow - 1), "KEPT", 4, CURMODE.IMENCLR);
          feed("type " + sum + "1/\nkey enter\nkey esc\ncells " + dump + "\nkey bs\nkey bs\ntype 10\nkey enter\ncells " +
               dump + ".2\nkey bs\ncells " + dump + ".3\nkey enter\nkey enter");
          CALC(v, iret);
          EXPECT_EQ(dumped(dump, s.crow, 25, 55), sum + "1/_    ");
          EXPECT_EQ(dumped(dump + ".2", s.crow, 25, 55), sum + "10=34.0");
          EXPECT_EQ(dumped(dump + ".3", s.crow, 25, 55), sum + "10_    ");
          EXPECT_EQ(v, 34.0f);
          EXPECT_EQ(row_text(s.crow, 0, 4), "KEEP");
          if (s.crow > 0) {
            EXPECT_EQ(row_text(s.crow - 1, 0, 4), "KEPT");
          }
          EXPECT_EQ(row_text(s.crow, 13, 67), std::string(67, ' '));
          std::filesystem::remove(dump + ".2");
          std::filesystem::remove(dump + ".3");
          break;
        }
        case MENU_AGAIN: {
          // A value menu of five shown values, each typed over, then the same menu again and a
          // choice menu: the defaults read as entered, the menu column as a choice menu left it,
          // and the separator and the drawing right of it are as they were.
          const int16_t top = static_cast<int16_t>((scr::text_rows() - 1) * scr::cell_height() - 1);
          for (int16_t c = static_cast<int16_t>(s.menuadd - 2); c < s.menuadd; ++c) QLINE(c, 1, c, top, 15);
          QLINE(static_cast<int16_t>(s.menuadd - 20), 1, 300, top, 15);
          feed("type 1");
          EXPECT_EQ(choose({"1.SKTCH CNTR", "2.COOR. CNTR"}), 1);
          std::vector<std::string> column;
          for (int r = 0; r < scr::text_rows(); ++r) column.push_back(row_text(r));
          const int from = 12 * scr::cell_width();
          auto right = [from] {
            std::vector<uint8_t> p;
            for (int y = 0; y < scr::height(); ++y)
              for (int x = from; x < scr::width(); ++x) p.push_back(scr::get_pixel(x, y));
            return p;
          };
          const std::vector<uint8_t> before = right();
          fld::set_text(MENUBLK.MENTITL, 40, "ARC");
          const char* labels[] = {"XC-COORD.=", "YC-COORD.=", "RADIUS   =", "START ANG=", "END   ANG="};
          const float defaults[] = {0.0f, 0.0f, 1.0f, 0.0f, 360.0f};
          for (int i = 0; i < 5; ++i) {
            fld::set_text(MENUBLK.MENITEM[i], 12, labels[i]);
            MENUBLK.MENVAL[i] = defaults[i];
          }
          feed("type 120\nkey enter\ntype 60\nkey enter\ntype 8\nkey enter\ntype 0\nkey enter\ntype 180\nkey enter");
          int16_t st = -1;
          MENUCALL(MK_VALSHOWN, 5, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
          EXPECT_EQ(st, 0);
          EXPECT_EQ(MENUBLK.MENVAL[4], 180.0f);
          for (int i = 0; i < 5; ++i) fld::set_text(MENUBLK.MENITEM[i], 12, labels[i]);
          fld::set_text(MENUBLK.MENTITL, 40, "ARC");
          feed("cells " + dump + "\nkey esc");
          MENUCALL(MK_VALSHOWN, 5, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
          EXPECT_EQ(dumped(dump, s.vrow, 0, 13), "  120     ?  ");
          EXPECT_EQ(dumped(dump, s.vrow - 2, 0, 13), "  60         ");
          EXPECT_EQ(dumped(dump, s.vrow - 8, 0, 13), "  180        ");
          feed("type 1");
          EXPECT_EQ(choose({"1.SKTCH CNTR", "2.COOR. CNTR"}), 1);
          for (int r = 0; r < scr::text_rows(); ++r) EXPECT_EQ(row_text(r), column[static_cast<std::size_t>(r)]) << r;
          EXPECT_TRUE(right() == before);
          break;
        }
        case NAME: {
          feed("type 12+34\ncells " + dump + "\nkey enter");
          std::string prompt = "ENTER DRAWING NAME", text;
          GETSTRG(prompt, text, len, iret);
          EXPECT_EQ(dumped(dump, s.nrow, s.ncol, 6), "12+34 ");
          EXPECT_EQ(std::string(fld::rtrim(text)), "12+34");
          break;
        }
      }
      EXPECT_TRUE(script::queue().empty());
      std::filesystem::remove(dump);
    }
  }
}
