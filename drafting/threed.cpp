/*
 * Drives the 3-D menu: it toggles the 3-D view and the run's Z mode, moves selected points, lines
 * and arcs onto or by a plane a*x + b*y + c*z = d, and cuts cross-sections of a flat shape under a
 * picked chain. For a cross-section, the chain becomes a profile of lines rising in X, with arcs
 * split into chords at chord_tol. SECTCLIP then lays each shape line over that profile and takes
 * the profile's heights as Z. The selection list SLCTPTR holds the shape's entries first and the
 * chain's after them, so the shape count must be taken before the chain is picked.
 */
#include "drafting/threed.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "drafting/surface.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace threed {

int16_t& zmode() {
  // Starts absolute (1) for each run; menu item 2 flips it between 1 and 0.
  static int16_t mode = 1;
  return mode;
}

void arc_chords(const Eva& arc, double tol, bool backwards, std::vector<Eva>& out) {
  const double cx = arc_cx(arc), cy = arc_cy(arc), cz = arc_cz(arc), r = arc_radius(arc);
  const double a0 = arc_start(arc), a1 = arc_end(arc);
  // s is the chord angle whose sagitta r(1 - cos(s/2)) equals tol. E.g. r 1, tol 0.1: q 0.9, s
  // about 0.902, so a quarter circle (1.571) gets trunc(1.74 + 0.5) = 2 chords.
  double q = 1.0 - tol / r;
  // tol at or above r, or a NaN, gives q 0, that is chords of half a circle.
  if (!(q >= 0.0)) q = 0.0;
  const double s = 2.0 * std::acos(std::min(q, 1.0));
  // More chords than the table could ever hold would only spin.
  int32_t n = s > 0.0 ? fld::trunc32((a1 - a0) / s + 0.5) : MAXENT_LIMIT;
  // A sweep with a1 below a0 gives a negative count, which is raised to one chord; a zero s (from
  // a negative tol) asks for the limit.
  n = std::clamp<int32_t>(n, 1, MAXENT_LIMIT);
  double step = (a1 - a0) / n;
  double ang = a0;
  if (backwards) ang = a1, step = -step;
  double px = cx + r * std::cos(ang), py = cy + r * std::sin(ang);
  for (int32_t k = 1; k <= n; ++k) {
    ang += step;
    const double nx = cx + r * std::cos(ang), ny = cy + r * std::sin(ang);
    // Copying the arc keeps its other fields on every chord; only the ends, their Z and the type
    // are set.
    Eva e = arc;
    line_x1(e) = static_cast<float>(px), line_y1(e) = static_cast<float>(py),
    line_z1(e) = static_cast<float>(cz);
    line_x2(e) = static_cast<float>(nx), line_y2(e) = static_cast<float>(ny),
    line_z2(e) = static_cast<float>(cz);
    set_type(e, ENT_LINE);
    out.push_back(e);
    px = nx, py = ny;
  }
}

void profile_of(const std::vector<Eva>& chain, int16_t view, double tol, std::vector<Eva>& profile) {
  profile.clear();
  for (Eva e : chain) {
    const int16_t t = type_nearest(e);
    std::vector<Eva> parts;
    if (t == ENT_LINE) {
      // Lines are flipped into travel order; types other than line and arc add nothing to the
      // profile.
      if (travels_backwards(e)) {
        std::swap(line_x1(e), line_x2(e));
        std::swap(line_y1(e), line_y2(e));
        std::swap(line_z1(e), line_z2(e));
      }
      parts.push_back(e);
    } else if (t == ENT_ARC) {
      arc_chords(e, tol, travels_backwards(e), parts);
    }
    for (auto& p : parts) {
      // Each part is now stored in travel order, so its direction field is cleared.
      direction(p) = 0.0f;
      if (view == 2) {
        std::swap(line_x1(p), line_y1(p));
        std::swap(line_x2(p), line_y2(p));
      }
      profile.push_back(p);
    }
  }
  // SECTCLIP needs X to rise along the profile: a profile ending left of where it starts is
  // reversed, both in its order and in each line's ends.
  if (!profile.empty() && line_x2(profile.back()) < line_x1(profile.front())) {
    std::reverse(profile.begin(), profile.end());
    for (auto& p : profile) {
      std::swap(line_x1(p), line_x2(p));
      std::swap(line_y1(p), line_y2(p));
      std::swap(line_z1(p), line_z2(p));
    }
  }
}

bool plane_z(const double (&p)[4], double x, double y, double& z) {
  // A plane that is vertical or nearly so (or the normal of collinear points) gives no usable Z.
  const double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  // The Z coefficient must be at least a millionth of the normal's length; three collinear points
  // give a zero normal and fail here.
  if (!std::isfinite(n) || !(std::fabs(p[2]) >= 1e-6 * n) || p[2] == 0.0) return false;
  // E.g. the plane {0, 0, 1, 5} from item 3 gives z = 5 at any (x, y).
  z = (p[3] - p[0] * x - p[1] * y) / p[2];
  return std::isfinite(z);
}

void apply_plane(const double (&p)[4], bool absolute, Eva& e) {
  const int16_t t = type_nearest(e);
  double z = 0.0;
  // Only types 1 to 3 move: the point named by place_x and place_y takes the plane's Z at its X
  // and Y, and a line's second end takes its own.
  if (t < 1 || t > 3) return;
  if (!plane_z(p, place_x(e), place_y(e), z)) return;
  // Absolute puts the point on the plane; relative adds the plane's Z to the Z it had.
  place_z(e) = static_cast<float>(absolute ? z : place_z(e) + z);
  if (t == ENT_LINE && plane_z(p, line_x2(e), line_y2(e), z))
    line_z2(e) = static_cast<float>(absolute ? z : line_z2(e) + z);
}

}  // namespace threed

namespace {

using cmdmenu::choose;

void swap_xy(Eva& e) {
  std::swap(line_x1(e), line_y1(e));
  std::swap(line_x2(e), line_y2(e));
}

// IMMINCH 1 gives 0.1 / 25.4, about 0.0039; any other value gives 0.1.
double chord_tol() { return CONFIG.IMMINCH == 1 ? 0.1 / 25.4 : 0.1; }

void empty_lists() {
  SLCTPTR.NUMPTR = 0;
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
}

// The plane of a Z item; 0 with the plane made, else the status that cancelled it.
int16_t ask_plane(int16_t item, double (&plane)[4]) {
  int16_t st = 0;
  if (item == 3) {
    float vals[1] = {0.0f};
    const char* labels[1] = {"Z ="};
    st = cmdmenu::ask_values(MK_VALSHOWN, "ENTER NEW Z-COORDINATE", labels, 1, vals);
    if (st != 0) return st;
    // Item 3: the horizontal plane z = value.
    plane[0] = 0, plane[1] = 0, plane[2] = 1, plane[3] = vals[0];
    return 0;
  }
  if (item == 4) {
    auto pr = cmdmenu::prompt40("PICK POINT,Y-COORD. WILL BE USED AS Z");
    float x = 0, y = 0, z = 0;
    GETPNT('P', pr, x, y, z, st);
    if (st != 0) return st;
    // Item 4: the horizontal plane at the picked point's Y.
    plane[0] = 0, plane[1] = 0, plane[2] = 1, plane[3] = y;
    return 0;
  }
  double p[3][3];
  for (auto& q : p) {
    auto pr = cmdmenu::prompt40("PICK POINT");
    float x = 0, y = 0, z = 0;
    GETPNT('P', pr, x, y, z, st);
    if (st != 0) return st;
    q[0] = x, q[1] = y, q[2] = z;
  }
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
  // Item 5: the normal is the cross product of two edges from the first point, and d puts the
  // first point on the plane. E.g. (0,0,0), (1,0,0), (0,1,1) give normal (0, -1, 1) and d 0, so z
  // = y.
  plane[0] = u[1] * v[2] - u[2] * v[1];
  plane[1] = u[2] * v[0] - u[0] * v[2];
  plane[2] = u[0] * v[1] - u[1] * v[0];
  plane[3] = plane[0] * p[0][0] + plane[1] * p[0][1] + plane[2] * p[0][2];
  return 0;
}

void move_in_z(const double (&plane)[4], int16_t count) {
  const bool absolute = threed::zmode() == 1;
  for (int16_t k = 0; k < count; ++k) {
    const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva e;
    GETENT(n, e);
    const int16_t t = type_nearest(e);
    // Only the first count selected entries are read; types outside 1 to 3 are left as they are.
    if (t < 1 || t > 3) continue;
    threed::apply_plane(plane, absolute, e);
    REPLENT(n, e);
  }
}

// The cross-section of the shape (the first m entries of the selection list) under a chain that
// the operator picks; ret gets a status above 13 that ended it.
void section(int16_t view, int16_t m, int16_t& ret) {
  // The shape's entries are copied before CHAINSEL, which appends the chain's entries after them
  // in the same list.
  const std::vector<int16_t> shape(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + m);
  int16_t iside = 0, st = 0;
  CHAINSEL("CHAIN ", "SELECT CHAIN OF CURVES", 0, iside, st);
  if (st != 0) {
    // A status at or below ST_BACK ends only this cross-section; a higher one is handed up to end
    // the menu.
    if (st > ST_BACK) ret = st;
    return;
  }
  const double tol = chord_tol();
  std::vector<Eva> chain;
  for (int16_t k = m; k < SLCTPTR.NUMPTR; ++k) {
    Eva e;
    GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
    chain.push_back(e);
  }
  empty_lists();
  std::vector<Eva> profile;
  threed::profile_of(chain, view, tol, profile);
  if (profile.empty()) return;
  // The profile store holds 100 lines: a longer profile (after its arcs are split) is refused
  // whole before anything is appended.
  if (profile.size() > static_cast<std::size_t>(threed::MAXPROF)) {
    QBEEP();
    return;
  }
  const int16_t np = static_cast<int16_t>(profile.size());
  for (const int16_t n : shape) {
    Eva e;
    GETENT(n, e);
    const int16_t t = type_nearest(e);
    std::vector<Eva> parts;
    if (t == ENT_LINE)
      parts.push_back(e);
    else if (t == ENT_ARC)
      threed::arc_chords(e, tol, false, parts);
    for (auto& p : parts) {
      if (view == 2) swap_xy(p);
      // Each shape line, or forward chord of a shape arc, is laid over the whole profile; np fits
      // int16_t because the profile is at most MAXPROF lines.
      SECTCLIP(threed::zmode(), view, p, profile.data(), np);
    }
  }
}

}  // namespace

void SECTCLIP(int16_t ZMODE, int16_t VIEW, const Eva& ELEM, const Eva* PROFILE, int16_t N) {
  double x1 = line_x1(ELEM), y1 = line_y1(ELEM), z1 = line_z1(ELEM);
  double x2 = line_x2(ELEM), y2 = line_y2(ELEM), z2 = line_z2(ELEM);
  // The element's ends are put in rising X, so that its first end falls on the earlier profile
  // line.
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2), std::swap(z1, z2);
  int16_t k1 = -1, k2 = -1;
  float h1 = 0.0f, h2 = 0.0f;
  for (int16_t i = 0; i < N; ++i) {
    const Eva& p = PROFILE[i];
    const double p1 = line_x1(p), p2 = line_x2(p);
    for (int end = 0; end < 2; ++end) {
      const double x = end == 0 ? x1 : x2;
      // The half-open ranges put an end that sits on a shared profile vertex into one line only:
      // the first end into the line starting there, the second into the line ending there.
      const bool inside = end == 0 ? (p1 <= x && x < p2) : (p1 < x && x <= p2);
      if (!inside) continue;
      const Eva vert = make_line(static_cast<float>(x), 0.0f, static_cast<float>(x), 1.0f);
      float ix = 0, iy = 0, jx = 0, jy = 0;
      int16_t count = -1;
      INTENT(vert, p, ix, iy, jx, jy, count);
      // If the vertical probe does not meet the profile line exactly once, the whole element is
      // dropped; a vertical profile line is one such case.
      if (count != 1) return;
      (end == 0 ? h1 : h2) = iy;
      (end == 0 ? k1 : k2) = i;
    }
  }
  // An end outside the profile's X range gives no section.
  if (k1 < 0 || k2 < 0) return;
  // An element whose X span is under 0.01 takes its own end Y and Z directly, since interpolating
  // over that span would divide by almost zero.
  const bool steep = std::fabs(x2 - x1) < 0.01;
  auto along = [&](double x, double a, double b) { return a + (b - a) * (x - x1) / (x2 - x1); };
  // Worked case: element (0,5,0) to (10,5,0), profile (-1,2)-(4,2) then (4,2)-(12,6). k1 is 0 with
  // height 2 and k2 is 1 with height 5.5. The output is (0,5,z 2)-(4,5,z 2) and (4,5,z 2)-(10,5,z
  // 5.5).
  for (int16_t i = k1; i <= k2; ++i) {
    Eva out = PROFILE[i];
    if (i == k1) line_x1(out) = static_cast<float>(x1), line_y1(out) = h1;
    if (i == k2) line_x2(out) = static_cast<float>(x2), line_y2(out) = h2;
    // The profile's height becomes Z, and Y is then taken from the element at each X.
    line_z1(out) = line_y1(out);
    line_z2(out) = line_y2(out);
    const double xs = line_x1(out), xe = line_x2(out);
    line_y1(out) = static_cast<float>(steep ? y1 : along(xs, y1, y2));
    line_y2(out) = static_cast<float>(steep ? y2 : along(xe, y1, y2));
    // In relative mode the element's own Z, interpolated at each X, is added to the height.
    if (ZMODE == 0) {
      line_z1(out) = static_cast<float>(line_z1(out) + (steep ? z1 : along(xs, z1, z2)));
      line_z2(out) = static_cast<float>(line_z2(out) + (steep ? z2 : along(xe, z1, z2)));
    }
    // The side view swapped X and Y to build the profile; swapping back returns the line to
    // drawing axes.
    if (VIEW == 2) swap_xy(out);
    set_type(out, ENT_LINE);
    ADDENT(out);
  }
}

void THREED(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  for (;;) {
    // A status above ST_BACK from any item ends the menu, with the pick list cleared.
    if (IRETCOD > ST_BACK) {
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      return;
    }
    cmdmenu::set_help("THREED");
    const char* items[8] = {CURSTAT.I3DSW != 0 ? "1.2D ONLY" : "1.TURN 3D ON",
                            threed::zmode() == 1 ? "2.ABSOLUTE" : "2.RELATIVE",
                            "3.MOVE TO Z",
                            "4.Z FROM P.Y",
                            "5.3 POINTS",
                            "6.CROSS SCTN",
                            "7.INTERPLT",
                            "8.SURFACE"};
    const int16_t item = choose(MK_CHOOSE, "3-D MAIN MENU", items, 8);
    IRETCOD = item;
    // Menu results above 9 are returned as the status.
    if (item > 9) return;
    IRETCOD = ST_DONE;
    int16_t view = 1;
    switch (item) {
      case 1:
        if (CURMODE.ILATHXZ == 1) {
          ERRMSG("3-D NOT POSSIBLE WHEN IN LATHE MODE", IRETCOD);
        } else {
          // Alternates I3DSW between 0 and 1, then redraws for the new view.
          CURSTAT.I3DSW = static_cast<int16_t>((CURSTAT.I3DSW + 1) % 2);
          REDRAW(0);
        }
        continue;
      case 2: threed::zmode() = static_cast<int16_t>((threed::zmode() + 1) % 2); continue;
      case 7: INTCURV("        ", IRETCOD); continue;
      case 8: SURFMENU(IRETCOD); continue;
      case 6: {
        cmdmenu::set_help("SECTION");
        const char* views[2] = {"1.FRONT VIEW", "2.SIDE VIEW"};
        int16_t r = 0;
        // Repeats until a view is chosen or a status above 10 cancels it.
        do r = choose(MK_CHOOSE, "APPLY CROSS-SECTION TO A SHAPE", views, 2);
        while (r != 1 && r != 2 && r <= 10);
        if (r > 10) {
          IRETCOD = r;
          continue;
        }
        view = r;
        break;
      }
      case 3:
      case 4:
      case 5: break;
      default: continue;  // nothing listed: the menu again
    }

    // Selection of the entities to change, by a mode chosen once for the item.
    SLCTPTR.NUMPTR = 0;
    char letter = 'S';
    int16_t code = 0;
    // SELMODE chooses the pick letter once for the item; later picks use it.
    SELMODE("SELECT ENTITIES TO BE MODIFIED", 4, "SCRA ", letter, code);
    if (code != 0) {
      IRETCOD = code;
      return;
    }
    for (bool more = true; more;) {
      int16_t typebase = 0;
      auto pr = cmdmenu::prompt40("ENTITIES TO BE MODIFIED");
      SLCTSET(pr, letter, "123  ", typebase, code, 2);
      // With the letter S, picks repeat while the status is zero, so several entities build up in
      // the list until another status ends the picking.
      while (letter == 'S' && code == 0) {
        pr = cmdmenu::prompt40("ENTITIES TO BE MODIFIED");
        SLCTSET(pr, letter, "123  ", typebase, code, 2);
      }
      // A cancelling status leaves the inner loop; the outer loop then sees it and returns.
      if (code > ST_BACK) {
        IRETCOD = code;
        break;
      }
      // With nothing picked, the mode is asked again rather than acting on an empty list.
      if (SLCTPTR.NUMPTR == 0) {
        SELMODE("SELECT ENTITIES TO BE MODIFIED", 4, "SCRA ", letter, code);
        if (code != 0) {
          IRETCOD = code;
          PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
          return;
        }
        continue;
      }
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      // m is the shape count for a cross-section and the number of entries moved in Z.
      const int16_t m = SLCTPTR.NUMPTR;
      if (item == 6) {
        section(view, m, IRETCOD);
        empty_lists();
        more = false;
        continue;
      }
      double plane[4] = {0, 0, 1, 0};
      const int16_t st = ask_plane(item, plane);
      if (st != 0) {
        empty_lists();
        if (st > ST_BACK) {
          IRETCOD = st;
          more = false;
        }
        continue;
      }
      double z = 0.0;
      // plane_z fails alike at every (x, y) unless Z overflows, so testing the origin refuses a
      // vertical plane, or collinear points, before any entity changes.
      if (!threed::plane_z(plane, 0.0, 0.0, z)) {
        QBEEP();
      } else {
        move_in_z(plane, m);
      }
      empty_lists();
    }
  }
}
