#include "drafting/dimmenu.h"

#include <string>

#include "core/display.h"
#include "core/entfields.h"
#include "core/filesel.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/cmdmenu.h"
#include "drafting/dimcreate.h"
#include "drafting/hatching.h"
#include "drafting/textent.h"
#include "core/txtparm.h"
#include "platform/fields.h"
#include "platform/screen.h"

int16_t IDIMENT = 0;

namespace dimmenu {

const char* title() { return IDIMENT == 0 ? "ACTUAL DIMENSION   ([)" : "ENTER DIMENSION    ([)"; }

std::string decimals_label(int16_t ndecim) { return "3.DECIMALS:" + std::to_string(ndecim); }

std::string size_prompt(float txtsize, bool inch) {
  std::string p = inch ? "CHARACTER SIZE =         inches" : "CHARACTER SIZE =        millimeters";
  p.replace(16, 7, fld::fmt_f(10.0 * static_cast<double>(txtsize), 7, 3));
  return p;
}

bool size_ok(float txtsize, bool inch) {
  // Written so that a value that is not a number fails too. The lower bound allows for the
  // rounding of a typed 0.01 divided by ten.
  if (!(txtsize >= 0.00099999f && txtsize <= 100.0f)) return false;
  return !(inch && txtsize >= 2.0f);
}

}  // namespace dimmenu

namespace {

using cmdmenu::choose;

void empty_picks() { PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f); }

// One value through a value menu of kind 2; the value field keeps what the menu record holds.
int16_t ask_one(std::string_view title, std::string_view label, float& value) {
  fld::set_text(MENUBLK.MENTITL, title);
  fld::set_text(MENUBLK.MENITEM[0], label);
  int16_t st = 0;
  MENUCALL(MK_VALUES, 1, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  value = MENUBLK.MENVAL[0];
  return st;
}

// "1.CAD TEXT": false when the DIMENSION menu is to follow, true for the text menu again.
bool cad_text(int16_t& IRETCOD) {
  std::string prompt = "ENTER TEXT TO BE WRITTEN";
  std::string text;
  int16_t length = 0, st = 0;
  GETSTRG(prompt, text, length, st);
  if (st != 0) return false;
  Eva eva{};
  text_x(eva) = 0.0f;
  text_y(eva) = 0.0f;
  set_type(eva, ENT_TEXT + ENT_PLACING);
  if (!TXTADD(text, eva)) return true;
  const int16_t n = ENTDAT.NUMENT;
  SLCTPTR.ICURSLCT = n;
  CURMODE.IARROW = 3;
  auto pr = cmdmenu::prompt40("INDICATE TEXT POSITION");
  float x = 0.0f, y = 0.0f;
  PICKPNT(pr, x, y, st);
  CURMODE.IARROW = 0;
  GETENT(n, eva);
  if (st != 0) {
    set_type(eva, -ENT_TEXT);
    SETENT(n, eva);
    if (st > ST_BACK) IRETCOD = st;
    return false;
  }
  set_type(eva, ENT_TEXT);
  SETENT(n, eva);
  DRAWENT(eva, 1);
  return true;
}

void select_font() {
  fld::set_text(PATHDIR.DIRECTRY, "FONTS");
  std::string chosen;
  int16_t rcode = 0;
  // The whole name must fit the font field; the window refuses one that does not.
  SELECT_FILE({"*.FNT "}, 0, chosen, rcode, CURSTAT.FONTFILE.size());
  REDRAW(0);
  if (rcode == 1) fld::set_text(CURSTAT.FONTFILE, chosen);
}

void create_font() {
  std::string prompt = "ENTER NAME OF FONTFILE";
  std::string name;
  int16_t length = 0, st = 0;
  GETSTRG(prompt, name, length, st);
  // A cancel or an empty name saves nothing: the current font may be a supplied one.
  if (st != 0 || length <= 0) return;
  std::string_view typed = fld::rtrim(name);
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  // The supplied fonts are read in their own form; the name is held in full or not at all.
  if (typed.empty() || textent::indexed_font(textent::font_name(typed)) ||
      typed.size() > CURSTAT.FONTFILE.size()) {
    QBEEP();
    return;
  }
  fld::set_text(CURSTAT.FONTFILE, typed);
  FNTSAVE("W ", st);
}

// The TEXT AND MACHINEABLE FONT menu; returns to the DIMENSION menu pass.
void text_menu(int16_t& IRETCOD) {
  for (;;) {
    const char* items[4] = {"1.CAD TEXT", "2.WRITE FONT", "3.SELECT FNT", "4.CREATE FNT"};
    const int16_t r = choose(MK_CHOOSE, "TEXT AND MACHINEABLE FONT MENU", items, 4);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    int16_t st = 0;
    switch (r) {
      case 1:
        if (!cad_text(IRETCOD)) return;
        break;
      case 2:
        TXTENTER(st);
        if (st > ST_BACK) {
          IRETCOD = st;
          return;
        }
        break;
      case 3: select_font(); break;
      case 4: create_font(); break;
      default: break;  // nothing listed: the menu again
    }
  }
}

}  // namespace

void DIMENMENU(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  cmdmenu::set_help("DIMEN");
  for (;;) {
    empty_picks();
    if (IRETCOD > ST_BACK) return;
    const char* items[9] = {"1.HORIZONTAL", "2.VERTICAL",   "3.OTHER DIST", "4.ANGLE",     "5.RADIUS",
                            "6.TEXT/FONTS", "7.ATTRIBUTES", "8.HATCH",      "9.MOVE/ALIGN"};
    const int16_t choice = choose(MK_CHOOSE, dimmenu::title(), items, 9);
    empty_picks();
    if (choice == '[') {
      IDIMENT = IDIMENT == 0 ? int16_t{-1} : int16_t{0};
      continue;
    }
    if (choice > 10) {
      IRETCOD = choice;
      return;
    }
    int16_t st = 0;
    switch (choice) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5: DIMITEM(choice, st); break;
      case 6: text_menu(st); break;
      case 7: DIMATTR(st); break;
      case 8: HATCH(st); break;
      case 9: DIMMOVE(st); break;
      default: break;  // nothing listed: the menu again
    }
    cmdmenu::set_help("DIMEN");
    if (st > ST_BACK) IRETCOD = st;
  }
}

void DIMATTR(int16_t& IRETCOD) {
  const bool inch = CONFIG.IMMINCH == 1;
  for (;;) {
    IRETCOD = ST_DONE;
    const std::string dec = dimmenu::decimals_label(TXTPARM.NDECIM);
    const char* items[4] = {"1.SIZE", "2.TEXT ANGLE", dec.c_str(), "4.SCALE FACT"};
    const int16_t r = choose(MK_CHOOSE, "DIMENSION AND TEXT ATTRIBUTES", items, 4);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    float v = 0.0f;
    switch (r) {
      case 1: {
        // An out-of-range size is asked again; giving up keeps the last size that was accepted.
        const float kept = TXTPARM.TXTSIZE;
        for (;;) {
          const int16_t st = ask_one(dimmenu::size_prompt(TXTPARM.TXTSIZE, inch), "NEW SIZE =", v);
          if (st != 0) {
            if (!dimmenu::size_ok(TXTPARM.TXTSIZE, inch)) TXTPARM.TXTSIZE = kept;
            if (st > ST_BACK) IRETCOD = st;
            break;
          }
          TXTPARM.TXTSIZE = v / 10.0f;
          if (dimmenu::size_ok(TXTPARM.TXTSIZE, inch)) break;
        }
        break;
      }
      case 2: {
        const int16_t st = ask_one("TEXT", "ANGLE    =", v);
        if (st == 0)
          TXTPARM.TXTANG = v / 57.29578f;
        else if (st > ST_BACK)
          IRETCOD = st;
        break;
      }
      case 3:
        TXTPARM.NDECIM = static_cast<int16_t>(TXTPARM.NDECIM + 1);
        if (TXTPARM.NDECIM >= 5 || TXTPARM.NDECIM < 0) TXTPARM.NDECIM = 0;
        break;
      case 4: {
        const int16_t st = ask_one("ENTER DIMENSION SCALING FACTOR (1=TRUE)", "SCALE FAC=", v);
        if (st == 0)
          TXTPARM.DIMSCL = v;
        else if (st > ST_BACK)
          IRETCOD = st;
        break;
      }
      default: break;
    }
    if (IRETCOD > ST_BACK) return;
  }
}
