/*
 * Runs the LAYER menu. A queued choice is used once; otherwise the menu is shown. Each item runs
 * until it ends with a status, then picks are cleared, and a status above ST_BACK leaves the menu.
 * The new-layer item sets CURSTAT.ICURLAY. Showing picks entities one after another and shows each
 * one's layer field. Modify, blank and unblank work on the selection list SLCTPTR: each entity is
 * read with GETENT, changed and written back with SETENT. Blanking raises the type code by
 * ENT_HIDDEN and unblanking lowers it by the same amount.
 */
#include "drafting/layers.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/display.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/cmdmenu.h"
#include "platform/screen.h"
#include "platform/fields.h"

namespace {

using cmdmenu::ask_values;
using cmdmenu::choose;
using cmdmenu::prompt40;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

void new_layer(int16_t& st) {
  float v[1] = {static_cast<float>(CURSTAT.ICURLAY)};
  const char* labels[1] = {"NEW LAYER ="};
  int16_t layer = 0;
  for (;;) {
    // The current layer is offered as the starting value.
    st = ask_values(MK_VALUES, "ENTER THE LAYER #", labels, 1, v);
    if (st != 0) return;
    // Layer numbers are 16-bit: another number is asked for, never stored as a different layer.
    if (cmdmenu::whole16(v[0], layer)) break;
    QBEEP();
  }
  CURSTAT.ICURLAY = layer;
  SHOWSTAT();
}

void show_entity(int16_t& st) {
  const char* prompt = "SELECT ENTITY";
  for (;;) {
    float x = 0.0f, y = 0.0f;
    int16_t n = 0;
    Eva e{};
    // Picking repeats until the pick returns a nonzero status; after the first pick the prompt
    // changes.
    PICKENT(prompt, x, y, "1234567", n, e, st, 5);
    if (st != 0) return;
    float v[1] = {layer_no(e)};
    const char* labels[1] = {"LAYER ="};
    // The layer is only shown; the status of this display is not used.
    ask_values(MK_SHOW, "ENTITY         ......  PICK NEXT", labels, 1, v);
    prompt = "KEEP MENU";
  }
}

// The selection of the modify item: 0 with entities selected, or the status that ended it.
int16_t select_for_modify(char& mode) {
  for (;;) {
    int16_t code = 0;
    SELMODE("MODIFY LAYER", 5, "SCRLA", mode, code);
    if (code != 0) return code;
    SLCTPTR.NUMPTR = 0;
    int16_t st = 0;
    for (;;) {
      auto pr = prompt40("MODIFY LAYER");
      int16_t base = 0;
      SLCTSET(pr, mode, "1234567", base, st, mode == 'R' ? 2 : 1);
      if (st > ST_BACK) return st;
      // In mode 'S', a status of 0 calls SLCTSET again, so picks add up until it returns another
      // status.
      if (mode == 'S' && st == 0) continue;
      break;
    }
    // An empty selection goes back to the mode menu.
    if (SLCTPTR.NUMPTR > 0) return 0;
  }
}

void modify(int16_t& st) {
  for (;;) {
    char mode = 'S';
    st = select_for_modify(mode);
    if (st != 0) {
      clear_picks();
      return;
    }
    float v[1] = {MENUBLK.MENVAL[0]};
    const char* labels[1] = {"NEW LAYER ="};
    int16_t vs = 0;
    for (;;) {
      vs = ask_values(MK_VALUES, "MODIFY ENTITIES LAYER #", labels, 1, v);
      // Stored as typed, but only a layer a 16-bit layer number can name (and select again).
      if (vs >= ST_BACK || (v[0] >= -32768.0f && v[0] <= 32767.0f)) break;
      QBEEP();
    }
    clear_picks();
    // Only a finished entry moves the entities; a jump to the main menu changes nothing.
    if (vs > ST_BACK) {
      st = vs;
      return;
    }
    // A status up to ST_BACK other than 0 goes back to selection without moving anything.
    if (vs != 0) continue;
    const int count = std::min<int>(SLCTPTR.NUMPTR, MAXPTRS);
    for (int k = 0; k < count; ++k) {
      const int16_t i = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
      Eva e;
      GETENT(i, e);
      // The typed float is stored as it is, so a fractional layer is kept.
      layer_no(e) = v[0];
      SETENT(i, e);
    }
  }
}

void blank(int16_t& st) {
  int16_t r = 0;
  for (;;) {
    const char* items[2] = {"PICK+MATCH", "LAYER #"};
    r = choose(MK_CHOOSE, "BLANK BY LAYER", items, 2);
    if (r > 10) {
      st = r;
      return;
    }
    // Any other choice up to 10 asks again.
    if (r == 1 || r == 2) break;
  }
  SLCTPTR.NUMPTR = 0;
  auto pr = prompt40("BLANK ENTITIES");
  int16_t base = 0;
  // Without a pick, SLCTSET gets mode 'l' and base 0. With a pick, it gets mode 's' and the picked
  // entity's layer rounded to the nearest whole number.
  char mode = 'l';
  if (r == 1) {
    float x = 0.0f, y = 0.0f;
    int16_t n = 0;
    Eva e{};
    PICKENT("BLANK: PICK ENTITY  ... + MATCHING ONES", x, y, "1234567", n, e, st, 5);
    clear_picks();
    if (st != 0) return;
    base = fld::nint16(layer_no(e));
    mode = 's';
  }
  SLCTSET(pr, mode, "1234567", base, st, 0);
  if (st != 0) return;
  const int count = std::min<int>(SLCTPTR.NUMPTR, MAXPTRS);
  for (int k = 0; k < count; ++k) {
    const int16_t i = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva e;
    GETENT(i, e);
    // Each entity goes to DRAWENT with 0 before its type is raised; unblank passes 1 after
    // lowering it.
    DRAWENT(e, 0);
    type_code(e) = type_code(e) + static_cast<float>(ENT_HIDDEN);
    SETENT(i, e);
  }
}

void unblank(int16_t& st) {
  SLCTPTR.NUMPTR = 0;
  auto pr = prompt40("UNBLANK ENTITIES");
  // ENT_HIDDEN is handed to SLCTSET as the base.
  int16_t base = ENT_HIDDEN;
  SLCTSET(pr, 'l', "1234567", base, st, 0);
  // Only a positive status stops here; 0 or a negative status goes on to the entities.
  if (st > 0) return;
  const int count = std::min<int>(SLCTPTR.NUMPTR, MAXPTRS);
  for (int k = 0; k < count; ++k) {
    const int16_t i = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva e;
    GETENT(i, e);
    // Type codes of 9 or less are left as they are.
    if (!(type_code(e) > 9.0f)) continue;
    type_code(e) = type_code(e) - static_cast<float>(ENT_HIDDEN);
    DRAWENT(e, 1);
    SETENT(i, e);
  }
}

}  // namespace

void LAYERMEN(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  int16_t queued = cmdmenu::take_pending(2);
  for (;;) {
    cmdmenu::set_help("LAYER");
    const char* items[5] = {"1.NEW", "2.SHO ENTITY", "3.MOD ENTITY", "4.BLANK", "5.UNBLANK"};
    int16_t r = queued;
    // The queued choice is used once; -1 makes every later round show the menu.
    queued = -1;
    if (r < 0) r = choose(MK_CHOOSE, "LAYER MENU", items, 5);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    int16_t st = 0;
    switch (r) {
      case 1: new_layer(st); break;
      case 2: show_entity(st); break;
      case 3: modify(st); break;
      case 4: blank(st); break;
      case 5: unblank(st); break;
      // A choice outside 1 to 5 shows the menu again without clearing picks.
      default: continue;
    }
    clear_picks();
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}
