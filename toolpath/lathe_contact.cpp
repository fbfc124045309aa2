// The tool's contact with a lathe shape: where a level crosses the shape, whether a tool placed
// at a point touches it, and the slide that brings the tool just clear of it. The shape and the
// tool are records in memory, in a frame whose levels are horizontal.
#include <algorithm>
#include <cmath>

#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/globals.h"
#include "core/records.h"
#include "toolpath/lathe_kernel.h"
#include "toolpath/lathe_parts.h"

namespace lathe {

std::vector<Crossing> LRUFINT(const std::vector<Eva>& list, float Y, float dir, float vy) {
  const float t1 = static_cast<float>(0.001 * (CONFIG.IMMINCH == 1 ? 0.03937007859 : 1.0));
  // The shape crosses the level where it passes from the side of the start to the far side or
  // back, a point on the level counting as beyond it: the level is taken a hair short of
  // whatever runs along it. A shoulder at the level's height is then crossed once, where the
  // wall before it comes to it, and a floor there at its two ends, not at each end of every
  // entity that touches the level. On the level is within t1 of it: a shoulder turned into the
  // frame is level only to a rounding, and taken as it lies would cross the level once more
  // between its ends. The side of a joint is judged once, by the end of the entity before it,
  // so that the two entities meeting there agree whatever rounding parts their ends: one of
  // them crosses there, never both or neither.
  const double h = Y, band = t1;
  auto short_of = [h, band, vy](double y) { return vy < 0.0f ? y > h + band : y < h - band; };
  // Each crossing with the first and last list position of the entities through it: two that
  // coincide (the two flanks of a vee whose point is on the level) count once.
  struct Found {
    Crossing c;
    int16_t last;
  };
  std::vector<Found> found;
  auto add = [&](double xd, int16_t pos, int16_t s) {
    const auto x = static_cast<float>(xd);
    for (Found& f : found) {
      if (std::fabs(f.c.x - x) < t1) {
        if (s == 1) f.c.flag = 1;  // a solid entity wins
        f.c.idx = std::min(f.c.idx, pos);
        f.last = std::max(f.last, pos);
        return;
      }
    }
    found.push_back({{x, pos, s}, pos});
  };
  constexpr double turn = 6.283185307179586, half = turn / 2.0, quarter = turn / 4.0;
  bool joined = false;         // whether the previous entity's end is known
  float px = 0.0f, py = 0.0f;  // that end
  for (std::size_t k = 0; k < list.size(); ++k) {
    const Eva& e = list[k];
    const int16_t kind = base_kind(e);
    if (kind != ENT_LINE && kind != ENT_ARC) {
      joined = false;
      continue;
    }
    float sx, sy, sz, ex, ey, ez;
    ENTEND(e, sx, sy, sz, ex, ey, ez);
    const bool at_joint = joined && std::fabs(px - sx) < t1 && std::fabs(py - sy) < t1;
    const bool short0 = short_of(at_joint ? py : sy), short1 = short_of(ey);
    joined = true;
    px = ex, py = ey;
    int16_t s = fld::trunc16(line_style(e));
    if (s < 1) s = 1;
    const auto pos = static_cast<int16_t>(k + 1);
    if (kind == ENT_LINE) {
      if (short0 == short1) continue;
      const double dy = static_cast<double>(ey) - sy;
      double t = dy != 0.0 ? (h - sy) / dy : 0.5;
      t = std::clamp(t, 0.0, 1.0);
      add(sx + t * (static_cast<double>(ex) - sx), pos, s);
      continue;
    }
    // An arc, counter-clockwise from its start angle to its end, in pieces that each rise or
    // fall throughout: split at its top and bottom. The ends take the sides of their joints.
    const double cx = arc_cx(e), cy = arc_cy(e), r = arc_radius(e);
    const double a5 = arc_start(e);
    double a6 = arc_end(e);
    while (a6 < a5) a6 += turn;  // an end angle stored below the start's is a turn on
    const bool back = travels_backwards(e);
    std::vector<std::pair<double, bool>> cuts;  // angle, short of the level
    cuts.emplace_back(a5, back ? short1 : short0);
    for (double a = std::floor((a5 - quarter) / half) * half + quarter; a < a6; a += half)
      if (a > a5) cuts.emplace_back(a, short_of(cy + r * std::sin(a)));
    cuts.emplace_back(a6, back ? short0 : short1);
    const double sn = r > 0.0 ? std::clamp((h - cy) / r, -1.0, 1.0) : 0.0;
    const double base = std::asin(sn);
    for (std::size_t j = 1; j < cuts.size(); ++j) {
      if (cuts[j - 1].second == cuts[j].second) continue;
      const double lo = cuts[j - 1].first, hi = cuts[j].first;
      // Where the piece meets the level; a rounding error beyond its ends, the nearer end.
      double at = std::fabs(cy + r * std::sin(lo) - h) < std::fabs(cy + r * std::sin(hi) - h) ? lo : hi;
      for (double a : {base, half - base}) {
        a += std::ceil((lo - a) / turn) * turn;
        if (a - lo > turn - 1.0e-9) a -= turn;
        if (a >= lo - 1.0e-9 && a <= hi + 1.0e-9) {
          at = std::clamp(a, lo, hi);
          break;
        }
      }
      add(cx + r * std::cos(at), pos, s);
    }
  }
  // Along the level from the start's side: list order is the order of travel only while each
  // entity crosses once, and an arc that gives both crossings gives them in no particular order.
  std::stable_sort(found.begin(), found.end(),
                   [dir](const Found& a, const Found& b) { return dir * a.c.x < dir * b.c.x; });
  std::vector<Crossing> out;
  out.reserve(found.size());
  for (const Found& f : found) out.push_back(f.c);
  // The first crossing belongs to the side of the start, which is cleared of the shape up to
  // it: where two entities give it, that is the later one. The others count from the earlier.
  if (!found.empty()) out[0].idx = found[0].last;
  return out;
}

namespace {
Piece piece_of(const Eva& e) {
  Piece p;
  p.rec = &e;
  if (type_whole(e) == ENT_LINE) {
    p.x1 = line_x1(e), p.y1 = line_y1(e), p.x2 = line_x2(e), p.y2 = line_y2(e);
    p.mx = (p.x1 + p.x2) / 2.0, p.my = (p.y1 + p.y2) / 2.0;
    p.box = {std::min(line_x1(e), line_x2(e)) - kRoom, std::min(line_y1(e), line_y2(e)) - kRoom,
             std::max(line_x1(e), line_x2(e)) + kRoom, std::max(line_y1(e), line_y2(e)) + kRoom};
    return p;
  }
  const bool arc = type_whole(e) == ENT_ARC;
  const float r = arc ? arc_radius(e) : 0.0f;
  p.arc = arc;
  p.x1 = arc_cx(e), p.y1 = arc_cy(e), p.r = r;
  p.a5 = arc ? arc_start(e) : 0.0, p.a6 = arc ? arc_end(e) : 0.0;
  p.flat = !arc || (std::fabs(arc_rotx(e)) < 1.0e-6f && std::fabs(arc_roty(e)) < 1.0e-6f);
  // The chord's middle, as an entity's middle is found elsewhere, for an arc its own middle.
  const float am = (arc_start(e) + arc_end(e)) / 2.0f;
  p.mx = arc ? arc_cx(e) + arc_radius(e) * std::cos(am) : p.x1;
  p.my = arc ? arc_cy(e) + arc_radius(e) * std::sin(am) : p.y1;
  p.box = {arc_cx(e) - r - kRoom, arc_cy(e) - r - kRoom, arc_cx(e) + r + kRoom, arc_cy(e) + r + kRoom};
  return p;
}
}  // namespace

Outline outline_of(const std::vector<Eva>& list, int from, int to) {
  Outline o;
  const int first = std::max(from, 1), stop = std::min(to, static_cast<int>(list.size()));
  for (int k = first; k <= stop; ++k) {
    const Eva& e = list[static_cast<std::size_t>(k - 1)];
    if (line_style(e) > 1.0f) continue;
    const int16_t kind = type_whole(e);
    if (kind != ENT_LINE && kind != ENT_ARC) continue;
    o.pieces.push_back(piece_of(e));
    o.all = o.pieces.size() == 1 ? o.pieces.back().box : o.all.with(o.pieces.back().box);
  }
  std::sort(o.pieces.begin(), o.pieces.end(),
            [](const Piece& a, const Piece& b) { return a.box.x0 < b.box.x0; });
  return o;
}

namespace {
// Whether the point lies on the piece moved by (ox, oy), within the reach the store's own test
// of a point on an entity allows: a line's length and a little beyond either end, an arc's span
// and a ten-thousandth of a radian beyond.
bool on_piece(const Piece& p, double ox, double oy, double x, double y) {
  if (!p.arc) {
    const double sx = p.x1 + ox - x, sy = p.y1 + oy - y, ex = p.x2 + ox - x, ey = p.y2 + oy - y;
    const double lx = p.x2 - p.x1, ly = p.y2 - p.y1, l = std::sqrt(lx * lx + ly * ly);
    const double limit = l + std::fmin(0.01 * l, 0.0001), l2 = limit * limit;
    return sx * sx + sy * sy <= l2 && ex * ex + ey * ey <= l2;
  }
  double t = std::atan2(y - (p.y1 + oy), x - (p.x1 + ox)) - p.a5;
  t -= std::floor(t / kTurn) * kTurn;
  if (t > kTurn - 0.0001) t -= kTurn;
  return t <= (p.a6 - p.a5) + 0.0001;
}

// Where the circles and lines that carry two pieces meet, the first moved by (ox, oy), as the
// store's routine in space finds them in a plane: none for parallel lines, one where they
// touch within a ten-thousandth.
int supports_meet(const Piece& p, double ox, double oy, const Piece& q, double out[2][2]) {
  constexpr double EPS = 0.0001;
  const double px1 = p.x1 + ox, py1 = p.y1 + oy;
  if (!p.arc && !q.arc) {
    const double ux = p.x2 - p.x1, uy = p.y2 - p.y1, vx = q.x2 - q.x1, vy = q.y2 - q.y1;
    const double c = ux * vy - uy * vx;
    if (std::fabs(c) < 0.00000001) return 0;
    const double t = ((q.x1 - px1) * vy - (q.y1 - py1) * vx) / c;
    out[0][0] = px1 + t * ux, out[0][1] = py1 + t * uy;
    return 1;
  }
  if (p.arc != q.arc) {
    const bool parc = p.arc;
    const double cx = parc ? px1 : q.x1, cy = parc ? py1 : q.y1, r = parc ? p.r : q.r;
    const double sx = parc ? q.x1 : px1, sy = parc ? q.y1 : py1;
    const double ex = parc ? q.x2 : p.x2 + ox, ey = parc ? q.y2 : p.y2 + oy;
    const double l = std::sqrt((ex - sx) * (ex - sx) + (ey - sy) * (ey - sy));
    if (!(l > 0.0)) return 0;
    const double ux = (ex - sx) / l, uy = (ey - sy) / l;
    const double t = (cx - sx) * ux + (cy - sy) * uy;
    const double fx = sx + t * ux, fy = sy + t * uy;
    const double d = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy));
    if (d > r) return 0;
    if (std::fabs(d - r) < EPS) {
      out[0][0] = fx, out[0][1] = fy;
      return 1;
    }
    const double h = std::sqrt(r * r - d * d);
    out[0][0] = fx + h * ux, out[0][1] = fy + h * uy;
    out[1][0] = fx - h * ux, out[1][1] = fy - h * uy;
    return 2;
  }
  // Two arcs: from the larger circle's centre.
  const bool swap = q.r > p.r;
  const double c1x = swap ? q.x1 : px1, c1y = swap ? q.y1 : py1, r1 = swap ? q.r : p.r;
  const double c2x = swap ? px1 : q.x1, c2y = swap ? py1 : q.y1, r2 = swap ? p.r : q.r;
  const double dx = c2x - c1x, dy = c2y - c1y, d = std::sqrt(dx * dx + dy * dy);
  if (d < EPS || r1 + r2 + EPS < d || r2 + EPS + d < r1) return 0;
  if (std::fabs(d - r1 - r2) < EPS || std::fabs(r1 - r2 - d) < EPS) {
    out[0][0] = c1x + r1 * dx / d, out[0][1] = c1y + r1 * dy / d;
    return 1;
  }
  if (r1 >= d && r2 + d <= r1) return 0;
  const double a = (r1 * r1 + d * d - r2 * r2) / (2.0 * d);
  const double h = std::sqrt(std::fmax(0.0, r1 * r1 - a * a));
  out[0][0] = c1x + (a * dx - h * dy) / d, out[0][1] = c1y + (a * dy + h * dx) / d;
  out[1][0] = c1x + (a * dx + h * dy) / d, out[1][1] = c1y + (a * dy - h * dx) / d;
  return 2;
}

// Whether the piece p moved by (ox, oy) and the piece q meet.
bool pieces_meet(const Piece& p, double ox, double oy, const Piece& q) {
  if (p.flat && q.flat) {
    double at[2][2];
    const int n = supports_meet(p, ox, oy, q, at);
    for (int k = 0; k < n; ++k)
      if (on_piece(p, ox, oy, at[k][0], at[k][1]) && on_piece(q, 0.0, 0.0, at[k][0], at[k][1])) return true;
    return false;
  }
  Eva m = *p.rec, e = *q.rec;
  if (type_whole(m) == ENT_LINE) {
    line_x1(m) += static_cast<float>(ox), line_y1(m) += static_cast<float>(oy);
    line_x2(m) += static_cast<float>(ox), line_y2(m) += static_cast<float>(oy);
  } else {
    arc_cx(m) += static_cast<float>(ox), arc_cy(m) += static_cast<float>(oy);
  }
  float pt[2][3];
  int16_t count = -1;
  INTENT3(m, e, pt[0][0], pt[0][1], pt[0][2], pt[1][0], pt[1][1], pt[1][2], count);
  for (int16_t k = 0; k < count && k < 2; ++k) {
    int16_t r1 = -1, r2 = -1;
    ONENT(pt[k][0], pt[k][1], pt[k][2], m, r1);
    ONENT(pt[k][0], pt[k][1], pt[k][2], e, r2);
    if (r1 == 1 && r2 == 1) return true;
  }
  return false;
}

// Whether (px, py) lies inside the closed outline moved by (dx, dy): the crossings of a ray
// towards larger X, counted half-open at line ends.
bool inside_outline(const Outline& tool, double dx, double dy, double px, double py) {
  const double x = px - dx, y = py - dy;
  int n = 0;
  for (const Piece& t : tool.pieces) {
    if (!t.arc) {
      if ((t.y1 > y) == (t.y2 > y)) continue;
      if (t.x1 + (y - t.y1) / (t.y2 - t.y1) * (t.x2 - t.x1) > x) ++n;
      continue;
    }
    const double h = y - t.y1;
    if (!(std::fabs(h) < t.r)) continue;
    const double w = std::sqrt(t.r * t.r - h * h);
    for (const double xi : {t.x1 - w, t.x1 + w}) {
      if (xi <= x) continue;
      double a = std::atan2(h, xi - t.x1);
      while (a < t.a5) a += kTurn;
      while (a >= t.a5 + kTurn) a -= kTurn;
      if (a <= t.a6) ++n;
    }
  }
  return n % 2 == 1;
}

// The walls whose boxes meet the box b, in the order of their left sides.
template <class Visit>
bool any_near(const Outline& walls, const Box& b, Visit&& visit) {
  for (const Piece& w : walls.pieces) {
    if (w.box.x0 > b.x1) break;
    if (w.box.meets(b) && visit(w)) return true;
  }
  return false;
}
}  // namespace

// Does the tool with its reference point moved by (dx, dy) touch the walls? Their outlines
// meet, or a wall lies wholly inside the tool (a short wall at the foot of a narrow groove,
// under a flank): the tool stands over the part there.
bool touches(const Outline& tool, double dx, double dy, const Outline& walls) {
  const auto fx = static_cast<float>(dx), fy = static_cast<float>(dy);
  const Box all = tool.all.moved(fx, fy);
  bool near = false;
  if (any_near(walls, all, [&](const Piece& w) {
        near = true;
        for (const Piece& t : tool.pieces)
          if (t.box.moved(fx, fy).meets(w.box) && pieces_meet(t, dx, dy, w)) return true;
        return false;
      }))
    return true;
  if (!near) return false;
  return any_near(walls, all, [&](const Piece& w) { return inside_outline(tool, dx, dy, w.mx, w.my); });
}

namespace {
// The points of an outline where, moved along (vx, vy), it first meets another: its pieces'
// ends, and an arc's points whose tangent runs along the move.
template <class Visit>
bool any_leading_point(const Piece& p, double vx, double vy, Visit&& visit) {
  if (!p.arc) return visit(p.x1, p.y1) || visit(p.x2, p.y2);
  if (visit(p.x1 + p.r * std::cos(p.a5), p.y1 + p.r * std::sin(p.a5)) ||
      visit(p.x1 + p.r * std::cos(p.a6), p.y1 + p.r * std::sin(p.a6)))
    return true;
  const double across = std::atan2(vy, vx) + kTurn / 4.0;
  for (const double a : {across, across + kTurn / 2.0}) {
    const double x = p.x1 + p.r * std::cos(a), y = p.y1 + p.r * std::sin(a);
    if (on_piece(p, 0.0, 0.0, x, y) && visit(x, y)) return true;
  }
  return false;
}
}  // namespace

// Does the tool, its reference point led straight from a move (ax, ay) to (bx, by), touch the
// walls anywhere on the way? Exactly: clear at both ends, the two outlines first meet where a
// leading point of one runs into the other, so the track of every leading point of the tool is
// tried against the walls, and of every leading point of the walls against the tool.
bool sweep_touches(const Outline& tool, double ax, double ay, double bx, double by, const Outline& walls) {
  if (touches(tool, ax, ay, walls) || touches(tool, bx, by, walls)) return true;
  const double vx = bx - ax, vy = by - ay;
  if (vx == 0.0 && vy == 0.0) return false;
  const Box swept = tool.all.moved(static_cast<float>(ax), static_cast<float>(ay))
                        .with(tool.all.moved(static_cast<float>(bx), static_cast<float>(by)));
  auto track = [](double x, double y, double tx, double ty) {
    Piece l;
    l.x1 = x, l.y1 = y, l.x2 = x + tx, l.y2 = y + ty;
    l.box = {
        static_cast<float>(std::min(l.x1, l.x2)) - kRoom, static_cast<float>(std::min(l.y1, l.y2)) - kRoom,
        static_cast<float>(std::max(l.x1, l.x2)) + kRoom, static_cast<float>(std::max(l.y1, l.y2)) + kRoom};
    return l;
  };
  for (const Piece& t : tool.pieces)
    if (any_leading_point(t, vx, vy, [&](double x, double y) {
          const Piece l = track(x + ax, y + ay, vx, vy);
          return any_near(walls, l.box,
                          [&](const Piece& w) { return w.flat ? pieces_meet(l, 0.0, 0.0, w) : false; });
        }))
      return true;
  return any_near(walls, swept, [&](const Piece& w) {
    if (!w.flat) return false;
    return any_leading_point(w, -vx, -vy, [&](double x, double y) {
      const Piece l = track(x - ax, y - ay, -vx, -vy);
      for (const Piece& t : tool.pieces)
        if (t.flat && t.box.meets(l.box) && pieces_meet(l, 0.0, 0.0, t)) return true;
      return false;
    });
  });
}

bool TOOLHIT(const Setup& s, int from, int to, float X, float Y) {
  const Outline tool = outline_of(*s.tool), walls = outline_of(*s.shape, from, to);
  return Placer{&tool, &walls, s.rx, s.ry}(X, Y);
}

bool TOOLAPR(const Setup& s, int from, int to, float& X, float Y, float DX, float S) {
  const Outline tool = outline_of(*s.tool), walls = outline_of(*s.shape, from, to);
  return slide(Placer{&tool, &walls, s.rx, s.ry}, X, Y, DX, S);
}

}  // namespace lathe
