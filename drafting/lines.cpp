/*
 * Builds one straight-line record for each LINE menu choice and hands it back to the menu to
 * append. LINEMEN picks an item or takes a queued one, then runs LINEDRW's mode, LINTAN, or the
 * chamfer or continuous-line command. Whenever a step returns 0 it appends the record and runs the
 * same item again. The held-coordinate and tangent geometry lives in the lines namespace and works
 * on plain numbers, so the commands only gather picks and values around it. Values typed at the
 * prompts are kept in LINEMEM so that later prompts offer them again.
 */
#include "drafting/lines.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/cursor.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/store.h"
#include "core/xform.h"
#include "core/cmdmenu.h"
#include "drafting/contlin.h"
#include "drafting/fillet.h"
#include "platform/fields.h"

LineMemRec LINEMEM;

namespace lines {

// Holds the coordinate that changes least, and on a tie the earlier axis wins. In 2D, dx 0.2 and
// dy 5 give 1, a vertical line at constant X, and dx equal to dy also gives 1. In 3D, dx 4, dy 1
// and dz 1 give 2.
int16_t held_axis(float dx, float dy, float dz, bool three_d) {
  if (!three_d) return dy >= dx ? 1 : 2;
  if (dy >= dx) return dz >= dx ? 1 : 3;
  return dz >= dy ? 2 : 3;
}

// Half units come from doubling, rounding and halving: a midpoint of 1.3 offers 1.5 in inches, but
// 1 in millimetres or on Z.
float held_default(float mid, int16_t axis, bool millimetres) {
  const double m = mid;
  if (axis == 3 || millimetres) return static_cast<float>(std::round(m));
  return static_cast<float>(std::round(2.0 * m) / 2.0);
}

namespace {
double sq(double x) { return x * x; }
double d2(double x1, double y1, double x2, double y2) { return sq(x1 - x2) + sq(y1 - y2); }
constexpr double kDeg90 = 1.5707963267948966;
constexpr double kDeg180 = 3.141592653589793;
}  // namespace

bool tangent_from_point(const Pick2& p, const Pick2& c, double& ex, double& ey) {
  // The touching points lie at t plus or minus u about the centre, where u is the angle between
  // the centre-to-point direction and each touching radius. Example: circle at the origin with
  // radius 1 and point at (2,0) give u of 60 degrees, so the touching points are (0.5, 0.866) and
  // (0.5, -0.866).
  const double d = std::sqrt(d2(p.cx, p.cy, c.cx, c.cy));
  // Written as !(d > 0) so that a zero distance (point at the centre) and a non-finite one both
  // fail.
  if (!(d > 0.0) || c.r >= d) return false;
  const double t = std::atan2(p.cy - c.cy, p.cx - c.cx);
  const double u = kDeg90 - std::asin(c.r / d);
  const double ax = c.cx + c.r * std::cos(t + u), ay = c.cy + c.r * std::sin(t + u);
  const double bx = c.cx + c.r * std::cos(t - u), by = c.cy + c.r * std::sin(t - u);
  // The comparison is strict, so on equal distances the t - u point is taken.
  if (d2(ax, ay, c.px, c.py) < d2(bx, by, c.px, c.py)) {
    ex = ax, ey = ay;
  } else {
    ex = bx, ey = by;
  }
  return true;
}

bool tangent_two_circles(const Pick2& a, const Pick2& b, double& x1, double& y1, double& x2, double& y2,
                         bool& swapped) {
  // The larger circle becomes c1, so r1 - r2 is never negative. On equal radii, a stays first.
  swapped = b.r > a.r;
  const Pick2& c1 = swapped ? b : a;
  const Pick2& c2 = swapped ? a : b;
  const double d = std::sqrt(d2(c1.cx, c1.cy, c2.cx, c2.cy));
  // Rejects c2 lying inside c1, including the case where it touches c1 from inside (d + r2 no more
  // than r1).
  if (!(d > 0.0) || d + c2.r <= c1.r) return false;
  const double t = std::atan2(c2.cy - c1.cy, c2.cx - c1.cx);
  // Outer tangents touch both circles at the same angle, t plus or minus u from each centre.
  // Example: c1 of radius 2 at the origin and c2 of radius 1 at (10,0) give u = 90 - asin(0.1),
  // about 84.26 degrees.
  const double u = c1.r == c2.r ? kDeg90 : kDeg90 - std::asin((c1.r - c2.r) / d);
  // Candidates in the order that breaks ties: the two outer tangents, then the inner ones.
  struct Cand {
    double a1, a2;
  };
  Cand cand[4] = {{t + u, t + u}, {t - u, t - u}, {0, 0}, {0, 0}};
  int n = 2;
  // Inner, crossing tangents exist only when the circles stand apart. They touch c1 at t minus or
  // plus v and c2 on the opposite side, 180 degrees further round. In the example above, v = 90 -
  // asin(0.3), about 72.54 degrees.
  if (c1.r + c2.r < d) {
    const double v = kDeg90 - std::asin((c1.r + c2.r) / d);
    cand[2] = {t - v, t + kDeg180 - v};
    cand[3] = {t + v, t + kDeg180 + v};
    n = 4;
  }
  double best = 0.0;
  for (int i = 0; i < n; ++i) {
    const double px = c1.cx + c1.r * std::cos(cand[i].a1), py = c1.cy + c1.r * std::sin(cand[i].a1);
    const double qx = c2.cx + c2.r * std::cos(cand[i].a2), qy = c2.cy + c2.r * std::sin(cand[i].a2);
    // Each candidate scores the summed squared distances from its touching points to the picks on
    // their own circles. The strict comparison keeps the earliest of equal scores, in the order
    // listed above.
    const double score = d2(px, py, c1.px, c1.py) + d2(qx, qy, c2.px, c2.py);
    if (i == 0 || score < best) {
      best = score;
      x1 = px, y1 = py, x2 = qx, y2 = qy;
    }
  }
  return true;
}

bool tangent_line(const Pick2 (&pk)[2], const bool (&point)[2], double& x1, double& y1, double& x2,
                  double& y2, int& first) {
  if (point[0] || point[1]) {
    // The direction matters to the chain cutting that follows: from the point to the circle.
    first = point[0] ? 0 : 1;
    // The line starts at the point's own position; its end is the touching point on the circle.
    x1 = pk[first].cx, y1 = pk[first].cy;
    return tangent_from_point(pk[first], pk[1 - first], x2, y2);
  }
  bool swapped = false;
  if (!tangent_two_circles(pk[0], pk[1], x1, y1, x2, y2, swapped)) return false;
  // tangent_two_circles runs its line from the larger circle, so first becomes that circle's index
  // in pk.
  first = swapped ? 1 : 0;
  return true;
}

// A tangent at angle a touches the circle where the radius stands square to it, at a + 90 or a +
// 270 degrees. Example: a of 0, centre (0,0) and radius 2 give (0,2) and (0,-2). The one nearer
// the pick is taken, and (0,2) wins a tie.
void arc_angle_start(double cx, double cy, double r, double a, double px, double py, double& sx, double& sy) {
  const double ax = cx + r * std::cos(a + kDeg90), ay = cy + r * std::sin(a + kDeg90);
  const double bx = cx + r * std::cos(a + 3.0 * kDeg90), by = cy + r * std::sin(a + 3.0 * kDeg90);
  if (d2(bx, by, px, py) < d2(ax, ay, px, py)) {
    sx = bx, sy = by;
  } else {
    sx = ax, sy = ay;
  }
}

}  // namespace lines

namespace {

using cmdmenu::ask_values;
using cmdmenu::choose;
using cmdmenu::prompt40;

bool three_d() { return CURSTAT.I3DSW == 1; }
bool lathe() { return CURMODE.ILATHXZ == 1; }

// In 2D both ends are set to Z 0, whatever the input or pick supplied.
void flatten(Eva& eva) {
  if (!three_d()) {
    line_z1(eva) = 0.0f;
    line_z2(eva) = 0.0f;
  }
}

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

// The coordinate on `axis` (1 X, 2 Y, 3 Z) of a line's start and of its end.
float& start_coord(Eva& line, int16_t axis) {
  // Any axis other than 1 or 2 selects Z.
  return axis == 1 ? line_x1(line) : axis == 2 ? line_y1(line) : line_z1(line);
}
float& end_coord(Eva& line, int16_t axis) {
  return axis == 1 ? line_x2(line) : axis == 2 ? line_y2(line) : line_z2(line);
}

// Sketch: two cursor points, then the offer to straighten the line.
void sketch(Eva& eva, int16_t& ret) {
  auto pr = prompt40("DRAW LINE: INDICATE START POSITION");
  GETPNT('S', pr, line_x1(eva), line_y1(eva), line_z1(eva), ret);
  if (ret != 0) return;
  CURMODE.IBOX = BOX_LINE;
  pr = prompt40("INDICATE END POSITION");
  GETPNT('S', pr, line_x2(eva), line_y2(eva), line_z2(eva), ret);
  if (ret != 0) return;
  flatten(eva);
  // With the grid on, the line stays as the two points gave it and returns status 0; no
  // straightening is offered.
  if (CURMODE.IGRID == 1) return;

  // Type, colour and style are set so that DRAWENT can show the line while the value is asked. The
  // DRAWENT call with 0 follows the question.
  set_type(eva, ENT_LINE);
  colour_no(eva) = CURMODE.ICURCLR;
  line_style(eva) = CURSTAT.ICURFNT;
  DRAWENT(eva, 1);
  const float dx = std::fabs(line_x2(eva) - line_x1(eva));
  const float dy = std::fabs(line_y2(eva) - line_y1(eva));
  const float dz = std::fabs(line_z2(eva) - line_z1(eva));
  const int16_t axis = lines::held_axis(dx, dy, dz, three_d());
  const float mid = (start_coord(eva, axis) + end_coord(eva, axis)) / 2.0f;
  // CONFIG.IMMINCH 0 is taken as millimetres, which gives whole-unit rounding; anything else
  // rounds to half units.
  float value = lines::held_default(mid, axis, CONFIG.IMMINCH == 0);
  const char* title = "VERTICAL LINE      (OR HIT Esc)";
  const char* label = lathe() ? "Z COORD. =" : "X COORD. =";
  bool diameter = false;
  if (axis == 2) {
    title = "HORIZONTAL LINE        (OR HIT Esc)";
    label = lathe() ? "X COORD. =" : "Y COORD. =";
    // On a lathe, a horizontal line holds X, which is shown and typed as a diameter. Example: a
    // midpoint of 12.3 inches offers 12.5, shown as 25, and a typed 30 stores 15.
    diameter = lathe();
  } else if (axis == 3) {
    title = "PERPENDICULAR LINE     (OR HIT Esc)";
    label = "Z COORD. =";
  }
  float vals[1] = {diameter ? value * 2.0f : value};
  const char* labels[1] = {label};
  ret = ask_values(MK_VALSHOWN, title, labels, 1, vals);
  DRAWENT(eva, 0);
  // Esc keeps the line as sketched and returns 0, so the menu still appends it.
  if (ret == ST_BACK) {
    ret = 0;
    return;
  }
  if (ret != 0) return;
  value = diameter ? vals[0] / 2.0f : vals[0];
  // Both ends take the same value on the held axis, which makes the line exactly vertical,
  // horizontal or perpendicular.
  start_coord(eva, axis) = value;
  end_coord(eva, axis) = value;
}

void coordinates(Eva& eva, int16_t& ret) {
  const char* title = "LINE: ENTER START AND END COORDINATES";
  float vals[6];
  if (three_d()) {
    const char* labels[6] = {
        "XS-COORD.=", "YS-COORD.=", "ZS-COORD.=", "XE-COORD.=", "YE-COORD.=", "ZE-COORD.="};
    // In 3D all six stored values are offered. The typed ones are written back right after the
    // prompt, before its status is examined.
    for (int i = 0; i < 6; ++i) vals[i] = LINEMEM.VAL[static_cast<std::size_t>(i)];
    ret = ask_values(MK_VALSHOWN, title, labels, 6, vals);
    for (int i = 0; i < 6; ++i) LINEMEM.VAL[static_cast<std::size_t>(i)] = vals[i];
  } else {
    const char* labels[4] = {"XS-COORD.=", lathe() ? "ZS-COORD.=" : "YS-COORD.=", "XE-COORD.=",
                             lathe() ? "ZE-COORD.=" : "YE-COORD.="};
    // In 2D only the first two slots of each end are asked; slots 2 and 5 keep their stored
    // values, and flatten then puts the record's Z at 0.
    const std::size_t slot[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) vals[i] = LINEMEM.VAL[slot[i]];
    ret = ask_values(MK_VALSHOWN, title, labels, 4, vals);
    for (int i = 0; i < 4; ++i) LINEMEM.VAL[slot[i]] = vals[i];
  }
  // Statuses above 10 leave at once. Any other status is reset to 0, and the stored values become
  // the line.
  if (ret > 10) return;
  ret = 0;
  const auto& v = LINEMEM.VAL;
  line_x1(eva) = v[0], line_y1(eva) = v[1], line_z1(eva) = v[2];
  line_x2(eva) = v[3], line_y2(eva) = v[4], line_z2(eva) = v[5];
  flatten(eva);
  // On a lathe, the record is typed as a line before XZCONV with mode 1 is applied to it.
  if (lathe()) {
    set_type(eva, ENT_LINE);
    int16_t unused = 0;
    XZCONV(1, eva, unused);
  }
}

void join(Eva& eva, int16_t& ret) {
  auto pr = prompt40("LINE JOIN: PICK FIRST ENTITY");
  // Mode 'E' takes the end of the picked entity as the line's start.
  GETPNT('E', pr, line_x1(eva), line_y1(eva), line_z1(eva), ret);
  if (ret == 0) {
    // A copy is passed through TRNS, so the record keeps the start as picked while CURSDAT
    // receives the transformed point as its last point.
    float x = line_x1(eva), y = line_y1(eva), z = line_z1(eva);
    TRNS(x, y, z);
    CURSDAT.XLSTPNT = x;
    CURSDAT.YLSTPNT = y;
    CURMODE.IBOX = BOX_LINE;
    pr = prompt40("LINE JOIN: PICK SECOND ENTITY");
    GETPNT('E', pr, line_x2(eva), line_y2(eva), line_z2(eva), ret);
    flatten(eva);
  }
  // Picks are cleared on every path, including failure.
  clear_picks();
}

void parallel(Eva& eva, int16_t& ret) {
  float px = 0, py = 0;
  int16_t n = 0;
  Eva line{};
  PICKENT(fld::pad("LINE PARALLEL: PICK EXISTING LINE", 40), px, py, "2      ", n, line, ret, 1);
  if (ret == 0) {
    auto pr = prompt40("INDICATE ON WHICH SIDE");
    float sx = 0, sy = 0;
    PICKPNT(pr, sx, sy, ret);
    if (ret == 0) {
      float vals[1] = {LINEMEM.VAL[8]};
      const char* labels[1] = {"DISTANCE ="};
      ret = ask_values(MK_VALSHOWN, "LINE PARALLEL: ENTER DISTANCE", labels, 1, vals);
      // Esc at the distance prompt reuses the stored distance when that distance is positive. With
      // no positive distance stored, the Esc status stays and no offset is made. A new distance is
      // stored only when it is accepted.
      if (ret == ST_BACK && LINEMEM.VAL[8] > 0.0f) {
        ret = 0;
      } else if (ret == 0) {
        LINEMEM.VAL[8] = vals[0];
      }
      // OFFENT offsets the picked line toward the side point into eva and may set its own status.
      if (ret == 0) OFFENT(line, eva, sx, sy, LINEMEM.VAL[8], ret);
    }
  }
  clear_picks();
}

void angle(Eva& eva, int16_t& ret) {
  float px = 0, py = 0;
  int16_t n = 0;
  Eva ent{};
  PICKENT(fld::pad("LINE AT ANGLE TO ENTITY: PICK ENTITY", 40), px, py, "123    ", n, ent, ret, 1);
  if (ret != 0) {
    clear_picks();
    return;
  }
  // The last digit of the entity type tells a point, a line and an arc apart.
  const int16_t type = ENTTYP(ent) % 10;
  // The start first takes the entity's place fields, which for a point are its position; lines and
  // arcs replace it below.
  line_x1(eva) = place_x(ent), line_y1(eva) = place_y(ent), line_z1(eva) = place_z(ent);
  flatten(eva);
  int16_t option = 1;
  const char* title = "ENTER ANGLE TO X-AXIS";
  if (type == ENT_LINE) {
    const char* items[2] = {"1.TO X-AXIS", "2.TO LINE"};
    // The question repeats until it returns 1, 2 or a leaving status above 10.
    do {
      option = choose(MK_CHOOSE, "OPTION: ANGLE TO X-AXIS OR TO LINE ?", items, 2);
    } while (option < 1 || (option > 2 && option <= 10));
    if (option > 10) {
      ret = option;
      clear_picks();
      return;
    }
    if (option == 2) title = "ENTER ANGLE TO LINE";
  } else if (type == ENT_ARC) {
    title = "ENTER TANGENT ANGLE TO ARC";
  }
  float vals[2] = {LINEMEM.VAL[6], LINEMEM.VAL[7]};
  const char* labels[2] = {"1.ANGLE  =", "2.LENGTH ="};
  ret = ask_values(MK_VALSHOWN, title, labels, 2, vals);
  if (ret != 0) {
    clear_picks();
    return;
  }
  LINEMEM.VAL[6] = vals[0];
  LINEMEM.VAL[7] = vals[1];
  double a = static_cast<double>(vals[0]) * PI_D() / 180.0;
  if (type == ENT_LINE) {
    float xn, yn, zn, xf, yf, zf;
    // ENDSRT2 orders the line's ends by the pick, and the start goes to the near end. With option
    // 2 the line's direction from its near end to its far end is added, so the typed angle is
    // measured from that direction.
    ENDSRT2(ent, px, py, xn, yn, zn, xf, yf, zf);
    line_x1(eva) = xn, line_y1(eva) = yn, line_z1(eva) = zn;
    if (option == 2) a += std::atan2(static_cast<double>(yf) - yn, static_cast<double>(xf) - xn);
  } else if (type == ENT_ARC) {
    double sx = 0, sy = 0;
    // For an arc, the start is the point where the arc's tangent has angle a, and Z is the arc's
    // centre height.
    lines::arc_angle_start(arc_cx(ent), arc_cy(ent), arc_radius(ent), a, px, py, sx, sy);
    line_x1(eva) = static_cast<float>(sx), line_y1(eva) = static_cast<float>(sy), line_z1(eva) = arc_cz(ent);
  }
  flatten(eva);
  const double len = vals[1];
  // Example: start (0,0), angle 30 degrees and length 10 give the end (8.660, 5).
  line_x2(eva) = static_cast<float>(line_x1(eva) + len * std::cos(a));
  line_y2(eva) = static_cast<float>(line_y1(eva) + len * std::sin(a));
  // The end keeps the start's Z, so the line lies level.
  line_z2(eva) = line_z1(eva);
  clear_picks();
}

}  // namespace

void LINEDRW(int16_t MODE, Eva& EVA, int16_t& IRETCOD) {
  // Set first, so a mode outside the switch, including 4 (handled by LINTAN), returns done and
  // leaves the record untouched.
  IRETCOD = ST_DONE;
  switch (MODE) {
    case 1: sketch(EVA, IRETCOD); break;
    case 2: coordinates(EVA, IRETCOD); break;
    case 3: join(EVA, IRETCOD); break;
    case 5: parallel(EVA, IRETCOD); break;
    case 6: angle(EVA, IRETCOD); break;
    default: break;
  }
}

void LINTAN(Eva& EVA, int16_t& IRETCOD) {
  set_type(EVA, ENT_LINE);
  int16_t n[2] = {0, 0};
  Eva ent[2]{};
  float px[2] = {0, 0}, py[2] = {0, 0};
  // Filter "1 3" admits points and arcs.
  PICKENT(fld::pad("SELECT FIRST ENTITY", 40), px[0], py[0], "1 3    ", n[0], ent[0], IRETCOD, 1);
  if (IRETCOD == ST_DONE) {
    const bool first_point = ENTTYP(ent[0]) % 10 == ENT_POINT;
    // After a point, the second pick admits only arcs, so tangent_line never receives two points.
    PICKENT(fld::pad("SELECT SECOND ENTITY", 40), px[1], py[1], first_point ? "3      " : "1 3    ", n[1],
            ent[1], IRETCOD, 1);
  }
  if (IRETCOD != ST_DONE) {
    clear_picks();
    return;
  }
  // The plane both entities lie in; the work is done on copies taken into it, so the stored
  // records are never rewritten by the round trip.
  Mat4 plane{};
  int16_t flag = 0;
  // Flag 1 means a single plane holds both picked entities. Otherwise nothing is made and the
  // status becomes 93.
  ENTPLN(n, 2, plane, flag);
  bool made = flag == 1;
  lines::Pick2 pk[2];
  for (int i = 0; i < 2 && made; ++i) {
    ARCPLN(ent[i], plane);
    float x = px[i], y = py[i];
    // The pick is carried into the same plane so it can be compared with the touching points
    // there.
    SCRMODL(x, y, plane);
    const bool arc = ENTTYP(ent[i]) % 10 == ENT_ARC;
    // A point is taken as a circle of no radius about its place.
    pk[i] = {place_x(ent[i]), place_y(ent[i]), arc ? arc_radius(ent[i]) : 0.0, x, y};
  }
  Eva line{};
  if (made) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool point[2] = {ENTTYP(ent[0]) % 10 == ENT_POINT, ENTTYP(ent[1]) % 10 == ENT_POINT};
    int first = 0;
    made = lines::tangent_line(pk, point, x1, y1, x2, y2, first);
    // Each end takes the Z of the entity it lies on, in plane coordinates, before the line is
    // carried back to the model.
    const float z1 = place_z(ent[first]), z2 = place_z(ent[1 - first]);
    line_x1(line) = static_cast<float>(x1), line_y1(line) = static_cast<float>(y1), line_z1(line) = z1;
    line_x2(line) = static_cast<float>(x2), line_y2(line) = static_cast<float>(y2), line_z2(line) = z2;
    set_type(line, ENT_LINE);
  }
  if (made) {
    Vec3 angs{};
    // The line is carried back out of the plane by the plane's angles and matrix, and only its
    // first six values are copied to EVA.
    MATANG(plane, angs);
    int16_t code = 0;
    TRNENT(angs, 1.0f, plane, line, code);
    for (int i = 1; i <= 6; ++i) EV(EVA, i) = EV(line, i);
    flatten(EVA);
    IRETCOD = ST_DONE;
  } else {
    IRETCOD = ST_MAINMENU;
  }
  clear_picks();
}

void LINEMEN(int16_t& IRETCOD) {
  // Both values survive between calls. eva holds the last record; chamfer holds the answer FILLET
  // keeps while the same item repeats.
  static Eva eva{};
  static int16_t chamfer = FIL_CHAMFER_ASK;
  IRETCOD = ST_DONE;
  cmdmenu::set_help("LINE");
  // A queued item runs directly and skips the menu, keeping the record and chamfer answer from the
  // previous call.
  int16_t item = cmdmenu::take_pending(2);
  if (item < 1 || item > 8) item = 0;  // nothing usable queued: the menu
  for (;;) {
    if (item == 0) {
      const char* items[8] = {"1.SKETCH",   "2.COORDINATE", "3.JOIN",    "4.TANGENT",
                              "5.PARALLEL", "6.ANGLE",      "7.CHAMFER", "8.CONTINUOUS"};
      const int16_t r = choose(MK_CHOOSE, "LINE MENU", items, 8);
      if (r > 10) {
        IRETCOD = r;
        return;
      }
      // A choice that names no item shows the menu again.
      if (r < 1 || r > 8) continue;
      item = r;
      eva.fill(0.0f);
      chamfer = FIL_CHAMFER_ASK;  // chosen from the menu: the chamfer type is asked again
    }
    int16_t st = 0;
    switch (item) {
      case 1:
      case 2:
      case 3:
      case 5:
      case 6: LINEDRW(item, eva, st); break;
      case 4: LINTAN(eva, st); break;
      case 7: FILLET(chamfer, eva, st); break;
      default:
        // Continuous lines store their own segments; whatever they return, the menu comes next.
        CONTLIN("STR ", st);
        // Forcing ST_BACK also stops a 0 from appending the shared eva record.
        if (st <= ST_BACK) st = ST_BACK;
        break;
    }
    // Success appends the record and runs the same item again without the menu, so the operator
    // can draw one line after another.
    if (st == 0) {
      set_type(eva, ENT_LINE);
      cmdmenu::append_fresh(eva);
      continue;
    }
    // Leaving statuses return to the caller; anything up to ST_BACK goes back to the menu.
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
    item = 0;
  }
}
