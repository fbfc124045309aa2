// Contour offsets. A chain is offset in the XY system of its own plane: every piece is moved by
// the distance, corners turning away from the offset side get an arc, and where the moved
// pieces cross each other they are trimmed and the loop between them is thrown away. A piece
// that still comes closer to the chain than the distance would cut into the part, so it goes
// too; when nothing is left the shape is too small for the distance.
//
// The ring is worked out on records in memory (offset::ring_of) and only then appended to the
// table, so the trimming never reads the table back.
#include "drafting/offset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/chain.h"
#include "core/cmdmenu.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/xform.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

using offset::BoxGrid;
using Pt = std::pair<double, double>;

int16_t type_of(const Eva& e) { return type_whole(e); }
bool live_line_or_arc(const Eva& e) {
  const int16_t t = type_of(e);
  return t == ENT_LINE || t == ENT_ARC;
}

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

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
  if (type_of(e) == ENT_LINE) {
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

bool on_both(float x, float y, const Eva& a, const Eva& b) {
  int16_t r1 = -1, r2 = -1;
  ONENT2(x, y, a, r1);
  ONENT2(x, y, b, r2);
  return r1 == 1 && r2 == 1;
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
  const bool arc_a = type_of(a) == ENT_ARC, arc_b = type_of(b) == ENT_ARC;
  if (!arc_a && !arc_b) return;
  double px, py, ux, uy, h2;
  if (arc_a && arc_b) {
    const double r1 = arc_radius(a), r2 = arc_radius(b);
    const double dx = static_cast<double>(arc_cx(b)) - arc_cx(a), dy = static_cast<double>(arc_cy(b)) - arc_cy(a);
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
    const double lx = static_cast<double>(line_x2(l)) - line_x1(l), ly = static_cast<double>(line_y2(l)) - line_y1(l);
    const double len = std::hypot(lx, ly);
    if (!(len > 0.0)) return;
    ux = lx / len;
    uy = ly / len;
    const double t = (arc_cx(c) - static_cast<double>(line_x1(l))) * ux + (arc_cy(c) - static_cast<double>(line_y1(l))) * uy;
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

// The records an offset makes, numbered from 0 in the order they will follow in the table, and
// held as the store would hold them, so that the trimming reads back what it would read from
// the table. Pieces cut away stay, deleted (type negated), as they would in the table.
class Made {
 public:
  explicit Made(int32_t room) : room_(std::max<int32_t>(room, 0)) {}

  // Appends; false when the store would refuse the record, or when the table would have no
  // room for it (the first such record is kept as the overflow).
  bool add(Eva e) {
    set_type(e, type_whole(e));
    if (!store::storable(e)) return false;
    if (full()) {
      if (!overflow_) overflow_ = e;
      return false;
    }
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
  int32_t size() const { return static_cast<int32_t>(recs_.size()); }
  int32_t last() const { return size() - 1; }
  bool full() const { return size() >= room_; }
  const std::vector<Eva>& records() const { return recs_; }
  const std::optional<Eva>& overflow() const { return overflow_; }

 private:
  int32_t room_;
  std::vector<Eva> recs_;
  std::optional<Eva> overflow_;
};

// The offset pieces of the chain and the corner arcs. False when the table filled up on the way.
bool first_pass(Made& made, const std::vector<Eva>& chain, bool closed, float dist, int16_t iside,
                float zoff) {
  const std::size_t n = chain.size();
  const double pi = PI_D();
  // The offset of piece k, as the ring holds it; OFFENT's code.
  auto offset_of = [&](std::size_t k, Eva& o) {
    const Eva& a = chain[k];
    float xs, ys, zs, ex, ey, ez, dx, dy, dz;
    ENTEND(a, xs, ys, zs, ex, ey, ez);
    ENTDIR(a, dx, dy, dz);
    const float sx = ex + (static_cast<float>(iside) / 1000.0f) * -dy;
    const float sy = ey + (static_cast<float>(iside) / 1000.0f) * dx;
    o = a;
    int16_t code = 0;
    OFFENT(a, o, sx, sy, dist, code);
    direction(o) = direction(a);
    if (type_of(o) == ENT_LINE) {
      line_z1(o) = zoff;
      line_z2(o) = zoff;
    } else {
      arc_cz(o) = zoff;
    }
    line_style(o) = 0.0f;
    pick_mark(o) = 0.0f;
    return code;
  };
  // Whether the offsets of the pieces before and after piece k cross: then they meet without it.
  auto neighbours_meet = [&](std::size_t k) {
    if (n < 3 || (!closed && (k == 0 || k + 1 == n))) return true;
    Eva p, q;
    if (offset_of((k + n - 1) % n, p) != 0 || offset_of((k + 1) % n, q) != 0) return false;
    float x1, y1, x2, y2;
    int16_t count = -1;
    meet(p, q, x1, y1, x2, y2, count);
    return (count >= 1 && on_both(x1, y1, p, q)) || (count >= 2 && on_both(x2, y2, p, q));
  };
  for (std::size_t k = 0; k < n; ++k) {
    const Eva& a = chain[k];
    const Eva& b = chain[(k + 1) % n];
    float xs, ys, zs, ex, ey, ez, dx, dy, dz;
    ENTEND(a, xs, ys, zs, ex, ey, ez);
    ENTDIR(a, dx, dy, dz);
    Eva o;
    const int16_t code = offset_of(k, o);
    // An arc whose offset would pass its centre has none; where its neighbours' offsets do not
    // meet (a ring of two, a bump on a straight edge) the ring would be left open, and the arc
    // turned through its centre (OFFENT's code -2) joins them: never part of the ring itself,
    // it closes the loop the trimming cuts away.
    if (code == -1 || (code == -2 && neighbours_meet(k))) continue;
    if (!made.add(o) && made.full()) return false;

    float t = 0.0f;
    TURNDIR(a, b, t);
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
  }
  return true;
}

// The points of a piece along its travel, its end left out (the next piece starts there).
void sample_travel(const Eva& e, std::vector<Pt>& out) {
  if (type_of(e) == ENT_LINE) {
    const bool back = travels_backwards(e);
    out.emplace_back(back ? line_x2(e) : line_x1(e), back ? line_y2(e) : line_y1(e));
    return;
  }
  const double s = arc_start(e), f = arc_end(e);
  constexpr int k = 16;
  for (int q = 0; q < k; ++q) {
    const double u = static_cast<double>(q) / k;
    const double a = travels_backwards(e) ? f - u * (f - s) : s + u * (f - s);
    float x, y, z;
    ARCPT(e, static_cast<float>(a), x, y, z);
    out.emplace_back(x, y);
  }
}

// One term of the shoelace sum: twice the signed area of the triangle (0, u, v).
double shoelace(const Pt& u, const Pt& v) { return u.first * v.second - v.first * u.second; }

// Twice the signed area of the polygon through the points, summed in their order.
double polygon_area(const std::vector<Pt>& p) {
  double a = 0.0;
  for (std::size_t k = 0; k < p.size(); ++k) a += shoelace(p[k], p[(k + 1) % p.size()]);
  return a;
}

// Twice the signed area enclosed by pieces travelled one after the other.
double signed_area(const std::vector<Eva>& loop) {
  std::vector<Pt> p;
  p.reserve(16 * loop.size());
  for (const Eva& e : loop) sample_travel(e, p);
  return polygon_area(p);
}

// The box in which the on-entity test (ONENT2) may accept a point of a line or an arc: for a line
// its ends (the test allows 1.0E-4 past them, well inside the grids' padding), for an arc its
// sweep with a thousandth of a radian more at each end (the test allows a ten-thousandth) and
// the most it bulges between the points taken, with room for rounding. offset::box_of widens an
// arc by its bulge over a sixteenth of a turn, which for a short arc of a large circle is far
// more than the arc: every query would meet the boxes of many pieces.
BoxGrid::Box reach_of(const Eva& e) {
  if (!(type_of(e) == ENT_ARC || (type_of(e) < 0 && -type_of(e) % 10 == ENT_ARC))) return offset::box_of(e);
  const double r = std::fabs(arc_radius(e)), cx = arc_cx(e), cy = arc_cy(e);
  const double s = arc_start(e), f = arc_end(e);
  constexpr double margin = 1.0E-3;
  if (!std::isfinite(s) || !std::isfinite(f) || !(f > s) || f - s + 2.0 * margin >= two_pi())
    return {cx - r, cy - r, cx + r, cy + r};
  const double a0 = s - margin, a1 = f + margin;
  const double pad = 1.0E-5 * (r + std::fabs(cx) + std::fabs(cy)) + 1.0E-4;
  if (arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f && arc_radius(e) > 0.0f) {
    // In the plane itself: the ends of the sweep and the quadrant points it passes.
    BoxGrid::Box b{cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a0),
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
  const double step = (a1 - a0) / n;
  BoxGrid::Box b{1e300, 1e300, -1e300, -1e300};
  for (int k = 0; k <= n; ++k) {
    float x, y, z;
    ARCPT(e, static_cast<float>(k == n ? a1 : a0 + k * step), x, y, z);
    b = {std::min(b.x0, static_cast<double>(x)), std::min(b.y0, static_cast<double>(y)),
         std::max(b.x1, static_cast<double>(x)), std::max(b.y1, static_cast<double>(y))};
  }
  const double bulge = r * (1.0 - std::cos(step / 2.0)) + pad;
  return {b.x0 - bulge, b.y0 - bulge, b.x1 + bulge, b.y1 + bulge};
}

// Which points come closer to the chain than the distance. A loop of offset pieces lying so is
// what the offset cuts away, not a region of it.
class ChainNear {
 public:
  static constexpr int kPoints = 8;  // points spread along a piece for its near share

  ChainNear(const std::vector<Eva>& chain, float dist)
      : dist_(dist), src_(chain), grid_(boxes(chain), dist + 1.0E-3) {
    for (std::size_t k = 0; k < src_.size(); ++k) grid_.insert(static_cast<int32_t>(k), reach_of(src_[k]));
  }
  bool near(float x, float y) const {
    // Room for the rounding of offsets and crossings worked in single precision, and no more: a
    // point a thousandth of the distance too near is a gouge at any larger distance.
    const double tol = 5.0E-4 + 1.0E-5 * dist_ + 4.0E-7 * (std::fabs(x) + std::fabs(y));
    for (const int32_t k : grid_.query({x, y, x, y}))
      if (closer(x, y, src_[static_cast<std::size_t>(k)], dist_ - tol)) return true;
    return false;
  }
  // The length a piece counts with in a near share.
  static double length(const Eva& e) {
    if (type_of(e) == ENT_ARC)
      return std::fabs(static_cast<double>(arc_radius(e))) * (static_cast<double>(arc_end(e)) - arc_start(e));
    return std::hypot(static_cast<double>(line_x2(e)) - line_x1(e),
                      static_cast<double>(line_y2(e)) - line_y1(e));
  }
  // How many of the piece's points lie too near.
  int near_points(const Eva& e) const {
    const bool arc = type_of(e) == ENT_ARC;
    int n = 0;
    for (int q = 0; q < kPoints; ++q) {
      const double u = (q + 0.5) / kPoints;
      float x, y, z;
      if (arc) {
        ARCPT(e, static_cast<float>(arc_start(e) + u * (static_cast<double>(arc_end(e)) - arc_start(e))), x,
              y, z);
      } else {
        x = static_cast<float>(line_x1(e) + u * (static_cast<double>(line_x2(e)) - line_x1(e)));
        y = static_cast<float>(line_y1(e) + u * (static_cast<double>(line_y2(e)) - line_y1(e)));
      }
      if (near(x, y)) ++n;
    }
    return n;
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
    if (type_of(e) == ENT_ARC && arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f && arc_radius(e) > 0.0f) {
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
  static std::vector<BoxGrid::Box> boxes(const std::vector<Eva>& chain) {
    std::vector<BoxGrid::Box> b;
    for (const Eva& e : chain) b.push_back(reach_of(e));
    return b;
  }
  float dist_;
  std::vector<Eva> src_;
  BoxGrid grid_;
};

// What the loop tests need of a piece: its points along its travel with the shoelace terms
// between them, and its length and near points for the near share.
struct PieceSums {
  std::vector<Pt> pts;
  double inside = 0.0, inside_abs = 0.0;
  double len = 0.0;
  int near = -1;  // worked out when first needed
};

PieceSums sums_of(const Eva& e) {
  PieceSums s;
  sample_travel(e, s.pts);
  for (std::size_t k = 0; k + 1 < s.pts.size(); ++k) {
    const double t = shoelace(s.pts[k], s.pts[k + 1]);
    s.inside += t;
    s.inside_abs += std::fabs(t);
  }
  s.len = ChainNear::length(e);
  return s;
}

// The share of a loop's length lying too near, piece by piece in loop order: each piece counts
// with its length spread over its points, and those points lying too near count as near.
double share_in_order(const std::vector<const PieceSums*>& loop) {
  double total = 0.0, close = 0.0;
  for (const PieceSums* s : loop) {
    for (int q = 0; q < ChainNear::kPoints; ++q) {
      total += s->len / ChainNear::kPoints;
      if (q < s->near) close += s->len / ChainNear::kPoints;
    }
  }
  return total > 0.0 ? close / total : 1.0;
}

double area_in_order(const std::vector<const PieceSums*>& loop) {
  std::vector<Pt> p;
  for (const PieceSums* s : loop) p.insert(p.end(), s->pts.begin(), s->pts.end());
  return polygon_area(p);
}

// The sums of a stretch of pieces, and what rounding may do to them.
struct Tally {
  double area = 0.0, area_abs = 0.0;  // shoelace terms, and their sizes
  double close = 0.0, total = 0.0;    // near share sums
  int32_t pts = 0, near = 0, far = 0, pieces = 0;
  Tally& operator+=(const Tally& o) {
    area += o.area;
    area_abs += o.area_abs;
    close += o.close;
    total += o.total;
    pts += o.pts;
    near += o.near;
    far += o.far;
    pieces += o.pieces;
    return *this;
  }
};

// A piece's own part of a tally; its shoelace term to the next piece is the caller's.
Tally tally_of(const PieceSums& s) {
  Tally t;
  t.area = s.inside;
  t.area_abs = s.inside_abs;
  t.pts = static_cast<int32_t>(s.pts.size());
  t.pieces = 1;
  if (s.near >= 0) {
    for (int q = 0; q < ChainNear::kPoints; ++q) {
      t.total += s.len / ChainNear::kPoints;
      if (q < s.near) t.close += s.len / ChainNear::kPoints;
    }
    t.near = s.near;
    t.far = ChainNear::kPoints - s.near;
  }
  return t;
}

// Tallies of ring positions, summed over any stretch of them in logarithmic time.
class TallyTree {
 public:
  explicit TallyTree(std::size_t n) {
    while (size_ < n) size_ *= 2;
    node_.assign(2 * size_, Tally{});
  }
  void set(std::size_t i, const Tally& t) {
    std::size_t k = i + size_;
    node_[k] = t;
    for (k /= 2; k >= 1; k /= 2) {
      node_[k] = node_[2 * k];
      node_[k] += node_[2 * k + 1];
    }
  }
  // The sum over positions [l, r).
  Tally sum(std::size_t l, std::size_t r) const {
    Tally t;
    for (l += size_, r += size_; l < r; l /= 2, r /= 2) {
      if (l & 1) t += node_[l++];
      if (r & 1) t += node_[--r];
    }
    return t;
  }

 private:
  std::size_t size_ = 1;
  std::vector<Tally> node_;
};

// Three answers for a test made on sums that carry rounding.
enum class Tri { no, yes, unsure };

// Twice the signed area of the chain in its plane (positive when it winds counter-clockwise),
// worked out when a loop is first judged: many offsets have none to judge.
class Winding {
 public:
  explicit Winding(const std::vector<Eva>& chain) : chain_(chain) {}
  double operator()() const {
    if (!value_) {
      std::vector<Eva> v;
      for (const Eva& e : chain_)
        if (live_line_or_arc(e)) v.push_back(e);
      value_ = signed_area(v);
    }
    return *value_;
  }

 private:
  const std::vector<Eva>& chain_;
  mutable std::optional<double> value_;
};

// Trimming of one ring of offset pieces, in travel order. Where two pieces cross, the stretch
// between them is a loop: a loop that winds against the chain is the swallow-tail of a corner
// or a narrow place and is thrown away; one that winds with it is a region of the offset of its
// own (the shape narrows below twice the distance there), which is split off as a ring of its
// own and trimmed in its turn.
//
// Judging a loop takes its area and its near share, and a loop may be most of the ring. So the
// ring keeps the sums of its live pieces in a tree, and a loop's sums come from the stretch it
// spans. A sum so taken differs from the piece-by-piece sum in its rounding only; when that
// could change an answer, the loop is summed piece by piece, so the answers are those of the
// plain sums.
class RingTrimmer {
 public:
  RingTrimmer(Made& made, const std::vector<int32_t>& ring, bool closed, const Winding& winding,
              BoxGrid& grid, const ChainNear& near)
      : made_(made), ring_(ring), closed_(closed), winding_(winding), grid_(grid), near_(near) {}

  // Trims the ring; rings split off are left in `split`.
  void run(std::vector<std::vector<int32_t>>& split) {
    const std::size_t len = ring_.size();
    pos_.reserve(len);
    for (std::size_t p = 0; p < len; ++p) pos_[ring_[p]] = static_cast<int32_t>(p);
    link_live();
    for (std::size_t ii = 0; ii + 1 < len; ++ii) {
      const int32_t i = ring_[ii];
      if (i < 0) continue;
      Eva ei = made_[i];
      if (!live_line_or_arc(ei)) continue;
      bool alive = true;
      for (const int32_t jj : later(ii, ei)) {
        if (!alive) break;
        // Two pieces may cross more than once (the two pieces of a ring of two cross at both its
        // corners): each cut leaves them as they are now, and they are met again until no
        // crossing is left. Every cut shortens a piece, so this ends; the bound is a guard.
        for (int round = 0; round < 8; ++round) {
          const int32_t j = ring_[static_cast<std::size_t>(jj)];
          if (j < 0) break;
          Eva ej = made_[j];
          if (!live_line_or_arc(ej)) break;
          float px = 0.0f, py = 0.0f;
          bool again = false;
          if (!crossing(ii, static_cast<std::size_t>(jj), ei, ej, px, py, again)) break;
          const Loop kind = classify(ii, static_cast<std::size_t>(jj), ei, ej, px, py);
          if (kind == Loop::keep_between) {
            // The rest of the ring is what winds the wrong way: the ring is what lies between.
            const bool keep_i = cut_at(ei, px, py, false, false);
            const bool keep_j = cut_at(ej, px, py, true, false);
            for (std::size_t k = 0; k < len; ++k)
              if ((k < ii || k > static_cast<std::size_t>(jj)) && ring_[k] >= 0) remove_at(k);
            settle(static_cast<std::size_t>(jj), ej, keep_j);
            alive = settle(ii, ei, keep_i);
            if (!alive || !keep_j || !again) break;
            continue;
          }
          if (kind == Loop::split) split_off(ii, static_cast<std::size_t>(jj), ei, ej, px, py, split);
          const bool keep_i = cut_at(ei, px, py, true, false);
          const bool keep_j = cut_at(ej, px, py, false, false);
          if (kind == Loop::drop)
            for (std::size_t k = ii + 1; k < static_cast<std::size_t>(jj); ++k)
              if (ring_[k] >= 0) remove_at(k);
          settle(static_cast<std::size_t>(jj), ej, keep_j);
          alive = settle(ii, ei, keep_i);
          if (!alive || !keep_j || !again) break;
        }
      }
    }
  }

 private:
  enum class Loop { drop, keep_between, split };
  // A loop lying nearer the chain than the distance for no more than this share of its length
  // is a region of the offset of its own.
  static constexpr double kRegion = 1.0;
  // Loops with no more live pieces than this are summed piece by piece straight away.
  static constexpr int32_t kShort = 16;

  // Stores the piece at position p as cut, or deletes it when nothing of it is left; whether it
  // is left.
  bool settle(std::size_t p, const Eva& e, bool keep) {
    if (keep)
      store_at(p, e);
    else
      remove_at(p);
    return keep;
  }

  // The crossing of pieces ii and jj the trimming acts on: a point on both, not nearer the chain
  // than the distance (the pieces meet the offset of some piece between them first, where they
  // are trimmed instead) and not a corner the ring already turns at (the end of one piece the
  // start of the other). Of two, the one first along piece ii.
  bool crossing(std::size_t ii, std::size_t jj, const Eva& ei, const Eva& ej, float& px, float& py,
                bool& again) const {
    again = false;
    const bool follows = next_live(ii) == static_cast<int32_t>(jj);
    const bool closes = next_live(jj) == static_cast<int32_t>(ii);
    float is[3] = {0, 0, 0}, ie[3] = {0, 0, 0}, js[3] = {0, 0, 0}, je[3] = {0, 0, 0};
    if (follows || closes) {
      ENTEND(ei, is[0], is[1], is[2], ie[0], ie[1], ie[2]);
      ENTEND(ej, js[0], js[1], js[2], je[0], je[1], je[2]);
    }
    auto at = [](float qx, float qy, const float* e) {
      return std::hypot(static_cast<double>(qx) - e[0], static_cast<double>(qy) - e[1]) < 1.0E-5;
    };
    // A piece and the next that the first pass joined at their corner (a corner arc and its
    // neighbour, which touch there) have nothing to trim, though a touching is no clean
    // crossing to compute; unless they are all of a ring of two.
    if (follows && !closes && at(ie[0], ie[1], js)) return false;
    float x[2] = {0, 0}, y[2] = {0, 0};
    int16_t count = -1;
    meet(ei, ej, x[0], y[0], x[1], y[1], count);
    if (count < 1) return false;
    int found = 0;
    for (int k = 0; k < std::min<int>(count, 2); ++k) {
      if (!on_both(x[k], y[k], ei, ej)) continue;
      if (near_.near(x[k], y[k])) continue;
      // Where the ring already turns from one piece to the other: at the end of I and the start
      // of J for a piece and the next, at the start of I and the end of J for the ring's
      // closing corner (both for a ring of two).
      if (follows && at(x[k], y[k], ie) && at(x[k], y[k], js)) continue;
      if (closes && at(x[k], y[k], is) && at(x[k], y[k], je)) continue;
      if (found == 0 || travel_to(ei, x[k], y[k]) < travel_to(ei, px, py)) {
        px = x[k];
        py = y[k];
      }
      ++found;
    }
    // With two crossings the pieces may still cross at the other once cut at this one.
    again = found > 1;
    return found > 0;
  }

  // The live position after p in the ring (closed or not, the list is circular).
  int32_t next_live(std::size_t p) const { return in_list_[p] ? next_[p] : -1; }

  // How far along its travel piece e comes to the point on it (by angle for an arc).
  static double travel_to(const Eva& e, float x, float y) {
    if (type_of(e) == ENT_LINE) {
      const bool back = travels_backwards(e);
      const double sx = back ? line_x2(e) : line_x1(e), sy = back ? line_y2(e) : line_y1(e);
      return std::hypot(x - sx, y - sy);
    }
    const double u = from_angle(arc_angle(e, x, y), arc_start(e)) - arc_start(e);
    return travels_backwards(e) ? (static_cast<double>(arc_end(e)) - arc_start(e)) - u : u;
  }

  // Positions after ii in this ring whose pieces may meet piece ei, in ring order.
  std::vector<int32_t> later(std::size_t ii, const Eva& ei) const {
    std::vector<int32_t> out;
    for (const int32_t n : grid_.query(reach_of(ei))) {
      const auto it = pos_.find(n);
      if (it != pos_.end() && it->second > static_cast<int32_t>(ii)) out.push_back(it->second);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // ---- The live pieces of the ring: a list in ring order, and the tree of their sums.

  bool live_at(std::size_t p) const { return ring_[p] >= 0 && live_line_or_arc(made_[ring_[p]]); }

  void link_live() {
    const std::size_t len = ring_.size();
    next_.assign(len, -1);
    prev_.assign(len, -1);
    in_list_.assign(len, false);
    int32_t first = -1, last = -1;
    for (std::size_t p = 0; p < len; ++p) {
      if (!live_at(p)) continue;
      in_list_[p] = true;
      if (first < 0) first = static_cast<int32_t>(p);
      if (last >= 0) {
        next_[static_cast<std::size_t>(last)] = static_cast<int32_t>(p);
        prev_[p] = last;
      }
      last = static_cast<int32_t>(p);
    }
    if (first >= 0) {
      next_[static_cast<std::size_t>(last)] = first;
      prev_[static_cast<std::size_t>(first)] = last;
    }
  }

  // The sums of the piece at position p in its present state.
  const PieceSums& sums_at(std::size_t p, bool with_near) {
    const int32_t n = ring_[p];
    auto it = sums_.find(n);
    if (it == sums_.end()) it = sums_.emplace(n, sums_of(made_[n])).first;
    if (with_near && it->second.near < 0) it->second.near = near_.near_points(made_[n]);
    return it->second;
  }

  // The shoelace term from the end of the piece at p to the start of the next live piece.
  double junction(std::size_t p) {
    const Pt last = sums_at(p, false).pts.back();
    return shoelace(last, sums_at(static_cast<std::size_t>(next_[p]), false).pts.front());
  }

  void set_leaf(std::size_t p) {
    if (!in_list_[p]) {
      if (areas_) areas_->set(p, Tally{});
      if (shares_) shares_->set(p, Tally{});
      return;
    }
    if (areas_) {
      Tally t = tally_of(sums_at(p, false));
      junction_[p] = junction(p);
      t.area += junction_[p];
      t.area_abs += std::fabs(junction_[p]);
      t.close = t.total = 0.0;
      t.near = t.far = 0;
      areas_->set(p, t);
    }
    if (shares_) {
      Tally t = tally_of(sums_at(p, true));
      t.area = t.area_abs = 0.0;
      shares_->set(p, t);
    }
  }

  // The piece at position p changed, was deleted or left the ring.
  void refresh(std::size_t p) {
    sums_.erase(ring_[p] >= 0 ? ring_[p] : -1);
    const bool live = live_at(p);
    if (in_list_[p] && !live) {
      const auto q = static_cast<std::size_t>(prev_[p]);
      const auto r = static_cast<std::size_t>(next_[p]);
      in_list_[p] = false;
      set_leaf(p);
      if (q != p) {
        next_[q] = static_cast<int32_t>(r);
        prev_[r] = static_cast<int32_t>(q);
        set_leaf(q);
      }
      return;
    }
    if (!live) return;
    set_leaf(p);
    const auto q = static_cast<std::size_t>(prev_[p]);
    if (q != p) set_leaf(q);
  }

  void remove_at(std::size_t p) {
    made_.remove(ring_[p]);
    refresh(p);
  }
  void store_at(std::size_t p, const Eva& e) {
    made_.store(ring_[p], e);
    refresh(p);
  }

  void build_areas() {
    if (areas_) return;
    areas_.emplace(ring_.size());
    junction_.assign(ring_.size(), 0.0);
    for (std::size_t p = 0; p < ring_.size(); ++p)
      if (in_list_[p]) set_leaf(p);
  }
  void build_shares() {
    if (shares_) return;
    shares_.emplace(ring_.size());
    for (std::size_t p = 0; p < ring_.size(); ++p)
      if (in_list_[p]) set_leaf(p);
  }

  // ---- Judging loops.

  // A loop: the piece `head` (cut), the live pieces of the ring from position `from` to
  // position `to` (none when from is -1), and the piece `tail` (cut).
  struct Stretch {
    const Eva* head = nullptr;
    const Eva* tail = nullptr;
    int32_t from = -1, to = -1;
    std::optional<PieceSums> head_sums, tail_sums;
    PieceSums& head_of() {
      if (!head_sums) head_sums = sums_of(*head);
      return *head_sums;
    }
    PieceSums& tail_of() {
      if (!tail_sums) tail_sums = sums_of(*tail);
      return *tail_sums;
    }
  };

  // The loop from head over the live pieces strictly between positions p and q to tail.
  Stretch stretch(const Eva& head, std::size_t p, std::size_t q, const Eva& tail) const {
    Stretch s;
    s.head = &head;
    s.tail = &tail;
    if (next_[p] != static_cast<int32_t>(q)) {
      s.from = next_[p];
      s.to = prev_[q];
    }
    return s;
  }

  // Whether the loop has no more than kShort live pieces between its ends.
  bool short_loop(const Stretch& l) const {
    if (l.from < 0) return true;
    int32_t n = 0;
    for (int32_t p = l.from; p != l.to; p = next_[static_cast<std::size_t>(p)])
      if (++n >= kShort) return false;
    return true;
  }

  std::vector<const PieceSums*> in_order(Stretch& l, bool with_near) {
    std::vector<const PieceSums*> v{&l.head_of()};
    if (l.from >= 0)
      for (int32_t p = l.from;; p = next_[static_cast<std::size_t>(p)]) {
        v.push_back(&sums_at(static_cast<std::size_t>(p), with_near));
        if (p == l.to) break;
      }
    v.push_back(&l.tail_of());
    return v;
  }

  // The tree's tally of the live pieces between the loop's ends.
  Tally tree_tally(const TallyTree& t, const Stretch& l) const {
    const auto a = static_cast<std::size_t>(l.from), b = static_cast<std::size_t>(l.to);
    if (a <= b) return t.sum(a, b + 1);
    Tally s = t.sum(a, ring_.size());
    s += t.sum(0, b + 1);
    return s;
  }

  // Twice the loop's signed area, and how far the sum may lie from the piece-by-piece sum
  // (0: it is that sum).
  struct Area {
    double value, err;
  };
  Area loop_area(Stretch& l, bool in_order_of_pieces) {
    if (in_order_of_pieces || l.from < 0) return {area_in_order(in_order(l, false)), 0.0};
    build_areas();
    const PieceSums& head = l.head_of();
    const PieceSums& tail = l.tail_of();
    const Tally t = tree_tally(*areas_, l);
    const auto to = static_cast<std::size_t>(l.to);
    // The tree holds the term from the last piece between to the piece after it in the ring;
    // in the loop that piece is followed by the tail.
    const double j1 = shoelace(head.pts.back(), sums_at(static_cast<std::size_t>(l.from), false).pts.front());
    const double j2 = shoelace(sums_at(to, false).pts.back(), tail.pts.front());
    const double j3 = shoelace(tail.pts.back(), head.pts.front());
    const double value = t.area - junction_[to] + head.inside + tail.inside + j1 + j2 + j3;
    const double size = t.area_abs + std::fabs(junction_[to]) + head.inside_abs + tail.inside_abs +
                        std::fabs(j1) + std::fabs(j2) + std::fabs(j3);
    // Summed in any order, n terms come within about n units of rounding of the sum of their
    // sizes from their exact sum: four units each, for two orders and the sizes' own rounding.
    const double n =
        static_cast<double>(t.pts) + static_cast<double>(head.pts.size() + tail.pts.size()) + 16.0;
    return {value, 4.0 * n * 1.2E-16 * size * 1.000001};
  }

  // The loop winds with the chain: area and chain of the same sense, and not a sliver.
  Tri with_chain(const Area& a) const {
    const double w = winding_();
    const double thr = 1.0E-9 * std::fabs(w) + 1.0E-8;
    if (a.err == 0.0) return a.value * w > 0.0 && std::fabs(a.value) > thr ? Tri::yes : Tri::no;
    if (!std::isfinite(a.value) || !std::isfinite(a.err) || !(std::fabs(w) > 1.0E-150)) return Tri::unsure;
    const double s = w > 0.0 ? a.value : -a.value;
    if (s - a.err > thr) return Tri::yes;
    if (s + a.err < thr) return Tri::no;
    return Tri::unsure;
  }

  // The share of the loop's length lying too near the chain, as bounds (equal when exact).
  struct Share {
    double lo, hi;
  };
  Share loop_share(Stretch& l, bool in_order_of_pieces) {
    PieceSums& head = l.head_of();
    PieceSums& tail = l.tail_of();
    if (head.near < 0) head.near = near_.near_points(*l.head);
    if (tail.near < 0) tail.near = near_.near_points(*l.tail);
    if (in_order_of_pieces || l.from < 0) {
      const double s = share_in_order(in_order(l, true));
      return {s, s};
    }
    // A cut piece whose angles went the wrong way counts with a negative length; only sums of
    // terms none of which is negative are bounded below.
    if (!(head.len >= 0.0 && tail.len >= 0.0)) return {NAN, NAN};
    build_shares();
    Tally t = tree_tally(*shares_, l);
    t += tally_of(head);
    t += tally_of(tail);
    // All points near, none near, or no length at all come out exactly whatever the order.
    if (t.total == 0.0 || t.far == 0) return {1.0, 1.0};
    if (t.near == 0) return {0.0, 0.0};
    const double r = t.close / t.total;
    const double err = 4.0 * (8.0 * t.pieces + 32.0) * 1.2E-16;
    return {r * (1.0 - err), r * (1.0 + err)};
  }

  static Tri less(const Share& a, const Share& b) {
    if (a.hi < b.lo) return Tri::yes;
    if (a.lo >= b.hi) return Tri::no;
    return Tri::unsure;
  }

  // Which part of the ring the crossing of pieces ii and jj at P cuts off.
  Loop classify(std::size_t ii, std::size_t jj, const Eva& ei, const Eva& ej, float px, float py) {
    if (!closed_) return Loop::drop;
    Eva a = ei, b = ej, c = ej, d = ei;
    Stretch inner = stretch(a, ii, jj, b);
    Stretch outer = stretch(c, jj, ii, d);
    // A crossing of a piece and the next with more of the ring beyond them cuts off the corner
    // between them; one of the ring's last piece and its first, the ring's closing corner.
    // Otherwise (two pieces with nothing else on either side among them) the loops are judged.
    if (inner.from < 0 && outer.from >= 0) return Loop::drop;
    if (outer.from < 0 && inner.from >= 0 && ii == 0 && jj + 1 == ring_.size()) return Loop::keep_between;
    cut_at(a, px, py, false, false);  // I from P on
    cut_at(b, px, py, true, false);   // J up to P
    cut_at(c, px, py, false, false);  // J from P on
    cut_at(d, px, py, true, false);   // I up to P
    const bool short_inner = short_loop(inner), short_outer = short_loop(outer);
    if (!short_inner || !short_outer)
      if (const std::optional<Loop> k = judge_by_sums(inner, outer, short_inner, short_outer)) return *k;
    return judge(inner, outer);
  }

  // The judgement on the loop between the crossing pieces and the loop of the rest of the ring.
  Loop judge(Stretch& inner, Stretch& outer) {
    if (with_chain(loop_area(inner, true)) == Tri::no) return Loop::drop;
    if (with_chain(loop_area(outer, true)) == Tri::no) return Loop::keep_between;
    // Both wind with the chain: two regions of their own when some of each lies at the distance
    // (an offset that splits where the shape narrows: each region's ring may still run along
    // pieces that come too near, trimmed when that ring is); otherwise the one lying nearer the
    // chain is what the offset cuts away.
    const double ni = loop_share(inner, true).lo, no = loop_share(outer, true).lo;
    if (ni < kRegion && no < kRegion) return Loop::split;
    return ni > no ? Loop::drop : Loop::keep_between;
  }

  // The same judgement with the long loops' sums taken from the trees; nothing when a sum lies
  // too near what decides it.
  std::optional<Loop> judge_by_sums(Stretch& inner, Stretch& outer, bool short_inner, bool short_outer) {
    const Tri wi = with_chain(loop_area(inner, short_inner));
    if (wi != Tri::yes) return wi == Tri::no ? std::optional<Loop>(Loop::drop) : std::nullopt;
    const Tri wo = with_chain(loop_area(outer, short_outer));
    if (wo != Tri::yes) return wo == Tri::no ? std::optional<Loop>(Loop::keep_between) : std::nullopt;
    const Share ni = loop_share(inner, short_inner), no = loop_share(outer, short_outer);
    const Share half{kRegion, kRegion};
    const Tri a = less(ni, half), b = less(no, half);
    if (a == Tri::yes && b == Tri::yes) return Loop::split;
    if (a != Tri::no && b != Tri::no) return std::nullopt;
    const Tri drop = less(no, ni);
    if (drop == Tri::unsure) return std::nullopt;
    return drop == Tri::yes ? Loop::drop : Loop::keep_between;
  }

  // The stretch between pieces ii and jj becomes a ring of its own: new pieces for I from P on
  // and J up to P, and the pieces between, which leave this ring.
  void split_off(std::size_t ii, std::size_t jj, const Eva& ei, const Eva& ej, float px, float py,
                 std::vector<std::vector<int32_t>>& split) {
    Eva a = ei, b = ej;
    const bool ka = cut_at(a, px, py, false, false);
    const bool kb = cut_at(b, px, py, true, false);
    std::vector<int32_t> ring;
    auto add = [&](const Eva& e) {
      if (!made_.add(e)) return;
      ring.push_back(made_.last());
      grid_.insert(made_.last(), reach_of(made_[made_.last()]));
    };
    if (ka) add(a);
    for (std::size_t k = ii + 1; k < jj; ++k) {
      if (ring_[k] < 0) continue;
      ring.push_back(ring_[k]);
      pos_.erase(ring_[k]);
      sums_.erase(ring_[k]);
      ring_[k] = -1;
      refresh(k);
    }
    if (kb) add(b);
    split.push_back(std::move(ring));
  }

  Made& made_;
  std::vector<int32_t> ring_;  // record numbers; -1 for a piece that left the ring
  bool closed_;
  const Winding& winding_;
  BoxGrid& grid_;
  const ChainNear& near_;
  std::unordered_map<int32_t, int32_t> pos_;
  std::vector<int32_t> next_, prev_;  // the live pieces, a circular list of positions
  std::vector<bool> in_list_;
  std::unordered_map<int32_t, PieceSums> sums_;
  std::optional<TallyTree> areas_, shares_;  // made when a long loop is first judged
  std::vector<double> junction_;             // each live position's term to the next
};

// Trims crossing pieces at their intersections and drops the loops between them.
void second_pass(Made& made, bool closed, const Winding& winding, const ChainNear& near) {
  std::vector<int32_t> ring;
  std::vector<BoxGrid::Box> boxes;
  for (int32_t n = 0; n < made.size(); ++n) {
    ring.push_back(n);
    boxes.push_back(reach_of(made[n]));
  }
  // Trimming only shrinks a piece, so its first box holds it throughout.
  BoxGrid grid(boxes, 1.0E-3);
  for (std::size_t k = 0; k < ring.size(); ++k) grid.insert(ring[k], boxes[k]);
  std::vector<std::vector<int32_t>> todo{ring};
  while (!todo.empty()) {
    std::vector<int32_t> r = std::move(todo.back());
    todo.pop_back();
    std::vector<std::vector<int32_t>> split;
    RingTrimmer(made, r, closed, winding, grid, near).run(split);
    for (auto& s : split) todo.push_back(std::move(s));
    closed = true;  // a ring split off is closed whatever the chain was
  }
}

// Deletes the new pieces that come closer to the chain than the distance.
void drop_gouges(Made& made, const ChainNear& near) {
  for (int32_t n = 0; n < made.size(); ++n) {
    if (!live_line_or_arc(made[n])) continue;
    float mx, my;
    offset::midpoint(made[n], mx, my);
    if (near.near(mx, my)) made.remove(n);
  }
}

}  // namespace

namespace offset {

BoxGrid::Box box_of(const Eva& e) {
  if (type_of(e) == ENT_ARC || (type_of(e) < 0 && -type_of(e) % 10 == ENT_ARC)) {
    // Points every sixteenth of a turn along the sweep (in the arc's own plane), widened by the
    // most the arc can bulge between two of them; an arc whose angles are not usable gets its
    // whole circle.
    const double r = std::fabs(arc_radius(e)), cx = arc_cx(e), cy = arc_cy(e);
    const double s = arc_start(e), f = arc_end(e);
    const BoxGrid::Box whole{cx - r, cy - r, cx + r, cy + r};
    if (!std::isfinite(s) || !std::isfinite(f) || !(f > s) || f - s >= two_pi()) return whole;
    const double step = PI_D() / 8.0;
    const int n = static_cast<int>(std::ceil((f - s) / step));
    BoxGrid::Box b{1e300, 1e300, -1e300, -1e300};
    for (int k = 0; k <= n; ++k) {
      float x, y, z;
      ARCPT(e, static_cast<float>(k == n ? f : s + k * step), x, y, z);
      b = {std::min(b.x0, static_cast<double>(x)), std::min(b.y0, static_cast<double>(y)),
           std::max(b.x1, static_cast<double>(x)), std::max(b.y1, static_cast<double>(y))};
    }
    const double bulge = r * (1.0 - std::cos(step / 2.0)) + 1.0E-5 * (r + std::fabs(cx) + std::fabs(cy));
    return {b.x0 - bulge, b.y0 - bulge, b.x1 + bulge, b.y1 + bulge};
  }
  return {std::min(line_x1(e), line_x2(e)), std::min(line_y1(e), line_y2(e)),
          std::max(line_x1(e), line_x2(e)), std::max(line_y1(e), line_y2(e))};
}

BoxGrid::BoxGrid(const std::vector<Box>& sample, double pad) : pad_(pad) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, size = 0.0;
  std::size_t n = 0;
  for (const Box& b : sample) {
    if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1))
      continue;
    x0 = std::min(x0, b.x0 - pad);
    y0 = std::min(y0, b.y0 - pad);
    x1 = std::max(x1, b.x1 + pad);
    y1 = std::max(y1, b.y1 + pad);
    size += std::max(b.x1 - b.x0, b.y1 - b.y0) + 2.0 * pad;
    ++n;
  }
  if (n == 0) return;
  x0_ = x0;
  y0_ = y0;
  // Cells about the size of a typical box; only the cells in use are kept.
  cell_ = std::max(size / static_cast<double>(n), 1.0E-6);
  const double w = x1 - x0, h = y1 - y0;
  // The cell numbers stay well inside 64 bits.
  while (w / cell_ > 1.0E6 || h / cell_ > 1.0E6) cell_ *= 2.0;
  nx_ = static_cast<int64_t>(w / cell_) + 1;
  ny_ = static_cast<int64_t>(h / cell_) + 1;
}

void BoxGrid::cells(const Box& b, int64_t& i0, int64_t& j0, int64_t& i1, int64_t& j1) const {
  auto clampi = [](double v, int64_t hi) {
    if (!(v > 0.0)) return int64_t{0};
    if (v >= static_cast<double>(hi - 1)) return hi - 1;
    return static_cast<int64_t>(v);
  };
  i0 = clampi((b.x0 - x0_) / cell_, nx_);
  i1 = clampi((b.x1 - x0_) / cell_, nx_);
  j0 = clampi((b.y0 - y0_) / cell_, ny_);
  j1 = clampi((b.y1 - y0_) / cell_, ny_);
}

void BoxGrid::insert(int32_t id, Box b) {
  b = {b.x0 - pad_, b.y0 - pad_, b.x1 + pad_, b.y1 + pad_};
  const auto k = static_cast<int32_t>(boxes_.size());
  boxes_.emplace_back(id, b);
  int64_t i0, j0, i1, j1;
  cells(b, i0, j0, i1, j1);
  if ((i1 - i0 + 1) * (j1 - j0 + 1) > 1024) {
    large_.push_back(k);
    return;
  }
  for (int64_t j = j0; j <= j1; ++j)
    for (int64_t i = i0; i <= i1; ++i) bins_[j * nx_ + i].push_back(k);
}

std::vector<int32_t> BoxGrid::query(Box b) const {
  std::vector<int32_t> out;
  auto test = [&](int32_t k) {
    const Box& c = boxes_[static_cast<std::size_t>(k)].second;
    // Boxes that are not finite are never left out.
    const bool apart = c.x1 < b.x0 || b.x1 < c.x0 || c.y1 < b.y0 || b.y1 < c.y0;
    if (!apart) out.push_back(boxes_[static_cast<std::size_t>(k)].first);
  };
  for (const int32_t k : large_) test(k);
  if (!bins_.empty()) {
    int64_t i0, j0, i1, j1;
    cells(b, i0, j0, i1, j1);
    if ((i1 - i0 + 1) * (j1 - j0 + 1) > static_cast<int64_t>(bins_.size())) {
      // A query over more cells than are in use looks at those in use instead.
      for (const auto& [cell, ks] : bins_) {
        const int64_t i = cell % nx_, j = cell / nx_;
        if (i < i0 || i > i1 || j < j0 || j > j1) continue;
        for (const int32_t k : ks) test(k);
      }
    } else {
      for (int64_t j = j0; j <= j1; ++j)
        for (int64_t i = i0; i <= i1; ++i) {
          const auto it = bins_.find(j * nx_ + i);
          if (it == bins_.end()) continue;
          for (const int32_t k : it->second) test(k);
        }
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void midpoint(const Eva& eva, float& x, float& y) {
  if (type_of(eva) == ENT_LINE || (type_of(eva) < 0 && -type_of(eva) % 10 == ENT_LINE)) {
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
  if (type_of(c) == ENT_LINE) {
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
  Made made(room);
  const bool fits = pieces.empty() || first_pass(made, pieces, closed, dist, side, z);
  if (fits) {
    const ChainNear near(chain, dist);
    second_pass(made, closed, Winding(pieces), near);
    drop_gouges(made, near);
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

namespace {
// Appends a record the offset made, not drawn yet (it is drawn once out of the chain's plane).
// A piece the trimming cut away keeps its slot as a deleted record, as the table has always
// kept them.
void append_made(Eva e) {
  const bool cut_away = type_code(e) < 0.0f;
  if (cut_away) type_code(e) = -type_code(e);
  type_code(e) += 20.0f;
  if (!ADDENT(e) || !cut_away) return;
  type_code(e) = -type_code(e);
  SETENT(ENTDAT.NUMENT, e);
}
}  // namespace

void OFFCHAIN(float DIST, int16_t ISIDE, int16_t& IRETCOD, float ZOFF) {
  // The question is asked only of an operator's own call; the flag lives for this call alone,
  // so a call that ends early cannot leave the next one silent.
  const bool ask = IRETCOD != 1;
  IRETCOD = ST_DONE;
  if (!offset::usable(DIST, ISIDE, ZOFF)) {
    IRETCOD = 1;
    return;
  }
  for (;;) {
    store::Rollback appended;
    clear_picks();
    const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
    std::vector<int16_t> chain(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + std::max<int16_t>(count, 0));
    Mat4 m;
    int16_t flag = 0;
    PLNENT(chain.data(), static_cast<int16_t>(chain.size()), m, flag);
    if (flag != 1 || chain.empty()) {
      IRETCOD = 1;
      return;
    }
    std::vector<Eva> pieces(chain.size());
    for (std::size_t k = 0; k < chain.size(); ++k) GETENT(chain[k], pieces[k]);
    const offset::Ring ring = offset::ring_of(pieces, SLCTPTR.CLOSYN != 'N', DIST, ISIDE, ZOFF,
                                              std::max(0, CONFIG.MAXENT - ENTDAT.NUMENT));
    TRNLIST(chain.data(), static_cast<int16_t>(chain.size()), m);
    std::vector<int16_t> made;
    for (const Eva& e : ring.records) {
      append_made(e);
      if (live_line_or_arc(e)) made.push_back(ENTDAT.NUMENT);
    }
    // Refused again, the record makes the store tell the operator that the table is full.
    if (ring.overflow) append_made(*ring.overflow);
    if (ring.status != offset::RingStatus::done) {
      // Nothing half-made stays behind.
      appended.undo();
      if (ring.status == offset::RingStatus::too_large) {
        int16_t st = 0;
        ERRMSG(offset::MSG_TOO_LARGE, st);
      }
      IRETCOD = 2;
      return;
    }
    appended.commit();
    TRNLIST(made.data(), static_cast<int16_t>(made.size()), m);
    for (int16_t n : made) {
      Eva e{};
      GETENT(n, e);
      DRAWENT(e, 1);
    }
    if (!ask) return;
    char answer = 'N';
    ASKYN("CONTINUE OFFSETTING NEW SHAPE ? Y/N", answer);
    if (answer != 'Y' && answer != 'y') return;
    SLCTPTR.NUMPTR = 0;
    for (int16_t n : made) pick::append_ptr(n);
  }
}

void CONCONT(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  float x = 0.0f, y = 0.0f;
  int16_t nf = 0, key = 0;
  Eva f{};
  PICKENT("CONNECT CONTOURS: PICK ENTITY TO BREAK", x, y, "23", nf, f, key, 1);
  if (key != 0) {
    IRETCOD = key == ST_FAILED ? int16_t{ST_DONE} : key;
    return;
  }
  float p1x, p1y, p1z, qx, qy, qz;
  GETENT(nf, f);
  ENDSRT2(f, x, y, p1x, p1y, p1z, qx, qy, qz);
  bool first = true;
  float gap = 0.0f;
  for (;;) {
    int16_t nn = 0;
    Eva e{};
    PICKENT("PICK ENTITY ON NEXT CONTOUR", x, y, "23", nn, e, key, 0);
    if (key != 0) {
      IRETCOD = key == ST_FAILED ? int16_t{ST_DONE} : key;
      return;
    }
    GETENT(nn, e);
    float p2x, p2y, p2z;
    ENDSRT2(e, x, y, p2x, p2y, p2z, qx, qy, qz);
    if (first) {
      DIST3(p1x, p1y, p1z, p2x, p2y, p2z, gap);
      gap /= 2.0f;
      first = false;
      clear_picks();
    }
    // Break F at its near end (the end of its travel).
    pick_mark(f) = 0.0f;
    float xs, ys, zs, xe, ye, ze;
    ENTEND(f, xs, ys, zs, xe, ye, ze);
    const bool back = travels_backwards(f);
    if (type_of(f) == ENT_LINE) {
      float l = 0.0f;
      DIST3(xs, ys, zs, xe, ye, ze, l);
      if (l < 0.0001f) return;
      if (1.1f * l < gap) gap = l / 2.0f;
      const float k = gap / l;
      const float nx = xe + (xs - xe) * k, ny = ye + (ys - ye) * k, nz = ze + (zs - ze) * k;
      // The stored end that is the end of travel.
      (back ? line_x1(f) : line_x2(f)) = nx;
      (back ? line_y1(f) : line_y2(f)) = ny;
      (back ? line_z1(f) : line_z2(f)) = nz;
    } else {
      const double r = arc_radius(f);
      const double sweep = static_cast<double>(arc_end(f)) - arc_start(f);
      // A short arc loses at most half of itself, so it never turns inside out; what is left
      // must still be an arc, not something the store would read as a whole circle.
      const double da = r > 0.0 ? std::min(0.1 / r, sweep / 2.0) : 0.0;
      if (!(r > 0.0) || !(sweep - da > 1.0E-4)) {
        QBEEP();
        return;
      }
      if (back)
        arc_start(f) = static_cast<float>(arc_start(f) + da);
      else
        arc_end(f) = static_cast<float>(arc_end(f) - da);
    }
    if (!REPLENT(nf, f)) return;
    GETENT(nf, f);
    ENTEND(f, xs, ys, zs, p1x, p1y, p1z);
    Eva bridge = make_line(p1x, p1y, p1z, p2x, p2y, p2z);
    direction(bridge) = 1.0f;
    cmdmenu::append_fresh(bridge);
    f = e;
    nf = nn;
    p1x = p2x, p1y = p2y, p1z = p2z;
  }
}

void OFFSET(int16_t& IRETCOD) {
  static float last = 0.0f;
  IRETCOD = ST_DONE;
  while (IRETCOD <= ST_BACK) {
    const char* items[3] = {"1.SINGLE", "2.CHAIN", "3.CONNECT"};
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "SELECT OFFSET MODE OR CONNECT CONTOURS", items, 3);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    if (r < 1 || r > 3) continue;
    if (r == 3) {
      CONCONT(IRETCOD);
      continue;
    }
    const char* labels[1] = {"DISTANCE ="};
    float v[1] = {last};
    const int16_t st = cmdmenu::ask_values(MK_VALSHOWN, "ENTER OFFSET DISTANCE", labels, 1, v);
    if (st != 0) {
      if (st > ST_BACK) {
        IRETCOD = st;
        return;
      }
      continue;
    }
    if (!std::isfinite(v[0]) || v[0] < 0.0001f) {
      QBEEP();
      continue;
    }
    last = v[0];

    if (r == 1) {
      for (;;) {
        float x = 0.0f, y = 0.0f;
        int16_t n = 0, key = 0;
        Eva e{};
        PICKENT("OFFSET: PICK EXISTING LINE OR ARC", x, y, "23", n, e, key, 1);
        if (key != 0) {
          IRETCOD = key;
          return;
        }
        auto pr = cmdmenu::prompt40("OFFSET: INDICATE ON WHICH SIDE");
        float sx = 0.0f, sy = 0.0f;
        int16_t ps = 0;
        PICKPNT(pr, sx, sy, ps);
        if (ps == ST_BACK) {
          clear_picks();
          continue;
        }
        if (ps != 0) {
          IRETCOD = ps;
          return;
        }
        GETENT(n, e);
        Eva o = e;
        int16_t code = 0;
        OFFENT(e, o, sx, sy, last, code);
        if (code < 0) {
          QBEEP();
          clear_picks();
          break;
        }
        // The offset is a copy of its source moved aside: its style, direction and plane stay.
        pick_mark(o) = 0.0f;
        ADDENT(o);
        clear_picks();
      }
      continue;
    }

    // A chain.
    SLCTPTR.NUMPTR = 0;
    int16_t iside = 1, cs = 0;
    CHAINSEL("DIRSID", "OFFSET: INDICATE START OF CONTOUR", 0, iside, cs);
    if (cs == 0) {
      Mat4 m;
      int16_t flag = 0;
      const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
      ENTPLN(SLCTPTR.IPTRS.data(), count, m, flag);
      if (flag == 1) {
        int16_t oc = 0;
        OFFCHAIN(last, iside, oc, 0.0f);
      }
    } else if (cs > ST_BACK) {
      SLCTPTR.NUMPTR = 0;
      clear_picks();
      IRETCOD = cs;
      return;
    }
    SLCTPTR.NUMPTR = 0;
    clear_picks();
  }
}
