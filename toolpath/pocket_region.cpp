// The region an AUTO pocket clears: every point at least the offset distance from the outside
// shape and from every island, inside the one and outside the others. Its boundary is made from
// the raw offsets of all the contours at once (each piece moved by the distance, an arc about
// every corner), split where any two of them cross; a piece of that is boundary exactly when it
// keeps the distance from every wall and lies on the pocket's side. So rings that overlap merge,
// an offset that splits keeps all its parts, and a shape of one or two pieces is no different
// from any other.
//
// The arithmetic is in double precision: the pieces are split at each other's crossings and
// must meet again end to end where they were cut.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/boxindex.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "toolpath/pocket_kernel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A line or arc in the plane as travelled: from (x1, y1) to (x2, y2); an arc from angle a0
// through the signed sweep sw about (cx, cy).
struct Piece {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx = 0, cy = 0, r = 0, a0 = 0, sw = 0;
  // For an offset piece, the side of its travel the region lies on: +1 left, -1 right.
  double side = 0;
};

Piece line_piece(double x1, double y1, double x2, double y2) {
  Piece p;
  p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
  return p;
}

Piece arc_piece(double cx, double cy, double r, double a0, double sw) {
  Piece p;
  p.arc = true;
  p.cx = cx, p.cy = cy, p.r = r, p.a0 = a0, p.sw = sw;
  p.x1 = cx + r * std::cos(a0), p.y1 = cy + r * std::sin(a0);
  p.x2 = cx + r * std::cos(a0 + sw), p.y2 = cy + r * std::sin(a0 + sw);
  return p;
}

// The point at the share u (0 to 1) of the piece's travel.
void point_at(const Piece& p, double u, double& x, double& y) {
  if (!p.arc) {
    x = p.x1 + u * (p.x2 - p.x1);
    y = p.y1 + u * (p.y2 - p.y1);
  } else {
    x = p.cx + p.r * std::cos(p.a0 + u * p.sw);
    y = p.cy + p.r * std::sin(p.a0 + u * p.sw);
  }
}

// The unit direction of travel at share u.
void direction_at(const Piece& p, double u, double& dx, double& dy) {
  if (!p.arc) {
    const double l = std::hypot(p.x2 - p.x1, p.y2 - p.y1);
    dx = (p.x2 - p.x1) / l, dy = (p.y2 - p.y1) / l;
  } else {
    const double a = p.a0 + u * p.sw, s = p.sw > 0.0 ? 1.0 : -1.0;
    dx = -std::sin(a) * s, dy = std::cos(a) * s;
  }
}

double length(const Piece& p) { return p.arc ? std::fabs(p.sw) * p.r : std::hypot(p.x2 - p.x1, p.y2 - p.y1); }

// The stored line or arc as travelled, its direction word honoured. An arc's geometry comes from
// three of its points, so that an arc turned over (its plane the drawing's, upside down) is the
// arc it shows.
bool piece_of(const Eva& e, Piece& out) {
  float sx, sy, sz, ex, ey, ez;
  ENTEND(e, sx, sy, sz, ex, ey, ez);
  const int16_t t = base_kind(e);
  if (t == ENT_LINE) {
    out = line_piece(sx, sy, ex, ey);
    return length(out) > 0.0;
  }
  if (t != ENT_ARC || !(arc_radius(e) > 0.0f)) return false;
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  if (arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f) {
    const double sweep = static_cast<double>(a2) - a1;
    out = travels_backwards(e) ? arc_piece(arc_cx(e), arc_cy(e), arc_radius(e), a2, -sweep)
                               : arc_piece(arc_cx(e), arc_cy(e), arc_radius(e), a1, sweep);
    return true;
  }
  double px[3], py[3];
  for (int k = 0; k < 3; ++k) {
    float x, y, z;
    ARCPT(e, static_cast<float>(a1 + (k + 1) * (static_cast<double>(a2) - a1) / 4.0), x, y, z);
    px[k] = x, py[k] = y;
  }
  // The circle through the three points.
  const double bx = px[1] - px[0], by = py[1] - py[0], cx = px[2] - px[0], cy = py[2] - py[0];
  const double d = 2.0 * (bx * cy - by * cx);
  if (std::fabs(d) < 1.0E-12) return false;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ox = px[0] + (cy * b2 - by * c2) / d, oy = py[0] + (bx * c2 - cx * b2) / d;
  const double r = std::hypot(px[0] - ox, py[0] - oy);
  const double as = std::atan2(sy - oy, sx - ox);
  // The sweep from the start of travel, the way the arc turns (its quarter points wind so).
  const double turn = bx * cy - by * cx > 0.0 ? 1.0 : -1.0;
  const double stored = static_cast<double>(a2) - a1;
  const double sweep = travels_backwards(e) ? -turn * stored : turn * stored;
  out = arc_piece(ox, oy, r, as, sweep);
  return true;
}

// An arc of a sweep below kLeastSweep is stored as its chord: the store reads an arc whose end
// angle comes within 1e-4 of its start as a whole circle, and the chord of so short an arc lies
// within r * sweep^2 / 8 (about 1e-5 for the largest radius a drawing holds) of it.
constexpr double kLeastSweep = 1.0E-3;

Eva record_of(const Piece& p) {
  if (!p.arc || std::fabs(p.sw) < kLeastSweep) {
    Eva l = make_line(static_cast<float>(p.x1), static_cast<float>(p.y1), static_cast<float>(p.x2),
                      static_cast<float>(p.y2));
    direction(l) = 1.0f;
    return l;
  }
  Eva a{};
  arc_cx(a) = static_cast<float>(p.cx);
  arc_cy(a) = static_cast<float>(p.cy);
  arc_radius(a) = static_cast<float>(p.r);
  const double lo = p.sw > 0.0 ? p.a0 : p.a0 + p.sw;
  float a1 = static_cast<float>(lo), a2 = static_cast<float>(lo + std::fabs(p.sw));
  PCRTANG(2, a1, a2);
  arc_start(a) = a1;
  arc_end(a) = a2;
  direction(a) = p.sw > 0.0 ? 1.0f : -1.0f;
  set_type(a, ENT_ARC);
  return a;
}

// Whether angle a lies within the arc's sweep, and at what share of it.
bool share_of_angle(const Piece& p, double a, double& u) {
  double d = (a - p.a0) * (p.sw > 0.0 ? 1.0 : -1.0);
  d = std::fmod(d, 2.0 * kPi);
  if (d < 0.0) d += 2.0 * kPi;
  const double span = std::fabs(p.sw);
  const double slack = 1.0E-9;
  if (d > span + slack) {
    if (2.0 * kPi - d <= slack)
      d -= 2.0 * kPi;  // just before the start
    else
      return false;
  }
  u = d / span;
  return true;
}

// The share along the piece of a point lying on its line or circle, when within it.
bool share_of(const Piece& p, double x, double y, double& u) {
  if (p.arc) return share_of_angle(p, std::atan2(y - p.cy, x - p.cx), u);
  const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, l2 = dx * dx + dy * dy;
  u = ((x - p.x1) * dx + (y - p.y1) * dy) / l2;
  const double slack = 1.0E-9;
  return u >= -slack && u <= 1.0 + slack;
}

// The distance from (x, y) to the piece, and the share u along it of the piece's point nearest.
double nearest(const Piece& p, double x, double y, double& u) {
  if (!p.arc) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, l2 = dx * dx + dy * dy;
    u = l2 > 0.0 ? ((x - p.x1) * dx + (y - p.y1) * dy) / l2 : 0.0;
    u = std::clamp(u, 0.0, 1.0);
    return std::hypot(x - (p.x1 + u * dx), y - (p.y1 + u * dy));
  }
  if (share_of_angle(p, std::atan2(y - p.cy, x - p.cx), u)) {
    u = std::clamp(u, 0.0, 1.0);
    return std::fabs(std::hypot(x - p.cx, y - p.cy) - p.r);
  }
  const double d1 = std::hypot(x - p.x1, y - p.y1), d2 = std::hypot(x - p.x2, y - p.y2);
  u = d1 <= d2 ? 0.0 : 1.0;
  return std::min(d1, d2);
}

double distance(const Piece& p, double x, double y) {
  double u = 0.0;
  return nearest(p, x, y, u);
}

// The points where the lines or circles of two pieces meet.
int meet(const Piece& a, const Piece& b, double xs[2], double ys[2]) {
  auto line_circle = [&](const Piece& l, const Piece& c) {
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const double t0 = (c.cx - l.x1) * ux + (c.cy - l.y1) * uy;
    const double fx = l.x1 + t0 * ux - c.cx, fy = l.y1 + t0 * uy - c.cy;
    const double h2 = c.r * c.r - (fx * fx + fy * fy);
    if (h2 < -1.0E-12 * c.r * c.r) return 0;
    const double h = std::sqrt(std::max(h2, 0.0));
    xs[0] = l.x1 + (t0 - h) * ux, ys[0] = l.y1 + (t0 - h) * uy;
    xs[1] = l.x1 + (t0 + h) * ux, ys[1] = l.y1 + (t0 + h) * uy;
    return h > 0.0 ? 2 : 1;
  };
  if (!a.arc && !b.arc) {
    const double rx = a.x2 - a.x1, ry = a.y2 - a.y1, sx = b.x2 - b.x1, sy = b.y2 - b.y1;
    const double den = rx * sy - ry * sx;
    if (std::fabs(den) <= 1.0E-14 * std::hypot(rx, ry) * std::hypot(sx, sy)) return 0;
    const double t = ((b.x1 - a.x1) * sy - (b.y1 - a.y1) * sx) / den;
    xs[0] = a.x1 + t * rx, ys[0] = a.y1 + t * ry;
    return 1;
  }
  if (!a.arc) return line_circle(a, b);
  if (!b.arc) return line_circle(b, a);
  const double dx = b.cx - a.cx, dy = b.cy - a.cy, d = std::hypot(dx, dy);
  if (d < 1.0E-12 || d > a.r + b.r || d < std::fabs(a.r - b.r)) return 0;
  const double m = (a.r * a.r - b.r * b.r + d * d) / (2.0 * d);
  const double h = std::sqrt(std::max(a.r * a.r - m * m, 0.0));
  const double qx = a.cx + m * dx / d, qy = a.cy + m * dy / d;
  xs[0] = qx - h * dy / d, ys[0] = qy + h * dx / d;
  xs[1] = qx + h * dy / d, ys[1] = qy - h * dx / d;
  return h > 0.0 ? 2 : 1;
}

using Box = boxindex::Box;
Box box_of(const Piece& p) {
  if (!p.arc) return {std::min(p.x1, p.x2), std::min(p.y1, p.y2), std::max(p.x1, p.x2), std::max(p.y1, p.y2)};
  return {p.cx - p.r, p.cy - p.r, p.cx + p.r, p.cy + p.r};
}
bool overlap(const Box& a, const Box& b, double pad) {
  return a.x0 <= b.x1 + pad && b.x0 <= a.x1 + pad && a.y0 <= b.y1 + pad && b.y0 <= a.y1 + pad;
}

// A closed chain as a polygon fine enough for telling which side of it a point lies on, when
// that point keeps the offset distance from it.
std::vector<std::pair<double, double>> polygon_of(const std::vector<Piece>& chain) {
  std::vector<std::pair<double, double>> v;
  for (const Piece& p : chain) {
    const int n = p.arc ? std::clamp(static_cast<int>(std::fabs(p.sw) / (kPi / 360.0)) + 1, 2, 2000) : 1;
    for (int k = 0; k < n; ++k) {
      double x, y;
      point_at(p, static_cast<double>(k) / n, x, y);
      v.emplace_back(x, y);
    }
  }
  return v;
}

double signed_area(const std::vector<std::pair<double, double>>& poly) {
  double a = 0.0;
  for (std::size_t k = 0, j = poly.size() - 1; k < poly.size(); j = k++)
    a += poly[j].first * poly[k].second - poly[k].first * poly[j].second;
  return a / 2.0;
}

bool inside(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool in = false;
  for (std::size_t k = 0, j = poly.size() - 1; k < poly.size(); j = k++) {
    const auto& [ax, ay] = poly[k];
    const auto& [bx, by] = poly[j];
    if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) in = !in;
  }
  return in;
}

// Whether the two pieces cross within both of them.
bool cross(const Piece& a, const Piece& b) {
  double xs[2], ys[2], ua, ub;
  const int m = meet(a, b, xs, ys);
  for (int q = 0; q < m; ++q)
    if (share_of(a, xs[q], ys[q], ua) && share_of(b, xs[q], ys[q], ub)) return true;
  return false;
}

// The moved pieces either side of a junction where the chain turns by a hair toward the offset
// side: they should cross a hair from their ends, and the boundary goes on through that crossing
// while what lies past it falls away. But the stored ends meet only to the store's precision, so
// two pieces nearly tangent there may pass a millionth by each other instead, each running on
// past the other's end; nothing then cuts them and their ends, the distance times the turn
// apart, join nothing. Where they do not cross, the first is ended where the second starts
// beside it (or the second started where the first ends beside it), as the crossing would.
void join_slight_turn(Piece& a, Piece& b, double dist) {
  if (cross(a, b)) return;
  const double beside = 1.0E-4 * std::max(1.0, dist);
  double u = 0.0;
  if (nearest(a, b.x1, b.y1, u) <= beside && u > 0.0 && u < 1.0) {
    if (!a.arc) {
      point_at(a, u, a.x2, a.y2);
    } else {
      a = arc_piece(a.cx, a.cy, a.r, a.a0, u * a.sw);
      a.side = b.side;
    }
    return;
  }
  if (nearest(b, a.x2, a.y2, u) <= beside && u > 0.0 && u < 1.0) {
    if (!b.arc) {
      point_at(b, u, b.x1, b.y1);
    } else {
      b = arc_piece(b.cx, b.cy, b.r, b.a0 + u * b.sw, (1.0 - u) * b.sw);
      b.side = a.side;
    }
  }
}

// The raw offset of a closed chain by dist to side s (+1 left of travel): each piece moved, and an
// arc of the distance about every junction where the chain turns away from that side, from one
// piece's offset to the next one's. An arc whose offset would pass its centre has none: a point
// the distance from one of its points, past the centre, is nearer than that to the points beside
// it, so all such points lie within the walls' reach and bound nothing; the pieces either side,
// moved, cross where the region ends. Kept among the others they would only split them where
// nothing changes, and hide which side of a true crossing a piece lies on.
void raw_offset(const std::vector<Piece>& chain, double dist, double s, std::vector<Piece>& out) {
  const std::size_t n = chain.size();
  std::vector<Piece> moved(n);
  std::vector<bool> made(n, false);
  for (std::size_t k = 0; k < n; ++k) {
    const Piece& p = chain[k];
    if (!p.arc) {
      double dx, dy;
      direction_at(p, 0.0, dx, dy);
      const double nx = -dy * s * dist, ny = dx * s * dist;
      moved[k] = line_piece(p.x1 + nx, p.y1 + ny, p.x2 + nx, p.y2 + ny);
      made[k] = true;
    } else {
      // Left of travel lies toward the centre on an arc turning left.
      const double toward = p.sw > 0.0 ? s : -s;
      const double r = p.r - toward * dist;
      if (r > 1.0E-9 * std::max(1.0, p.r)) {
        moved[k] = arc_piece(p.cx, p.cy, r, p.a0, p.sw);
        made[k] = true;
      }
    }
    moved[k].side = s;
  }
  std::vector<Piece> corners;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t m = (k + 1) % n;
    const Piece& a = chain[k];
    const Piece& b = chain[m];
    // The offset directions at the junction: where the moved pieces end and start.
    double ax, ay, bx, by;
    direction_at(a, 1.0, ax, ay);
    direction_at(b, 0.0, bx, by);
    const double na = std::atan2(ax * s, -ay * s), nb = std::atan2(bx * s, -by * s);
    double sweep = std::remainder(nb - na, 2.0 * kPi);
    if (std::fabs(sweep) < 1.0E-9) continue;
    // Where the chain turns toward the offset side the moved pieces cross each other and every
    // point of an arc about the corner lies nearer than the distance to one of them: it is never
    // boundary. Only a few ten-thousandths nearer on a slight turn, it would pass as boundary
    // within the tolerance of the distance and be left lying across the corner, joined to nothing.
    if (sweep * s > 0.0) {
      if (m != k && made[k] && made[m]) join_slight_turn(moved[k], moved[m], dist);
      continue;
    }
    corners.push_back(arc_piece(a.x2, a.y2, dist, na, sweep));
    corners.back().side = s;
  }
  for (std::size_t k = 0; k < n; ++k)
    if (made[k]) out.push_back(moved[k]);
  out.insert(out.end(), corners.begin(), corners.end());
}

// The pieces that bound no area: where the offsets of two walls pass each other by less than the
// tolerance of the distance (a slot or tooth a hair narrower than the tool), both keep the
// distance within it and run back along each other with the region on neither side, a spike of
// no width, and the two arcs at its foot, crossing a hair below their ends, make a sliver of the
// same kind there. A scan line passing by such a foot would meet four crossings where the
// region has two. Every piece of the region's boundary has the region on its offset side, and
// behind it lies what is nearer than the distance to its wall, which no other piece of the
// boundary can enter by more than the tolerance: a piece with another running the other way
// just behind it is one of these.
std::vector<bool> backed_pieces(const std::vector<Piece>& kept, double reach) {
  std::vector<bool> out(kept.size(), false);
  std::vector<Box> boxes;
  boxes.reserve(kept.size());
  for (const Piece& p : kept) boxes.push_back(box_of(p));
  boxindex::Index grid(boxes, reach);
  for (std::size_t i = 0; i < kept.size(); ++i) grid.insert(static_cast<int32_t>(i), boxes[i]);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Piece& p = kept[i];
    double mx, my, tx, ty;
    point_at(p, 0.5, mx, my);
    direction_at(p, 0.5, tx, ty);
    // Toward the region.
    const double nx = -ty * p.side, ny = tx * p.side;
    for (const int32_t id : grid.query({mx, my, mx, my})) {
      const auto j = static_cast<std::size_t>(id);
      if (j == i) continue;
      const Piece& q = kept[j];
      double u = 0.0;
      if (nearest(q, mx, my, u) > reach) continue;
      double qx, qy, dx, dy;
      point_at(q, u, qx, qy);
      direction_at(q, u, dx, dy);
      if (dx * tx + dy * ty > -0.9 || (qx - mx) * nx + (qy - my) * ny > 0.0) continue;
      out[i] = true;
      break;
    }
  }
  return out;
}

// The least sine of the angle two pieces cross at for telling from their directions which side
// of the one the other goes on: far above the rounding of a crossing's place and direction,
// computed in double precision, even where two arcs nearly touch.
constexpr double kCrossingSine = 1.0E-4;

// Whether the part of piece a on the side `onward` (+1 after, -1 before) of its share ua, where
// it crosses piece b at b's share ub, lies behind b: away from the region, nearer than the
// distance to b's wall. b is an offset by the distance, so just behind it lies what is nearer
// than that to its wall; and a part of a between two crossings lies all in or all out of reach of
// the walls, the reach's edge being made of these same offsets. However short that part is, and
// however little it goes behind b (a corner of the ring lying a hair within an island's reach),
// it is none of the boundary.
bool behind(const Piece& a, double ua, double onward, const Piece& b, double ub) {
  double ax, ay, bx, by;
  direction_at(a, ua, ax, ay);
  direction_at(b, ub, bx, by);
  // The component of a's travel along b's normal toward the region.
  const double toward = (bx * ay - by * ax) * b.side * onward;
  return toward < -kCrossingSine;
}

// A crossing on a raw piece: its share along it, and the piece it crosses there at that one's
// share.
struct Cut {
  double u;
  int32_t with;
  double u_with;
};

}  // namespace

namespace pocket {

std::vector<Eva> clear_region(const std::vector<std::vector<Eva>>& chains, float dist) {
  std::vector<Eva> result;
  if (chains.empty() || !std::isfinite(dist) || !(dist > 0.0f)) return result;
  const double d = dist;
  std::vector<std::vector<Piece>> walls;
  std::vector<std::vector<std::pair<double, double>>> polys;
  std::vector<Piece> raw;
  for (std::size_t c = 0; c < chains.size(); ++c) {
    std::vector<Piece> chain;
    for (const Eva& e : chains[c]) {
      Piece p;
      if (piece_of(e, p)) chain.push_back(p);
    }
    if (chain.empty()) {
      if (c == 0) return result;
      continue;
    }
    polys.push_back(polygon_of(chain));
    // Inward for the outside shape, outward for an island, whichever way each is travelled.
    const double ccw = signed_area(polys.back()) > 0.0 ? 1.0 : -1.0;
    raw_offset(chain, d, c == 0 ? ccw : -ccw, raw);
    walls.push_back(std::move(chain));
  }
  // Where the raw pieces cross one another, as shares along each.
  std::vector<std::vector<Cut>> cuts(raw.size());
  std::vector<Box> boxes(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) boxes[i] = box_of(raw[i]);
  const double pad = 1.0E-6 * std::max(1.0, d);
  for (std::size_t i = 0; i < raw.size(); ++i)
    for (std::size_t j = i + 1; j < raw.size(); ++j) {
      if (!overlap(boxes[i], boxes[j], pad)) continue;
      double xs[2], ys[2];
      const int m = meet(raw[i], raw[j], xs, ys);
      for (int q = 0; q < m; ++q) {
        double ui, uj;
        if (share_of(raw[i], xs[q], ys[q], ui) && share_of(raw[j], xs[q], ys[q], uj)) {
          cuts[i].push_back({ui, static_cast<int32_t>(j), uj});
          cuts[j].push_back({uj, static_cast<int32_t>(i), ui});
        }
      }
    }
  // The pieces between the crossings that keep the distance from every wall and lie inside the
  // outside shape and outside the islands.
  const double tol = 1.0E-4 * std::max(1.0, d);
  auto keeps = [&](double x, double y) {
    if (!inside(polys[0], x, y)) return false;
    for (std::size_t c = 1; c < polys.size(); ++c)
      if (inside(polys[c], x, y)) return false;
    for (const auto& w : walls)
      for (const Piece& p : w)
        if (distance(p, x, y) < d - tol) return false;
    return true;
  };
  std::vector<Piece> kept;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    std::vector<Cut>& u = cuts[i];
    u.push_back({0.0, -1, 0.0});
    u.push_back({1.0, -1, 0.0});
    std::sort(u.begin(), u.end(), [](const Cut& a, const Cut& b) { return a.u < b.u; });
    const Piece& p = raw[i];
    const double len = length(p);
    for (std::size_t k = 0; k + 1 < u.size(); ++k) {
      const double u0 = std::clamp(u[k].u, 0.0, 1.0), u1 = std::clamp(u[k + 1].u, 0.0, 1.0);
      if ((u1 - u0) * len < 1.0E-4) continue;
      if ((u[k].with >= 0 && behind(p, u0, 1.0, raw[u[k].with], u[k].u_with)) ||
          (u[k + 1].with >= 0 && behind(p, u1, -1.0, raw[u[k + 1].with], u[k + 1].u_with)))
        continue;
      double mx, my;
      point_at(p, (u0 + u1) / 2.0, mx, my);
      if (!keeps(mx, my)) continue;
      Piece q;
      if (!p.arc) {
        double x0, y0, x1, y1;
        point_at(p, u0, x0, y0);
        point_at(p, u1, x1, y1);
        q = line_piece(x0, y0, x1, y1);
      } else {
        q = arc_piece(p.cx, p.cy, p.r, p.a0 + u0 * p.sw, (u1 - u0) * p.sw);
      }
      q.side = p.side;
      kept.push_back(q);
    }
  }
  std::vector<bool> gone = backed_pieces(kept, 2.0 * tol);
  // The boundary is closed rings: a piece with an end no other piece meets is none of it. Such
  // spurs are the overhangs where two moved pieces cross at a slight turn, each past the crossing
  // by so little that it keeps the distance within the tolerance; the ring goes on through the
  // crossing without them. Taking one away can leave another loose, so it goes on until none is.
  const double join = 5.0E-4;
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (gone[i]) continue;
      const Piece& p = kept[i];
      // A whole circle closes alone; a short piece whose ends lie close together is no ring.
      if (p.arc && std::fabs(p.sw) > kPi && std::hypot(p.x2 - p.x1, p.y2 - p.y1) <= join) continue;
      for (const bool at_start : {true, false}) {
        const double x = at_start ? p.x1 : p.x2, y = at_start ? p.y1 : p.y2;
        bool met = false;
        for (std::size_t j = 0; j < kept.size() && !met; ++j) {
          if (j == i || gone[j]) continue;
          met = std::hypot(kept[j].x1 - x, kept[j].y1 - y) <= join ||
                std::hypot(kept[j].x2 - x, kept[j].y2 - y) <= join;
        }
        if (!met) {
          gone[i] = true;
          again = true;
          break;
        }
      }
    }
  }
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (!gone[i]) result.push_back(record_of(kept[i]));
  return result;
}

}  // namespace pocket
