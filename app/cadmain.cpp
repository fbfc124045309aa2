#include "app/cadmain.h"

#include <cstring>
#include <new>

#include "core/dgnfile.h"
#include "core/display.h"
#include "core/globals.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/nomemory.h"
#include "core/prompt.h"
#include "core/records.h"
#include "app/startup.h"
#include "core/pathdir.h"
#include "core/picklist.h"
#include "core/store.h"
#include "app/utilmen.h"
#include "core/zoom.h"
#include "drafting/arcs.h"
#include "drafting/colstyle.h"
#include "drafting/copymove.h"
#include "drafting/dimmenu.h"
#include "drafting/editmen.h"
#include "drafting/layers.h"
#include "drafting/lines.h"
#include "app/othcurv.h"
#include "drafting/points.h"
#include "drafting/verify.h"
#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "core/ncrecords.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace mainloop {
namespace {
int group_of(int16_t item) {
  if (item >= 1 && item <= 4) return 0;
  if (item >= 5 && item <= 8) return 1;
  return 2;
}

bool letter_matches(const Entry& e, int16_t letter) {
  if (letter <= 0 || letter > 255) return false;
  return std::strchr(e.letters, static_cast<char>(letter)) != nullptr;
}

// Commands still to be built have no entry in the table yet.
const Entry kTable[] = {
    {1, "ET", EDITMEN},    // edit
    {2, "P", POINTMEN},    // points
    {3, "L", LINEMEN},     // lines
    {4, "A", ARCMEN},      // arcs
    {5, "O", OTHMEN},      // other curves
    {6, "C", COPYMOV},     // copy and move
    {7, "ZW", ZOOMCMD},    // zoom
    {8, "", LAYERMEN},     // layers
    {10, "V", VERIFY},     // verify
    {11, "D", DIMENMENU},  // dimensions and text
    {12, "", COLORMEN},    // colour and line style
    {13, "UQ", UTILMEN},   // utilities and quit
    {14, "N", MILLENTRY},  // milling and NC
};
}  // namespace

const Entry* table(int& count) {
  count = static_cast<int>(sizeof(kTable) / sizeof(kTable[0]));
  return kTable;
}

void dispatch(const Entry* tab, int count, int16_t item, int16_t letter, int16_t& iretcod) {
  for (int group = 0; group < 3; ++group) {
    for (int k = 0; k < count; ++k) {
      const Entry& e = tab[k];
      if (group_of(e.item) != group) continue;
      if (e.item != item && !letter_matches(e, letter)) continue;
      if (e.command == nullptr) break;  // the match ends the group even when nothing is built yet
      // The T and W shortcuts take the command's first item without showing its menu.
      if (letter == 'T' && e.item == 1) MENUPATH.MENUKEYS[2] = '6';
      if (letter == 'W' && e.item == 7) MENUPATH.MENUKEYS[2] = '1';
      e.command(iretcod);
      break;
    }
  }
}

int16_t elapsed_minutes(int16_t start, int16_t now) {
  int diff = (static_cast<int>(now) - static_cast<int>(start)) % 1440;
  if (diff < 0) diff += 1440;
  return static_cast<int16_t>(diff);
}

bool autosave_due(AutosaveClock& clock, int16_t ifiltim, int16_t (*now_minute)(), int16_t& now) {
  if (ifiltim <= 0) return false;
  if (clock.pass < 32767) ++clock.pass;
  if (clock.pass <= 10) return false;
  now = now_minute();
  return elapsed_minutes(clock.start, now) > ifiltim;
}

int16_t clock_minute() {
  int16_t h = 0, m = 0, s = 0, hs = 0;
  QTIME(h, m, s, hs);
  return static_cast<int16_t>(h * 60 + m);
}
}  // namespace mainloop

namespace {
mainloop::AutosaveClock g_autosave;  // PASS lives for the whole run

void clear_drawing_state() {
  ENTDAT.NUMENT = 0;
  TXTDAT.NUMTXT = 0;
  CURSTAT.I3DSW = 0;
  NCFILE.INCFILOP = 0;
  NCMOD2.IFIRSTNC = 0;
  CONFIG.ISCRN = 16;
  NCACTION.ILATHE = 0;
  CURMODE.ILATHXZ = 0;
  MAT2VEC(Vec3{3.0f, 1.0f, -1.0f}, Vec3{-1.0f, 1.0f, -2.0f}, CURSTAT.MAT3D);
  store::forget_held_numbers();
}

void autosave_reminder() {
  int16_t now = 0;
  if (!mainloop::autosave_due(g_autosave, CURMODE.IFILTIM, mainloop::clock_minute, now)) return;
  QBEEP();
  QBEEP();
  char answer = 'N';
  ASKYN("DO YOU WANT TO SAVE THE DRAWING NOW? Y/N", answer);
  if (answer == 'Y') {
    int16_t st = 0;
    DGNFILE("W ", "DRAW", std::string_view(PATHDIR.DRWNAME.data(), PATHDIR.DRWNAME.size()), st);
  }
  g_autosave.start = now;
  g_autosave.pass = 0;
}

void no_memory_for_command() {
  try {
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    int16_t st = 0;
    ERRMSG(nomem::MESSAGE, st);
    REDRAW(0);
  } catch (const std::bad_alloc&) {
    nomem::quit();  // not even the message fits: the program ends with it on stderr
  }
}

// One drawing: the main-menu loop until a command quits the drawing.
void drawing_loop() {
  fld::set_text(MENUPATH.MENUKEYS, "");
  g_autosave.start = mainloop::clock_minute();
  int16_t iretcod = ST_DONE;
  int16_t letter = 0;
  int16_t item = 0;
  int count = 0;
  const mainloop::Entry* tab = mainloop::table(count);
  for (;;) {
    // Each pass may report a full table again, and only the main menu may pack the table.
    store::arm_full_message();
    store::set_at_main_menu(true);
    autosave_reminder();
    if (letter == 'T') {
      MENUPATH.MENUKEYS[1] = '1';
      MENUPATH.MENUKEYS[2] = '6';
    } else if (letter == 'W') {
      MENUPATH.MENUKEYS[1] = '7';
      MENUPATH.MENUKEYS[2] = '1';
    }
    const char queued = MENUPATH.MENUKEYS[1];
    if (queued != ' ') {
      MENUPATH.MENUKEYS[1] = ' ';
      if (queued >= 'A' && queued <= 'Z') {
        letter = queued;
        item = queued;
      } else {
        item = static_cast<int16_t>(static_cast<unsigned char>(queued) - 48);
      }
    } else if (letter == 0) {
      fld::set_text(MENUBLK.MENPAGE, "0000");
      fld::set_text(HELPBLOK.CURSUB, "MAIN");
      CURMODE.IMENU = 2;
      int16_t kind = 1;
      int16_t nitems = 8;
      MENUDSP(kind, nitems, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, item);
      if (item > ST_BACK) letter = item;
    }
    store::set_at_main_menu(false);
    try {
      mainloop::dispatch(tab, count, item, letter, iretcod);
    } catch (const std::bad_alloc&) {
      // A command that ran out of memory is given up; the drawing stays in the tables as the
      // command left it, so that it can still be saved.
      no_memory_for_command();
      iretcod = ST_DONE;
    }
    letter = 0;
    item = 0;
    if (iretcod == ST_QUIT) {
      int16_t st = 0;
      NCCREATE(st);
      return;
    }
    if (iretcod != ST_BACK && iretcod != ST_MAINMENU && iretcod != ST_DONE) letter = iretcod;
    iretcod = ST_DONE;
  }
}
}  // namespace

void CADMAIN() {
  // Every record as the program was loaded, before the store is sized: the cycle below then
  // clears only what a new drawing needs and keeps the rest across restarts.
  globals::reset();
  NCINIT();
  for (;;) {
    clear_drawing_state();
    int16_t st = 0;
    // A failed drawing choice goes back to the start screen; the drawing state is cleared again
    // so that records of a half-read file never reach the next drawing.
    STARTSCR(st);
    if (st != 0) break;
    QSMODE(CONFIG.ISCRN);
    QCOLOR(CURMODE.IBCKCLR, 0);
    INITCFG(st);
    if (st != 0) break;
    try {
      STARTDWG(st);
    } catch (const std::bad_alloc&) {
      // A drawing that cannot be made for want of memory: the start screen again.
      no_memory_for_command();
      st = ST_FAILED;
    }
    if (st != 0) continue;
    drawing_loop();
  }
  NCEND();
  QSMODE(2);
}
