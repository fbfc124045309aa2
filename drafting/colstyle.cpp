/*
 * Runs the colour and line-style menu. COLORMEN loops over its eight items. Each item either sets
 * a current colour or style in CURMODE or CURSTAT, or first gathers entities with select and then
 * rewrites each selected record. Colours come from choose_colour, which paints a palette of bands
 * and turns the row pointed at into a colour through palette_colour, where row k means colour 16 -
 * k. The pick list is cleared before each selection and again after each item.
 */
#include "drafting/colstyle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "core/display.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/screen.h"

namespace colstyle {

// Example: the key '3' becomes row 3 and colour 13; row 1 gives 15 and row 16 gives 0. Typed
// digits therefore reach only rows 1 to 9, which are colours 15 to 7.
bool palette_colour(int16_t row, int16_t& istat, int16_t& colour) {
  if (row >= '0' && row <= '9') {
    row = static_cast<int16_t>(row - '0');
    istat = 0;
  }
  // Sixteen rows stand for the sixteen colours; anything beyond them is a key to pass on.
  if (row > 16) istat = row;
  if (istat != 0) return false;
  // The digit 0 names no row: nothing is chosen.
  if (row < 1) return false;
  colour = static_cast<int16_t>(16 - row);
  return true;
}

}  // namespace colstyle

namespace {

using cmdmenu::choose;
using cmdmenu::prompt40;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

const char* const kTitles[8] = {"SET CURRENT ENTITY COLOR",
                                "SET MENU COLOR",
                                "SET HILITE COLOR",
                                "SET SCREEN COLOR",
                                "MODIFY ENTITY COLOR",
                                "SET ENTITY PICKING COLOR",
                                "SET CURRENT ENTITY LINE STYLE",
                                "MODIFY ENTITY LINE STYLE"};

// The entities an item changes: 0 with a selection, -2 when nothing was selected, or the status
// that ended the item.
int16_t select(const char* title, const char* filter) {
  // Backing out of a mode other than single selection returns here to choose the selection mode
  // again.
  for (;;) {
    clear_picks();
    char mode = 'S';
    int16_t code = 0;
    SELMODE(title, 5, "SCRLA", mode, code);
    // A nonzero code from the mode choice ends the item with that code.
    if (code != 0) return code;
    for (bool again = true; again;) {
      again = false;
      clear_picks();
      SLCTPTR.NUMPTR = 0;
      int16_t st = 0;
      for (;;) {
        auto pr = prompt40(title);
        int16_t base = 0;
        SLCTSET(pr, mode, filter, base, st, mode == 'R' || mode == 'L' ? 2 : 1);
        // In mode S each pick that returns 0 asks for another, so single picks accumulate until a
        // nonzero status ends them.
        if (mode == 'S' && st == 0) continue;
        break;
      }
      if (SLCTPTR.NUMPTR == 0) return -2;
      if (mode == 'S') {
        // After single picks, backing out still counts as a finished selection; only a status
        // above ST_BACK ends the item.
        if (st > ST_BACK) return st;
        return 0;
      }
      // For the other modes, a back status returns to the mode choice.
      if (st == ST_BACK) break;
      if (st != 0) return st;
      if (mode == 'R' || mode == 'L') {
        char answer = 'N';
        ASKYN("SELECTION OK ?     Y/N", answer);
        // Answering N clears the list and selects again in the same mode.
        if (answer == 'N') {
          again = true;
          continue;
        }
      }
      return 0;
    }
  }
}

void draw_palette() {
  // Bands run upward from row 28 on screen type 18, else from row 23. Band k is a
  // background-coloured space followed by eleven characters of code 219 in colour 16 - k, so
  // colours 15 down to 1 are drawn and colour 0 is not.
  const int16_t top = CONFIG.ISCRN == 18 ? 28 : 23;
  for (int16_t k = 1; k <= 15; ++k) {
    QCMOV(0, static_cast<int16_t>(top - (k - 1)));
    QTYPE(' ', CURMODE.IBCKCLR);
    for (int i = 0; i < 11; ++i) QTYPE(219, static_cast<int16_t>(16 - k));
  }
}

// The colour pointed at on the palette; false when none was chosen (st the status to pass on).
bool choose_colour(const char* title, int16_t& st, int16_t& colour) {
  clear_picks();
  choose(MK_SHOW, title, nullptr, 0);
  draw_palette();
  // Sixteen blank menu rows, one per palette row, are what the selection's row marker points at.
  char rows[16][12];
  std::memset(rows, ' ', sizeof rows);
  for (;;) {
    int16_t key = 0, iret = 0;
    float x = 0.0f, y = 0.0f;
    MENUSEL(MK_KEEP, 16, rows, key, x, y, iret);
    st = iret;
    if (colstyle::palette_colour(key, st, colour)) return true;
    if (key != '0') return false;
    // The digit 0 names none of the sixteen rows: a beep, and the palette waits on.
    QBEEP();
  }
}

void recolour(int16_t colour) {
  // The count is capped at MAXPTRS so IPTRS is never read past its end.
  const int count = std::min<int>(SLCTPTR.NUMPTR, MAXPTRS);
  for (int k = 0; k < count; ++k) {
    const int16_t i = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva e;
    GETENT(i, e);
    colour_no(e) = static_cast<float>(colour);
    // Each entity is redrawn in its new colour before SETENT writes it back, whereas restyle
    // writes through REPLENT.
    DRAWENT(e, 1);
    SETENT(i, e);
  }
}

void restyle(int16_t style) {
  const int count = std::min<int>(SLCTPTR.NUMPTR, MAXPTRS);
  for (int k = 0; k < count; ++k) {
    const int16_t i = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva e;
    GETENT(i, e);
    line_style(e) = static_cast<float>(style);
    REPLENT(i, e);
  }
}

void item(int16_t r, int16_t& st) {
  const char* title = kTitles[r - 1];
  // Items 5 and 8 change existing entities, so they need a selection first. An empty selection
  // ends the item quietly with status 0.
  if (r == 5 || r == 8) {
    st = select(title, r == 5 ? "1234567" : "23");
    if (st == -2) st = 0;
    if (st != 0 || SLCTPTR.NUMPTR == 0) return;
  }
  if (r <= 6) {
    int16_t c = 0;
    if (!choose_colour(title, st, c)) return;
    // Colour 8 is stored as 0 for the current entity, menu and screen colours, but kept as 8 for
    // the hilite and picking colours and for recolouring entities.
    const int16_t zero8 = c == 8 ? int16_t{0} : c;
    switch (r) {
      case 1: CURMODE.ICURCLR = zero8; break;
      case 2: CURMODE.IMENCLR = zero8; break;
      case 3: CURMODE.IHICOLR = c; break;
      case 4:
        CURMODE.IBCKCLR = zero8;
        // The new background colour is applied at once.
        QCOLOR(CURMODE.IBCKCLR, 0);
        break;
      case 5: recolour(c); break;
      default: CURMODE.IPICKCLR = c; break;
    }
    return;
  }
  for (;;) {
    const char* items[2] = {"1.SOLID", "2.DASHED"};
    const int16_t s = choose(MK_CHOOSE, title, items, 2);
    // A result above 10 leaves the item with that result; any choice other than 1 or 2 shows the
    // menu again.
    if (s > 10) {
      st = s;
      return;
    }
    if (s != 1 && s != 2) continue;
    if (r == 7)
      CURSTAT.ICURFNT = s;
    else
      restyle(s);
    return;
  }
}

}  // namespace

void COLORMEN(int16_t& IRETCOD) {
  // IRETCOD stays 0 until an exit status replaces it.
  IRETCOD = ST_DONE;
  for (;;) {
    cmdmenu::set_help("COLOR");
    const char* items[8] = {"1.ACTIVE CLR", "2.MENU CLR",   "3.HILITE CLR", "4.SCREEN CLR",
                            "5.MODIFY CLR", "6.PICKIN CLR", "7.ACTIVE STL", "8.MODIFY STL"};
    const int16_t r = choose(MK_CHOOSE, "COLOR + LINESTYLE MENU", items, 8);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    if (r < 1 || r > 8) continue;
    int16_t st = 0;
    // After each item the menu area and picks are cleared. Statuses up to ST_BACK return to this
    // menu, and higher ones leave it.
    item(r, st);
    CLRMEN();
    clear_picks();
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}
