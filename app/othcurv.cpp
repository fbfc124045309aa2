/*
 * Shows the other-curves menu and runs the chosen drafting or machining command. It loops until
 * the menu returns a result above 10 or a command leaves a status above ST_BACK in IRETCOD. The
 * items depend on CURMODE.ILATHXZ: in lathe mode item 5 is lathe roughing instead of pocketing,
 * and item 9, the thread, is not offered.
 */
#include "app/othcurv.h"

#include "core/menu.h"
#include "core/records.h"
#include "core/cmdmenu.h"
#include "drafting/cleancir.h"
#include "drafting/contlin.h"
#include "drafting/gear.h"
#include "drafting/holes.h"
#include "drafting/spline.h"
#include "drafting/offset.h"
#include "drafting/textpath.h"
#include "machining/lathe_command.h"
#include "machining/pocket_command.h"

void OTHMEN(int16_t& IRETCOD) {
  if (IRETCOD > ST_BACK) return;
  for (;;) {
    cmdmenu::set_help("OTRCURV");
    const bool lathe = CURMODE.ILATHXZ == 1;
    const char* items[9] = {
        "1.RECTANGLE",  "2.OFFSET",    "3.SPLINE", "4.HOLE PATRN", lathe ? "5.LATH ROUGH" : "5.POCKET",
        "6.CLEAN CIRC", "7.TEXT-PATH", "8.GEAR",   "9.THREAD"};
    // With n at 8 in lathe mode, a choice of 9 falls into the range test below and only shows the
    // menu again.
    const int16_t n = lathe ? 8 : 9;
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "OTHER CURVES MENU", items, n);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    // A choice that names no item shows the menu again.
    if (r < 1 || r > n) continue;
    // Each command gets the menu's status word and sets it.
    int16_t& st = IRETCOD;
    switch (r) {
      case 1: CONTLIN("RECT", st); break;
      case 2: OFFSET(st); break;
      case 3: SPLINMEN(st); break;
      case 4: HOLEPAT(st); break;
      case 5:
        if (lathe)
          LATHRUF(st);
        else
          POCKET(st);
        break;
      case 6: CLNCIRC(st); break;
      case 7: TXTPTHC(st); break;
      case 8: GEAR(st); break;
      case 9: SPIRAL(st); break;
      default: break;
    }
    // A status up to ST_BACK from a command, such as a backed-out prompt, shows this menu again
    // instead of leaving it.
    if (IRETCOD > ST_BACK) return;
  }
}
