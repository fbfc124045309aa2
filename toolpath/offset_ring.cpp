// Contour offsets. A chain is offset in the XY system of its own plane: every piece is moved by
// the distance and corners turning away from the offset side get an arc. Every piece is then
// cut wherever another crosses it, and what comes closer to the chain than the distance would
// cut into the part, so it goes; what is left closes into the rings of the offset, one or many.
// When nothing is left the shape is too small for the distance.
//
// The ring is worked out on records in memory (offset::ring_of) and only then appended to the
// table, so the trimming never reads the table back.
#include "toolpath/offset_ring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/store.h"
#include "core/xform.h"
#include "toolpath/offset_ring_parts.h"

using namespace offset::parts;

namespace {

// Angle of (x, y) about the arc's centre in its own plane.
double arc_angle(const Eva& e, float x, float y) {
  float a = 0.0f;
  ARCANG(e, x, y, arc_cz(e), a);
  return a;
}

}  // namespace

namespace offset::parts {

// Cuts entity e at P, keeping the part before P in its travel (keep_start) or after it. The
// travel may be taken reversed. False when nothing of the piece would be left.
bool cut_at(Eva& e, float px, float py, bool keep_start, bool reversed) {
  const bool forward = travels_backwards(e) == reversed;
  // Which stored end moves: the end of travel when the start is kept.
  const bool move_stored_end = keep_start == forward;
  if (type_whole(e) == ENT_LINE) {
    if (move_stored_end) {
      line_x2(e) = px;
      line_y2(e) = py;
    } else {
      line_x1(e) = px;
      line_y1(e) = py;
    }
    const double l = std::hypot(static_cast<double>(line_x2(e)) - line_x1(e),
                                static_cast<double>(line_y2(e)) - line_y1(e));
    return l >= 1.0E-5;
  }
  const double s = arc_start(e), f = arc_end(e);
  const double a = arc_angle(e, px, py);
  double sweep = 0.0;
  if (move_stored_end) {
    double na = from_angle(a, s);
    if (na - s > two_pi() - 1.0E-4) na = s;  // P at the start: nothing left
    sweep = na - s;
    arc_end(e) = static_cast<float>(na);
  } else {
    double na = from_angle(a, s);
    if (na - s > two_pi() - 1.0E-4) na = s;
    sweep = f - na;
    arc_start(e) = static_cast<float>(na);
  }
  // Normalising would read a sweep this small as a whole circle: such a piece is nothing.
  if (sweep <= 1.0E-4) return false;
  PCRTANG(2, arc_start(e), arc_end(e));
  return arc_end(e) - arc_start(e) < two_pi();
}

// Whether (x, y) lies on piece e as the trimming takes it: as the on-entity test takes it, and
// for an arc no further past an end than a ten-thousandth along it. The test takes a point up to
// a ten-thousandth of a radian past an arc's end, which on a large circle is a long way past
// the piece: where a small arc meets a large one at a tangent join that rounding has kinked, the
// small arc's circle crosses the large one's a few thousandths before the join, and that
// crossing, taken for one of the pieces, cut the small arc away.
bool on_piece(float x, float y, const Eva& e) {
  int16_t r = -1;
  ONENT2(x, y, e, r);
  if (r != 1) return false;
  if (type_whole(e) != ENT_ARC) return true;
  const double sweep = static_cast<double>(arc_end(e)) - arc_start(e);
  // Worked out in double for an arc of the plane: a float angle, times a large radius, is
  // itself as far as the reach.
  const bool flat = arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f;
  const double a = flat ? std::atan2(static_cast<double>(y) - arc_cy(e), static_cast<double>(x) - arc_cx(e))
                        : arc_angle(e, x, y);
  const double u = from_angle(a, arc_start(e)) - arc_start(e);
  if (u <= sweep) return true;
  const double past = std::min(u - sweep, two_pi() - u);
  return past * std::fabs(static_cast<double>(arc_radius(e))) <= 1.0E-4;
}

// Where two pieces' circles or lines meet. INTENT takes a line and a circle, or two circles,
// that come within a ten-thousandth of touching for a touching at one point; two offsets that
// cross at a grazing angle (pieces meeting with a kink of a few thousandths of a radian) come
// that close while crossing well apart, and the ring must be cut at those crossings, not at
// the touching point between them. So a touching anywhere but at a corner the pieces share
// is worked out again in double: where the line or circles do cross, the two crossings are given.
void meet(const Eva& a, const Eva& b, float& x1, float& y1, float& x2, float& y2, int16_t& count) {
  INTENT(a, b, x1, y1, x2, y2, count);
  // A touching at an end of both is where they join tangentially: the ring's own corner.
  if (count != 1) return;
  auto at_end = [&](const Eva& e) {
    float xs, ys, zs, xe, ye, ze;
    ENTEND(e, xs, ys, zs, xe, ye, ze);
    return std::hypot(static_cast<double>(x1) - xs, static_cast<double>(y1) - ys) < 1.0E-4 ||
           std::hypot(static_cast<double>(x1) - xe, static_cast<double>(y1) - ye) < 1.0E-4;
  };
  if (at_end(a) && at_end(b)) return;
  const bool arc_a = type_whole(a) == ENT_ARC, arc_b = type_whole(b) == ENT_ARC;
  if (!arc_a && !arc_b) return;
  double px, py, ux, uy, h2;
  if (arc_a && arc_b) {
    const double r1 = arc_radius(a), r2 = arc_radius(b);
    const double dx = static_cast<double>(arc_cx(b)) - arc_cx(a),
                 dy = static_cast<double>(arc_cy(b)) - arc_cy(a);
    const double d = std::hypot(dx, dy);
    if (!(d > 0.0)) return;
    const double along = (d * d - r2 * r2 + r1 * r1) / (2.0 * d);
    h2 = r1 * r1 - along * along;
    px = arc_cx(a) + along * dx / d;
    py = arc_cy(a) + along * dy / d;
    ux = -dy / d;
    uy = dx / d;
  } else {
    const Eva& c = arc_a ? a : b;
    const Eva& l = arc_a ? b : a;
    const double lx = static_cast<double>(line_x2(l)) - line_x1(l),
                 ly = static_cast<double>(line_y2(l)) - line_y1(l);
    const double len = std::hypot(lx, ly);
    if (!(len > 0.0)) return;
    ux = lx / len;
    uy = ly / len;
    const double t = (arc_cx(c) - static_cast<double>(line_x1(l))) * ux +
                     (arc_cy(c) - static_cast<double>(line_y1(l))) * uy;
    px = line_x1(l) + t * ux;
    py = line_y1(l) + t * uy;
    const double r = arc_radius(c);
    h2 = r * r - (px - arc_cx(c)) * (px - arc_cx(c)) - (py - arc_cy(c)) * (py - arc_cy(c));
  }
  if (!(h2 > 0.0)) return;
  const double h = std::sqrt(h2);
  x1 = static_cast<float>(px + h * ux);
  y1 = static_cast<float>(py + h * uy);
  x2 = static_cast<float>(px - h * ux);
  y2 = static_cast<float>(py - h * uy);
  count = 2;
}

// How far along its travel piece e comes to the point on it (by angle for an arc).
double travel_to(const Eva& e, float x, float y) {
  if (type_whole(e) == ENT_LINE) {
    // Along the line, so that a point the on-entity test takes a hair before its start comes
    // out before it, not after.
    const bool back = travels_backwards(e);
    const double sx = back ? line_x2(e) : line_x1(e), sy = back ? line_y2(e) : line_y1(e);
    const double ex = back ? line_x1(e) : line_x2(e), ey = back ? line_y1(e) : line_y2(e);
    const double l = std::hypot(ex - sx, ey - sy);
    if (!(l > 0.0)) return 0.0;
    return ((x - sx) * (ex - sx) + (y - sy) * (ey - sy)) / l;
  }
  // A point the on-arc test takes though it lies a hair outside the sweep belongs to the nearer
  // end, not a turn further on.
  const double sweep = static_cast<double>(arc_end(e)) - arc_start(e);
  double u = from_angle(arc_angle(e, x, y), arc_start(e)) - arc_start(e);
  if (u > sweep) u = u - sweep < two_pi() - u ? sweep : 0.0;
  return travels_backwards(e) ? sweep - u : u;
}

// The whole travel of a piece in the measure of travel_to.
double travel_length(const Eva& e) {
  if (type_whole(e) == ENT_LINE)
    return std::hypot(static_cast<double>(line_x2(e)) - line_x1(e),
                      static_cast<double>(line_y2(e)) - line_y1(e));
  return static_cast<double>(arc_end(e)) - arc_start(e);
}

// The point a travel t along piece e.
void point_at(const Eva& e, double t, float& x, float& y) {
  if (type_whole(e) == ENT_LINE) {
    const double len = travel_length(e);
    double u = len > 0.0 ? t / len : 0.0;
    if (travels_backwards(e)) u = 1.0 - u;
    x = static_cast<float>(line_x1(e) + u * (static_cast<double>(line_x2(e)) - line_x1(e)));
    y = static_cast<float>(line_y1(e) + u * (static_cast<double>(line_y2(e)) - line_y1(e)));
    return;
  }
  const double a = travels_backwards(e) ? static_cast<double>(arc_end(e)) - t : arc_start(e) + t;
  float z = 0.0f;
  ARCPT(e, static_cast<float>(a), x, y, z);
}

// Whether two ends are one point already: nearer than the on-entity test's reach, with room
// for the rounding of single precision far from the origin (a piece and its corner arc meet
// so). Moving them would only change what was made right, and a join moved by a hair can give
// a crossing where it was a tangent one, or a corner arc where there was none.
bool joined(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by) < 1.0E-4 + 1.0E-6 * (std::fabs(ax) + std::fabs(ay));
}

}  // namespace offset::parts

namespace {

// Which way the chain turns from piece a to piece b, as TURNDIR gives it (positive to the left),
// save where the pieces double back on each other (a spike or a crack: tangents all but
// opposite). There the sign of the turn is rounding, and what tells a spike from a crack is
// which way the pieces bend apart: the chords over the last twentieth of a and the first of b
// say it (on an outline that does not cross itself they cannot say otherwise).
float turn_of(const Eva& a, const Eva& b) {
  float t = 0.0f;
  TURNDIR(a, b, t);
  if (std::fabs(t) > 0.05f) return t;
  float ax, ay, bx, by, ex, ey, sx, sy;
  const double la = travel_length(a), lb = travel_length(b);
  point_at(a, 0.95 * la, ax, ay);
  point_at(a, la, ex, ey);
  point_at(b, 0.0, sx, sy);
  point_at(b, 0.05 * lb, bx, by);
  const double ux = static_cast<double>(ex) - ax, uy = static_cast<double>(ey) - ay;
  const double wx = static_cast<double>(bx) - sx, wy = static_cast<double>(by) - sy;
  const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
  if (!(lu > 0.0) || !(lw > 0.0) || ux * wx + uy * wy >= 0.0) return t;
  const double c = (ux * wy - uy * wx) / (lu * lw);
  return c == 0.0 ? t : static_cast<float>(c);
}

// Where two ends of ring pieces are one point: the pieces are cut at points they share, and a
// piece and its corner arc meet to the rounding of single precision.
bool ends_meet(float ax, float ay, float bx, float by) {
  const double tol = 1.0E-4 + 2.0E-6 * (std::fabs(ax) + std::fabs(ay));
  return std::fabs(static_cast<double>(ax) - bx) <= tol && std::fabs(static_cast<double>(ay) - by) <= tol;
}

// Moves the end of travel (or the start) of piece e to (x, y), a point on or by its line or
// circle a little way from where it is: a line's end goes there, an arc's end angle turns by
// the least angle that takes it there. False when the piece would be nothing.
bool move_end(Eva& e, bool end_of_travel, float x, float y) {
  const bool stored_end = end_of_travel != travels_backwards(e);
  if (type_whole(e) == ENT_LINE) {
    (stored_end ? line_x2(e) : line_x1(e)) = x;
    (stored_end ? line_y2(e) : line_y1(e)) = y;
    return std::hypot(static_cast<double>(line_x2(e)) - line_x1(e),
                      static_cast<double>(line_y2(e)) - line_y1(e)) >= 1.0E-5;
  }
  float& at = stored_end ? arc_end(e) : arc_start(e);
  at = static_cast<float>(at + std::remainder(arc_angle(e, x, y) - at, two_pi()));
  if (!(static_cast<double>(arc_end(e)) - arc_start(e) > 1.0E-4)) return false;
  PCRTANG(2, arc_start(e), arc_end(e));
  return arc_end(e) - arc_start(e) < two_pi();
}

// The piece each one of a chain joins at its end. A closed chain may be several rings one after
// the other (a split offset offset again): a ring ends where a piece closes it on its first and
// the next does not go on from there, and its last piece joins its first. The last piece of an
// open chain joins nothing; it is given its ring's first all the same.
std::vector<std::size_t> joins_of(const std::vector<Eva>& chain, bool closed) {
  const std::size_t n = chain.size();
  std::vector<std::size_t> next(n);
  for (std::size_t k = 0, first = 0; k < n; ++k) {
    next[k] = k + 1 == n ? first : k + 1;
    if (!closed || k + 1 == n) continue;
    float s0x, s0y, sz, ex, ey, ez, nx, ny, nz, fx, fy, fz;
    ENTEND(chain[first], s0x, s0y, sz, fx, fy, fz);
    ENTEND(chain[k], fx, fy, fz, ex, ey, ez);
    ENTEND(chain[k + 1], nx, ny, nz, fx, fy, fz);
    if (ends_meet(ex, ey, s0x, s0y) && !ends_meet(ex, ey, nx, ny)) {
      next[k] = first;
      first = k + 1;
    }
  }
  return next;
}

// The chain made one line: where a piece and the next, which the chain's walk joined within
// its gap, end apart, both are taken to one point between (a line to where the arc beside it
// ends). Apart, the corner arc made about one piece's end came nearer the other's than the
// distance and was cut away, and the ring was left open there. Joins further apart than a
// hundredth, or that meet already, are left as they are.
void join_ends(std::vector<Eva>& chain, bool closed) {
  const std::size_t n = chain.size();
  const std::vector<std::size_t> next = joins_of(chain, closed);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t j = next[k];
    if (j == k || (k + 1 == n && !closed)) continue;
    Eva a = chain[k], b = chain[j];
    float xs, ys, zs, ax, ay, az, bx, by, bz, xe, ye, ze;
    ENTEND(a, xs, ys, zs, ax, ay, az);
    ENTEND(b, bx, by, bz, xe, ye, ze);
    const double gap = std::hypot(static_cast<double>(bx) - ax, static_cast<double>(by) - ay);
    if (joined(ax, ay, bx, by) || !(gap <= 1.0E-2)) continue;
    float mx = static_cast<float>((static_cast<double>(ax) + bx) / 2.0);
    float my = static_cast<float>((static_cast<double>(ay) + by) / 2.0);
    // An arc's end goes round its circle to the point's angle; the piece beside it, when a line,
    // then goes to where the arc ends.
    const bool a_first = type_whole(a) == ENT_ARC || type_whole(b) == ENT_LINE;
    Eva& lead = a_first ? a : b;
    Eva& other = a_first ? b : a;
    if (!move_end(lead, a_first, mx, my)) continue;
    ENTEND(lead, xs, ys, zs, xe, ye, ze);
    if (a_first)
      mx = xe, my = ye;
    else
      mx = xs, my = ys;
    if (!move_end(other, !a_first, mx, my)) continue;
    Eva ta = a, tb = b;
    if (!store::storable(ta) || !store::storable(tb)) continue;
    chain[k] = a;
    chain[j] = b;
  }
}

// The offset pieces of the chain and the corner arcs. False when the table filled up on the way.
// SUCC gets, for each record made, the record that follows it in its ring (-1 at an open end).
bool first_pass(Made& made, std::vector<int32_t>& succ, const std::vector<Eva>& chain, bool closed,
                float dist, int16_t iside, float zoff) {
  const std::size_t n = chain.size();
  const double pi = PI_D();
  // The offset of piece k, as the ring holds it; OFFENT's code.
  auto offset_of = [&](std::size_t k, Eva& o) {
    const Eva& a = chain[k];
    float xs, ys, zs, ex, ey, ez, dx, dy, dz;
    ENTEND(a, xs, ys, zs, ex, ey, ez);
    ENTDIR(a, dx, dy, dz);
    // The side point a thousandth aside; for an arc smaller than that (the offset of an arc by
    // about its radius, offset again) half its radius aside, so that it lies on the side of the
    // circle the offset goes to.
    float aside = 1.0f / 1000.0f;
    if (type_whole(a) == ENT_ARC && arc_radius(a) > 0.0f) aside = std::min(aside, arc_radius(a) / 2.0f);
    const float sx = ex + static_cast<float>(iside) * aside * -dy;
    const float sy = ey + static_cast<float>(iside) * aside * dx;
    o = a;
    int16_t code = 0;
    OFFENT(a, o, sx, sy, dist, code);
    direction(o) = direction(a);
    if (type_whole(o) == ENT_LINE) {
      line_z1(o) = zoff;
      line_z2(o) = zoff;
    } else {
      arc_cz(o) = zoff;
    }
    line_style(o) = 0.0f;
    pick_mark(o) = 0.0f;
    return code;
  };
  const std::vector<std::size_t> next = joins_of(chain, closed);
  // Each record made is followed by the next one made in its ring; the last of a closed ring by
  // the first.
  int32_t ring_first = 0;
  auto link = [&](std::size_t k) {
    for (auto r = static_cast<int32_t>(succ.size()); r < made.size(); ++r) {
      if (r > ring_first) succ[static_cast<std::size_t>(r - 1)] = r;
      succ.push_back(-1);
    }
    if (next[k] == k + 1) return;
    if (closed && made.size() > ring_first) succ.back() = ring_first;
    ring_first = made.size();
  };
  for (std::size_t k = 0; k < n; ++k) {
    const Eva& a = chain[k];
    const Eva& b = chain[next[k]];
    float xs, ys, zs, ex, ey, ez, dx, dy, dz;
    ENTEND(a, xs, ys, zs, ex, ey, ez);
    ENTDIR(a, dx, dy, dz);
    Eva o;
    const int16_t code = offset_of(k, o);
    // An arc whose offset would pass its centre has none: every point of it turned through the
    // centre (OFFENT's code -2) lies nearer the arc's ends than the distance, and the corner
    // arcs at those ends close the ring instead.
    if (code == 0 && !made.add(o) && made.full()) return false;

    const float t = turn_of(a, b);
    const bool open_end = k + 1 == n && !closed;
    // A corner turning away from the offset side leaves a gap of about the distance times the
    // turn between the pieces' offsets: it gets its arc however shallow the turn, unless the gap
    // is too small to matter. The arc's sweep is the turn itself, so that the rounding of a
    // tangent join (a turn a hair the other way) never comes out a whole circle; and it is no
    // less than a ten-thousandth of a radian, which bringing the ring back out of the chain's
    // plane could turn round the same way.
    if (t * static_cast<float>(iside) < 0.0f && !open_end) {
      Eva rb = b;
      direction(rb) = travels_backwards(b) ? 1.0f : -1.0f;
      float bx, by, bz;
      ENTDIR(rb, bx, by, bz);
      const double alpha = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + iside * pi / 2.0;
      const double beta = std::atan2(static_cast<double>(by), static_cast<double>(bx)) - iside * pi / 2.0;
      const double from = iside == -1 ? alpha : beta, to = iside == -1 ? beta : alpha;
      const double sweep = from_angle(to, from) - from;
      if (sweep > 1.0E-4 && sweep * dist > 1.0E-4 && sweep < 1.5 * pi) {
        Eva c{};
        arc_cx(c) = ex;
        arc_cy(c) = ey;
        arc_cz(c) = zoff;
        arc_radius(c) = dist;
        arc_start(c) = static_cast<float>(from);
        arc_end(c) = static_cast<float>(from + sweep);
        direction(c) = iside == -1 ? 1.0f : -1.0f;
        set_type(c, ENT_ARC);
        if (!made.add(c) && made.full()) return false;
      }
    }
    link(k);
  }
  return true;
}

// Closes the steps left between pieces that should meet. Where the chain turns by a hair (a
// tangent join, or a short piece whose direction, taken from its ends rounded as floats, is a
// little off its neighbours'), the offsets of the two pieces should meet at one point, but each
// was made on its own and the distance turns the rounding into a step between them: turned
// away from the offset side it is too short for a corner arc the store could keep, turned
// towards it the offsets cross too flat for their crossing to be found (or found a little way
// off). An end that no piece goes on from and a start that no piece comes to, nearer than a
// thousandth of the distance, are taken to the middle between them: both lie at the distance
// from the corner, and so does their middle but for the square of the turn.
void weld(Made& made, float dist) {
  struct End {
    int32_t n;
    float x, y;
  };
  std::vector<End> starts, finishes;
  std::vector<boxindex::Box> sb, fb;
  for (int32_t n = 0; n < made.size(); ++n) {
    if (!live_line_or_arc(made[n])) continue;
    float xs, ys, zs, xe, ye, ze;
    ENTEND(made[n], xs, ys, zs, xe, ye, ze);
    starts.push_back({n, xs, ys});
    finishes.push_back({n, xe, ye});
    sb.push_back({xs, ys, xs, ys});
    fb.push_back({xe, ye, xe, ye});
  }
  const double reach = 1.0E-3 * dist;
  if (starts.size() < 2 || !(reach > 1.0E-5)) return;
  boxindex::Index by_start(sb, reach), by_end(fb, reach);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    by_start.insert(static_cast<int32_t>(k), sb[k]);
    by_end.insert(static_cast<int32_t>(k), fb[k]);
  }

  auto gap = [](const End& a, const End& b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
  };
  auto loose = [&](const End& e, const boxindex::Index& others, const std::vector<End>& at) {
    for (const int32_t q : others.query({e.x, e.y, e.x, e.y}))
      if (joined(e.x, e.y, at[static_cast<std::size_t>(q)].x, at[static_cast<std::size_t>(q)].y))
        return false;
    return true;
  };
  std::vector<char> taken(starts.size(), 0);
  for (const End& f : finishes) {
    if (!loose(f, by_start, starts)) continue;
    // The nearest start within reach that nothing comes to.
    int32_t best = -1;
    double best_gap = reach;
    for (const int32_t q : by_start.query({f.x, f.y, f.x, f.y})) {
      const End& s = starts[static_cast<std::size_t>(q)];
      const double g = gap(f, s);
      if (s.n == f.n || taken[static_cast<std::size_t>(q)] != 0 || !(g < best_gap) ||
          !loose(s, by_end, finishes))
        continue;
      best = q;
      best_gap = g;
    }
    if (best < 0) continue;
    const End& s = starts[static_cast<std::size_t>(best)];
    const float mx = static_cast<float>((static_cast<double>(f.x) + s.x) / 2.0);
    const float my = static_cast<float>((static_cast<double>(f.y) + s.y) / 2.0);
    Eva a = made[f.n], b = made[s.n];
    if (!move_end(a, true, mx, my) || !move_end(b, false, mx, my)) continue;
    Eva ta = a, tb = b;
    if (!store::storable(ta) || !store::storable(tb)) continue;
    taken[static_cast<std::size_t>(best)] = 1;
    made.replace(f.n, a);
    made.replace(s.n, b);
  }
}

// Puts the live pieces into the order of travel, ring after ring, so that the records, read in
// their numbers' order, are each ring whole from its start (an open offset's stretches from
// their free ends): what goes on offsetting and the chain cut take them as. A ring starts at
// its piece that comes first along the chain; where pieces of other rings start at the same
// point, the ring goes on with the one that comes next along the chain. The deleted records
// keep their slots, and a ring that never splits keeps the order it was made in.
void in_travel_order(Made& made) {
  std::vector<int32_t> slots;
  for (int32_t n = 0; n < made.size(); ++n)
    if (live_line_or_arc(made[n])) slots.push_back(n);
  const auto m = static_cast<int32_t>(slots.size());
  if (m < 2) return;
  // The pieces by where along the chain they were made; rank[k] their place in that order.
  std::vector<int32_t> along(slots);
  std::stable_sort(along.begin(), along.end(),
                   [&](int32_t a, int32_t b) { return made.origin(a) < made.origin(b); });
  std::vector<int32_t> rank(static_cast<std::size_t>(made.size()), 0);
  for (int32_t k = 0; k < m; ++k) rank[static_cast<std::size_t>(along[static_cast<std::size_t>(k)])] = k;
  struct Ends {
    float sx, sy, ex, ey;
  };
  std::vector<Ends> ends(static_cast<std::size_t>(made.size()));
  std::vector<boxindex::Box> starts, finishes;
  for (const int32_t n : slots) {
    Ends& e = ends[static_cast<std::size_t>(n)];
    float zs, ze;
    ENTEND(made[n], e.sx, e.sy, zs, e.ex, e.ey, ze);
    starts.push_back({e.sx, e.sy, e.sx, e.sy});
    finishes.push_back({e.ex, e.ey, e.ex, e.ey});
  }
  boxindex::Index by_start(starts, 1.0E-3), by_end(finishes, 1.0E-3);
  for (int32_t k = 0; k < m; ++k) {
    by_start.insert(slots[static_cast<std::size_t>(k)], starts[static_cast<std::size_t>(k)]);
    by_end.insert(slots[static_cast<std::size_t>(k)], finishes[static_cast<std::size_t>(k)]);
  }
  std::vector<char> placed(static_cast<std::size_t>(made.size()), 0);
  // The piece not yet placed whose start (forward) or end (back) is the point, nearest along
  // the chain after (forward) or before (back) piece `from`; -1 when there is none.
  auto neighbour = [&](int32_t from, float x, float y, bool forward) {
    int32_t best = -1, best_gap = m;
    for (const int32_t q : (forward ? by_start : by_end).query({x, y, x, y})) {
      if (placed[static_cast<std::size_t>(q)] != 0) continue;
      const Ends& e = ends[static_cast<std::size_t>(q)];
      if (!(forward ? ends_meet(e.sx, e.sy, x, y) : ends_meet(e.ex, e.ey, x, y))) continue;
      const int32_t d = forward ? rank[static_cast<std::size_t>(q)] - rank[static_cast<std::size_t>(from)]
                                : rank[static_cast<std::size_t>(from)] - rank[static_cast<std::size_t>(q)];
      const int32_t gap = (d % m + m) % m;
      if (best < 0 || gap < best_gap) best = q, best_gap = gap;
    }
    return best;
  };
  std::vector<int32_t> order;
  order.reserve(slots.size());
  std::vector<uint32_t> seen(static_cast<std::size_t>(made.size()), 0);
  uint32_t walk = 0;
  for (std::size_t k = 0; k < along.size(); ++k) {
    const int32_t p = along[k];
    if (placed[static_cast<std::size_t>(p)] != 0) continue;
    // Back to the free end of an open stretch; a ring that closes starts at p.
    int32_t first = p;
    seen[static_cast<std::size_t>(p)] = ++walk;
    for (;;) {
      const Ends& e = ends[static_cast<std::size_t>(first)];
      const int32_t q = neighbour(first, e.sx, e.sy, false);
      if (q < 0) break;
      if (q == p || seen[static_cast<std::size_t>(q)] == walk) {
        first = p;
        break;
      }
      seen[static_cast<std::size_t>(q)] = walk;
      first = q;
    }
    const Ends& f = ends[static_cast<std::size_t>(first)];
    for (int32_t cur = first; cur >= 0;) {
      placed[static_cast<std::size_t>(cur)] = 1;
      order.push_back(cur);
      const Ends& e = ends[static_cast<std::size_t>(cur)];
      if (ends_meet(e.ex, e.ey, f.sx, f.sy)) break;  // the ring is closed
      cur = neighbour(cur, e.ex, e.ey, true);
    }
    // The walk forward from where the walk back ended can leave p behind (two pieces start at
    // one point and the other one was taken): p is walked from again. Each walk places at least
    // the piece it starts at.
    if (placed[static_cast<std::size_t>(p)] == 0) --k;
  }
  made.place(slots, order);
}

}  // namespace

namespace offset {

boxindex::Box box_of(const Eva& e) {
  if (of_kind(e, ENT_ARC)) {
    // Points every sixteenth of a turn along the sweep (in the arc's own plane), widened by the
    // most the arc can bulge between two of them; an arc whose angles are not usable gets its
    // whole circle.
    const double r = std::fabs(arc_radius(e)), cx = arc_cx(e), cy = arc_cy(e);
    const double s = arc_start(e), f = arc_end(e);
    const boxindex::Box whole{cx - r, cy - r, cx + r, cy + r};
    if (!std::isfinite(s) || !std::isfinite(f) || !(f > s) || f - s >= two_pi()) return whole;
    const double step = PI_D() / 8.0;
    const int n = static_cast<int>(std::ceil((f - s) / step));
    return sampled_box(e, s, f, n, step, 1.0E-5 * (r + std::fabs(cx) + std::fabs(cy)));
  }
  return {std::min(line_x1(e), line_x2(e)), std::min(line_y1(e), line_y2(e)),
          std::max(line_x1(e), line_x2(e)), std::max(line_y1(e), line_y2(e))};
}

void midpoint(const Eva& eva, float& x, float& y) {
  if (of_kind(eva, ENT_LINE)) {
    x = static_cast<float>((static_cast<double>(line_x1(eva)) + line_x2(eva)) / 2.0);
    y = static_cast<float>((static_cast<double>(line_y1(eva)) + line_y2(eva)) / 2.0);
    return;
  }
  float z = 0.0f;
  ARCPT(eva, static_cast<float>((static_cast<double>(arc_start(eva)) + arc_end(eva)) / 2.0), x, y, z);
}

double distance_to(float x, float y, const Eva& eva) {
  float fx = 0.0f, fy = 0.0f, fz = 0.0f;
  Eva c = eva;
  // Measured in the plane: the start's (or the centre's) height and a line's end height go.
  if (type_whole(c) == ENT_LINE) {
    line_z1(c) = 0.0f;
    line_z2(c) = 0.0f;
  } else {
    arc_cz(c) = 0.0f;
  }
  PNPNT3(c, x, y, 0.0f, fx, fy, fz);
  int16_t on = -1;
  ONENT2(fx, fy, c, on);
  if (on == 1 && std::isfinite(fx) && std::isfinite(fy))
    return std::hypot(static_cast<double>(fx) - x, static_cast<double>(fy) - y);
  float xs, ys, zs, xe, ye, ze;
  ENTEND(c, xs, ys, zs, xe, ye, ze);
  return std::min(std::hypot(static_cast<double>(xs) - x, static_cast<double>(ys) - y),
                  std::hypot(static_cast<double>(xe) - x, static_cast<double>(ye) - y));
}

bool usable(float dist, int16_t side, float z) {
  return std::isfinite(dist) && std::isfinite(z) && (side == 1 || side == -1);
}

std::vector<Eva> Ring::pieces() const {
  std::vector<Eva> v;
  for (const Eva& e : records)
    if (live_line_or_arc(e)) v.push_back(e);
  return v;
}

Ring ring_of(const std::vector<Eva>& chain, bool closed, float dist, int16_t side, float z, int32_t room) {
  Ring out;
  if (!usable(dist, side, z) || chain.empty()) {
    out.status = RingStatus::not_planar;
    return out;
  }
  // A negative distance is the offset to the other side; taken so, the corners that need an arc
  // get one of a radius that can be stored.
  if (dist < 0.0f) {
    dist = -dist;
    side = static_cast<int16_t>(-side);
  }
  // Pieces without a direction (zero length) have no offset; leaving them out lets their
  // neighbours meet at a corner instead of leaving a gap in the ring.
  std::vector<Eva> pieces;
  for (const Eva& e : chain) {
    float dx, dy, dz;
    ENTDIR(e, dx, dy, dz);
    if (dx != 0.0f || dy != 0.0f) pieces.push_back(e);
  }
  join_ends(pieces, closed);
  Made made(room);
  std::vector<int32_t> succ;
  bool fits = pieces.empty() || first_pass(made, succ, pieces, closed, dist, side, z);
  if (fits) fits = trim(made, succ, pieces, dist, side);
  if (fits) {
    weld(made, dist);
    in_travel_order(made);
  }
  out.records = made.records();
  out.overflow = made.overflow();
  if (!fits)
    out.status = RingStatus::no_room;
  else if (std::none_of(out.records.begin(), out.records.end(), live_line_or_arc))
    out.status = RingStatus::too_large;
  return out;
}

}  // namespace offset
