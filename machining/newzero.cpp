// The program zero: a picked point becomes the zero, shown as a cross on the screen only. Kept
// apart from the tool moves: the format loader needs only this routine.
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "ncout/nc.h"
#include "machining/toolmove.h"
#include "platform/fields.h"

namespace {
Eva g_cross1{}, g_cross2{};
bool g_cross_shown = false;
}  // namespace

namespace toolmove {
bool zero_cross_shown() { return g_cross_shown; }
}  // namespace toolmove

void NEWZERO(int16_t MODE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (MODE == 0) {
    DRAWENT(g_cross1, 0);
    DRAWENT(g_cross2, 0);
    g_cross_shown = false;
    return;
  }
  int16_t n = 0;
  Eva e{};
  float px = 0.0f, py = 0.0f;
  PICKENT(fld::pad("PICK A NEW ZERO REFERENCE POINT", 40), px, py, "123    ", n, e, IRETCOD, 0);
  if (IRETCOD != ST_DONE) return;
  float x, y, z, fx, fy, fz;
  ENDSRT2(e, px, py, x, y, z, fx, fy, fz);
  NCMOD.XABSOR = x;
  NCMOD.YABSOR = y;
  NCMOD.ZABSOR = z;
  if (g_cross_shown) {
    DRAWENT(g_cross1, 0);
    DRAWENT(g_cross2, 0);
  }
  const float u = CURSTAT.PIXPMM != 0.0f ? CURSTAT.SCALE / CURSTAT.PIXPMM : CURSTAT.SCALE;
  g_cross1 = e;
  line_x1(g_cross1) = x;
  line_y1(g_cross1) = y - 9.0f * u;
  line_z1(g_cross1) = z;
  line_x2(g_cross1) = x;
  line_y2(g_cross1) = y + 9.0f * u;
  set_type(g_cross1, ENT_LINE);
  colour_no(g_cross1) = 12.0f;
  g_cross2 = g_cross1;
  line_x1(g_cross2) = x - 9.0f * u;
  line_y1(g_cross2) = y;
  line_x2(g_cross2) = x + 9.0f * u;
  line_y2(g_cross2) = y;
  DRAWENT(g_cross1, 1);
  DRAWENT(g_cross2, 1);
  g_cross_shown = true;
  DISPLAY.XLSTSHW = MOVDATA.XLAST = x;
  DISPLAY.YLSTSHW = MOVDATA.YLAST = y;
  DISPLAY.ZLSTSHW = MOVDATA.ZLAST = z;
  NCRUN.ICUTAUTO = 0;
}
