#include "drafting/cleancir.h"

#include <cmath>

#include "core/ends.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/records.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/fields.h"
#include "platform/screen.h"

SpiralMemRec SPIRALMEM;

namespace {
constexpr double kPi = 3.141592653589793;

bool table_full() { return ENTDAT.NUMENT >= CONFIG.MAXENT; }
}  // namespace

void CLNCIRC(int16_t& IRETCOD) {
  float step = 0.0f;
  for (;;) {
    const char* labels[1] = {"DISTANCE ="};
    float v[1] = {0.0f};
    IRETCOD = cmdmenu::ask_values(MK_VALUES, "ENTER DISTANCE BETWEEN CUTS", labels, 1, v);
    if (IRETCOD != ST_DONE) return;
    if (std::isfinite(v[0]) && v[0] >= 0.0001f) {
      step = v[0];
      break;
    }
    QBEEP();
  }
  float px = 0.0f, py = 0.0f;
  int16_t n = 0;
  Eva arc{};
  PICKENT(fld::pad("SELECT CIRCLE TO CLEAN", 40), px, py, "3      ", n, arc, IRETCOD, 0);
  if (IRETCOD != ST_DONE) return;

  const float r0 = EV(arc, 4), xc = EV(arc, 1), yc = EV(arc, 2), zc = EV(arc, 3);
  // Counted wide: a fine step over a large circle gives more passes than 16 bits hold.
  const double passes = std::floor(2.0 * r0 / step);
  Eva work = arc;
  float r = r0 - step;
  EV(work, 4) = r;
  EV(work, 5) = static_cast<float>(1.5 * kPi);
  EV(work, 6) = static_cast<float>(3.49 * kPi);
  EV(work, 7) = ENT_ARC;
  EV(work, 10) = 1.0f;
  ADDENT(work);
  for (double pass = 1; pass <= passes && !table_full(); ++pass) {
    if (r - step < 0.001f) break;
    const float smaller = r - step / 2.0f;
    // A step too fine for the radius's precision makes no smaller arc: the spiral ends there.
    if (!(smaller < r)) break;
    r = smaller;
    EV(work, 4) = r;
    EV(work, 1) = xc;
    if (static_cast<long long>(pass) % 2 == 1) {
      EV(work, 2) = yc - step / 2.0f;
      EV(work, 5) = static_cast<float>(0.5 * kPi);
      EV(work, 6) = static_cast<float>(1.5 * kPi);
    } else {
      EV(work, 2) = yc;
      EV(work, 5) = static_cast<float>(1.5 * kPi);
      EV(work, 6) = static_cast<float>(2.5 * kPi);
    }
    EV(work, 3) = zc;
    EV(work, 7) = ENT_ARC;
    ADDENT(work);
  }
  float xs, ys, zs, xe, ye, ze;
  ENTEND(work, xs, ys, zs, xe, ye, ze);
  Eva point{};
  EV(point, 1) = xs;
  EV(point, 2) = ys;
  EV(point, 3) = zc;
  EV(point, 7) = ENT_POINT;
  ADDENT(point);
  IRETCOD = ST_DONE;
}

void SPIRAL(int16_t& IRETCOD) {
  for (;;) {
    const char* labels[5] = {"START RAD =", "END RADIUS=", "Z-DEPTH   =", "# TURNS   =", "LINES/TURN="};
    float v[5] = {SPIRALMEM.STRTRAD, SPIRALMEM.ENDRAD, SPIRALMEM.ZDEPTH, SPIRALMEM.TURNS, SPIRALMEM.LINES};
    IRETCOD = cmdmenu::ask_values(MK_VALSHOWN, "SPIRAL THREAD GENERATOR", labels, 5, v);
    if (IRETCOD != ST_DONE) return;
    SPIRALMEM = {v[0], v[1], v[2], v[3], v[4]};
    bool finite = true;
    for (float x : v) finite = finite && std::isfinite(x);
    if (SPIRALMEM.LINES < 5.0f) SPIRALMEM.LINES = 5.0f;
    // A radius below 0 would put the spiral on the far side of its centre.
    if (finite && SPIRALMEM.STRTRAD >= 0.0f && SPIRALMEM.ENDRAD >= 0.0f && SPIRALMEM.TURNS >= 1.0f) break;
    QBEEP();
  }
  float px = 0.0f, py = 0.0f;
  int16_t n = 0;
  Eva pt{};
  PICKENT(fld::pad("PICK A POINT AS CENTER OF SPIRAL", 40), px, py, "1      ", n, pt, IRETCOD, 0);
  if (IRETCOD != ST_DONE) return;
  const double xc = EV(pt, 1), yc = EV(pt, 2), zc = EV(pt, 3);
  const double astep = 2.0 * kPi / SPIRALMEM.LINES;
  const double nseg = static_cast<double>(SPIRALMEM.LINES) * SPIRALMEM.TURNS;
  const double rstep = (static_cast<double>(SPIRALMEM.ENDRAD) - SPIRALMEM.STRTRAD) / nseg;
  const double zstep = SPIRALMEM.ZDEPTH / nseg;
  Eva line = pt;
  double a = 0.0, r = SPIRALMEM.STRTRAD, z = zc;
  EV(line, 1) = static_cast<float>(xc + r);
  EV(line, 2) = static_cast<float>(yc);
  EV(line, 3) = static_cast<float>(z);
  const double count = std::floor(nseg);
  for (double i = 1; i <= count; ++i) {
    a += astep;
    r += rstep;
    z -= zstep;
    EV(line, 4) = static_cast<float>(xc + r * std::cos(a));
    EV(line, 5) = static_cast<float>(yc + r * std::sin(a));
    EV(line, 6) = static_cast<float>(z);
    EV(line, 7) = ENT_LINE;
    // A refused line (a full table, or no length left) ends the spiral.
    if (!ADDENT(line)) break;
    EV(line, 1) = EV(line, 4);
    EV(line, 2) = EV(line, 5);
    EV(line, 3) = EV(line, 6);
  }
  IRETCOD = ST_DONE;
}
