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

namespace {

bool live_line_or_arc(const Eva& e) {
  const int16_t t = type_whole(e);
  return t == ENT_LINE || t == ENT_ARC;
}

double two_pi() { return 2.0 * PI_D(); }

// Angle of (x, y) about the arc's centre in its own plane.
double arc_angle(const Eva& e, float x, float y) {
  float a = 0.0f;
  ARCANG(e, x, y, arc_cz(e), a);
  return a;
}

// Angle a brought into [from, from + 2 pi).
double from_angle(double a, double from) {
  double d = std::fmod(a - from, two_pi());
  if (d < 0.0) d += two_pi();
  return from + d;
}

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

// The records an offset makes, numbered from 0 in the order they will follow in the table, and
// held as the store would hold them, so that the trimming reads back what it would read from
// the table. Pieces cut away stay, deleted (type negated), as they would in the table.
class Made {
 public:
  explicit Made(int32_t room) : room_(std::max<int32_t>(room, 0)) {}

  // Appends; false when the store would refuse the record, or when the table would have no
  // room for it (the first such record is kept as the overflow). A stretch of a piece kept
  // beside the one in the piece's own record names that record as its origin.
  bool add(Eva e, int32_t origin = -1) {
    set_type(e, type_whole(e));
    if (!store::storable(e)) return false;
    if (full()) {
      if (!overflow_) overflow_ = e;
      return false;
    }
    origin_.push_back(origin < 0 ? size() : origin);
    recs_.push_back(e);
    return true;
  }
  // Replaces record n; false (nothing changed) when the store would refuse the new one.
  bool replace(int32_t n, Eva e) {
    if (!store::storable(e)) return false;
    recs_[static_cast<std::size_t>(n)] = e;
    return true;
  }
  void remove(int32_t n) {
    float& t = type_code(recs_[static_cast<std::size_t>(n)]);
    if (t > 0.0f) t = -t;
  }
  // Stores a changed piece; one the store refuses is deleted instead.
  void store(int32_t n, const Eva& e) {
    if (!replace(n, e)) remove(n);
  }

  const Eva& operator[](int32_t n) const { return recs_[static_cast<std::size_t>(n)]; }
  // The record a piece was made in first: its own for the pieces and corner arcs of the chain.
  int32_t origin(int32_t n) const { return origin_[static_cast<std::size_t>(n)]; }
  // Puts the live pieces PIECES into the slots SLOTS, one for one; the other records stay.
  void place(const std::vector<int32_t>& slots, const std::vector<int32_t>& pieces) {
    std::vector<Eva> recs = recs_;
    std::vector<int32_t> origin = origin_;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      recs[static_cast<std::size_t>(slots[k])] = recs_[static_cast<std::size_t>(pieces[k])];
      origin[static_cast<std::size_t>(slots[k])] = origin_[static_cast<std::size_t>(pieces[k])];
    }
    recs_ = std::move(recs);
    origin_ = std::move(origin);
  }
  int32_t size() const { return static_cast<int32_t>(recs_.size()); }
  int32_t last() const { return size() - 1; }
  bool full() const { return size() >= room_; }
  const std::vector<Eva>& records() const { return recs_; }
  const std::optional<Eva>& overflow() const { return overflow_; }

 private:
  int32_t room_;
  std::vector<Eva> recs_;
  std::vector<int32_t> origin_;
  std::optional<Eva> overflow_;
};

// Where two ends of ring pieces are one point: the pieces are cut at points they share, and a
// piece and its corner arc meet to the rounding of single precision.
bool ends_meet(float ax, float ay, float bx, float by) {
  const double tol = 1.0E-4 + 2.0E-6 * (std::fabs(ax) + std::fabs(ay));
  return std::fabs(static_cast<double>(ax) - bx) <= tol && std::fabs(static_cast<double>(ay) - by) <= tol;
}

// Whether two ends are one point already: nearer than the on-entity test's reach, with room
// for the rounding of single precision far from the origin (a piece and its corner arc meet
// so). Moving them would only change what was made right, and a join moved by a hair can give
// a crossing where it was a tangent one, or a corner arc where there was none.
bool joined(double ax, double ay, double bx, double by) {
  return std::hypot(ax - bx, ay - by) < 1.0E-4 + 1.0E-6 * (std::fabs(ax) + std::fabs(ay));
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

// A line (or arc) record, live or deleted (a deleted record keeps its kind as the last digit of
// its negative code), but no blanked or no-draw one.
bool of_kind(const Eva& e, int16_t kind) {
  const int16_t t = type_whole(e);
  return t == kind || (t < 0 && -t % 10 == kind);
}

// The box of the arc from angle a0 to a1 through n + 1 points `step` apart (the last at a1),
// widened by the most the arc bulges between two of them and by pad.
boxindex::Box sampled_box(const Eva& e, double a0, double a1, int n, double step, double pad) {
  const double r = std::fabs(arc_radius(e));
  boxindex::Box b{1e300, 1e300, -1e300, -1e300};
  for (int k = 0; k <= n; ++k) {
    float x, y, z;
    ARCPT(e, static_cast<float>(k == n ? a1 : a0 + k * step), x, y, z);
    b = {std::min(b.x0, static_cast<double>(x)), std::min(b.y0, static_cast<double>(y)),
         std::max(b.x1, static_cast<double>(x)), std::max(b.y1, static_cast<double>(y))};
  }
  const double bulge = r * (1.0 - std::cos(step / 2.0)) + pad;
  return {b.x0 - bulge, b.y0 - bulge, b.x1 + bulge, b.y1 + bulge};
}

// The box in which the on-entity test (ONENT2) may accept a point of a line or an arc: for a line
// its ends (the test allows 1.0E-4 past them, well inside the grids' padding), for an arc its
// sweep with a thousandth of a radian more at each end (the test allows a ten-thousandth) and
// the most it bulges between the points taken, with room for rounding. offset::box_of widens an
// arc by its bulge over a sixteenth of a turn, which for a short arc of a large circle is far
// more than the arc: every query would meet the boxes of many pieces.
boxindex::Box reach_of(const Eva& e) {
  if (!of_kind(e, ENT_ARC)) return offset::box_of(e);
  const double r = std::fabs(arc_radius(e)), cx = arc_cx(e), cy = arc_cy(e);
  const double s = arc_start(e), f = arc_end(e);
  constexpr double margin = 1.0E-3;
  if (!std::isfinite(s) || !std::isfinite(f) || !(f > s) || f - s + 2.0 * margin >= two_pi())
    return {cx - r, cy - r, cx + r, cy + r};
  const double a0 = s - margin, a1 = f + margin;
  const double pad = 1.0E-5 * (r + std::fabs(cx) + std::fabs(cy)) + 1.0E-4;
  if (arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f && arc_radius(e) > 0.0f) {
    // In the plane itself: the ends of the sweep and the quadrant points it passes.
    boxindex::Box b{cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a0),
                    cy + r * std::sin(a0)};
    auto take = [&b](double x, double y) {
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    };
    take(cx + r * std::cos(a1), cy + r * std::sin(a1));
    for (int q = 0; q < 4; ++q) {
      const double at = q * PI_D() / 2.0;
      if (at + std::ceil((a0 - at) / two_pi()) * two_pi() > a1) continue;
      take(cx + (q == 0 ? r : q == 2 ? -r : 0.0), cy + (q == 1 ? r : q == 3 ? -r : 0.0));
    }
    return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
  }
  const int n = std::max(1, static_cast<int>(std::ceil((a1 - a0) / (PI_D() / 8.0))));
  return sampled_box(e, a0, a1, n, (a1 - a0) / n, pad);
}

// Which points come closer to the chain than the distance: a stretch of offset lying so is what
// the offset cuts away.
class ChainNear {
 public:
  ChainNear(const std::vector<Eva>& chain, float dist)
      : dist_(dist), src_(chain), grid_(boxes(chain), dist + 1.0E-3) {
    for (std::size_t k = 0; k < src_.size(); ++k) grid_.insert(static_cast<int32_t>(k), reach_of(src_[k]));
  }
  bool near(float x, float y) const {
    // Room for the rounding of offsets and crossings worked in single precision, and no more: a
    // point a thousandth of the distance too near is a gouge at any larger distance. A piece
    // that runs beside another's offset a few ten-thousandths inside its band (a part narrower
    // than twice the distance by that much) crosses nothing, so this test alone tells it gone,
    // while the pieces it joins are cut where they cross that offset: taken for lying at the
    // distance, it was left with neither end joined.
    const double tol = 1.0E-4 + 1.0E-5 * dist_ + 4.0E-7 * (std::fabs(x) + std::fabs(y));
    for (const int32_t k : grid_.query({x, y, x, y}))
      if (closer(x, y, src_[static_cast<std::size_t>(k)], dist_ - tol)) return true;
    return false;
  }

 private:
  // Whether offset::distance_to(x, y, e) < d, found without measuring where the answer is
  // certain, measuring being the costly part for arcs. For an arc of the plane, a point well
  // inside its sweep is as far from it as from its circle, and one well outside it is as far as
  // from its nearer end, which is measured as distance_to measures it. The points distance_to
  // measures to are floats of points of the circle, each coordinate within 6E-8 of the size of
  // the centre and the diameter; the foot is found in a direction up to about 3E-7 off, which
  // takes it further away, by little unless the point lies on the circle.
  static bool closer(float x, float y, const Eva& e, double d) {
    if (type_whole(e) == ENT_ARC && arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f && arc_radius(e) > 0.0f) {
      const double cx = arc_cx(e), cy = arc_cy(e), r = arc_radius(e);
      const double dx = x - cx, dy = y - cy, rho = std::hypot(dx, dy);
      const double off = 9.0E-8 * (std::fabs(cx) + std::fabs(cy) + 2.0 * r) + 1.0E-9;
      const double gap = std::fabs(rho - r);
      if (gap - off >= d) return false;  // the whole circle is further off
      const double s = arc_start(e), sweep = static_cast<double>(arc_end(e)) - s;
      // The on-arc test allows 1.0E-4 past the ends; the angles it compares carry rounding.
      const double margin = 2.0E-4 + 2.0 * off / r;
      if (rho > 0.0 && margin < 0.1 && std::isfinite(s) && sweep > 0.0 && sweep < two_pi() - 2.0 * margin) {
        const double u = from_angle(std::atan2(dy, dx), s) - s;
        if (u > margin && u < sweep - margin) {
          const double turn = (r + rho) * 6.0E-7;
          const double aside = gap > 0.0 ? std::min(turn, turn * turn / (2.0 * gap)) : turn;
          if (gap + off + aside < d) return true;
        } else if (u > sweep + margin && u < two_pi() - margin) {
          Eva c = e;
          arc_cz(c) = 0.0f;
          float xs, ys, zs, xe, ye, ze;
          ENTEND(c, xs, ys, zs, xe, ye, ze);
          return std::min(std::hypot(static_cast<double>(xs) - x, static_cast<double>(ys) - y),
                          std::hypot(static_cast<double>(xe) - x, static_cast<double>(ye) - y)) < d;
        }
      }
    }
    return offset::distance_to(x, y, e) < d;
  }
  static std::vector<boxindex::Box> boxes(const std::vector<Eva>& chain) {
    std::vector<boxindex::Box> b;
    for (const Eva& e : chain) b.push_back(reach_of(e));
    return b;
  }
  float dist_;
  std::vector<Eva> src_;
  boxindex::Index grid_;
};

// Trimming. Every point of a moved piece (or a corner arc) lies at the distance from the piece
// it was made from, so it belongs to the offset exactly when no other piece of the chain comes
// nearer: where it does, the moved piece has run into the band another one sweeps, and the
// border of that band is the other piece's offset. So each piece is cut wherever any other
// crosses it, and of the stretches between the cuts those at the distance stay and those nearer
// the chain go. What stays closes into rings by itself, however many the shape splits into, and
// no loop of the ring needs telling apart from another: a region narrower than twice the
// distance, a swallow-tail and a corner's overlap are all stretches lying too near.

// A place where a piece is cut: how far along its travel, and the point (the same point for
// both pieces, so that the stretches made on either side of it meet there exactly).
// Whether the stretch just before the point, or just after it, runs into the band of the piece
// that crosses there is known from the directions alone, however small the angle of the
// crossing: the piece made from the chain lies on the side opposite the offset of every piece
// made, corner arcs included.
struct Cut {
  double t;
  float x, y;
  bool before_in = false, after_in = false;
  // Made by the piece that comes just before this one in the ring (head) or just after it (tail).
  bool head = false, tail = false;
};

// The direction of travel of piece e a travel t along it. Worked out exactly for a line and an
// arc of the plane: taken from points, rounded as floats, a thousandth of the piece apart, it
// was off by up to some ten-thousandths of a radian, as much as the crossings it tells apart.
// An arc of a turned plane goes the way its points are drawn.
std::pair<double, double> heading(const Eva& e, double t) {
  const bool back = travels_backwards(e);
  if (type_whole(e) == ENT_LINE) {
    const double dx = static_cast<double>(line_x2(e)) - line_x1(e),
                 dy = static_cast<double>(line_y2(e)) - line_y1(e);
    const double l = std::hypot(dx, dy);
    if (!(l > 0.0)) return {0.0, 0.0};
    return back ? std::pair{-dx / l, -dy / l} : std::pair{dx / l, dy / l};
  }
  if (arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f && arc_radius(e) > 0.0f) {
    const double a = back ? static_cast<double>(arc_end(e)) - t : arc_start(e) + t;
    return back ? std::pair{std::sin(a), -std::cos(a)} : std::pair{-std::sin(a), std::cos(a)};
  }
  const double len = travel_length(e), h = 1.0E-3 * len;
  float x0, y0, x1, y1;
  // Taken about the point on either side even at an end: a chord from an end leans by half its
  // turn, which on a short arc would read a tangent join as a crossing.
  point_at(e, t - h, x0, y0);
  point_at(e, t + h, x1, y1);
  const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0, l = std::hypot(dx, dy);
  if (!(l > 0.0)) return {0.0, 0.0};
  return {dx / l, dy / l};
}

// The cut piece q makes on piece p, crossing it at (x, y): where along p, and which side of it
// runs into q's band. The chain lies to the right of every piece made when the offset is to the
// left (side +1).
Cut cut_of(const Eva& p, const Eva& q, float x, float y, int16_t side) {
  Cut c{travel_to(p, x, y), x, y};
  const auto [px, py] = heading(p, c.t);
  const auto [qx, qy] = heading(q, travel_to(q, x, y));
  // q's normal towards the chain: the left normal (-qy, qx) turned to the chain's side.
  const double in = -side * (px * -qy + py * qx);
  // Crossings too flat to tell are left to the stretches' own distances.
  constexpr double flat = 1.0E-4;
  c.after_in = in > flat;
  c.before_in = in < -flat;
  return c;
}

// How near an end of piece e, or another cut, a cut is taken for the same place: the on-entity
// test's reach (a ten-thousandth), as travel along the piece.
double end_reach(const Eva& e) {
  if (type_whole(e) == ENT_LINE) return 1.0E-4;
  return 1.0E-4 / std::max(1.0E-30, static_cast<double>(std::fabs(arc_radius(e))));
}
// The least stretch of piece e that can be kept as a piece of its own: what cut_at leaves (a
// ten-thousandth, of a radian for an arc), with room.
double least_travel(const Eva& e) { return type_whole(e) == ENT_LINE ? 1.0E-4 : 2.0E-4; }

// Whether (x, y) is an end of piece e, to the rounding of the points the pieces are cut at.
bool at_end(const Eva& e, float x, float y) {
  float xs, ys, zs, xe, ye, ze;
  ENTEND(e, xs, ys, zs, xe, ye, ze);
  return std::hypot(static_cast<double>(x) - xs, static_cast<double>(y) - ys) < 1.0E-5 ||
         std::hypot(static_cast<double>(x) - xe, static_cast<double>(y) - ye) < 1.0E-5;
}

// Where piece e ends on piece other, a crossing of the two found a hair past that end is the end
// itself: the end was made as a crossing rounded to floats (a cut, offset again), and where the
// pieces meet at a grazing angle that rounding moves their crossing well along them. Taken for
// no crossing at all, the other piece was left whole past the end and the ring open there.
// Moves (x, y) to that end when so, and says whether it did.
bool end_on(const Eva& e, const Eva& other, float& x, float& y) {
  float xs, ys, zs, xe, ye, ze;
  ENTEND(e, xs, ys, zs, xe, ye, ze);
  const double to_start = std::hypot(static_cast<double>(x) - xs, static_cast<double>(y) - ys);
  const double to_end = std::hypot(static_cast<double>(x) - xe, static_cast<double>(y) - ye);
  const float ex = to_start < to_end ? xs : xe, ey = to_start < to_end ? ys : ye;
  if (!(std::min(to_start, to_end) <= 1.0E-3) || !on_piece(ex, ey, other)) return false;
  x = ex;
  y = ey;
  return true;
}

// Cuts every piece where another crosses it and keeps the stretches lying at the distance.
// False when the table has no room for a stretch.
bool trim(Made& made, const std::vector<int32_t>& succ, const ChainNear& near, int16_t side) {
  const int32_t n = made.size();
  std::vector<boxindex::Box> boxes;
  boxes.reserve(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) boxes.push_back(reach_of(made[k]));
  boxindex::Index grid(boxes, 1.0E-3);
  for (int32_t k = 0; k < n; ++k)
    if (live_line_or_arc(made[k])) grid.insert(k, boxes[static_cast<std::size_t>(k)]);
  std::vector<std::vector<Cut>> cuts(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const Eva& ei = made[i];
    if (!live_line_or_arc(ei)) continue;
    for (const int32_t j : grid.query(boxes[static_cast<std::size_t>(i)])) {
      if (j <= i) continue;
      const Eva& ej = made[j];
      float x[2] = {0, 0}, y[2] = {0, 0};
      int16_t count = -1;
      meet(ei, ej, x[0], y[0], x[1], y[1], count);
      for (int k = 0; k < std::min<int>(count, 2); ++k) {
        bool on_i = on_piece(x[k], y[k], ei), on_j = on_piece(x[k], y[k], ej);
        if (on_i != on_j && end_on(on_i ? ej : ei, on_i ? ei : ej, x[k], y[k])) {
          on_i = on_piece(x[k], y[k], ei);
          on_j = on_piece(x[k], y[k], ej);
        }
        if (!on_i || !on_j) continue;
        // Where both pieces end (a corner the ring turns at, the join of a piece and its corner
        // arc) there is nothing to cut, and the kink a join carries from rounding says nothing
        // of which side runs into which band.
        if (at_end(ei, x[k], y[k]) && at_end(ej, x[k], y[k])) continue;
        Cut ci = cut_of(ei, ej, x[k], y[k], side), cj = cut_of(ej, ei, x[k], y[k], side);
        ci.tail = cj.head = succ[static_cast<std::size_t>(i)] == j;
        ci.head = cj.tail = succ[static_cast<std::size_t>(j)] == i;
        cuts[static_cast<std::size_t>(i)].push_back(ci);
        cuts[static_cast<std::size_t>(j)].push_back(cj);
      }
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    std::vector<Cut>& c = cuts[static_cast<std::size_t>(i)];
    const Eva e = made[i];
    if (!live_line_or_arc(e)) continue;
    const double len = travel_length(e), least = least_travel(e), same = end_reach(e);
    // The stretches' ends along the piece: its own ends and the cuts between them. A cut at an
    // end (where the ring turns to the next piece) or at another cut changes nothing. A stretch
    // too short to keep as a piece is still told kept or gone: a stub of an arc's end lying too
    // near is cut off, not left to hold the ring open.
    std::sort(c.begin(), c.end(), [](const Cut& a, const Cut& b) { return a.t < b.t; });
    // Cuts that close together are one, running into the bands of every piece crossing there.
    std::vector<std::optional<Cut>> ends{std::nullopt};
    std::vector<double> at{0.0};
    for (const Cut& k : c) {
      if (!(k.t < len - same)) continue;
      if (!(k.t > at.back() + same)) {
        if (ends.back()) {
          ends.back()->before_in = ends.back()->before_in || k.before_in;
          ends.back()->after_in = ends.back()->after_in || k.after_in;
        }
        continue;
      }
      ends.emplace_back(k);
      at.push_back(k.t);
    }
    ends.emplace_back(std::nullopt);
    at.push_back(len);
    // Where the pieces before and after this one in the ring first cross it, coming from the
    // corner they share: the corner's own crossing. Into the other's band there, the piece is
    // in it all the way from the corner: the stretches between are cut away however near the
    // distance they lie (another crossing between, a hair off the corner, only cuts them up).
    double head = -1.0, tail = len + 1.0;
    for (const Cut& k : c)
      if (k.head) {
        if (k.before_in) head = k.t;
        break;
      }
    for (auto k = c.rbegin(); k != c.rend(); ++k)
      if (k->tail) {
        if (k->after_in) tail = k->t;
        break;
      }
    // The runs of stretches whose middles lie at the distance, as [first end, last end).
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t s = 0; s + 1 < at.size(); ++s) {
      if ((ends[s] && ends[s]->after_in) || (ends[s + 1] && ends[s + 1]->before_in)) continue;
      if (at[s + 1] <= head + same || at[s] >= tail - same) continue;
      float mx = 0.0f, my = 0.0f;
      point_at(e, (at[s] + at[s + 1]) / 2.0, mx, my);
      if (near.near(mx, my)) continue;
      if (!runs.empty() && runs.back().second == s)
        runs.back().second = s + 1;
      else
        runs.emplace_back(s, s + 1);
    }
    if (runs.size() == 1 && runs[0].first == 0 && runs[0].second + 1 == at.size()) continue;  // whole
    bool first = true;
    for (const auto& [from, to] : runs) {
      if (at[to] - at[from] < least) continue;
      Eva r = e;
      bool keep = true;
      if (ends[from]) keep = cut_at(r, ends[from]->x, ends[from]->y, false, false);
      if (keep && ends[to]) keep = cut_at(r, ends[to]->x, ends[to]->y, true, false);
      if (!keep) continue;
      if (first) {
        made.store(i, r);
        first = false;
      } else if (!made.add(r, i) && made.full()) {
        return false;
      }
    }
    if (first) made.remove(i);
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
  for (const int32_t p : along) {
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
  if (fits) fits = trim(made, succ, ChainNear(pieces, dist), side);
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
