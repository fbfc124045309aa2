/*
 * Builds one point record for each POINT menu choice: at the cursor, typed, offset from an
 * existing point, at an end, at an intersection, at an arc's centre, as a normal point on a line
 * or arc, or on an entity. POINTMEN chooses a mode or takes a queued one, and POINTDRW fills the
 * static record. Each status 0 appends that record as a point and repeats the same mode. ADDENTV
 * appends a copy of a record after taking it into the drawing plane.
 */
#include "drafting/points.h"

#include <string_view>

#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/xform.h"
#include "platform/fields.h"

namespace points {

// Scores each candidate by its summed squared distances to both picks, and a tie goes to the
// second. Example: a (0,0), b (4,0), picks (1,0) and (0,1): a scores 2 and b scores 26, so the
// result is 1.
int16_t nearer_candidate(float ax, float ay, float bx, float by, float p1x, float p1y, float p2x, float p2y) {
  auto sq = [](double v) { return v * v; };
  const double sa = sq(ax - p1x) + sq(ay - p1y) + sq(ax - p2x) + sq(ay - p2y);
  const double sb = sq(bx - p1x) + sq(by - p1y) + sq(bx - p2x) + sq(by - p2y);
  return sa < sb ? 1 : 2;
}

}  // namespace points

namespace {

using cmdmenu::prompt40;

void input(char mode, std::string_view prompt, Eva& eva, int16_t& ret) {
  auto pr = prompt40(prompt);
  float x = 0, y = 0, z = 0;
  GETPNT(mode, pr, x, y, z, ret);
  // The record changes only on success; a failed or abandoned input leaves its old point in place.
  if (ret == 0) point_x(eva) = x, point_y(eva) = y, point_z(eva) = z;
}

void pick(std::string_view prompt, const char* filter, int16_t mode, float& x, float& y, Eva& ent,
          int16_t& ret) {
  int16_t n = 0;
  PICKENT(fld::pad(prompt, 40), x, y, filter, n, ent, ret, mode);
}

void increment(Eva& eva, int16_t& ret) {
  Eva base{};
  input('P', "INCREMENT POINT: INDICATE EXISTING POINT", base, ret);
  if (ret != 0) return;
  auto pr = prompt40("INCREMENT POINT: ENTER DELTA COORDINATES");
  float dx = 0, dy = 0, dz = 0;
  // Mode 'I' reads the delta that is added to the base point.
  GETPNT('I', pr, dx, dy, dz, ret);
  if (ret != 0) return;
  point_x(eva) = point_x(base) + dx;
  point_y(eva) = point_y(base) + dy;
  point_z(eva) = point_z(base) + dz;
}

void intersection(Eva& eva, int16_t& ret) {
  Eva e1{}, e2{};
  float p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  pick("INTERSCT. POINT: INDICATE FIRST ENTITY", "23     ", 1, p1x, p1y, e1, ret);
  if (ret != 0) return;
  pick("INDICATE SECOND ENTITY", "23     ", 1, p2x, p2y, e2, ret);
  if (ret != 0) return;
  float x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  int16_t count = -1;
  INTENT3(e1, e2, x1, y1, z1, x2, y2, z2, count);
  // With no intersection the step leaves with ST_MAINMENU and the record untouched.
  if (count < 1) {
    ret = ST_MAINMENU;
    return;
  }
  if (count == 2) {
    float ax = x1, ay = y1, az = z1, bx = x2, by = y2, bz = z2;
    // Both candidates pass through TRNS before being compared with the pick positions.
    TRNS(ax, ay, az);
    TRNS(bx, by, bz);
    // The first candidate is kept unless the second lies nearer the two picks.
    if (points::nearer_candidate(ax, ay, bx, by, p1x, p1y, p2x, p2y) == 2) x1 = x2, y1 = y2, z1 = z2;
  }
  point_x(eva) = x1, point_y(eva) = y1, point_z(eva) = z1;
}

void arc_centre(Eva& eva, int16_t& ret) {
  Eva arc{};
  float x = 0, y = 0;
  pick("DRAW POINT: INDICATE AN ARC", "3      ", 0, x, y, arc, ret);
  if (ret == 0) point_x(eva) = arc_cx(arc), point_y(eva) = arc_cy(arc), point_z(eva) = arc_cz(arc);
}

void perpendicular(Eva& eva, int16_t& ret) {
  Eva pt{}, ent{};
  float x = 0, y = 0;
  pick("DRAW NORMAL POINT: INDICATE A POINT", "1      ", 1, x, y, pt, ret);
  if (ret != 0) return;
  pick("DRAW NORMAL POINT: INDICATE LINE OR ARC", "23     ", 0, x, y, ent, ret);
  if (ret != 0) return;
  // PNPNT3 works from the picked point's position and writes its result straight into eva's
  // fields.
  PNPNT3(ent, point_x(pt), point_y(pt), point_z(pt), point_x(eva), point_y(eva), point_z(eva));
}

}  // namespace

void POINTDRW(int16_t MODE, Eva& EVA, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  switch (MODE) {
    // Modes 1 and 2 return without clearing the pick list. Every other listed mode clears it after
    // running, whatever its status.
    case 1: input('S', "DRAW POINT: INDICATE LOCATION", EVA, IRETCOD); return;
    case 2: input('A', "DRAW POINT: ENTER COORDINATES", EVA, IRETCOD); return;
    case 3: increment(EVA, IRETCOD); break;
    case 4: input('E', "DRAW POINT AT END: INDICATE LINE OR ARC", EVA, IRETCOD); break;
    case 5: intersection(EVA, IRETCOD); break;
    case 6: arc_centre(EVA, IRETCOD); break;
    case 7: perpendicular(EVA, IRETCOD); break;
    case 8: input('O', "DRAW POINT: INDICATE A LINE OR ARC", EVA, IRETCOD); break;
    // An unlisted mode returns done and leaves the record untouched.
    default: return;
  }
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
}

void POINTMEN(int16_t& IRETCOD) {
  static Eva eva{};
  static int16_t mode = 0;
  IRETCOD = ST_DONE;
  cmdmenu::set_help("POINT");
  const int16_t queued = cmdmenu::take_pending(2);
  // A queued mode from 1 to 8 runs at once, without the menu.
  bool run = queued >= 1 && queued <= 8;
  if (run) mode = queued;
  for (;;) {
    if (!run) {
      const char* items[8] = {"1.SKETCH",    "2.COORDINATE", CURSTAT.I3DSW == 1 ? "3.INC X,Y,Z" : "3.INC X,Y",
                              "4.END",       "5.INTERSECT",  "6.ARCCENTER",
                              "7.PERPENDIC", "8.ON ENTITY"};
      const int16_t r = cmdmenu::choose(MK_CHOOSE, "POINT MENU", items, 8);
      if (r > 10) {
        IRETCOD = r;
        return;
      }
      // Nothing to make for a choice that names no mode: the menu again.
      if (r < 1 || r > 8) continue;
      mode = r;
    }
    int16_t st = 0;
    POINTDRW(mode, eva, st);
    // Success appends the record as a point and runs the same mode again.
    if (st == 0) {
      set_type(eva, ENT_POINT);
      cmdmenu::append_fresh(eva);
      run = true;
      continue;
    }
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
    run = false;
  }
}

void ADDENTV(const Eva& EVA) {
  // The copy is taken into the plane, which is the matrix from MATINI in 2D and CURSTAT.MAT3D in
  // 3D, so the caller's record is unchanged.
  Eva copy = EVA;
  Mat4 plane{};
  MATINI(plane);
  if (CURSTAT.I3DSW == 1) plane = CURSTAT.MAT3D;
  ARCPLN(copy, plane);
  ADDENT(copy);
}
