/*
 * Builds two kinds of geometry with ADDENT. CLNCIRC asks for a cut spacing and takes a picked
 * record as an arc. It stores an arc of nearly a full turn just inside that arc, then half arcs
 * that alternate sides and shrink by half the spacing each time, and ends with a point. SPIRAL
 * asks for five values kept in SPIRALMEM between calls and takes a picked point as the centre. It
 * stores a chain of lines whose angle, radius and depth each change by equal steps. Both loops
 * stop adding once the entity table is full.
 */
#include "drafting/cleancir.h"

#include <cmath>

#include "core/ends.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/records.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/fields.h"
#include "platform/screen.h"

// Because the menu's answers are stored here before they are checked, the thread menu reopens with
// the last values entered, including values it rejected.
SpiralMemRec SPIRALMEM;

namespace {
constexpr double kPi = 3.141592653589793;

// True once the entity count has reached the configured limit; the arc loop tests it before each
// pass.
bool table_full() { return ENTDAT.NUMENT >= CONFIG.MAXENT; }
}  // namespace

void CLNCIRC(int16_t& IRETCOD) {
  float step = 0.0f;
  for (;;) {
    const char* labels[1] = {"DISTANCE ="};
    float v[1] = {0.0f};
    IRETCOD = cmdmenu::ask_values(MK_VALUES, "ENTER DISTANCE BETWEEN CUTS", labels, 1, v);
    if (IRETCOD != ST_DONE) return;
    // An unacceptable distance beeps and asks again; any menu status other than done leaves with
    // that status.
    if (cmdmenu::distance_ok(v[0])) {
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

  const float r0 = arc_radius(arc), xc = arc_cx(arc), yc = arc_cy(arc), zc = arc_cz(arc);
  // Counted wide: a fine step over a large circle gives more passes than 16 bits hold.
  const double passes = std::floor(2.0 * r0 / step);
  Eva work = arc;
  float r = r0 - step;
  arc_radius(work) = r;
  // The first arc runs from 1.5π to 3.49π, just short of a full turn, at radius r0 - step.
  arc_start(work) = static_cast<float>(1.5 * kPi);
  arc_end(work) = static_cast<float>(3.49 * kPi);
  set_type(work, ENT_ARC);
  direction(work) = 1.0f;
  ADDENT(work);
  // Example: radius 10 and step 2 give 10 passes. The first arc has radius 8, and the passes give
  // radii 7, 6, 5, 4, 3 and 2. At radius 2 the loop stops because 2 - 2 is below 0.001, so seven
  // arcs are stored in all.
  for (double pass = 1; pass <= passes && !table_full(); ++pass) {
    if (r - step < 0.001f) break;
    const float smaller = r - step / 2.0f;
    // A step too fine for the radius's precision makes no smaller arc: the spiral ends there.
    if (!(smaller < r)) break;
    r = smaller;
    arc_radius(work) = r;
    arc_cx(work) = xc;
    // Odd passes draw the left half (0.5π to 1.5π) about a centre lowered by step/2; even passes
    // draw the right half (1.5π to 2.5π) about the picked centre.
    if (static_cast<long long>(pass) % 2 == 1) {
      arc_cy(work) = yc - step / 2.0f;
      arc_start(work) = static_cast<float>(0.5 * kPi);
      arc_end(work) = static_cast<float>(1.5 * kPi);
    } else {
      arc_cy(work) = yc;
      arc_start(work) = static_cast<float>(1.5 * kPi);
      arc_end(work) = static_cast<float>(2.5 * kPi);
    }
    arc_cz(work) = zc;
    set_type(work, ENT_ARC);
    ADDENT(work);
  }
  // work still holds the last arc built, so the point marks the start of the innermost arc. Its z
  // is the circle's centre depth, not the start's z.
  float xs, ys, zs, xe, ye, ze;
  ENTEND(work, xs, ys, zs, xe, ye, ze);
  Eva point{};
  point_x(point) = xs;
  point_y(point) = ys;
  point_z(point) = zc;
  set_type(point, ENT_POINT);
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
    // Fewer than five lines per turn are raised to five, even when the other values then fail the
    // check and are asked again.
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
  const double xc = point_x(pt), yc = point_y(pt), zc = point_z(pt);
  // Example: 8 lines per turn over 2.5 turns gives nseg 20, a 45° angle step and 20 lines. Each
  // line moves the radius by a twentieth of END - START and lowers z by ZDEPTH / 20. When nseg is
  // fractional, count drops the remainder, so the chain stops short of the end radius and depth.
  const double astep = 2.0 * kPi / SPIRALMEM.LINES;
  const double nseg = static_cast<double>(SPIRALMEM.LINES) * SPIRALMEM.TURNS;
  const double rstep = (static_cast<double>(SPIRALMEM.ENDRAD) - SPIRALMEM.STRTRAD) / nseg;
  const double zstep = SPIRALMEM.ZDEPTH / nseg;
  // The line starts as a copy of the picked point's record, so every field other than the
  // coordinates comes from it. The first line begins at angle 0, radius STRTRAD, at the point's
  // depth.
  Eva line = pt;
  double a = 0.0, r = SPIRALMEM.STRTRAD, z = zc;
  line_x1(line) = static_cast<float>(xc + r);
  line_y1(line) = static_cast<float>(yc);
  line_z1(line) = static_cast<float>(z);
  const double count = std::floor(nseg);
  for (double i = 1; i <= count; ++i) {
    a += astep;
    r += rstep;
    z -= zstep;
    line_x2(line) = static_cast<float>(xc + r * std::cos(a));
    line_y2(line) = static_cast<float>(yc + r * std::sin(a));
    line_z2(line) = static_cast<float>(z);
    set_type(line, ENT_LINE);
    // A refused line (a full table, or no length left) ends the spiral.
    if (!ADDENT(line)) break;
    // Each end becomes the next line's start, so the lines form one chain.
    line_x1(line) = line_x2(line);
    line_y1(line) = line_y2(line);
    line_z1(line) = line_z2(line);
  }
  IRETCOD = ST_DONE;
}
