// The lathe tool of the NC job drawn at the tool position: erased, moved and drawn again as
// the NC output and the redraw go, and taken anew from the operator's picks. Below the milling
// menus, so that the NC output reaches it without them.
#include "core/lathetool.h"

#include <algorithm>

#include "core/chain.h"
#include "core/cmdmenu.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/ncrecords.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/store.h"
#include "core/xform.h"

namespace {
bool g_shown = false;
float g_lastx = 0.0f, g_lasty = 0.0f;
Mat4 g_move = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }
}  // namespace

namespace lathe {
bool tool_shown() { return g_shown; }
}  // namespace lathe

void TOOLSHAPE(float X, float Y, int16_t MODE) {
  const int16_t colour = static_cast<int16_t>(CURMODE.IHICOLR + 128);
  auto draw_all = [&]() {
    for (int16_t k = 0; k < NCRUN.NUMTLPTR && k < 20; ++k) {
      Eva e{};
      std::copy(NCRUN.TOOLEVA[static_cast<std::size_t>(k)].begin(),
                NCRUN.TOOLEVA[static_cast<std::size_t>(k)].end(), e.begin());
      DRAWENT(e, colour);
    }
  };
  if (MODE == 3) {
    SLCTPTR.NUMPTR = 0;
    int16_t iside = 1, st = 0;
    CHAINSEL("ISLAND", "LATHE: INDICATE TOOL", 0, iside, st);
    clear_picks();
    // Nothing picked keeps the tool there is.
    if ((st != ST_DONE && st != ST_BACK) || SLCTPTR.NUMPTR < 1) {
      SLCTPTR.NUMPTR = 0;
      return;
    }
    auto pr = cmdmenu::prompt40("PICK REFERENCE POINT OF TOOL");
    float rx = 0.0f, ry = 0.0f, rz = 0.0f;
    GETPNT('P', pr, rx, ry, rz, st);
    if (st != 0) {
      SLCTPTR.NUMPTR = 0;
      return;
    }
    NCRUN.TOOLREF = {rx, ry, rz};
    NCRUN.NUMTLPTR = 0;
    for (int16_t k = 0; k < std::min(SLCTPTR.NUMPTR, MAXPTRS) && NCRUN.NUMTLPTR < 20; ++k) {
      Eva e{};
      GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
      pick_mark(e) = 0.0f;
      std::copy(e.begin(), e.end(), NCRUN.TOOLEVA[static_cast<std::size_t>(NCRUN.NUMTLPTR)].begin());
      ++NCRUN.NUMTLPTR;
    }
    SLCTPTR.NUMPTR = 0;
    g_shown = false;  // the new tool has not been drawn yet
  }
  if (MODE == 1 || MODE == 3) MATINI(g_move);
  if (NCRUN.NUMTLPTR < 1) return;
  if ((MODE == 0 || MODE == 2) && g_shown) {
    draw_all();
    g_shown = false;
  }
  if (MODE == 0) return;
  if (MODE != 1 && MODE != 2 && MODE != 3) return;
  MATINI(g_move);
  g_move[12] = X - NCRUN.TOOLREF[0];
  g_move[13] = Y - NCRUN.TOOLREF[1];
  NCRUN.TOOLREF = {X, Y, 0.0f};
  const Vec3 angs{0.0f, 0.0f, 0.0f};
  for (int16_t k = 0; k < NCRUN.NUMTLPTR && k < 20; ++k) {
    Eva e{};
    auto& col = NCRUN.TOOLEVA[static_cast<std::size_t>(k)];
    std::copy(col.begin(), col.end(), e.begin());
    int16_t code = 0;
    TRNENT(angs, 1.0f, g_move, e, code);
    std::copy(e.begin(), e.end(), col.begin());
  }
  draw_all();
  if (MODE == 3) clear_picks();
  g_shown = true;
  g_lastx = X;
  g_lasty = Y;
}
