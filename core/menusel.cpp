// Menu selection bar, input polling and the key table.
#include <cmath>
#include <cstring>

#include "core/mainmen.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/records.h"
#include "platform/fields.h"
#include "platform/screen.h"

int16_t MENUBAR = 1;

namespace {

float g_barf = 1.0f;                   // the bar row with the fractional motion not yet used
float g_lastx = 0.0f, g_lasty = 0.0f;  // last locator position
char g_page2[9][12];                   // labels of the second main-menu page
bool g_page2_ready = false;
char g_hookfield[10];

bool herc() { return CONFIG.ISCRN == scr::MODE_HERC; }

// Pixels of the picture from one bar row to the next: a text row, or the 12 rows of the
// Hercules menu.
float bar_row_pixels() {
  if (herc()) return 12.0f;
  const int rows = scr::text_rows();
  return rows > 0 ? static_cast<float>(scr::height()) / static_cast<float>(rows) : 14.0f;
}

// Screen row of a bar row; the row after the last item (outside the main menu) is the extra row.
int16_t bar_screen_row(int16_t bar, int16_t nitems, bool main) {
  if (!main && bar == nitems + 1) {
    if (herc()) return 181;
    return CONFIG.ISCRN == scr::MODE_VGA ? 18 : 13;
  }
  if (herc()) return static_cast<int16_t>(337 - 12 * bar);
  return static_cast<int16_t>((CONFIG.ISCRN == scr::MODE_VGA ? 29 : 24) - bar);
}

// Writes a 12-character label: lower-case letters as capitals in the highlight colour.
void write_label(int16_t col, int16_t row, const char* label) {
  QCMOV(col, row);
  for (int i = 0; i < 12; ++i) {
    char c = label[i];
    if (c >= 'a' && c <= 'z') {
      QTYPE(static_cast<int16_t>(c - 32), CURMODE.IHICOLR);
    } else {
      QTYPE(static_cast<int16_t>(static_cast<unsigned char>(c == '\0' ? ' ' : c)), CURMODE.IMENCLR);
    }
  }
}

// The label that stands under a bar row.
void bar_label(int16_t itype, int16_t nitems, char (*items)[12], int16_t bar, bool main, char (&out)[12]) {
  std::memset(out, ' ', sizeof out);
  if (bar >= 1 && bar <= nitems) {
    if (itype == MK_NUMBERED) {
      out[0] = static_cast<char>('0' + bar);
      out[1] = '.';
      std::memcpy(out + 2, items[bar - 1], 10);
    } else {
      std::memcpy(out, items[bar - 1], 12);
    }
  } else if (main && bar > nitems && bar - 8 >= 1 && bar - 8 <= 9) {
    std::memcpy(out, g_page2[bar - 9], 12);
  } else if (!main && bar == nitems + 1) {
    fld::set_text(out, 12, "mAIN MENU");
  }
}

}  // namespace

void MENUPAGE2(char (*&labels)[12]) {
  if (!g_page2_ready) {
    char title[40];
    fld::set_text(title, sizeof title, "MAIN MENU EXTENSION");
    char items[10][12];
    std::memset(items, ' ', sizeof items);
    int16_t kind = MK_CHOOSE, n = 9, iret = 0;
    MAINMEN(kind, n, title, items, iret);
    std::memcpy(g_page2, items, sizeof g_page2);
    g_page2_ready = true;
  }
  labels = g_page2;
}

namespace {
bool g_main_menu_shown = false;
}  // namespace

bool MAINSUBJECT() {
  return std::memcmp(HELPBLOK.CURSUB, "MAIN    ", 8) == 0 ||
         (std::memcmp(HELPBLOK.CURSUB, "MAIN", 4) == 0 && HELPBLOK.CURSUB[4] == '\0');
}

bool ISMAINSUB() { return g_main_menu_shown; }

MainMenuScope::MainMenuScope(bool main) : saved_(g_main_menu_shown) { g_main_menu_shown = main; }
MainMenuScope::~MainMenuScope() { g_main_menu_shown = saved_; }

void KEYXLAT(int16_t& KEY, int16_t& ISTAT, int16_t& IMMED) {
  ISTAT = 0;
  IMMED = 0;
  if (KEY >= 'a' && KEY <= 'z') KEY = static_cast<int16_t>(KEY - 32);
  switch (KEY) {
    case '[':
    case ']':
    case KEY_ENTER:
    case 'A':
    case 'E':
    case 'L':
    case 'D':
    case 'T':
    case 'Z':
    case 'V':
    case 'U':
    case 'C':
    case 'W':
    case 'O':
    case 'P':
    case 'N':
    case 'G':
    case 'H': ISTAT = KEY; break;
    case 'M': ISTAT = ST_MAINMENU; break;
    case KEY_ESC: ISTAT = ST_ESC; break;
    case KEY_F1:
    case KEY_F2:
    case KEY_F3:
      if (!ISMAINSUB()) ISTAT = KEY;
      break;
    case 'R':
    case '.': IMMED = KEY; break;
    case 'Q':
    case KEY_CTRLQ: IMMED = KEY_CTRLQ; break;
    case 'S':
    case KEY_CTRLS: IMMED = KEY_CTRLS; break;
    default: break;
  }
}

void DIGHOOK(int16_t /*ICODE*/, float /*X*/, float /*Y*/, char& /*CH*/, int16_t& IRET) {
  IRET = 0;
  std::memset(g_hookfield, ' ', sizeof g_hookfield);
}

void MENUINP(int16_t& IE, int16_t& IBUT, int16_t& KEY, float& DX, float& DY, float& X, float& Y,
             int16_t& IRET) {
  IRET = 0;
  IBUT = 0;
  KEY = 0;
  DX = DY = 0.0f;
  const bool main = ISMAINSUB();
  if (TABLETDEV()) {
    for (;;) {
      GETLOC(IE, IBUT, X, Y, IRET);
      if (IRET != 0) break;
      if (IE != 1) {  // an extended key of the Kurta's keyboard
        KEY = IBUT;
        break;
      }
      if (IBUT == 0) {
        IE = 0;  // motion
        DX = (X - g_lastx) / 150.0f;
        DY = (Y - g_lasty) / 150.0f;
        break;
      }
      if (IBUT == 1) break;
      if (IBUT == 2) {
        if (main) continue;
        KEY = KEY_ENTER;
        break;
      }
      KEY = IBUT == 4 ? static_cast<int16_t>(ST_MAINMENU) : IBUT;
      break;
    }
  } else {
    for (;;) {
      int16_t code = 0;
      IRET = 0;
      MOUSKEY(IE, code, DX, DY, IRET);
      IBUT = code;
      if (IE != 1) {
        KEY = code;
        break;
      }
      if (code == 0) {
        IE = 0;  // motion
        // The mouse driver's 50 counts to a row; the window's pointer one text row of travel
        // on the picture to a row, so the bar stays under the hand at any window size.
        DX = LASTMOTION.driver_dx / 5.0f + LASTMOTION.pointer_dx / 8.0f;
        DY = LASTMOTION.driver_dy / 5.0f + LASTMOTION.pointer_dy / bar_row_pixels();
        break;
      }
      if (code == 1) break;
      if (code == 2) {
        if (main) continue;
        KEY = KEY_ENTER;
        break;
      }
      KEY = code == 3 ? static_cast<int16_t>(ST_MAINMENU) : code;
      break;
    }
  }
  g_lastx = X;
  g_lasty = Y;
}

void MENUSEL(int16_t ITYPE, int16_t NITEMS, MenuItems& ITEMS, int16_t& KEY, float& X, float& Y,
             int16_t& IRET) {
  MENUSEL(ITYPE, NITEMS, MENUROWS(ITEMS), KEY, X, Y, IRET);
}

void MENUSEL(int16_t ITYPE, int16_t NITEMS, char (*ITEMS)[12], int16_t& KEY, float& X, float& Y,
             int16_t& IRET) {
  IRET = 0;
  KEY = 0;
  const bool main = ISMAINSUB();
  const bool loop_started = CURMODE.IMENU == 2;
  if (NITEMS < 0) NITEMS = 0;
  // The row marker (kind 12) also serves the sixteen rows of the colour palette.
  const int16_t most = ITYPE == MK_KEEP ? 16 : 10;
  if (NITEMS > most) NITEMS = most;
  int16_t maxrow = static_cast<int16_t>(NITEMS + 1);
  if (ITYPE == MK_KEEP) maxrow = NITEMS;
  if (main && loop_started) maxrow = 17;
  const int16_t col = herc() ? 1 : 0;

  if (NITEMS > 0) {
    if (main) {
      char(*p)[12] = nullptr;
      MENUPAGE2(p);
    }
    if (herc()) CURMODE.IHICOLR = 4;
    // Every menu starts where the last one left the bar, within its own items; the main menu
    // keeps its second page too.
    const int16_t entry_max = (main && loop_started) ? maxrow : NITEMS;
    if (MENUBAR < 1) MENUBAR = 1;
    if (MENUBAR > entry_max) MENUBAR = entry_max;
    g_barf = MENUBAR;
  }

  bool draw = NITEMS > 0;
  for (;;) {
    if (draw) {
      const int16_t row = bar_screen_row(MENUBAR, NITEMS, main);
      QCMOV(col, row);
      if (ITYPE == MK_KEEP) {
        QTYPE(16, CURMODE.IHICOLR);
      } else {
        const int16_t block = scr::mode() == scr::MODE_CGA ? 95 : 219;
        for (int i = 0; i < 12; ++i) QTYPE(block, static_cast<int16_t>(CURMODE.IHICOLR + 128));
      }
      draw = false;
    }
    int16_t ie = 1, ibut = 0, key = 0, iret = 0;
    float dx = 0.0f, dy = 0.0f;
    MENUINP(ie, ibut, key, dx, dy, X, Y, iret);
    float move = 0.0f;
    if (ie == 1) {
      if (iret != 0) {  // the serial tablet's third and fourth buttons
        IRET = iret;
        break;
      }
      if (ibut == 2 && key == KEY_ENTER) {
        KEY = KEY_ENTER;
        if (ITYPE == MK_KEEP) IRET = ST_BACK;
        break;
      }
      if (ibut == 1 || key == KEY_ENTER) {
        if (ITYPE == MK_KEEP) {
          KEY = MENUBAR;
        } else if (!main && NITEMS > 0 && MENUBAR == NITEMS + 1) {
          KEY = ST_MAINMENU;
          MENUBAR = 19;
        } else if (NITEMS > 0 && MENUBAR == 16) {
          KEY = 19;  // the main menu's save row
        } else if (NITEMS > 0 && MENUBAR == 17) {
          KEY = 17;  // and its quit row
        } else {
          KEY = static_cast<int16_t>(48 + MENUBAR);
        }
        break;
      }
      if (key != 0) {
        if (ITYPE == MK_KEEP && key >= KEY_ENTER) IRET = key;
        KEY = key;
        break;
      }
      continue;
    }
    if (iret != 0) {
      IRET = iret;
      break;
    }
    if (key == KEY_UP) {
      move = 1.0f;
    } else if (key == KEY_DOWN) {
      move = -1.0f;
    } else if (key == KEY_END) {
      move = -100.0f;
    } else if (key == KEY_HOME) {
      move = 100.0f;
    } else if (key != 0) {
      KEY = key;
      break;
    } else {
      move = dy;
    }
    if (NITEMS == 0) continue;
    g_barf -= move;
    if (!(g_barf >= 1.0f)) g_barf = 1.0f;
    if (g_barf > maxrow) g_barf = maxrow;
    const int16_t next = fld::nint16(g_barf);
    if (next == MENUBAR) continue;
    // Put the label back over the old bar.
    const int16_t oldrow = bar_screen_row(MENUBAR, NITEMS, main);
    if (ITYPE == MK_KEEP) {
      QCMOV(col, oldrow);
      QTYPE(' ', CURMODE.IMENCLR);
    } else {
      char label[12];
      bar_label(ITYPE, NITEMS, ITEMS, MENUBAR, main, label);
      write_label(col, oldrow, label);
    }
    MENUBAR = next;
    draw = true;
  }
  if (NITEMS > 0) QCMOV(col, bar_screen_row(MENUBAR, NITEMS, main));
}
