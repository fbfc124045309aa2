/*
 * Runs the EDIT menu and its selection commands over the entity table. DELETE and BLANK only
 * rewrite a record's type code through changed_type, so UNDO DELET and UNBLANK reverse them by the
 * same rule, and deleted records stay in the table until a pack. The module-wide g_back holds the
 * last record that a DELETE or BLANK pass changed, for a Backspace take-back. EDITMEN registers
 * forget_back with the store so that a pack, which renumbers records, drops that record.
 */
#include "drafting/editmen.h"

#include <array>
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
#include "drafting/breakent.h"
#include "drafting/trimext.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace editmen {

// A code outside the range tested for the change returns false and leaves result untouched, and
// the callers skip that record; example: type 3 deleted gives -3, and -3 deleted again gives
// false.
bool changed_type(int16_t t, Change c, int16_t& result) {
  switch (c) {
    case Change::remove:
      if (t < 1 || t > 9) return false;
      result = static_cast<int16_t>(-t);
      return true;
    case Change::blank:
      if (t < 1 || t > 9) return false;
      result = static_cast<int16_t>(t + ENT_HIDDEN);
      return true;
    case Change::unblank:
      if (t < 11 || t > 19) return false;
      result = static_cast<int16_t>(t - ENT_HIDDEN);
      return true;
  }
  return false;
}

// NUMENT is read once, so the scan covers records 1 to NUMENT as they stand on entry; each
// negative type is negated back, stored and drawn.
void undo_deletes() {
  const int16_t n = ENTDAT.NUMENT;
  Eva e{};
  for (int16_t i = 1; i <= n; ++i) {
    GETENT(i, e);
    if (type_whole(e) >= 0) continue;
    type_code(e) = -type_code(e);
    SETENT(i, e);
    DRAWENT(e, 1);
  }
  // Every delete has now been undone, so the pending count that makes EDITMEN pack before the next
  // DELETE drops to zero.
  ENTDAT.IDLTNUM = 0;
}

}  // namespace editmen

namespace {

using cmdmenu::prompt40;
using editmen::Change;

// The last entity a DELETE or BLANK pass changed, as it was before and as it was stored, so that
// a Backspace at the next single DELETE pick can put it back. Record numbers go stale when the
// table is packed, so every pack forgets it.
struct TakeBack {
  bool set = false;
  int16_t num = 0;
  Eva before{};
  Eva after{};
};
TakeBack g_back;

void forget_back() { g_back = TakeBack{}; }

void clear_picks(int16_t i = 0) { PICKLIST(PL_CLEAR, i, 0.0f, 0.0f); }

// Packing renumbers records: nothing listed may survive it.
void pack_table() {
  clear_picks();
  SLCTPTR.NUMPTR = 0;
  SLCTPTR.ICURSLCT = 0;
  PACKENT();
}

// Puts back the entity of the last pass, provided the record is still the one this command
// stored (a trim or break since then changed it, and must not be undone behind its back).
void take_back() {
  if (!g_back.set) return;
  // The flag is cleared before any check, so a take-back is tried at most once and a second
  // Backspace does nothing.
  g_back.set = false;
  // A number below 1 or past NUMENT no longer names a stored record.
  if (g_back.num < 1 || g_back.num > ENTDAT.NUMENT) return;
  Eva now{};
  GETENT(g_back.num, now);
  if (now != g_back.after) return;
  Eva rec = g_back.before;
  REPLENT(g_back.num, rec);
}

// DELETE (item 1) and BLANK (item 4); the status for the end-of-item rule.
int16_t delete_or_blank(int16_t item) {
  // The outer loop asks for the selection mode and the inner loop selects and changes entities
  // until a status, an empty selection or the end of a pass ends it.
  const bool del = item == 1;
  const char* title = del ? "DELETE MENU" : "BLANK MENU";
  int16_t region = 0;
  char mode = 'S';
  for (;;) {
    clear_picks();
    // A key queued in slot 3 of the menu path is used once; if it is one of S, C, R, L or A it
    // becomes the mode and the mode menu is skipped, and any other key is dropped and the menu
    // shown.
    const char queued = MENUPATH.MENUKEYS[3];
    bool ask = true;
    if (queued != ' ') {
      MENUPATH.MENUKEYS[3] = ' ';
      if (std::string_view("SCRLA").find(queued) != std::string_view::npos) {
        mode = queued;
        ask = false;
      }
    }
    if (ask) {
      int16_t code = 0;
      SELMODE(title, 5, "SCRLA", mode, code);
      if (code != 0) return code;
      // Answering N to DELETE ALL leaves with status 0 and nothing changed.
      if (mode == 'A' && del) {
        char answer = 'Y';
        ASKYN("DELETE ALL ?", answer);
        if (answer == 'N') return 0;
      }
      if (mode == 'R') region = 2;
    }
    for (;;) {
      clear_picks();
      SLCTPTR.NUMPTR = 0;
      auto prompt = prompt40(title);
      int16_t base = 0, code = 0;
      SLCTSET(prompt, mode, "1234567", base, code, region);
      if (code == ST_BACK) break;
      // In single-pick DELETE, Backspace (code 8) takes back the last change instead of selecting.
      if (code == 8 && del && mode == 'S') {
        take_back();
        continue;
      }
      if (code != 0) return code;
      // An empty selection ends the command with status 0.
      if (SLCTPTR.NUMPTR <= 0) return 0;
      if (mode == 'R') {
        char answer = 'Y';
        ASKYN("SELECTION OK?", answer);
        if (answer == 'N') continue;
      }
      clear_picks(CONFIG.ISCRN == scr::MODE_EGA ? 1 : 0);
      const int16_t count = SLCTPTR.NUMPTR;
      for (int16_t k = 1; k <= count; ++k) {
        const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)];
        Eva e{};
        GETENT(n, e);
        int16_t t = 0;
        // False means the record is not in the state this change starts from, for example already
        // deleted or listed twice, so it is skipped and not counted.
        if (!editmen::changed_type(type_whole(e), del ? Change::remove : Change::blank, t)) continue;
        const Eva before = e;
        set_type(e, t);
        SETENT(n, e);
        // This count feeds UNDO DELET and the pack that EDITMEN runs before the next DELETE.
        if (del) ++ENTDAT.IDLTNUM;
        // Each changed entity is erased with its old look, except in mode A, where a single REDRAW
        // afterwards replaces the per-entity erase.
        if (mode != 'A') DRAWENT(before, 0);
        // Only the last changed entity of a pass is kept for take-back.
        g_back.num = n;
        g_back.before = before;
        g_back.after = e;
      }
      g_back.set = true;
      // Mode S returns to picking, A redraws and ends, and the other modes go back to the mode
      // question.
      if (mode == 'S') continue;
      if (mode == 'A') {
        REDRAW(0);
        return 0;
      }
      break;
    }
  }
}

// The mode defaults to R on each round; ST_BACK returns to the mode menu, mode A ends after one
// pass, and the other modes ask for the mode again.
int16_t unblank() {
  for (;;) {
    char mode = 'R';
    int16_t code = 0;
    SELMODE("UNBLANK MENU", 3, "RLA", mode, code);
    if (code != 0) return code;
    SLCTPTR.NUMPTR = 0;
    auto prompt = prompt40("UNBLANK MENU");
    // Here base is handed to SLCTSET as ENT_HIDDEN, where DELETE and BLANK pass 0.
    int16_t base = ENT_HIDDEN;
    SLCTSET(prompt, mode, "1234567", base, code, 0);
    if (code == ST_BACK) continue;
    if (code != 0) return code;
    if (SLCTPTR.NUMPTR <= 0) return 0;
    const int16_t count = SLCTPTR.NUMPTR;
    for (int16_t k = 1; k <= count; ++k) {
      const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)];
      Eva e{};
      GETENT(n, e);
      int16_t t = 0;
      if (!editmen::changed_type(type_whole(e), Change::unblank, t)) continue;
      set_type(e, t);
      SETENT(n, e);
      DRAWENT(e, 1);
    }
    if (mode == 'A') return 0;
  }
}

}  // namespace

// forget_back is registered as the pack hook on every entry and also called once, so no take-back
// survives from an earlier run of the menu.
void EDITMEN(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  store::on_pack(forget_back);
  forget_back();
  // A pending item from the command queue skips the menu for the first round; after it, item is
  // reset to 0 and the menu is shown.
  int16_t item = cmdmenu::take_pending(2);
  if (item < 1 || item > 7) item = 0;  // nothing usable queued: the menu
  for (;;) {
    cmdmenu::set_help("EDIT");
    if (item == 0) {
      const char* items[7] = {"1.DELETE",  "2.DELET LAST", "3.UNDO DELET", "4.BLANK",
                              "5.UNBLANK", "6.tRIM",       "7.BREAK"};
      const int16_t r = cmdmenu::choose(MK_CHOOSE, "EDIT MENU", items, 7);
      // Results above 10 are statuses passed straight out, and any other value outside 1 to 7
      // shows the menu again.
      if (r > 10) {
        IRETCOD = r;
        return;
      }
      if (r < 1 || r > 7) continue;
      item = r;
      // While deletes are pending, a DELETE or DELET LAST chosen from the menu first packs the
      // table, which also drops the take-back through the pack hook.
      if ((item == 1 || item == 2) && ENTDAT.IDLTNUM > 0) pack_table();
    }
    int16_t st = 0;
    switch (item) {
      case 1:
      case 4: st = delete_or_blank(item); break;
      case 2: DELLAST(); break;
      case 3: editmen::undo_deletes(); break;
      case 5: st = unblank(); break;
      case 6: TRIMEXT(st); break;
      case 7: BREAKENT(st); break;
      default: break;
    }
    item = 0;
    // Statuses above ST_BACK end the menu; success and Back return to it.
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}
