/*
 * Builds fillets and chamfers between two picked entities, and fillets along a selected chain.
 * FILLET checks that the picks share a plane and works on copies taken into that plane. It hands
 * two lines to CHMGEOM and any other pair to FILGEOM, and both compute the new entity and move
 * ends of the copies to the contacts. Trimmed copies are transformed back and replace their
 * records, while the new entity returns in EVA to the caller. AUTOFIL runs the CHMGEOM fillet on
 * each neighbouring line pair of a chain and stores the arcs itself; prompt values and the trim
 * choice persist in one FilletMem.
 */
#include "drafting/fillet.h"

#include <cmath>
#include <string_view>

#include "core/chain.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/xform.h"
#include "platform/screen.h"

namespace {

using cmdmenu::ask_values;
using cmdmenu::choose;

double sq(double v) { return v * v; }
double d2(double ax, double ay, double bx, double by) { return sq(ax - bx) + sq(ay - by); }
double angle_to(double fx, double fy, double tx, double ty) { return std::atan2(ty - fy, tx - fx); }

void clear_picks() { PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f); }

// A line through two plane points, for the intersections of the kernel.
Eva line_of(double x1, double y1, double x2, double y2) {
  return make_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                   static_cast<float>(y2));
}

// Moves the start (or else the end) of a line to a plane point.
void move_end(Eva& line, bool start, double x, double y) {
  (start ? line_x1(line) : line_x2(line)) = static_cast<float>(x);
  (start ? line_y1(line) : line_y2(line)) = static_cast<float>(y);
}

// The start stays 0 from the zeroed record and the end is 2π, so the arc serves as a full circle
// to intersect.
Eva full_circle(double cx, double cy, double r) {
  Eva c{};
  arc_cx(c) = static_cast<float>(cx), arc_cy(c) = static_cast<float>(cy);
  arc_radius(c) = static_cast<float>(r);
  arc_end(c) = static_cast<float>(2.0 * PI_D());
  set_type(c, ENT_ARC);
  return c;
}

// The values the chamfer and fillet prompts offer again, and the trim choice.
struct FilletMem {
  float dist4[2] = {0.0f, 0.0f};
  float dist5 = 0.0f, angle5 = 0.0f;  // angle in degrees
  float length6 = 0.0f;
  float radius = 0.0f;
  std::array<float, 2> work{0.0f, 0.0f};  // the pair handed to the geometry
  bool trim[2] = {true, true};
};
// A single instance is shared by every call, so values typed once are offered again and the trim
// choice lasts.
FilletMem& mem() {
  static FilletMem m;
  return m;
}

// The chamfer type and its values; false with the status to return.
bool chamfer_type(int16_t& mode, int16_t& ret) {
  // Degrees per radian: atan(1) is π/4, so 45 over it is 180/π.
  const double dpr = 45.0 / std::atan(1.0);
  int16_t r = 0;
  for (;;) {
    const char* items[3] = {"1.DIST/DIST", "2.DIST/ANGLE", "3.CHAMF LNGT"};
    r = choose(MK_CHOOSE, "CHAMFER: SELECT TYPE", items, 3);
    if (r > 10) {
      ret = r;
      return false;
    }
    if (r >= 1 && r <= 3) break;  // anything else names no type: the question again
  }
  // Items 1 to 3 become the mode numbers item plus 3; the branches below compare them with
  // FIL_DIST_DIST and FIL_DIST_ANGLE, and any other falls to the length branch.
  mode = static_cast<int16_t>(r + 3);
  FilletMem& m = mem();
  if (mode == FIL_DIST_DIST) {
    const char* labels[2] = {"DIST FIRST =", "DIST SECOND="};
    float v[2] = {m.dist4[0], m.dist4[1]};
    ret = ask_values(MK_VALSHOWN, "CHAMFER: ENTER VALUES", labels, 2, v);
    if (ret != 0) return false;
    m.dist4[0] = v[0], m.dist4[1] = v[1];
    m.work = {v[0], v[1]};
  } else if (mode == FIL_DIST_ANGLE) {
    const char* labels[2] = {"DIST FIRST=", "ANGLE     ="};
    float v[2] = {m.dist5, m.angle5};
    ret = ask_values(MK_VALSHOWN, "CHAMFER: ENTER VALUES", labels, 2, v);
    if (ret != 0) return false;
    m.dist5 = v[0], m.angle5 = v[1];
    // The angle is remembered in degrees but handed over in radians, so 45 becomes about 0.785.
    m.work = {v[0], static_cast<float>(v[1] / dpr)};
  } else {
    const char* labels[1] = {"CHAMF LNGT="};
    float v[1] = {m.length6};
    ret = ask_values(MK_VALSHOWN, "ENTER LENGTH OF CHAMFER", labels, 1, v);
    if (ret != 0) return false;
    m.length6 = v[0];
    // Both halves of the pair carry the length: the geometry picks one of them by the turn
    // before it knows the chamfer is measured by length.
    m.work = {v[0], v[0]};
  }
  // A zero distance or angle fails the chamfer; for the length type only the first value is
  // checked, since both carry it.
  if (m.work[0] == 0.0f || (mode != FIL_LENGTH && m.work[1] == 0.0f)) {
    ret = ST_FAILED;
    return false;
  }
  return true;
}

// The trim question behind F1 at the first pick; false with the status to return.
bool trim_choice(int16_t& ret) {
  for (;;) {
    const char* items[4] = {"1.BOTH", "2.FIRST", "3.SECOND", "4.NONE"};
    const int16_t r = choose(MK_CHOOSE, "WHICH ENTITY DO YOU WANT TRIMMED ?", items, 4);
    if (r > 10) {
      ret = r;
      return false;
    }
    if (r < 1 || r > 4) continue;
    // BOTH sets both flags, FIRST only the first, SECOND only the second and NONE neither.
    mem().trim[0] = r == 1 || r == 2;
    mem().trim[1] = r == 1 || r == 3;
    return true;
  }
}

// A piece whose sweep came out at 0.0001 or less is made a full circle by the angle normaliser;
// no corner is rounded by a full turn, so such a fillet is no fillet.
bool full_turn(float start, float end) { return static_cast<double>(end) - start > 2.0 * PI_D() - 0.001; }

}  // namespace

// Works in plane coordinates on two lines: puts the chamfer line or fillet arc into EVA and moves
// one end of each of L1 and L2 to its contact, so the caller gets trimmed copies. Every failure
// returns ST_FAILED before either line is touched.
void CHMGEOM(int16_t MODE, Eva& L1, Eva& L2, float PX1, float PY1, float PX2, float PY2,
             const std::array<float, 2>& CH, Eva& EVA, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  // Modes above FIL_FILLET are chamfers and make a line, and FIL_FILLET makes an arc.
  set_type(EVA, MODE > FIL_FILLET ? ENT_LINE : ENT_ARC);
  // Made in the working plane: no height and no plane angles (fields a chamfer line leaves unused).
  arc_cz(EVA) = 0.0f, arc_rotx(EVA) = 0.0f, arc_roty(EVA) = 0.0f;
  const double dx1 = static_cast<double>(line_x2(L1)) - line_x1(L1);
  const double dy1 = static_cast<double>(line_y2(L1)) - line_y1(L1);
  const double dx2 = static_cast<double>(line_x2(L2)) - line_x1(L2);
  const double dy2 = static_cast<double>(line_y2(L2)) - line_y1(L2);
  // Directions within a thousandth of a radian count as parallel: the halves of a broken line
  // meet at no corner worth rounding, and their fillet would sweep a full circle.
  if (std::fabs(dy2 * dx1 - dy1 * dx2) <= std::sin(0.001) * std::hypot(dx1, dy1) * std::hypot(dx2, dy2)) {
    IRETCOD = ST_FAILED;
    return;
  }
  const double mx = (static_cast<double>(PX1) + PX2) / 2.0, my = (static_cast<double>(PY1) + PY2) / 2.0;
  const double DX = static_cast<double>(PX2) - PX1, DY = static_cast<double>(PY2) - PY1;
  float ix = 0, iy = 0, jx = 0, jy = 0;
  int16_t count = -1;
  INTENT(L1, L2, ix, iy, jx, jy, count);
  // Missing intersections fail, as does an intersection lying exactly on a pick, which would leave
  // no direction toward that pick.
  if (count < 1 || (ix == PX1 && iy == PY1) || (ix == PX2 && iy == PY2)) {
    IRETCOD = ST_FAILED;
    return;
  }
  // q and r sit either side of the first pick, one chord length off along the normal of the chord
  // from pick 1 to pick 2. s is 1 when the intersection is nearer q, right of that chord, and -1
  // otherwise, and it chooses which value of CH applies, which lets AUTOFIL give left and right
  // turns different radii.
  const double qx = PX1 + DY, qy = PY1 - DX, rx = PX1 - DY, ry = PY1 + DX;
  const int s = d2(ix, iy, qx, qy) < d2(ix, iy, rx, ry) ? 1 : -1;
  double v = s == 1 ? CH[0] : CH[1];
  if (v == 0.0) {
    IRETCOD = ST_FAILED;
    return;
  }
  double ax = 0, ay = 0, bx = 0, by = 0;  // the contacts on line 1 and line 2
  double refx = mx, refy = my;
  if (MODE == FIL_DIST_DIST || MODE == FIL_DIST_ANGLE) {
    const double da = std::sqrt(d2(ix, iy, PX1, PY1));
    if (da < 0.0005) {
      IRETCOD = ST_FAILED;
      return;
    }
    // The contact lies CH[0] from the intersection toward the first pick; for intersection (0,0),
    // pick (10,0) and CH[0] = 2 it is (2,0).
    ax = ix - (static_cast<double>(ix) - PX1) * CH[0] / da;
    ay = iy - (static_cast<double>(iy) - PY1) * CH[0] / da;
    if (MODE == FIL_DIST_DIST) {
      const double db = std::sqrt(d2(ix, iy, PX2, PY2));
      if (db < 0.0005) {
        IRETCOD = ST_FAILED;
        return;
      }
      bx = ix - (static_cast<double>(ix) - PX2) * CH[1] / db;
      by = iy - (static_cast<double>(iy) - PY2) * CH[1] / db;
    } else {
      const double t = angle_to(ax, ay, ix, iy) + s * static_cast<double>(CH[1]);
      const Eva aux = line_of(ax, ay, ax + 4.0 * std::cos(t), ay + 4.0 * std::sin(t));
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      int16_t n = -1;
      INTENT(aux, L2, x1, y1, x2, y2, n);
      if (n < 1) {
        IRETCOD = ST_FAILED;
        return;
      }
      bx = x1, by = y1;
    }
  } else {
    if (MODE == FIL_LENGTH) {
      // The normalised angles from the intersection to the picks give the corner w, and b is its
      // distance from a straight angle; near 0 or π the corner gives no chamfer.
      float a1 = static_cast<float>(angle_to(ix, iy, PX1, PY1));
      float a2 = static_cast<float>(angle_to(ix, iy, PX2, PY2));
      PCRTANG(2, a1, a2);
      const double pi = PI_D();
      const double w = static_cast<double>(a2) - a1;
      const double b = w > pi ? w - pi : pi - w;
      if (b < 0.001 || std::fabs(b - pi) < 0.001) {
        IRETCOD = ST_FAILED;
        return;
      }
      // The offsets meet v from both feet, with angle b between the feet, so the chord is
      // 2v·sin(b/2); at a right angle b = π/2, and a length of 2 gives v ≈ 1.414.
      v = CH[0] / (2.0 * std::sin(b / 2.0));
    }
    Eva o1{}, o2{};
    int16_t c1 = 0, c2 = 0;
    // Both lines are offset by v toward the midpoint of the picks; the offsets meet at the centre,
    // whose feet on the lines are the contacts.
    OFFENT(L1, o1, static_cast<float>(mx), static_cast<float>(my), static_cast<float>(v), c1);
    OFFENT(L2, o2, static_cast<float>(mx), static_cast<float>(my), static_cast<float>(v), c2);
    if (c1 != 0 || c2 != 0) {
      IRETCOD = ST_FAILED;
      return;
    }
    float cx = 0, cy = 0, ux = 0, uy = 0;
    int16_t n = -1;
    INTENT(o1, o2, cx, cy, ux, uy, n);
    if (n < 1) {
      IRETCOD = ST_FAILED;
      return;
    }
    float fx = 0, fy = 0;
    PNPNT(L1, cx, cy, fx, fy);
    ax = fx, ay = fy;
    PNPNT(L2, cx, cy, fx, fy);
    bx = fx, by = fy;
    refx = cx, refy = cy;
    if (MODE == FIL_FILLET) {
      float sa = static_cast<float>(angle_to(cx, cy, ax, ay));
      float ea = static_cast<float>(angle_to(cx, cy, bx, by));
      // With s = -1 the start and end angles are swapped, so the sweep is taken the other way
      // round.
      if (s == -1) std::swap(sa, ea);
      PCRTANG(2, sa, ea);
      if (full_turn(sa, ea)) {
        IRETCOD = ST_FAILED;
        return;
      }
      arc_cx(EVA) = cx, arc_cy(EVA) = cy;
      arc_radius(EVA) = static_cast<float>(v);
      arc_start(EVA) = sa, arc_end(EVA) = ea;
    }
  }
  if (MODE != FIL_FILLET) {
    line_x1(EVA) = static_cast<float>(ax), line_y1(EVA) = static_cast<float>(ay), line_z1(EVA) = 0.0f;
    line_x2(EVA) = static_cast<float>(bx), line_y2(EVA) = static_cast<float>(by), line_z2(EVA) = 0.0f;
  }
  // Which end of each line gives way to the contact: judged by the side of the reference point.
  const bool right1 = d2(refx, refy, line_x1(L1) + dy1, line_y1(L1) - dx1) <
                      d2(refx, refy, line_x1(L1) - dy1, line_y1(L1) + dx1);
  const bool start1 = right1 == (s == 1);
  move_end(L1, start1, ax, ay);
  const bool right2 = d2(refx, refy, line_x1(L2) + dy2, line_y1(L2) - dx2) <
                      d2(refx, refy, line_x1(L2) - dy2, line_y1(L2) + dx2);
  const bool end2 = right2 == (s == 1);
  move_end(L2, !end2, bx, by);
}

// Builds a fillet arc of radius R between ENTS[0] and ENTS[1] (lines, arcs or points in plane
// coordinates), starting from (XC, YC) as a centre guess. Each entity is offset by R and the
// offsets are intersected for the centre; the contact directions give the arc's angles. The arc
// goes to ENTS[3], and lines and arcs in ENTS[0] and ENTS[1] are cut back to their contacts. ISTAT
// is -1, or the offset's code, on failure, with ENTS[0] and ENTS[1] unchanged; ENTS[2] is never
// touched.
void FILGEOM(float& XC, float& YC, float R, std::array<Eva, 4>& ENTS, const std::array<float, 2>& SIDES,
             int16_t& ISTAT) {
  ISTAT = 0;
  Eva off[2]{};
  for (int k = 0; k < 2; ++k) {
    const Eva& e = ENTS[static_cast<std::size_t>(k)];
    const int16_t t = base_kind(e);
    if (t == ENT_LINE) {
      int16_t code = 0;
      OFFENT(e, off[k], XC, YC, R, code);
      if (code != 0) {
        ISTAT = code;
        return;
      }
    } else if (t == ENT_ARC) {
      const double side = SIDES[static_cast<std::size_t>(k)];
      // The offset of an arc is a concentric circle: the outer side (1) adds R, and the inner side
      // (-1) gives |R - r|; radius 5 with R = 2 gives 7 or 3.
      off[k] = full_circle(arc_cx(e), arc_cy(e), std::fabs(side * arc_radius(e) + R));
    } else {
      // Any other kind is handled as a point, so the centre lies R from it.
      off[k] = full_circle(point_x(e), point_y(e), R);
    }
  }
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t n = -1;
  INTENT(off[0], off[1], x1, y1, x2, y2, n);
  if (n < 1) {
    ISTAT = -1;
    return;
  }
  // With two crossings the one nearer the guess wins, and on a tie the second.
  if (n == 2 && !(d2(x1, y1, XC, YC) < d2(x2, y2, XC, YC))) x1 = x2, y1 = y2;
  XC = x1, YC = y1;
  float a[2] = {0.0f, 0.0f};
  double contact[2][2] = {};
  for (int k = 0; k < 2; ++k) {
    const Eva& e = ENTS[static_cast<std::size_t>(k)];
    const int16_t t = base_kind(e);
    // Arcs and points use their place point, while lines use the foot from the new centre; a
    // contact at the centre gives no direction, so that fails.
    double cx = place_x(e), cy = place_y(e);
    if (t == ENT_LINE) {
      float fx = 0, fy = 0;
      PNPNT(e, XC, YC, fx, fy);
      cx = fx, cy = fy;
    }
    if (d2(cx, cy, XC, YC) < 1e-8) {
      ISTAT = -1;
      return;
    }
    contact[k][0] = cx, contact[k][1] = cy;
    double ak = angle_to(XC, YC, cx, cy);
    // For an inner fillet inside a larger arc, the contact lies on the far side from the arc's
    // place point, so π is taken off the direction.
    if (t == ENT_ARC && SIDES[static_cast<std::size_t>(k)] == -1.0f && R <= arc_radius(e)) ak -= PI_D();
    a[k] = static_cast<float>(ak);
  }
  PCRTANG(2, a[0], a[1]);
  if (full_turn(a[0], a[1])) {
    ISTAT = -1;
    return;
  }
  Eva& arc = ENTS[3];
  arc = Eva{};
  arc_cx(arc) = XC, arc_cy(arc) = YC, arc_radius(arc) = R;
  arc_start(arc) = a[0], arc_end(arc) = a[1], set_type(arc, ENT_ARC);
  for (int k = 0; k < 2; ++k) {
    Eva& e = ENTS[static_cast<std::size_t>(k)];
    const int16_t t = base_kind(e);
    const double ak = a[k];
    if (t == ENT_LINE) {
      const double dx = static_cast<double>(line_x2(e)) - line_x1(e),
                   dy = static_cast<double>(line_y2(e)) - line_y1(e);
      // The sign of the cross product between the contact direction and the line's direction
      // decides which end gives way; it is mirrored for the second entity because the arc runs
      // from the first contact to the second.
      const double w = std::sin(ak) * dx - std::cos(ak) * dy;
      const bool end = k == 0 ? w < 0.0 : !(w < 0.0);
      move_end(e, !end, contact[k][0], contact[k][1]);
    } else if (t == ENT_ARC) {
      const bool outside = SIDES[static_cast<std::size_t>(k)] == 1.0f;
      // Seen from the trimmed arc's centre, the contact lies opposite the fillet's contact
      // direction on the outer side, hence ak + π, and along it on the inner side.
      const float across = static_cast<float>(ak + PI_D());
      if (k == 0) {
        if (outside)
          arc_start(e) = across;
        else
          arc_end(e) = static_cast<float>(ak);
      } else {
        if (outside)
          arc_end(e) = across;
        else
          arc_start(e) = static_cast<float>(ak);
      }
    }
  }
}

// Asks for the chamfer type when MODE is FIL_CHAMFER_ASK, and MODE then keeps the chosen type.
// Takes two picks and leaves the new fillet arc or chamfer line in EVA without storing it; only
// the trimmed entities are replaced in the store.
void FILLET(int16_t& MODE, Eva& EVA, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (MODE == FIL_CHAMFER_ASK && !chamfer_type(MODE, IRETCOD)) return;
  FilletMem& m = mem();
  const bool fillet = MODE == FIL_FILLET;
  const char* filter = fillet ? "123    " : "2      ";
  int16_t n[2] = {0, 0};
  Eva picked[2]{};
  float px[2] = {0, 0}, py[2] = {0, 0};
  for (;;) {
    float x = 0, y = 0;
    PICKENT(fillet ? "FILLET : PICK FIRST ENTITY  F1 = OPTIONS" : "CHAMFER: PICK FIRST LINE   F1 = OPTIONS",
            x, y, filter, n[0], picked[0], IRETCOD, 11);
    // F1 at the first pick sets the trim choice, then asks for the pick again.
    if (IRETCOD == KEY_F1) {
      if (!trim_choice(IRETCOD)) return;
      continue;
    }
    if (IRETCOD != ST_DONE) return;
    break;
  }
  px[0] = PICKXY.XPICK, py[0] = PICKXY.YPICK;
  {
    float x = 0, y = 0;
    PICKENT(fillet ? "FILLET : PICK SECOND ENTITY" : "CHAMFER: PICK SECOND LINE", x, y, filter, n[1],
            picked[1], IRETCOD, 11);
  }
  if (IRETCOD != ST_DONE) {
    // The first pick must not stay marked: a marked entity is never found again.
    clear_picks();
    return;
  }
  px[1] = PICKXY.XPICK, py[1] = PICKXY.YPICK;

  // The records are read again by number and replace what the picks returned.
  GETENT(n[0], picked[0]);
  GETENT(n[1], picked[1]);
  const bool points = base_kind(picked[0]) == ENT_POINT && base_kind(picked[1]) == ENT_POINT;
  Mat4 plane{};
  MATINI(plane);
  bool shared = true;
  // Two points share a plane when their heights differ by 0.001 or less; any other pair needs
  // ENTPLN to find one plane for both records (flag 1).
  if (points) {
    shared = std::fabs(static_cast<double>(point_z(picked[0])) - point_z(picked[1])) <= 0.001;
  } else {
    int16_t flag = 0;
    ENTPLN(n, 2, plane, flag);
    shared = flag == 1;
  }
  if (!shared) {
    ERRMSG(fillet ? "FILLET NOT POSSIBLE !" : "CHAMFER NOT POSSIBLE", IRETCOD);
    clear_picks();
    return;
  }
  // The work is done on copies taken into the plane: an entity that is not trimmed keeps its
  // record exactly as it was.
  std::array<Eva, 4> rows{};
  for (int k = 0; k < 2; ++k) {
    rows[static_cast<std::size_t>(k)] = picked[k];
    // The mark is cleared on the copies so that a record written back from them is not left
    // marked.
    pick_mark(rows[static_cast<std::size_t>(k)]) = 0.0f;
    if (!points) {
      ARCPLN(rows[static_cast<std::size_t>(k)], plane);
      // The pick points go into the same plane coordinates as the copies.
      SCRMODL(px[k], py[k], plane);
    }
  }
  int16_t st = 0;
  bool made = false;
  if (fillet) {
    for (;;) {
      const char* labels[1] = {"RADIUS   ="};
      float v[1] = {m.radius};
      st = ask_values(MK_VALSHOWN, "FILLET: ENTER RADIUS", labels, 1, v);
      if (st != 0) break;
      // A zero, negative or NaN radius beeps and is asked again; any nonzero prompt status skips
      // the geometry and becomes IRETCOD.
      if (!(v[0] > 0.0f)) {
        QBEEP();
        continue;
      }
      m.radius = v[0];
      m.work = {v[0], v[0]};
      break;
    }
  }
  bool trimmed[2] = {false, false};
  if (st == 0) {
    float gx = 0, gy = 0;
    int16_t code = 0;
    // The centre guess comes from the two picks and the radius, and FILGEOM starts from it.
    CENRAD(px[0], py[0], px[1], py[1], m.work[0], gx, gy, code);
    if (base_kind(rows[0]) == ENT_LINE && base_kind(rows[1]) == ENT_LINE) {
      CHMGEOM(MODE, rows[0], rows[1], px[0], py[0], px[1], py[1], m.work, EVA, st);
      made = st == 0;
    } else {
      std::array<float, 2> sides{1.0f, 1.0f};
      for (int k = 0; k < 2; ++k) {
        const Eva& e = rows[static_cast<std::size_t>(k)];
        if (base_kind(e) != ENT_ARC) continue;
        // An arc whose centre lies left of the chord from the first pick to the second is filleted
        // on its inner side (-1), otherwise on its outer side (1).
        const double cross = (static_cast<double>(px[1]) - px[0]) * (arc_cy(e) - py[1]) -
                             (static_cast<double>(py[1]) - py[0]) * (arc_cx(e) - px[1]);
        sides[static_cast<std::size_t>(k)] = cross > 0.0 ? -1.0f : 1.0f;
      }
      FILGEOM(gx, gy, m.work[0], rows, sides, st);
      if (st != 0) {
        // ERRMSG writes into st, which becomes IRETCOD.
        ERRMSG("FILLET NOT POSSIBLE !", st);
      } else {
        clear_picks();
        EVA = rows[3];
        made = true;
      }
    }
  }
  Vec3 angs{};
  MATANG(plane, angs);
  if (made) {
    for (int k = 0; k < 2; ++k) {
      // Entities that the trim choice excludes, and points, keep their records exactly as they
      // were.
      if (!m.trim[k] || base_kind(rows[static_cast<std::size_t>(k)]) == ENT_POINT) continue;
      Eva back = rows[static_cast<std::size_t>(k)];
      int16_t code = 0;
      // The copy is transformed with the plane's angles and matrix, flagged ENT_NODRAW, and
      // replaces its record; REPLENT's result records whether it did.
      if (!points) TRNENT(angs, 1.0f, plane, back, code);
      set_type(back, base_kind(back) + ENT_NODRAW);
      trimmed[k] = REPLENT(n[k], back);
    }
    if (points) {
      // Between two points the arc was built without a plane change, so it only takes the first
      // point's height.
      arc_cz(EVA) = point_z(picked[0]);
    } else {
      int16_t code = 0;
      TRNENT(angs, 1.0f, plane, EVA, code);
    }
  }
  // Only replaced entities are redrawn: the old look is erased and the stored record is drawn.
  for (int k = 0; k < 2; ++k) {
    if (!trimmed[k]) continue;
    DRAWENT(picked[k], 0);
    Eva now{};
    GETENT(n[k], now);
    DRAWENT(now, 1);
  }
  clear_picks();
  IRETCOD = st;
}

// Fillets each corner between neighbouring lines of a selected chain, using the left-turn or
// right-turn radius, and stores the arcs. IRETCOD ends as the status of the last corner tried, or
// as the selection or main-menu status.
void AUTOFIL(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  float radii[2] = {0.0f, 0.0f};
  for (;;) {
    SLCTPTR.NUMPTR = 0;
    int16_t side = 0;
    CHAINSEL("DIREC ", "AUTOMATIC FILLETING: SELECT CHAIN START", 0, side, IRETCOD);
    if (IRETCOD != ST_DONE) return;
    const char* labels[2] = {"LEFT TURN=", "RIGHT TURN="};
    float v[2] = {MENUBLK.MENVAL[0], MENUBLK.MENVAL[1]};
    const int16_t st = ask_values(MK_VALSHOWN, "ENTER FILLET RADIUS", labels, 2, v);
    clear_picks();
    // Only a main-menu jump leaves; any other nonzero prompt status starts the chain selection
    // again.
    if (st == ST_MAINMENU) {
      IRETCOD = st;
      return;
    }
    if (st != 0) continue;
    radii[0] = v[0], radii[1] = v[1];
    break;
  }
  const bool closed = SLCTPTR.CLOSYN == 'Y';
  int16_t count = SLCTPTR.NUMPTR;
  // A closed chain gets its first entity appended after the last, so the closing corner is
  // filleted too; that extra slot is zeroed at the end.
  if (closed && count > 1 && count < MAXPTRS) {
    SLCTPTR.IPTRS[static_cast<std::size_t>(count)] = SLCTPTR.IPTRS[0];
    ++count;
  }
  // All chain entities are erased here and drawn again at the end, after their records have
  // changed.
  for (int16_t k = 0; k < count; ++k) {
    Eva e{};
    GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
    DRAWENT(e, 0);
  }
  const std::array<float, 2> ch{radii[0], radii[1]};
  // Each pair is read from the store, so a line cut at one corner is cut again from its new state
  // at the next; pairs that are not two lines, or share no plane, are skipped.
  for (int16_t k = 0; k + 1 < count; ++k) {
    int16_t pair[2] = {SLCTPTR.IPTRS[static_cast<std::size_t>(k)],
                       SLCTPTR.IPTRS[static_cast<std::size_t>(k + 1)]};
    Eva l[2]{};
    GETENT(pair[0], l[0]);
    GETENT(pair[1], l[1]);
    if (base_kind(l[0]) != ENT_LINE || base_kind(l[1]) != ENT_LINE) continue;
    Mat4 plane{};
    int16_t flag = 0;
    ENTPLN(pair, 2, plane, flag);
    if (flag != 1) continue;
    Eva w[2] = {l[0], l[1]};
    ARCPLN(w[0], plane);
    ARCPLN(w[1], plane);
    // The line midpoints stand in for picks.
    const float p1x = (line_x1(w[0]) + line_x2(w[0])) / 2.0f, p1y = (line_y1(w[0]) + line_y2(w[0])) / 2.0f;
    const float p2x = (line_x1(w[1]) + line_x2(w[1])) / 2.0f, p2y = (line_y1(w[1]) + line_y2(w[1])) / 2.0f;
    Eva arc{};
    int16_t st = 0;
    // CHMGEOM chooses ch[0] or ch[1] by the side the corner lies on, and trims w in place.
    CHMGEOM(FIL_FILLET, w[0], w[1], p1x, p1y, p2x, p2y, ch, arc, st);
    IRETCOD = st;
    if (st != 0) continue;
    Vec3 angs{};
    MATANG(plane, angs);
    int16_t code = 0;
    TRNENT(angs, 1.0f, plane, arc, code);
    set_type(arc, ENT_ARC + ENT_NODRAW);
    // Without the arc the trimmed lines would leave a gap in the chain.
    if (!ADDENT(arc)) continue;
    {
      // The new arc is the last record, and it is drawn as stored.
      Eva stored{};
      GETENT(ENTDAT.NUMENT, stored);
      DRAWENT(stored, 1);
    }
    for (int j = 0; j < 2; ++j) {
      TRNENT(angs, 1.0f, plane, w[j], code);
      set_type(w[j], ENT_LINE + ENT_NODRAW);
      // The lines are replaced only after their arc has been stored.
      REPLENT(pair[j], w[j]);
    }
  }
  for (int16_t k = 0; k < count; ++k) {
    Eva e{};
    GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
    DRAWENT(e, 1);
  }
  if (count > SLCTPTR.NUMPTR) SLCTPTR.IPTRS[static_cast<std::size_t>(count - 1)] = 0;
}
