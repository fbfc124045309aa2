// Point input GETPNT, the cursor call with the zoom keys PICKPNT, grid snap and lathe axes.
#include "core/pointin.h"

#include <cmath>
#include <cstring>

#include "core/cursor.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/zoom.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace pointin {
// A function-local static, built on the first call, so the typed coordinates and increments last
// from one GETPNT call to the next for the whole run.
Remembered& remembered() {
  static Remembered r;
  return r;
}
}  // namespace pointin

// IRETCOD is set to done first, so it reads done even when the grid is off and nothing snaps.
void GRIDSNP(float& X, float& Y, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (CURMODE.IGRID != 1) return;
  const double g = CURMODE.GRIDDIST;
  // A grid spacing of 0 (or one that is not a number) has no points to snap to.
  if (!(std::fabs(g) > 0.0) || !std::isfinite(g)) return;
  // Each coordinate goes to the nearest multiple of the spacing: with g = 2.5, X = 6.4 gives 6.4 /
  // 2.5 = 2.56, which rounds to 3, so X = 7.5.
  X = static_cast<float>(g * std::round(X / g));
  Y = static_cast<float>(g * std::round(Y / g));
}

// Mode 1 halves X and then swaps, so a lathe point (40, 10) becomes (10, 20); mode 2 doubles Y and
// then swaps, turning (10, 20) back into (40, 10); any other mode only swaps.
void XZCONV(int16_t MODE, Eva& EVA, int16_t& /*IRETCOD*/) {
  const bool line = type_whole(EVA) == ENT_LINE;
  // A point's position and a line's start are the same fields.
  if (MODE == 1) {
    line_x1(EVA) = line_x1(EVA) / 2.0f;
    if (line) line_x2(EVA) = line_x2(EVA) / 2.0f;
  } else if (MODE == 2) {
    line_y1(EVA) = line_y1(EVA) * 2.0f;
    if (line) line_y2(EVA) = line_y2(EVA) * 2.0f;
  }
  std::swap(line_x1(EVA), line_y1(EVA));
  if (line) std::swap(line_x2(EVA), line_y2(EVA));
}

// Prompt, arrow, box, current pick and cursor data are saved before the loop and restored after
// each zoom, so the repeated question looks the same as the first.
void PICKPNT(std::array<char, 40>& PROMPT, float& X, float& Y, int16_t& IRETCOD) {
  const std::array<char, 40> prompt = PROMPT;
  const int16_t arrow = CURMODE.IARROW, box = CURMODE.IBOX;
  const int16_t current = SLCTPTR.ICURSLCT;
  const CursDatRec cursor = CURSDAT;
  for (;;) {
    IRETCOD = ST_DONE;
    GETCURS(PROMPT, X, Y, IRETCOD);
    if (IRETCOD != 'W' && IRETCOD != 'Z') return;
    if (IRETCOD == 'W') MENUPATH.MENUKEYS[2] = '1';
    ZOOMCMD(IRETCOD);
    // A zoom that ends with a status above ST_BACK returns that status instead of asking again.
    if (IRETCOD > ST_BACK) return;
    PROMPT = prompt;
    CURMODE.IARROW = arrow;
    CURMODE.IBOX = box;
    SLCTPTR.ICURSLCT = current;
    CURSDAT = cursor;
  }
}

namespace {

using Labels = char[10][12];

void set_label(Labels& items, int k, const char* text) { fld::set_text(items[k], 12, text); }

// A value menu of kind 22 with the given title; the values are edited in place.
void value_menu(std::array<char, 40>& title, int16_t n, const char* const* labels, float* vals, int16_t& ir) {
  // The menu takes at most ten labelled values; the values are copied back even when the menu is
  // cancelled, and callers check ir before using them.
  Labels items;
  std::memset(items, ' ', sizeof items);
  for (int16_t k = 0; k < n; ++k) set_label(items, k, labels[k]);
  float v[10] = {};
  for (int16_t k = 0; k < n; ++k) v[k] = vals[k];
  MENUCALL(MK_VALSHOWN, n, title.data(), items, v, ir);
  for (int16_t k = 0; k < n; ++k) vals[k] = v[k];
}

// With i = 0, PICKLIST's clear also redraws the removed entities.
void clear_picks() {
  int16_t i = 0;
  PICKLIST(PL_CLEAR, i, 0.0f, 0.0f);
}

}  // namespace

void GETPNT(char MODE, std::array<char, 40>& PROMPT, float& X, float& Y, float& Z, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const bool three_d = CURSTAT.I3DSW != 0;
  const bool lathe = CURMODE.ILATHXZ == 1;
  auto& mem = pointin::remembered();
  switch (MODE) {
    case 'P':
    case 'E':
    case 'F':
    case 'O': {
      const char* filter = MODE == 'P' ? "1      " : MODE == 'O' ? "23     " : "123    ";
      const int16_t pick_mode = MODE == 'E' ? 0 : 1;
      int16_t n = 0, key = 0;
      Eva e{};
      float px = 0.0f, py = 0.0f;
      PICKENT(std::string_view(PROMPT.data(), PROMPT.size()), px, py, filter, n, e, key, pick_mode);
      // A key from the pick ends the input at once; X, Y and Z are left as they were and the pick
      // list is not cleared.
      if (key != 0) {
        IRETCOD = key;
        return;
      }
      if (MODE == 'P') {
        X = point_x(e);
        Y = point_y(e);
        Z = point_z(e);
        return;
      }
      float xn, yn, zn, xf, yf, zf;
      ENDSRT2(e, px, py, xn, yn, zn, xf, yf, zf);
      if (MODE != 'O') {
        X = xn;
        Y = yn;
        Z = zn;
        if (MODE == 'F') return;  // the pick stays in the pick list
        break;
      }
      if (type_whole(e) == ENT_LINE) {
        fld::set_text(PROMPT, "POINT ON LINE, ENTER RATIO");
        const char* labels[] = {"VALUE   ="};
        float v[1] = {0.5f};
        value_menu(PROMPT, 1, labels, v, IRETCOD);
        // A cancelled value menu returns before the pick list is cleared.
        if (IRETCOD != ST_DONE) return;
        // The ratio is measured from the nearer end: near (0,0,0), far (10,4,0) and 0.25 give
        // (2.5, 1, 0).
        X = static_cast<float>(xn + (static_cast<double>(xf) - xn) * v[0]);
        Y = static_cast<float>(yn + (static_cast<double>(yf) - yn) * v[0]);
        Z = static_cast<float>(zn + (static_cast<double>(zf) - zn) * v[0]);
      } else {
        fld::set_text(PROMPT, "POINT ON ARC, ENTER ANGLE");
        const char* labels[] = {"ANGLE    ="};
        float v[1] = {0.0f};
        value_menu(PROMPT, 1, labels, v, IRETCOD);
        if (IRETCOD != ST_DONE) return;
        // Degrees to radians, with 4·atan(1) as pi: 90 gives 1.5708.
        const float fi = static_cast<float>(v[0] * (4.0 * std::atan(1.0)) / 180.0);
        ARCPT(e, fi, X, Y, Z);
      }
      break;
    }
    case 'A': {
      const char* labels[] = {"X-COORD. =", lathe ? "Z-COORD. =" : "Y-COORD. =", "Z-COORD. ="};
      // The menu starts from the last typed values; in 2D the third value is not shown but is
      // still kept.
      float v[3] = {mem.abs[0], mem.abs[1], mem.abs[2]};
      value_menu(PROMPT, three_d ? 3 : 2, labels, v, IRETCOD);
      if (IRETCOD != ST_DONE) return;
      for (int k = 0; k < 3; ++k) mem.abs[k] = v[k];
      Eva p{};
      point_x(p) = v[0];
      point_y(p) = v[1];
      set_type(p, ENT_POINT);
      // In lathe mode, a typed diameter 40 and Z 10 become X = 10, Y = 20.
      if (lathe) {
        int16_t ir = 0;
        XZCONV(1, p, ir);
      }
      X = point_x(p);
      Y = point_y(p);
      Z = v[2];
      break;
    }
    case 'I': {
      const char* labels[] = {
          lathe ? "INC X RAD=" : "INC X    =", lathe ? "INC Z" : "INC Y    =", "INC Z    ="};
      float v[3] = {mem.inc[0], mem.inc[1], mem.inc[2]};
      value_menu(PROMPT, three_d ? 3 : 2, labels, v, IRETCOD);
      if (IRETCOD != ST_DONE) return;
      for (int k = 0; k < 3; ++k) mem.inc[k] = v[k];
      // Lathe increments are swapped but not halved: a typed (3, 5) gives X = 5, Y = 3.
      X = lathe ? v[1] : v[0];
      Y = lathe ? v[0] : v[1];
      Z = v[2];
      break;
    }
    default: {
      const bool cross = CURMODE.IBOX == 0 && CURMODE.IARROW == 0;
      if (cross) CURMODE.IARROW = ARROW_CROSS;
      PICKPNT(PROMPT, X, Y, IRETCOD);
      if (IRETCOD != ST_DONE) return;
      int16_t ir = 0;
      // The snap works in drawing coordinates, before VIEWBCK maps the point back with Z = 0.
      GRIDSNP(X, Y, ir);
      Z = 0.0f;
      VIEWBCK(X, Y, Z);
      if (cross) QSPNT(CURSDAT.IPIXX, CURSDAT.IPIXY, CURMODE.IMENCLR);
      break;
    }
  }
  // Modes 'P' and 'F' and any input that ends early return before this point and keep their pick.
  clear_picks();
}
