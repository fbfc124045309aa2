// built elsewhere (the OTHER CURVES menu); until it lands, this offers the menu and reaches the
// contour commands, and its other items do nothing.
#include "core/menu.h"
#include "core/records.h"
#include "core/utilmen.h"
#include "drafting/othcurv.h"

void OTHMEN(int16_t& IRETCOD) {
  if (IRETCOD > 13) return;
  for (;;) {
    cmdmenu::set_help("OTRCURV");
    const bool lathe = CURMODE.ILATHXZ == 1;
    const char* items[9] = {"1.RECTANGLE",  "2.OFFSET",     "3.SPLINE",    "4.HOLE PATRN",
                            lathe ? "5.LATH ROUGH" : "5.POCKET", "6.CLEAN CIRC", "7.TEXT-PATH",
                            "8.GEAR",       "9.THREAD"};
    const int16_t n = lathe ? 8 : 9;
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "OTHER CURVES MENU", items, n);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    if (r == 2) OFFSET(IRETCOD);
    else if (r == 5 && lathe) LATHRUF(IRETCOD);
    else if (r == 5) POCKET(IRETCOD);
    if (IRETCOD > 13) return;
  }
}
