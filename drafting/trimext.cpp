/*
 * Trims or extends lines and arcs to a boundary. TRIMENT finds where an entity meets the boundary,
 * at an intersection or at the nearest point when they do not cross, and moves the end away from
 * the pick to that point. pairs ends two entities, or a string of them, at their common point.
 * TRIMEXT picks the mode: one_entity serves the screen, one-entity and modal modes, and pairs
 * serves the two-entity and string modes. Each successful trim replaces the single take-back
 * record g_back, so status 8 at a pick undoes only the last trim. Distances that decide a side are
 * measured in the view, while the chosen points are in space.
 */
#include "drafting/trimext.h"

#include <cmath>
#include <string_view>

#include "core/cursor.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

// The shortest sweep, in the arc's angle units, that a trimmed arc may keep; a shorter one is
// refused.
constexpr double kMinSweep = 0.004;

double sq(double v) { return v * v; }

void view_of(float x, float y, float z, float& vx, float& vy) {
  // vx and vy are x and y after TRNS, that is, the view position of the space point.
  TRNS(x, y, z);
  vx = x;
  vy = y;
}

// Of two intersections, the one nearer in the view to (px, py); `second_on_tie` decides ties.
int nearer_of_two(const float* x, const float* y, const float* z, float px, float py, bool second_on_tie) {
  float ax, ay, bx, by;
  view_of(x[0], y[0], z[0], ax, ay);
  view_of(x[1], y[1], z[1], bx, by);
  // Squared view distances are enough for the comparison, so no root is taken.
  const double da = sq(ax - px) + sq(ay - py), db = sq(bx - px) + sq(by - py);
  if (da < db) return 0;
  if (db < da) return 1;
  return second_on_tie ? 1 : 0;
}

// Whether the view point (x, y) lies on the segment from `a` to `b` (both in space) as the view
// shows it.
bool on_view_segment(float x, float y, float ax, float ay, float az, float bx, float by, float bz) {
  Eva seg{};
  // The segment is built from the view images of both ends, so the test is made in view
  // coordinates.
  view_of(ax, ay, az, line_x1(seg), line_y1(seg));
  view_of(bx, by, bz, line_x2(seg), line_y2(seg));
  set_type(seg, ENT_LINE);
  int16_t on = -1;
  ONENT2(x, y, seg, on);
  return on == 1;
}

// The records the last trim changed, as they were and as they were stored. A take-back puts
// back only a record that still holds what this command stored.
struct TakeBack {
  // set says whether there is a trim to take back; count is how many of num, before and after are
  // filled: one for a single entity, two for a pair.
  bool set = false;
  int count = 0;
  int16_t num[2] = {0, 0};
  Eva before[2]{};
  Eva after[2]{};
};
TakeBack g_back;

void forget_back() { g_back = TakeBack{}; }

void remember(int k, int16_t n, const Eva& before) {
  g_back.num[k] = n;
  g_back.before[k] = before;
  // after is read back from the table, so it holds exactly what the trim stored.
  GETENT(n, g_back.after[k]);
  g_back.count = k + 1;
}

// Puts back what the last trim changed; false when there was nothing to take back.
bool take_back() {
  if (!g_back.set) return false;
  // set is cleared first, so a second take-back in a row does nothing and returns false.
  g_back.set = false;
  // Records go back last first; one whose number is out of range, or whose content changed since
  // the trim, is left alone.
  for (int k = g_back.count - 1; k >= 0; --k) {
    const int16_t n = g_back.num[k];
    if (n < 1 || n > ENTDAT.NUMENT) continue;
    Eva now{};
    GETENT(n, now);
    if (now != g_back.after[k]) continue;
    Eva rec = g_back.before[k];
    REPLENT(n, rec);
  }
  return true;
}

void clear_picks(int16_t mode = 0) { PICKLIST(mode, 0, 0.0f, 0.0f); }

// Stores a trimmed record, remembering the stored one for a take-back.
bool store_trimmed(int k, int16_t n, Eva& rec) {
  Eva before{};
  GETENT(n, before);
  pick_mark(before) = 0.0f;  // the pick that chose it is not part of what comes back
  pick_mark(rec) = 0.0f;
  // The take-back is remembered only when the replace succeeds.
  if (!REPLENT(n, rec)) return false;
  remember(k, n, before);
  return true;
}

// Modes 1, 2 and 4: one entity at a time to a boundary.
int16_t one_entity(int16_t mode) {
  Eva bnd{};
  float bx = 0.0f, by = 0.0f;
  int16_t st = 0, bn = 0;
  // The modal mode picks its boundary once; modes 1 and 2 pick one with each entity.
  if (mode == 4) {
    PICKENT(fld::pad("MODAL TRIM/EXTEND:PICK ENTITY TO TRIM TO", 40), bx, by, "123", bn, bnd, st, 1);
    if (st != 0) return st;
  }
  for (;;) {
    Eva ent{};
    float ex = 0.0f, ey = 0.0f;
    int16_t n = 0;
    PICKENT(fld::pad("PICK ENTITY TO TRIM (ON SIDE TO KEEP)", 40), ex, ey, "23", n, ent, st, 1);
    // Status 8 takes back the last trim and picks again; with nothing to take back, it ends the
    // mode like any other status.
    if (st == 8 && take_back()) {
      if (mode == 4)
        PICKLIST(PL_KEEPFIRST, 1, 0.0f, 0.0f);
      else
        clear_picks();
      continue;
    }
    if (st != 0) return st;
    if (mode == 1) {
      auto pr = cmdmenu::prompt40("PICK LOCATION TO TRIM TO");
      CURMODE.IARROW = ARROW_CROSS;
      PICKPNT(pr, bx, by, st);
      CURMODE.IARROW = 0;
      if (st != 0) return st;
      QSPNT(CURSDAT.IPIXX, CURSDAT.IPIXY, CURMODE.IMENCLR);
      bnd = Eva{};
      float x = bx, y = by, z = 0.0f;
      // The picked screen location is turned back into a space point and used as a point boundary,
      // so TRIMENT trims to the entity's point nearest it.
      VIEWBCK(x, y, z);
      point_x(bnd) = x, point_y(bnd) = y, point_z(bnd) = z;
      set_type(bnd, ENT_POINT);
    } else if (mode == 2) {
      PICKENT(fld::pad("TRIM/EXTEND: PICK ENTITY TO TRIM TO", 40), bx, by, "123", bn, bnd, st, 0);
      if (st != 0) return st;
    }
    int16_t code = 0;
    TRIMENT(bnd, bx, by, ent, ex, ey, code);
    // A trim that TRIMENT cannot make ends the mode with status 0, back to the trim menu, with
    // nothing stored.
    if (code != 0) return 0;
    if (store_trimmed(0, n, ent)) g_back.set = true;
    // The boundary of the modal mode stays marked for the next entity.
    if (mode == 4)
      PICKLIST(PL_KEEPFIRST, 1, 0.0f, 0.0f);
    else
      clear_picks();
  }
}

// The point where the pair ends meet: their intersection nearer the second pick, or the
// nearest point to an arc's centre when they do not cross. False for two lines that never meet.
bool pair_point(const Eva& e1, const Eva& e2, float x2, float y2, float& px, float& py, float& pz) {
  float x[2], y[2], z[2];
  int16_t count = -1;
  INTENT3(e1, e2, x[0], y[0], z[0], x[1], y[1], z[1], count);
  if (count >= 1) {
    // Ties go to the first intersection here, and to the second in TRIMENT.
    const int k = count == 2 ? nearer_of_two(x, y, z, x2, y2, false) : 0;
    px = x[k], py = y[k], pz = z[k];
    return true;
  }
  // Without an intersection, an arc's centre stands in, and the other entity's point nearest it is
  // used.
  if (base_kind(e2) == ENT_ARC) {
    PNPNT3(e1, arc_cx(e2), arc_cy(e2), arc_cz(e2), px, py, pz);
    return true;
  }
  if (base_kind(e1) == ENT_ARC) {
    PNPNT3(e2, arc_cx(e1), arc_cy(e1), arc_cz(e1), px, py, pz);
    return true;
  }
  return false;
}

bool arc_sweep_ok(const Eva& arc) { return static_cast<double>(arc_end(arc)) - arc_start(arc) >= kMinSweep; }

// Modes 3 and 5: pairs ending at their common point; in mode 5 the second of each pair is the
// first of the next.
int16_t pairs(int16_t mode) {
  const bool string = mode == 5;
  for (;;) {  // a new pair sequence
    clear_picks(10);
    Eva e1{};
    float x1 = 0.0f, y1 = 0.0f;
    int16_t n1 = 0, st = 0;
    PICKENT(fld::pad(string ? "TRIM STRING: PICK FIRST ENTITY" : "TRIM 2 ENTITIES: PICK FIRST ENTITY", 40),
            x1, y1, "23", n1, e1, st, 11);
    // Status 8 at the first pick takes back the last pair and starts a new one.
    if (st == 8 && take_back()) continue;
    if (st != 0) {
      clear_picks(10);
      return st;
    }
    // PICKXY holds where the pick met the entity; it decides which side of a line is kept.
    float near1x = PICKXY.XPICK, near1y = PICKXY.YPICK;
    bool first_pass = true;
    for (;;) {
      Eva e2{};
      float x2 = 0.0f, y2 = 0.0f;
      int16_t n2 = 0;
      PICKENT(fld::pad(string ? "TRIM STRING: PICK NEXT ENTITY" : "TRIM 2 ENTITIES: PICK SECOND ENTITY", 40),
              x2, y2, "23", n2, e2, st, 11);
      if (st == 8) {
        take_back();
        break;
      }
      if (st != 0) break;
      // Picking the same entity twice is refused with a beep and restarts the pair.
      if (n2 == n1) {
        QBEEP();
        break;
      }
      const float near2x = PICKXY.XPICK, near2y = PICKXY.YPICK;
      float px = 0.0f, py = 0.0f, pz = 0.0f;
      if (!pair_point(e1, e2, x2, y2, px, py, pz)) {
        QBEEP();
        break;
      }
      if (!string) clear_picks(10);
      const Eva old1 = e1;
      if (base_kind(e1) == ENT_LINE) {
        // On the first pass a line keeps the part the pick lies on: when the pick is not between
        // its start and the corner, the old end becomes the start. Either way the line then ends
        // at the corner. Later passes in string mode skip the test, since the line already starts
        // at the previous corner.
        if (first_pass &&
            !on_view_segment(near1x, near1y, line_x1(e1), line_y1(e1), line_z1(e1), px, py, pz)) {
          line_x1(e1) = line_x2(old1), line_y1(e1) = line_y2(old1), line_z1(e1) = line_z2(old1);
        }
        line_x2(e1) = px, line_y2(e1) = py, line_z2(e1) = pz;
      } else {
        ARCTRIM(e1, px, py, pz, x1, y1);
        if (!arc_sweep_ok(e1)) {
          QBEEP();
          break;
        }
      }
      Eva stored1{};
      GETENT(n1, stored1);
      // Pick marks are cleared on both, so the before copy and the stored record match what a
      // take-back compares.
      pick_mark(stored1) = 0.0f;
      pick_mark(e1) = 0.0f;
      if (!REPLENT(n1, e1)) {
        QBEEP();
        break;
      }
      const Eva old2 = e2;
      if (base_kind(e2) == ENT_LINE) {
        // The side kept is judged at the point of the line nearest to the pick.
        if (!on_view_segment(near2x, near2y, line_x1(old2), line_y1(old2), line_z1(old2), px, py, pz)) {
          line_x2(e2) = line_x2(old2), line_y2(e2) = line_y2(old2), line_z2(e2) = line_z2(old2);
        } else {
          // The second line always starts at the corner: e.g. (0,0)-(10,0) with the corner at 4
          // and the pick at 2 becomes (4,0)-(0,0); with the pick at 7 it becomes (4,0)-(10,0).
          line_x2(e2) = line_x1(old2), line_y2(e2) = line_y1(old2), line_z2(e2) = line_z1(old2);
        }
        line_x1(e2) = px, line_y1(e2) = py, line_z1(e2) = pz;
      } else {
        ARCTRIM(e2, px, py, pz, x2, y2);
        if (!arc_sweep_ok(e2)) {
          QBEEP();
          break;
        }
      }
      Eva stored2{};
      GETENT(n2, stored2);
      pick_mark(stored2) = 0.0f;
      pick_mark(e2) = 0.0f;
      if (!REPLENT(n2, e2)) {
        QBEEP();
        break;
      }
      // Only after both records are stored is the take-back replaced by this pair, with the before
      // copies read ahead of the replaces.
      g_back = TakeBack{};
      g_back.num[0] = n1, g_back.before[0] = stored1;
      g_back.num[1] = n2, g_back.before[1] = stored2;
      GETENT(n1, g_back.after[0]);
      GETENT(n2, g_back.after[1]);
      g_back.count = 2;
      g_back.set = true;
      if (!string) break;
      // In string mode the stored second entity becomes the first of the next pair, together with
      // its pick and pick point.
      GETENT(n2, e1);
      n1 = n2;
      x1 = x2, y1 = y2;
      near1x = near2x, near1y = near2y;
      first_pass = false;
    }
  }
}

}  // namespace

// Moves one end of ARC to the point (X, Y, Z), with (PX, PY) the pick in the view. Nothing changes
// when the point is already the start, or when the pick or the point is at the centre, each within
// a squared distance of 0.001. A point off the arc moves the end nearer to it in space. A point on
// the arc moves the end or the start, depending on how the pick's view angle compares with the
// point's.
void ARCTRIM(Eva& ARC, float X, float Y, float Z, float PX, float PY) {
  float sx, sy, sz;
  ARCPT(ARC, arc_start(ARC), sx, sy, sz);
  if (sq(X - sx) + sq(Y - sy) + sq(Z - sz) < 0.001) return;
  float svx, svy, cvx, cvy;
  view_of(sx, sy, sz, svx, svy);
  view_of(arc_cx(ARC), arc_cy(ARC), arc_cz(ARC), cvx, cvy);
  if (sq(PX - cvx) + sq(PY - cvy) < 0.001) return;
  float ex, ey, ez, evx, evy;
  ARCPT(ARC, arc_end(ARC), ex, ey, ez);
  view_of(ex, ey, ez, evx, evy);
  float as = static_cast<float>(std::atan2(static_cast<double>(svy) - cvy, static_cast<double>(svx) - cvx));
  float ae = static_cast<float>(std::atan2(static_cast<double>(evy) - cvy, static_cast<double>(evx) - cvx));
  if (sq(X - arc_cx(ARC)) + sq(Y - arc_cy(ARC)) + sq(Z - arc_cz(ARC)) < 0.001) return;
  float a = 0.0f;
  ARCANG(ARC, X, Y, Z, a);
  int16_t on = -1;
  Eva probe = ARC;
  ONENT(X, Y, Z, probe, on);
  if (on == -1) {
    const double ds = sq(X - sx) + sq(Y - sy) + sq(Z - sz);
    const double de = sq(X - ex) + sq(Y - ey) + sq(Z - ez);
    if (ds < de)
      arc_start(ARC) = a;
    else
      arc_end(ARC) = a;
  } else {
    float pvx, pvy;
    view_of(X, Y, Z, pvx, pvy);
    float ap = static_cast<float>(std::atan2(static_cast<double>(pvy) - cvy, static_cast<double>(pvx) - cvx));
    float ak = static_cast<float>(std::atan2(static_cast<double>(PY) - cvy, static_cast<double>(PX) - cvx));
    float s1 = as, s2 = as, s3 = as;
    PCRTANG(2, s1, ae);
    PCRTANG(2, s2, ak);
    PCRTANG(2, s3, ap);
    // A pick angle below the point's keeps the start side, so the end moves to a; otherwise the
    // start moves.
    if (ak < ap)
      arc_end(ARC) = a;
    else
      arc_start(ARC) = a;
  }
  PCRTANG(2, arc_start(ARC), arc_end(ARC));
}

void TRIMENT(const Eva& BND, float XB, float YB, Eva& ENT, float XE, float YE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const int16_t tb = base_kind(BND), te = base_kind(ENT);
  float px = 0.0f, py = 0.0f, pz = 0.0f;
  // A point boundary trims to the entity's point nearest it.
  if (tb == ENT_POINT) {
    PNPNT3(ENT, point_x(BND), point_y(BND), point_z(BND), px, py, pz);
  } else {
    float x[2], y[2], z[2];
    int16_t count = -1;
    INTENT3(BND, ENT, x[0], y[0], z[0], x[1], y[1], z[1], count);
    if (count >= 1) {
      // Of two crossings, the one nearer the boundary's pick in the view is used; ties go to the
      // second.
      const int k = count == 2 ? nearer_of_two(x, y, z, XB, YB, true) : 0;
      px = x[k], py = y[k], pz = z[k];
    } else if (te == ENT_ARC) {
      PNPNT3(BND, arc_cx(ENT), arc_cy(ENT), arc_cz(ENT), px, py, pz);
    } else if (tb == ENT_ARC) {
      PNPNT3(ENT, arc_cx(BND), arc_cy(BND), arc_cz(BND), px, py, pz);
    } else {
      IRETCOD = ST_FAILED;
      return;
    }
  }
  // A non-finite point fails the trim, with the entity unchanged.
  if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(pz)) {
    IRETCOD = ST_FAILED;
    return;
  }
  int16_t on = -1;
  Eva probe = ENT;
  ONENT(px, py, pz, probe, on);
  if (te == ENT_LINE) {
    // Off the line, the end nearer the point moves to it, so the line is extended: ENDSORT's far
    // end becomes the start.
    if (on == -1) {
      float xn, yn, zn, xf, yf, zf;
      ENDSORT(ENT, 0, px, py, pz, xn, yn, zn, xf, yf, zf);
      line_x1(ENT) = xf, line_y1(ENT) = yf, line_z1(ENT) = zf;
    } else {
      float sx, sy, vx, vy;
      view_of(line_x1(ENT), line_y1(ENT), line_z1(ENT), sx, sy);
      view_of(px, py, pz, vx, vy);
      // On the line, the kept part is the one holding the pick. E.g. (0,0)-(10,0), point at 4,
      // pick at 7: to_p 16 and to_pick 49, so the start becomes (10,0) and the line is
      // (10,0)-(4,0).
      const double to_p = sq(vx - sx) + sq(vy - sy);
      const double to_pick = sq(XE - sx) + sq(YE - sy);
      if (!(to_pick < to_p)) {
        line_x1(ENT) = line_x2(ENT), line_y1(ENT) = line_y2(ENT), line_z1(ENT) = line_z2(ENT);
      }
    }
    line_x2(ENT) = px, line_y2(ENT) = py, line_z2(ENT) = pz;
    return;
  }
  if (te != ENT_ARC) {
    IRETCOD = ST_FAILED;
    return;
  }
  float a = 0.0f;
  ARCANG(ENT, px, py, pz, a);
  // Off the arc, the end nearer the pick in the view moves to the point's angle.
  if (on == -1) {
    float sx, sy, sz, ex, ey, ez, svx, svy, evx, evy;
    ARCPT(ENT, arc_start(ENT), sx, sy, sz);
    ARCPT(ENT, arc_end(ENT), ex, ey, ez);
    view_of(sx, sy, sz, svx, svy);
    view_of(ex, ey, ez, evx, evy);
    if (sq(svx - XE) + sq(svy - YE) < sq(evx - XE) + sq(evy - YE))
      arc_start(ENT) = a;
    else
      arc_end(ENT) = a;
  } else {
    // On the arc, both the pick's angle about the centre and a are brought in line with the start
    // by PCRTANG before they are compared.
    float ak = static_cast<float>(
        std::atan2(static_cast<double>(YE) - arc_cy(ENT), static_cast<double>(XE) - arc_cx(ENT)));
    PCRTANG(2, arc_start(ENT), ak);
    PCRTANG(2, arc_start(ENT), a);
    if (ak < a)
      arc_end(ENT) = a;
    else
      arc_start(ENT) = a;
  }
  PCRTANG(2, arc_start(ENT), arc_end(ENT));
  // A sweep shorter than kMinSweep is reported as a failure, and the caller then stores nothing.
  if (static_cast<double>(arc_end(ENT)) - arc_start(ENT) < kMinSweep) IRETCOD = ST_FAILED;
}

void TRIMEXT(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  // forget_back is handed to store::on_pack, and the take-back is emptied at entry, so no trim
  // made before this command can be taken back.
  store::on_pack(forget_back);
  forget_back();
  for (;;) {
    cmdmenu::set_help("TRIM");
    clear_picks(10);
    // take_pending may supply the mode; when it does not, or gives one out of range, the menu
    // asks.
    int16_t r = cmdmenu::take_pending(3);
    if (r < 1 || r > 5) {
      const char* items[5] = {"1.SCREEN", "2.ONE ENTITY", "3.TWO ENTITY", "4.MODAL", "5.STRING"};
      r = cmdmenu::choose(MK_CHOOSE, "TRIM / EXTEND MENU", items, 5);
      if (r > 10) {
        IRETCOD = r;
        return;
      }
      if (r < 1 || r > 5) continue;
    }
    // Modes 3 and 5 work on pairs; modes 1, 2 and 4 work on one entity at a time.
    const int16_t st = r == 3 || r == 5 ? pairs(r) : one_entity(r);
    clear_picks(10);
    // A status at or below ST_BACK goes back to the menu; a higher one ends the command.
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}
