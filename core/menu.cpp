// The menu call: title, items and values in the menu column, the choice loop, the value menus
// and the keys that mean the same in every menu.
#include "core/menu.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <string>

#include "core/mainmen.h"
#include "core/calc.h"
#include "core/dgnfile.h"
#include "core/display.h"
#include "core/help.h"
#include "core/mouse.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/store.h"
#include "core/zoom.h"
#include "platform/fields.h"
#include "platform/screen.h"

MenuBlkRec MENUBLK;
MenuPathRec MENUPATH;
HelpBlokRec HELPBLOK;

namespace {

int16_t g_prevkind = 0;  // kind of the previous menu, for the clearing rule

bool herc() { return CONFIG.ISCRN == scr::MODE_HERC; }
bool vga() { return CONFIG.ISCRN == scr::MODE_VGA; }
bool choice_kind(int16_t k) { return k == MK_CHOOSE || k == MK_NUMBERED || k == MK_KEEP || k == MK_QUESTION; }

int16_t label_col() { return herc() ? 1 : 0; }
int16_t step_choice() { return herc() ? 12 : 1; }
int16_t step_value() { return herc() ? 24 : 2; }
// A value stands from cell 2 of its row on every screen, so that a shown value (ten cells at
// most) and the value field (nine) keep to the twelve cells of the menu column, which the next
// menu blanks, and leave its separator alone. The Hercules page's rows here are pixel rows, so
// the column is given as a pixel column too.
constexpr int16_t HERC_CELL_WIDTH = 9;
int16_t value_col() { return herc() ? static_cast<int16_t>(2 * HERC_CELL_WIDTH) : int16_t{2}; }
int16_t value_col_shown() { return value_col(); }
int16_t value_col_edit() { return value_col(); }
int16_t extra_row() { return herc() ? 181 : (vga() ? 18 : 13); }

void write_label(int16_t col, int16_t row, const char* label) {
  QCMOV(col, row);
  for (int i = 0; i < 12; ++i) {
    const char c = label[i];
    if (c >= 'a' && c <= 'z') {
      QTYPE(static_cast<int16_t>(c - 32), CURMODE.IHICOLR);
    } else {
      QTYPE(static_cast<int16_t>(static_cast<unsigned char>(c == '\0' ? ' ' : c)), CURMODE.IMENCLR);
    }
  }
}

void blank_keys() { std::memset(MENUPATH.MENUKEYS, ' ', sizeof MENUPATH.MENUKEYS); }

// Writes the title and the item rows.
void show_menu(int16_t kind, int16_t nitems, const char* title, char (*items)[12], bool main) {
  const int16_t col = label_col();
  std::string t(66, ' ');
  for (int i = 0; i < 40; ++i) t[static_cast<std::size_t>(i)] = title[i] == '\0' ? ' ' : title[i];
  QQSTR(col, TITLEROW(), t, 66, CURMODE.IMENCLR);
  const bool choice = choice_kind(kind);
  const int16_t step = choice ? step_choice() : step_value();
  int16_t rows = 8;
  if (choice && CURMODE.IMENU == 2) rows = 17;
  // Value menus of more than 8 values show every value, below the usual eight rows.
  if (!choice && nitems > rows) rows = nitems;
  char(*page2)[12] = nullptr;
  if (main) MENUPAGE2(page2);
  for (int16_t i = 1; i <= rows; ++i) {
    const int16_t row = static_cast<int16_t>(ITEMROW1() - (i - 1) * step);
    char label[12];
    std::memset(label, ' ', sizeof label);
    if (i <= nitems) {
      if (kind == MK_NUMBERED) {
        label[0] = static_cast<char>('0' + i);
        label[1] = '.';
        std::memcpy(label + 2, items[i - 1], 10);
      } else {
        std::memcpy(label, items[i - 1], 12);
      }
    } else if (main && i >= 9 && i <= 17) {
      std::memcpy(label, page2[i - 9], 12);
    }
    write_label(col, row, label);
  }
}

void value_row(int16_t i, int16_t& row) {
  row = static_cast<int16_t>(ITEMROW1() - (i - 1) * step_value() - step_value() / 2);
}

enum class After { END, RESTART };

// Performs an immediate code; END means the menu ends with IRETCOD.
After immediate(int16_t code, int16_t& IRETCOD) {
  switch (code) {
    case 'R': REDRAW(0); return After::RESTART;
    case '.':
      if (HELPBLOK.IHELPON == 1) {
        // The box comes off while the entity is erased, so that the part of the entity it hides
        // does not come back with what the box covered; then it stands again.
        help::take_off();
        DELLAST();
        int16_t r = 0;
        SHOWHLP(r);
      } else {
        DELLAST();
      }
      return After::RESTART;
    case KEY_CTRLQ:
      std::memcpy(MENUPATH.MENUKEYS, "]Q37", 4);
      IRETCOD = ST_MAINMENU;
      return After::END;
    case KEY_CTRLS: {
      int16_t st = 0;
      DGNFILE("S ", "DRAW", std::string_view(PATHDIR.DRWNAME.data(), PATHDIR.DRWNAME.size()), st);
      return After::RESTART;
    }
    default: return After::END;
  }
}

void help_toggle() {
  ++HELPBLOK.IHELPON;
  if (HELPBLOK.IHELPON == 1) {
    int16_t r = 0;
    SHOWHLP(r);
  } else {
    HELPBLOK.IHELPON = 0;
    std::memset(HELPBLOK.LSTSUB, ' ', sizeof HELPBLOK.LSTSUB);
    help::take_off();
  }
}

// Pads a caller's title to 40 printable cells for the page filler.
// The main menu is the call made with the subject "MAIN" and the first page asked for.
bool asks_main_menu() { return MAINSUBJECT() && std::strncmp(MENUBLK.MENPAGE, "0000", 4) == 0; }
// Set by MENUCALL for the one MENUDSP call it makes next, after its own page filling.
bool g_main_from_menucall = false;

void apply_mainmen(int16_t& kind, int16_t& n, char* title, char (*items)[12]) {
  int16_t r = 0;
  MAINMEN(kind, n, title, items, r);
  std::memset(MENUBLK.MENPAGE, ' ', sizeof MENUBLK.MENPAGE);
}

}  // namespace

int16_t TITLEROW() {
  if (herc()) return static_cast<int16_t>(CONFIG.IVERRES - 11);
  return vga() ? 29 : 24;
}
int16_t ITEMROW1() {
  if (herc()) return 325;
  return vga() ? 28 : 23;
}

std::string MENUSHORT(float VALUE) {
  int d = 3;
  if (CURMODE.IVRFDEC == 4 || CURMODE.IVRFDEC == 5) d = 5;
  if (CURMODE.IVRFDEC == 6) d = 6;
  const float m = std::fabs(VALUE);
  if (m > 9999.0f) d = 3;
  if (m > 99999.0f) d = 1;
  return fld::fmt_f(VALUE, 10, d);
}

std::string MENUTRIM(float VALUE) {
  if (std::fabs(VALUE) < 0.0001f) return "0";
  std::string f = MENUSHORT(VALUE);
  if (f.find('.') != std::string::npos) {
    std::size_t end = f.size();
    while (end > 1 && f[end - 1] == '0') --end;
    if (end > 1 && f[end - 1] == '.') --end;
    f.resize(end);
  }
  const std::size_t first = f.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : f.substr(first);
}

namespace {
// A choice menu: an item's number, a status key or an immediate function from the keyboard,
// the mouse or the tablet. True when the menu is to be laid out again (help switched, or an
// immediate function that asks for it).
bool choose_item(int16_t& ITYPE, int16_t NITEMS, char (*ITEMS)[12], bool main, int16_t& IRETCOD) {
  for (;;) {
    int16_t code = 0, iret = 0;
    float x = 0.0f, y = 0.0f;
    MENUSEL(ITYPE, NITEMS, ITEMS, code, x, y, iret);
    if (iret != 0) {
      IRETCOD = iret;
      return false;
    }
    if (TABLETDEV()) {
      if (code == 0 || code >= 216) continue;
      if (code == 3) {
        char ch = ' ';
        int16_t r = 0;
        DIGHOOK(code, x, y, ch, r);
      }
    }
    int16_t st = 0, imm = 0;
    KEYXLAT(code, st, imm);
    if (st == 'H') {
      help_toggle();
      return true;
    }
    if (st != 0) {
      IRETCOD = st;
      return false;
    }
    if (imm != 0) {
      if (immediate(imm, IRETCOD) == After::RESTART) return true;
      return false;
    }
    const int16_t top = static_cast<int16_t>(main && CURMODE.IMENU == 2 ? 65 : 48 + NITEMS);
    if (code >= 48 && code <= top) {
      IRETCOD = static_cast<int16_t>(code - 48);
      return false;
    }
    QBEEP();
  }
}

// The values a value menu shows beside its labels, in the width its kind gives them.
void show_values(int16_t ITYPE, int16_t NITEMS, const float* VALS) {
  if (ITYPE == MK_SHOW || ITYPE == MK_WAIT || ITYPE == MK_VALSHOWN) {
    for (int16_t i = 1; i <= NITEMS; ++i) {
      int16_t row = 0;
      value_row(i, row);
      std::string f = MENUSHORT(VALS[i - 1]);
      if (ITYPE == MK_VALSHOWN) {
        f = MENUTRIM(VALS[i - 1]);
      } else {
        f.resize(CURMODE.IVRFDEC == 5 ? 10 : 9);
      }
      QQSTR(value_col_shown(), row, f, static_cast<int16_t>(f.size()), CURMODE.IMENCLR);
    }
  }
}

// The values edited field by field, ENTER going on to the next and the arrows, HOME and END
// moving between them, until the last is entered or a status key ends the menu. True when the
// menu is to be laid out again.
bool edit_values(int16_t& ITYPE, int16_t NITEMS, float* VALS, int16_t& IRETCOD) {
  int16_t i = 1;
  while (NITEMS > 0) {
    int16_t row = 0, st = 0, imm = 0;
    value_row(i, row);
    CALCFLD(ITYPE, value_col_edit(), row, VALS[i - 1], st, imm);
    if (imm != 0) {
      if (immediate(imm, IRETCOD) == After::RESTART) return true;
      break;
    }
    if (st == 0) {
      if (i == NITEMS) break;
      ++i;
    } else if (st == KEY_END) {
      i = NITEMS;
    } else if (st == KEY_HOME) {
      i = 1;
    } else if (st == KEY_UP) {
      if (i > 1) --i;
    } else if (st == KEY_DOWN) {
      if (i < NITEMS) ++i;
    } else {
      IRETCOD = st;
      break;
    }
  }
  return false;
}

// A wait for one key: R redraws, a status key or an immediate function counts, anything else
// is BACK. True when the menu is to be laid out again.
bool wait_answer(int16_t& ITYPE, char (*ITEMS)[12], int16_t& IRETCOD) {
  int16_t code = 0, iret = 0;
  float x = 0.0f, y = 0.0f;
  for (;;) {
    if (TABLETDEV()) {
      int16_t ie = 1;
      GETLOC(ie, code, x, y, iret);
      if (iret == 0 && (code == 0 || code >= 216)) continue;
      if (code < 5) {
        char ch = ' ';
        int16_t r = 0;
        DIGHOOK(code, x, y, ch, r);
      }
    } else {
      MENUSEL(ITYPE, 0, ITEMS, code, x, y, iret);
    }
    break;
  }
  if (iret != 0) {
    IRETCOD = iret;
  } else if (code == 'R' || code == 'r') {
    REDRAW(0);
    IRETCOD = ST_BACK;
  } else {
    int16_t st = 0, imm = 0;
    KEYXLAT(code, st, imm);
    if (st != 0) {
      IRETCOD = st;
    } else if (imm != 0) {
      if (immediate(imm, IRETCOD) == After::RESTART) return true;
    } else {
      IRETCOD = ST_BACK;
    }
  }
  return false;
}
}  // namespace

void MENUDSP(int16_t& ITYPE, int16_t& NITEMS, char* TITLE, char (*ITEMS)[12], float* VALS, int16_t& IRETCOD) {
  // The page code is blanked below, so whether this is the main menu is settled once, also for
  // a restart.
  const MainMenuScope scope(asks_main_menu() || std::exchange(g_main_from_menucall, false));
restart:
  IRETCOD = ST_DONE;
  apply_mainmen(ITYPE, NITEMS, TITLE, ITEMS);
  const bool main = ISMAINSUB();
  if (main) {
    ITYPE = MK_CHOOSE;
    char(*p)[12] = nullptr;
    MENUPAGE2(p);
  }
  if (ITYPE == MK_QUESTION) ITYPE = MK_CHOOSE;
  if (NITEMS < 0) NITEMS = 0;
  if (NITEMS > 10) NITEMS = 10;
  int16_t kind = ITYPE == MK_VALSHOWN ? static_cast<int16_t>(MK_VALUES) : ITYPE;

  blank_keys();
  if (!(choice_kind(ITYPE) && choice_kind(g_prevkind))) CLRMEN();
  g_prevkind = ITYPE;
  show_menu(ITYPE, NITEMS, TITLE, ITEMS, main);
  if (kind == MK_NUMBERED) kind = MK_CHOOSE;
  if (kind == MK_CHOOSE && CONFIG.ITBLT > 0 && !main) {
    char label[12];
    fld::set_text(label, sizeof label, "mAIN MENU");
    write_label(label_col(), extra_row(), label);
  }
  if (kind == MK_KEEP) return;

  if (kind == MK_CHOOSE) {
    if (choose_item(ITYPE, NITEMS, ITEMS, main, IRETCOD)) goto restart;
  } else {
    show_values(ITYPE, NITEMS, VALS);
    if (kind == MK_VALUES) {
      if (edit_values(ITYPE, NITEMS, VALS, IRETCOD)) goto restart;
    } else if (kind == MK_WAIT) {
      if (wait_answer(ITYPE, ITEMS, IRETCOD)) goto restart;
    }
  }

  // End: the caller refills title and labels before its next call.
  std::memset(TITLE, ' ', 40);
  for (int i = 0; i < 8; ++i) std::memset(ITEMS[i], ' ', 12);
  if (HELPBLOK.IHELPON == 1) {
    HELPBLOK.IHELPON = 0;
    help::take_off();
  }
}

char (*MENUROWS(MenuItems& ITEMS))[12] {
  static_assert(sizeof(MenuItems) == 10 * 12, "menu labels are ten rows of 12 characters");
  return reinterpret_cast<char(*)[12]>(ITEMS.data()->data());
}

void MENUDSP(int16_t& ITYPE, int16_t& NITEMS, MenuTitle& TITLE, MenuItems& ITEMS, MenuVals& VALS,
             int16_t& IRETCOD) {
  MENUDSP(ITYPE, NITEMS, TITLE.data(), MENUROWS(ITEMS), VALS.data(), IRETCOD);
}

void MENUCALL(int16_t ITYPE, int16_t NITEMS, MenuTitle& TITLE, MenuItems& ITEMS, MenuVals& VALS,
              int16_t& IRETCOD) {
  MENUCALL(ITYPE, NITEMS, TITLE.data(), MENUROWS(ITEMS), VALS.data(), IRETCOD);
}

void MENUCALL(int16_t ITYPE, int16_t NITEMS, char* TITLE, char (*ITEMS)[12], float* VALS, int16_t& IRETCOD) {
  int16_t kind = ITYPE, n = NITEMS;
  const bool main = asks_main_menu();
  apply_mainmen(kind, n, TITLE, ITEMS);
  char title[40];
  char items[10][12];
  float vals[10];
  const int16_t kind0 = kind, n0 = n;
  std::memcpy(title, TITLE, sizeof title);
  std::memcpy(items, ITEMS, sizeof items);
  std::memcpy(vals, VALS, sizeof vals);
  for (;;) {
    g_main_from_menucall = main;
    MENUDSP(kind, n, TITLE, ITEMS, VALS, IRETCOD);
    if (IRETCOD != 'W' && IRETCOD != 'Z') return;
    if (IRETCOD == 'W') MENUPATH.MENUKEYS[2] = '1';
    int16_t zs = 0;
    ZOOMCMD(zs);
    if (zs > ST_BACK) {
      IRETCOD = zs;
      return;
    }
    kind = kind0;
    n = n0;
    std::memcpy(TITLE, title, sizeof title);
    std::memcpy(ITEMS, items, sizeof items);
    std::memcpy(VALS, vals, sizeof vals);
  }
}
