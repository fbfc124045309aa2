// Lathe roughing. The work is done on copies of the shape and the tool taken into a frame whose
// X axis runs from the shape's end to its start, so the levels are horizontal; the drawing's
// own records are never moved. The whole path is worked out before the first entity is added,
// so every refusal leaves the drawing as it was.
#include "machining/lathe.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/view.h"
#include "core/xform.h"
#include "core/ncrecords.h"
#include "platform/fields.h"
#include "platform/screen.h"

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
constexpr double kTurn = 6.283185307179586;

// An axis-aligned box.
struct Box {
  float x0, y0, x1, y1;
  bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  Box moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  Box with(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

// A solid entity of the tool or the walls, read once from its record for the many placements
// that test it: a line from (x1, y1) to (x2, y2), or an arc about (x1, y1) of radius r,
// counter-clockwise from a5 to a6; its middle point; the box about it (a line's ends, an arc's
// whole circle), grown by the room left for rounding. The roughing's frame holds its arcs in
// its own plane; an arc that is not is left to the store's routines in space.
struct Piece {
  bool arc = false;
  bool flat = true;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0, a5 = 0, a6 = 0;
  double mx = 0, my = 0;
  Box box{};
  const Eva* rec = nullptr;
};
constexpr float kRoom = 0.01f;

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

// The solid entities of a list, from..to (1-based), ready to be placed: sorted by the left of
// their boxes, so that a look-up stops at the first that lies wholly right of what it seeks.
struct Outline {
  std::vector<Piece> pieces;
  Box all{0.0f, 0.0f, 0.0f, 0.0f};
};
Outline outline_of(const std::vector<Eva>& list, int from = 1, int to = 1 << 30) {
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

// Slides X along DX until the tool just clears what `hit` tells it touches.
template <class Hit>
bool slide(Hit&& hit, float& X, float Y, float DX, float S) {
  const float x0 = X;
  // Search for a touching position on either side, unless the tool touches where it starts: a
  // short wall near the top of the shape meets the tool placed on it, and none of the trial
  // positions a step or more away.
  float step = S;
  bool found = hit(X, Y);
  for (int k = 0; k < 21 && !found; ++k) {
    if (hit(X - step * DX, Y)) {
      X -= step * DX;
      found = true;
    } else if (hit(X + step * DX, Y)) {
      X += step * DX;
      found = true;
    } else {
      step *= 1.2f;
    }
  }
  // Nothing within reach touches the tool (a wall too short to meet its outline): the start
  // stands. Sliding on by halves would carry the tool through the wall into the part.
  if (!found) return true;
  // Escape to the side of S, then close in by halving. A tool that hits at every step of the
  // escape never clears the shape: the steps are bounded so that this ends. The place kept is
  // the last found clear: the halving may end on a place that touches.
  step = S;
  bool bisect = false;
  bool touching = hit(X, Y);
  float clear = X;
  for (int guard = 0; guard < 400; ++guard) {
    if (!touching) clear = X;
    if (!bisect) {
      if (touching) {
        step *= 1.2f;
        X += DX * step;
      } else {
        bisect = true;
        step /= 2.0f;
        X -= DX * step;
      }
    } else {
      step /= 2.0f;
      X += touching ? DX * step : -DX * step;
    }
    if (std::fabs(step) <= 0.001f) {
      X = clear;
      return bisect && std::isfinite(X);
    }
    if (!std::isfinite(X) || std::fabs(step) > 1.0e6f) break;
    touching = hit(X, Y);
  }
  X = x0;
  return false;
}

// A tool ready to be placed against walls ready for it.
struct Placer {
  const Outline* tool;
  const Outline* walls;
  float rx, ry;
  bool operator()(float X, float Y) const { return touches(*tool, X - rx, Y - ry, *walls); }
};
}  // namespace

bool TOOLHIT(const Setup& s, int from, int to, float X, float Y) {
  const Outline tool = outline_of(*s.tool), walls = outline_of(*s.shape, from, to);
  return Placer{&tool, &walls, s.rx, s.ry}(X, Y);
}

bool TOOLAPR(const Setup& s, int from, int to, float& X, float Y, float DX, float S) {
  const Outline tool = outline_of(*s.tool), walls = outline_of(*s.shape, from, to);
  return slide(Placer{&tool, &walls, s.rx, s.ry}, X, Y, DX, S);
}

}  // namespace lathe

namespace {
using lathe::Crossing;
using lathe::frame;
using lathe::Setup;
using lathe::to_drawing;
using lathe::to_frame;

bool g_shown = false;
float g_lastx = 0.0f, g_lasty = 0.0f;
Mat4 g_move = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

int16_t message(const char* text) {
  int16_t st = 0;
  ERRMSG(text, st);
  return st;
}

void show(const char* title) {
  const char* none[1] = {""};
  cmdmenu::choose(MK_SHOW, title, none, 0);
}

struct Sub {
  float y, xa, xb;
};

// The heights an interval's table takes: 50 for the sub-levels at shoulders; the refinement of
// bends may go on to many more.
constexpr std::size_t kShoulderRoom = 50;
constexpr std::size_t kBendRoom = 4000;

// One roughing job in the working frame.
struct Job {
  std::vector<Eva> shape, tool;
  Setup set;
  lathe::Outline tool_o;  // the tool's solid entities, ready to be placed
  int nshape = 0;
  float d = 1.0f, vy = -1.0f;
  float u = 1.0f, t1 = 0.001f, t4 = 0.004f, t10 = 0.01f;
  float dist = 0.0f;
  std::vector<float> y, xa, xb, da, db;
  std::vector<int> ia, ib;
  std::vector<Eva> out;
  bool failed = false;
  bool too_many = false;  // an interval needed more sub-levels than its table holds
  bool misfit = false;    // the tool did not fit between two levels, first at misfit_h
  float misfit_h = 0.0f;
  // The surface of the part beyond the shape's ends: the line through them, carried on past
  // the start (a wall of side A) and past the end (of side B) for the tool's whole reach. A
  // tool slid wholly past the last wall of a side crosses no entity of the shape, yet stands
  // in the part there.
  Eva beyond_a{}, beyond_b{};
  void set_beyond() {
    if (shape.empty()) return;
    float sx, sy, sz, ex, ey, ez, q[3];
    ENTEND(shape.front(), sx, sy, sz, q[0], q[1], q[2]);
    ENTEND(shape.back(), q[0], q[1], q[2], ex, ey, ez);
    float reach = 0.0f;
    for (const lathe::Piece& t : tool_o.pieces) {
      const lathe::Box& b = t.box;
      reach =
          std::max({reach, std::fabs(b.x0 + lathe::kRoom - set.rx), std::fabs(b.x1 - lathe::kRoom - set.rx),
                    std::fabs(b.y0 + lathe::kRoom - set.ry), std::fabs(b.y1 - lathe::kRoom - set.ry)});
    }
    const float far = 2.0f * reach + 10.0f * u;
    beyond_a = make_line(sx, sy, sx - d * far, sy);
    beyond_b = make_line(ex, ey, ex + d * far, ey);
    for (Eva* e : {&beyond_a, &beyond_b}) {
      line_style(*e) = 1.0f;
      direction(*e) = 1.0f;
    }
  }

  // The walls of either side of a level, the shape cut at the level's crossings: side A from
  // the start to its crossing, side B from its crossing to the end. What lies between runs
  // below the level and is no wall of either; an entity that gives both crossings (a groove
  // drawn as one arc) is a wall of each side only up to its own crossing.
  struct Sides {
    std::vector<Eva> a, b;
    lathe::Outline oa, ob;  // their solid entities, ready for the tool
  };
  Sides sides(float xa0, int ia0, float xb0, int ib0, float h) const {
    Sides out;
    const auto na = static_cast<std::size_t>(std::clamp(ia0, 1, nshape));
    const auto nb = static_cast<std::size_t>(std::clamp(ib0, 1, nshape));
    out.a.assign(shape.begin(), shape.begin() + static_cast<std::ptrdiff_t>(na - 1));
    Eva e = shape[na - 1];
    if (cut_at(e, xa0, h, true)) out.a.push_back(e);
    e = shape[nb - 1];
    if (cut_at(e, xb0, h, false)) out.b.push_back(e);
    out.b.insert(out.b.end(), shape.begin() + static_cast<std::ptrdiff_t>(nb), shape.end());
    if (type_whole(beyond_a) == ENT_LINE) out.a.push_back(beyond_a);
    if (type_whole(beyond_b) == ENT_LINE) out.b.push_back(beyond_b);
    out.oa = lathe::outline_of(out.a);
    out.ob = lathe::outline_of(out.b);
    return out;
  }
  // The part of the entity's travel before the point (x, y) on it (keep_start), or after it.
  // False when nothing of it is left.
  bool cut_at(Eva& e, float x, float y, bool keep_start) const {
    const bool forward = direction(e) >= 0.0f;
    if (type_whole(e) == ENT_LINE) {
      const bool first = keep_start != forward;  // the stored end that moves
      float& ex = first ? line_x1(e) : line_x2(e);
      float& ey = first ? line_y1(e) : line_y2(e);
      ex = x;
      ey = y;
      return std::hypot(line_x2(e) - line_x1(e), line_y2(e) - line_y1(e)) > t1;
    }
    if (type_whole(e) != ENT_ARC) return true;
    constexpr double turn = 6.283185307179586;
    const double a5 = arc_start(e), a6 = arc_end(e);
    double t = std::atan2(static_cast<double>(y) - arc_cy(e), static_cast<double>(x) - arc_cx(e));
    while (t < a5) t += turn;
    while (t > a5 + turn) t -= turn;
    // A point at either end, a rounding error outside the arc, belongs to the nearer end: past
    // the end it is near the end, but just short of the start it wraps round to a full turn
    // beyond, and taken as the end would leave the whole arc out of the walls.
    if (t > a6) t = t - a6 < a5 + turn - t ? a6 : a5;
    if (keep_start == forward)
      arc_end(e) = static_cast<float>(t);
    else
      arc_start(e) = static_cast<float>(t);
    return (arc_end(e) - arc_start(e)) * arc_radius(e) > t1;
  }
  // The tool at both ends of a level at height h with the walls w: each side slid clear of its
  // own walls, then the pair judged against the other side's. False when the tool does not fit
  // there: a side cannot be cleared, or cleared the two cross or the tool still meets the
  // other wall.
  bool placed(const Sides& w, float h, float& pa, float& pb) const {
    const lathe::Placer sa{&tool_o, &w.oa, set.rx, set.ry}, sb{&tool_o, &w.ob, set.rx, set.ry};
    if (!lathe::slide(sa, pa, h, d, u)) return false;
    if (!lathe::slide(sb, pb, h, d, -u)) return false;
    if (d * pa <= d * pb && !sb(pa, h) && !sa(pb, h)) return true;
    // With less room than the precision of the slides (a shank a few thousandths narrower than
    // the opening) each place just clear of one side may touch the other: the tool fits, if
    // at all, about the two, where it touches neither. Judged by the places found alone,
    // whether it fits would turn on where the slides began. Searched by halving: a place that
    // meets side A lies short of the room, one that meets side B beyond it.
    float lo = std::min(d * pa, d * pb) - t10, hi = std::max(d * pa, d * pb) + t10;
    for (int k = 0; k < 24; ++k) {
      const float m = (lo + hi) / 2.0f, x = d * m;
      if (sa(x, h))
        lo = m;
      else if (sb(x, h))
        hi = m;
      else {
        pa = pb = x;
        return true;
      }
    }
    return false;
  }
  bool placed(const std::vector<Crossing>& c, float h, float& pa, float& pb) const {
    pa = c[0].x;
    pb = c[1].x;
    return placed(sides(c[0].x, c[0].idx, c[1].x, c[1].idx, h), h, pa, pb);
  }
  // Can a level at height h be cut?
  bool fits(float h) const {
    const std::vector<Crossing> c = lathe::LRUFINT(shape, h, d, vy);
    float pa = 0.0f, pb = 0.0f;
    return c.size() == 2 && placed(c, h, pa, pb);
  }
  // The walls of level i (1-based), against which the tool is placed between it and the last.
  Sides walls;
  // Tool positions at height h between levels i-1 and i, starting from pa, pb; a position
  // that does not fit fails the job.
  void place(float h, float& pa, float& pb) {
    if (!placed(walls, h, pa, pb)) {
      failed = true;
      if (!misfit) misfit_h = h;
      misfit = true;
    }
  }
  // Start positions at h between levels i-1 and i: the raw crossings with the corrections
  // carried over linearly, or the raw crossing alone on a dashed entity.
  bool start_at(int i, float h, float& pa, float& pb) {
    const std::vector<Crossing> c = lathe::LRUFINT(shape, h, d, vy);
    const auto a = static_cast<std::size_t>(i - 2), b = static_cast<std::size_t>(i - 1);
    const float span = y[b] - y[a];
    const float t = span != 0.0f ? (h - y[a]) / span : 0.0f;
    if (c.size() < 2) {
      pa = xa[a] + da[a] + t * ((xa[b] + da[b]) - (xa[a] + da[a]));
      pb = xb[a] + db[a] + t * ((xb[b] + db[b]) - (xb[a] + db[a]));
      return false;
    }
    pa = c[0].flag == 2 ? c[0].x : c[0].x + da[a] + t * (da[b] - da[a]);
    pb = c[1].flag == 2 ? c[1].x : c[1].x + db[a] + t * (db[b] - db[a]);
    return true;
  }
  // Inserts the height h into the sub-levels of interval i; the position, or 0 outside.
  // `room` is how many heights the table may hold: a shape that needs more is not cut at all.
  std::size_t segment(int i, std::vector<Sub>& subs, float h, std::size_t room) {
    if (subs.size() >= room) {
      too_many = true;
      failed = true;
      return 0;
    }
    std::size_t k = 0;
    for (std::size_t j = 1; j < subs.size(); ++j) {
      const float lo = std::min(subs[j - 1].y, subs[j].y), hi = std::max(subs[j - 1].y, subs[j].y);
      if (h >= lo && h <= hi) {
        k = j;
        break;
      }
    }
    if (k == 0) return 0;
    const std::vector<Crossing> c = lathe::LRUFINT(shape, h, d, vy);
    float pa = (subs[k - 1].xa + subs[k].xa) / 2.0f, pb = (subs[k - 1].xb + subs[k].xb) / 2.0f;
    if (c.size() >= 1 && c[0].flag == 2) pa = c[0].x;
    if (c.size() >= 2 && c[1].flag == 2) pb = c[1].x;
    place(h, pa, pb);
    subs.insert(subs.begin() + static_cast<std::ptrdiff_t>(k), Sub{h, pa, pb});
    return k;
  }

  void line(float x1, float y1, float x2, float y2, float style) {
    Eva e = make_line(x1, y1, 0.0f, x2, y2, 0.0f);
    line_style(e) = style;
    direction(e) = 1.0f;
    out.push_back(e);
  }
  void point(float x, float y0) {
    Eva e{};
    point_x(e) = x;
    point_y(e) = y0;
    set_type(e, ENT_POINT);
    out.push_back(e);
  }
  // A chain of points as lines, straight runs merged into one line. The walls are cuts whatever
  // the drawing's current line style: a dashed one would make chain cutting rapid along them.
  void chain_lines(const std::vector<std::pair<float, float>>& p) {
    if (p.size() < 2) return;
    // A run from point r grows while every point it passes lies within 0.005 of it: judging
    // only the newest point lets a gentle bend be merged bit by bit into a chord that cuts it.
    std::size_t r = 0;
    auto straight = [&](std::size_t to) {
      const Eva l = make_line(p[r].first, p[r].second, p[to].first, p[to].second);
      for (std::size_t m = r + 1; m < to; ++m) {
        float fx, fy, fz;
        PNPNT3(l, p[m].first, p[m].second, 0.0f, fx, fy, fz);
        if (std::fabs(fx - p[m].first) > 0.005f || std::fabs(fy - p[m].second) > 0.005f) return false;
      }
      return true;
    };
    for (std::size_t k = 1; k + 1 < p.size(); ++k) {
      if (straight(k + 1)) continue;
      line(p[r].first, p[r].second, p[k].first, p[k].second, 1.0f);
      r = k;
    }
    line(p[r].first, p[r].second, p.back().first, p.back().second, 1.0f);
  }

  // Side positions interpolated at height h from the sub-levels (side A or B).
  static bool interp(const std::vector<Sub>& subs, float h, bool side_a, float& x) {
    for (std::size_t j = 1; j < subs.size(); ++j) {
      const float y1 = subs[j - 1].y, y2 = subs[j].y;
      if (h < std::min(y1, y2) || h > std::max(y1, y2)) continue;
      const float x1 = side_a ? subs[j - 1].xa : subs[j - 1].xb, x2 = side_a ? subs[j].xa : subs[j].xb;
      x = y2 != y1 ? x1 + (h - y1) / (y2 - y1) * (x2 - x1) : x1;
      return true;
    }
    return false;
  }

  // Whether the tool led straight from sub-level a to b keeps clear of the walls, a little off
  // them, all the way: a midpoint near the chord says nothing of a bend elsewhere (where a cove
  // meets a groove at its foot the tool's path turns sharply near one end, and a shank's corner
  // led over a rounded edge follows the edge's curve between the two places).
  bool chord_clear(const Sub& a, const Sub& b) const {
    const double ox = -set.rx, oy = -set.ry;
    return !lathe::sweep_touches(tool_o, a.xa + d * t4 + ox, a.y + oy, b.xa + d * t4 + ox, b.y + oy,
                                 walls.oa) &&
           !lathe::sweep_touches(tool_o, a.xb - d * t4 + ox, a.y + oy, b.xb - d * t4 + ox, b.y + oy,
                                 walls.ob);
  }

  // Interval i (level i-1 to level i); prev_xa the side-A position where the last one ended.
  void interval(int i, int last, float& prev_xa) {
    const auto ui = static_cast<std::size_t>(i - 1), up = static_cast<std::size_t>(i - 2);
    const float yl1 = i == 2 ? y[0] : y[up] + vy * t10;
    const float ye = i == last ? y[ui] : y[ui] + vy * t10;
    // The walls down to the deepest sub-level, just below level i but for the last.
    const std::vector<Crossing> deep = lathe::LRUFINT(shape, ye, d, vy);
    walls = deep.size() == 2 ? sides(deep[0].x, deep[0].idx, deep[1].x, deep[1].idx, ye)
                             : sides(xa[ui], ia[ui], xb[ui], ib[ui], y[ui]);
    std::vector<Sub> subs;
    const float hs[3] = {yl1, (yl1 + ye) / 2.0f, ye};
    for (int m = 0; m < 3; ++m) {
      float pa = 0.0f, pb = 0.0f;
      start_at(i, hs[m], pa, pb);
      place(hs[m], pa, pb);
      subs.push_back({hs[m], pa, pb});
    }
    // The next interval starts exactly where this one's side A ended, so the path joins.
    if (i > 2) subs[0].xa = prev_xa;
    // Shoulders: horizontal lines of the walls between the two levels.
    auto shoulder = [&](int from, int to) {
      for (int k = from + 1; k < to; ++k) {
        const Eva& e = shape[static_cast<std::size_t>(k - 1)];
        if (type_whole(e) != ENT_LINE || std::fabs(line_y1(e) - line_y2(e)) >= t1) continue;
        segment(i, subs, line_y1(e) - vy * t4, kShoulderRoom);
        segment(i, subs, line_y1(e) + vy * t4, kShoulderRoom);
      }
    };
    shoulder(std::min(ia[up], ia[ui]), std::max(ia[up], ia[ui]));
    shoulder(std::min(ib[ui], ib[up]), std::max(ib[ui], ib[up]));
    // Refinement where the walls bend between two sub-levels, until every pair is straight
    // enough or too close to split: a table that filled up first would leave the walls followed
    // by chords that cut into a bend. It ends within the interval's height over t10 heights.
    std::size_t j = 0;
    while (j + 1 < subs.size() && !failed) {
      if (std::fabs(subs[j].y - subs[j + 1].y) < t10) {
        ++j;
        continue;
      }
      const std::size_t k = segment(i, subs, (subs[j].y + subs[j + 1].y) / 2.0f, kBendRoom);
      if (k == 0) {
        ++j;
        continue;
      }
      const float ea = std::fabs((subs[k - 1].xa + subs[k + 1].xa) / 2.0f - subs[k].xa);
      const float eb = std::fabs((subs[k - 1].xb + subs[k + 1].xb) / 2.0f - subs[k].xb);
      if (ea + eb < t10 && chord_clear(subs[k - 1], subs[k + 1])) {
        subs.erase(subs.begin() + static_cast<std::ptrdiff_t>(k));
        ++j;
      }
    }
    if (failed) return;

    const float xal = xa[ui] + da[ui], xbl = xb[ui] + db[ui];
    if (i == 2) point(subs[0].xa, subs[0].y);
    std::vector<std::pair<float, float>> pa;
    for (const Sub& s : subs) pa.emplace_back(s.xa, s.y);
    pa.back() = {xal, y[ui]};
    chain_lines(pa);
    line(xal, y[ui], xbl, y[ui], 1.0f);
    std::vector<std::pair<float, float>> pb;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) pb.emplace_back(it->xb, it->y);
    pb.front() = {xbl, y[ui]};
    chain_lines(pb);

    const float yr = y[ui] - vy * dist / 2.0f;
    auto between = [](float h, float a, float b) { return h >= std::min(a, b) && h <= std::max(a, b); };
    float xbp = subs[0].xb;
    for (const Sub& s : subs)
      if (between(s.y, subs[0].y, yr) && d * s.xb < d * xbp) xbp = s.xb;
    float xi = 0.0f;
    if (interp(subs, yr, false, xi) && d * xi < d * xbp) xbp = xi;
    // The retract leaves each wall by a third of the distance, but never beyond the middle of
    // the room the interval leaves the tool: in a narrow level the two retracts would cross and
    // carry the tool into the opposite wall.
    float inner_a = subs[0].xa, inner_b = subs[0].xb;
    for (const Sub& s : subs) {
      if (d * s.xa > d * inner_a) inner_a = s.xa;
      if (d * s.xb < d * inner_b) inner_b = s.xb;
    }
    const float away = std::clamp(d * (inner_b - inner_a) / 2.0f, 0.0f, dist / 3.0f);
    line(subs[0].xb, subs[0].y, xbp, subs[0].y, 1.0f);
    const float rbx = xbp - d * away;
    line(xbp, subs[0].y, rbx, yr, 2.0f);
    if (i != last) {
      const Sub& e = subs.back();
      float xap = e.xa;
      for (const Sub& s : subs)
        if (between(s.y, ye, yr) && d * s.xa > d * xap) xap = s.xa;
      if (interp(subs, yr, true, xi) && d * xi > d * xap) xap = xi;
      line(e.xa, ye, xap, ye, 1.0f);
      const float rax = xap + d * away;
      line(xap, ye, rax, yr, 2.0f);
      line(rax, yr, rbx, yr, 2.0f);
      prev_xa = e.xa;
    } else {
      point(rbx, yr);
    }
  }
};

// The extents of the stored shape as the view shows them, taken in the frame.
bool shape_extents(const std::vector<int16_t>& list, const Mat4& m, float& xmin, float& ymin, float& xmax,
                   float& ymax) {
  std::vector<Eva> kept;
  for (int16_t n : list) {
    Eva e{};
    GETENT(n, e);
    kept.push_back(e);
    to_frame(e, m);
    SETENT(n, e);
  }
  const int16_t nptr = SLCTPTR.NUMPTR;
  SLCTPTR.NUMPTR = static_cast<int16_t>(list.size());
  int16_t st = 1;
  FITALL(xmin, ymin, xmax, ymax, st);
  SLCTPTR.NUMPTR = nptr;
  // The records go back exactly as they were.
  for (std::size_t k = 0; k < list.size(); ++k) SETENT(list[k], kept[k]);
  return st == 0;
}

}  // namespace

namespace lathe {
bool tool_shown() { return g_shown; }

Mat4 frame(double cx, double cy) {
  Mat4 m;
  MATINI(m);
  MEL(m, 1, 1) = static_cast<float>(cx);
  MEL(m, 1, 2) = static_cast<float>(-cy);
  MEL(m, 2, 1) = static_cast<float>(cy);
  MEL(m, 2, 2) = static_cast<float>(cx);
  return m;
}

void to_frame(Eva& e, const Mat4& m) { ARCPLN(e, m); }

void to_drawing(Eva& e, const Mat4& m) {
  Vec3 angs;
  MATANG(m, angs);
  int16_t code = 0;
  TRNENT(angs, 1.0f, m, e, code);
}
}  // namespace lathe

namespace lathe {

// The heights where the number of a level's crossings may change: the ends of the shape's
// entities and the tops and bottoms of its arcs, in the order the levels go.
std::vector<float> turning_heights(const std::vector<Eva>& shape, float vy) {
  std::vector<float> out;
  for (const Eva& e : shape) {
    const int16_t kind = base_kind(e);
    if (kind != ENT_LINE && kind != ENT_ARC) continue;
    float sx, sy, sz, ex, ey, ez;
    ENTEND(e, sx, sy, sz, ex, ey, ez);
    out.push_back(sy);
    out.push_back(ey);
    if (kind != ENT_ARC) continue;
    const double a5 = arc_start(e);
    double a6 = arc_end(e);
    while (a6 < a5) a6 += kTurn;
    for (const double top : {kTurn / 4.0, 3.0 * kTurn / 4.0}) {
      double a = top;
      while (a < a5) a += kTurn;
      if (a <= a6) out.push_back(arc_cy(e) + (top < kTurn / 2.0 ? arc_radius(e) : -arc_radius(e)));
    }
  }
  std::sort(out.begin(), out.end(), [vy](float a, float b) { return vy * a < vy * b; });
  return out;
}

Rough rough(const Roughing& w, float distance) {
  Rough out;
  // A distance that divides nothing gives no levels.
  if (!(distance > 0.0f) || !std::isfinite(distance) || !((w.ymax - w.ymin) / distance < 1.0e6f)) {
    out.refusal = Refusal::distance;
    return out;
  }
  auto fresh = [&](Job& job) {
    job.shape = w.shape;
    job.tool = w.tool;
    job.nshape = static_cast<int>(w.shape.size());
    job.set = Setup{&job.shape, &job.tool, w.rx, w.ry};
    job.tool_o = lathe::outline_of(job.tool);
    job.d = w.d;
    job.vy = w.vy;
    job.u = w.unit;
    job.t1 = 0.001f * job.u;
    job.t4 = 4.0f * job.t1;
    job.t10 = 0.01f * job.u;
    job.set_beyond();
  };
  Job probe;
  fresh(probe);
  const float vy = probe.vy, t1 = probe.t1, t10 = probe.t10;
  auto deepest = [&](float lo, float hi, auto&& holds) {
    for (int guard = 0; std::fabs(hi - lo) > t1 && guard < 200; ++guard) {
      const float mid = (lo + hi) / 2.0f;
      if (holds(mid))
        lo = mid;
      else
        hi = mid;
    }
    return lo;
  };
  auto twice = [&](float h) { return LRUFINT(probe.shape, h, probe.d, vy).size() == 2; };

  // The depth of the last level: the deepest height down to which every level crosses the
  // shape twice and the tool fits between the walls, sought from the start down. The number of
  // crossings changes only at the heights where the shape turns, so each stretch between two
  // of them is tried once, from the top: past an undercut or a ridge the levels may cross
  // twice again, deeper, but the tool cannot come there through the levels above.
  const float y0 = w.start_y + vy * t10;
  const int32_t n0 = static_cast<int32_t>((w.ymax - w.ymin) / distance + 1.0f);
  const float beyond = y0 + static_cast<float>(n0 + 1) * vy * ((w.ymax - w.ymin) / static_cast<float>(n0));
  float good = y0, lo = y0;
  bool split = false;  // the shape goes on below in more than one hollow
  float split_h = 0.0f;
  {
    std::vector<float> turns = turning_heights(probe.shape, vy);
    turns.push_back(beyond);
    float top = y0;
    bool stopped = false;
    for (const float t : turns) {
      if (vy * t <= vy * top + t1) continue;  // above the first level, or a stretch too thin to try
      const float mid = (top + t) / 2.0f;
      const std::size_t n = LRUFINT(probe.shape, mid, probe.d, vy).size();
      if (n != 2) {
        lo = deepest(good, mid, twice);
        // Whether the tool reaches into the hollows is tried just below where they part.
        split = n > 2;
        split_h = top + vy * std::min(t10, std::fabs(t - top) / 2.0f);
        stopped = true;
        break;
      }
      good = mid;
      top = t;
    }
    if (!stopped) lo = deepest(good, beyond, twice);
  }
  lo -= vy * t10;
  // The levels down to there. The tool, dearer to place, is tried at each on the way down: a
  // level or a height between two where it does not fit (past a neck too narrow for it) ends
  // the levels higher, at the deepest height it fits between there and the last that fitted.
  bool lowest = true;  // the levels go down to the deepest that crosses twice
  for (int attempt = 0; attempt < 12; ++attempt) {
    Job job;
    fresh(job);
    int32_t n = static_cast<int32_t>(std::fabs(y0 - lo) / distance + 1.0f);
    if (n > 199) {
      out.refusal = Refusal::too_many_lines;
      return out;
    }
    const float dist = std::fabs(y0 - lo) / static_cast<float>(n);
    if (!(dist > 0.0f) || !std::isfinite(dist)) {
      out.refusal = Refusal::contour;
      return out;
    }
    job.dist = dist;
    const float ystart = lo - static_cast<float>(n) * vy * dist;
    float misfit = 0.0f, fitted = y0;
    bool misfits = false;
    for (int32_t i = 1; i <= n + 1; ++i) {
      // The last level exactly at the deepest height, found to fit there.
      const float yi = i == n + 1 ? lo : ystart + static_cast<float>(i - 1) * vy * dist;
      const std::vector<Crossing> c = LRUFINT(job.shape, yi, job.d, vy);
      float pa = 0.0f, pb = 0.0f;
      if (c.size() != 2) {
        out.refusal = Refusal::contour;
        return out;
      }
      if (!job.placed(c, yi, pa, pb)) {
        misfits = true;
        misfit = yi;
        break;
      }
      fitted = yi;
      job.y.push_back(yi);
      job.xa.push_back(c[0].x);
      job.ia.push_back(c[0].idx);
      job.xb.push_back(c[1].x);
      job.ib.push_back(c[1].idx);
      job.da.push_back(pa - c[0].x);
      job.db.push_back(pb - c[1].x);
    }
    const int last = static_cast<int>(n + 1);
    float prev_xa = 0.0f;
    if (!misfits) {
      for (int i = 2; i <= last && !job.failed; ++i) {
        job.interval(i, last, prev_xa);
        if (job.misfit) {
          misfits = true;
          misfit = job.misfit_h;
          fitted = job.y[static_cast<std::size_t>(i - 2)];
        }
      }
      if (job.failed && !job.misfit) {
        out.refusal = job.too_many ? Refusal::too_many_lines : Refusal::contour;
        return out;
      }
    }
    if (!misfits) {
      // Where the shape parts into several hollows below the last level and the tool fits
      // into one of them, the levels cannot go on as one cut across, and stopping there would
      // leave stock the tool reaches: the contour is not one this roughing can cut.
      if (split && lowest) {
        const std::vector<Crossing> c = LRUFINT(probe.shape, split_h, probe.d, vy);
        for (std::size_t k = 0; k + 1 < c.size(); k += 2) {
          float pa = c[k].x, pb = c[k + 1].x;
          if (probe.placed(probe.sides(c[k].x, c[k].idx, c[k + 1].x, c[k + 1].idx, split_h), split_h, pa,
                           pb)) {
            out.refusal = Refusal::contour;
            return out;
          }
        }
      }
      out.path = std::move(job.out);
      return out;
    }
    lowest = false;
    // Deeper than the last height that fitted on the way down is out of the tool's reach.
    const float before = lo;
    lo = deepest(fitted, misfit, [&](float q) { return probe.fits(q); });
    if (probe.fits(lo - vy * t10) && vy * (lo - vy * t10) > vy * fitted) lo -= vy * t10;
    if (!(vy * lo < vy * before - t1 * 0.5f) || vy * lo <= vy * y0) break;
  }
  out.refusal = Refusal::contour;
  return out;
}

}  // namespace lathe

void LATHRUF(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  SLCTPTR.NUMPTR = 0;
  auto leave = [&]() {
    clear_picks();
    SLCTPTR.NUMPTR = 0;
  };
  auto refuse = [&](const char* text) {
    IRETCOD = message(text);
    leave();
  };
  int16_t iside = 1, st = 0;
  CHAINSEL("CHAIN ", "LATHE ROUGHING: INDICATE SHAPE", 0, iside, st);
  if (!(st == ST_DONE || (st == ST_BACK && SLCTPTR.NUMPTR >= 1))) {
    IRETCOD = st;
    leave();
    return;
  }
  if (SLCTPTR.CLOSYN == 'Y') {
    refuse(lathe::MSG_OPEN);
    return;
  }
  const int16_t nshape = std::min(SLCTPTR.NUMPTR, MAXPTRS);
  Eva first{}, lastent{};
  GETENT(SLCTPTR.IPTRS[0], first);
  GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(nshape - 1)], lastent);
  float sx, sy, sz, ex, ey, ez, qx, qy, qz;
  ENTEND(first, sx, sy, sz, qx, qy, qz);
  ENTEND(lastent, qx, qy, qz, ex, ey, ez);
  // A shape that ends where it begins is closed however it was picked: it has no working frame.
  if (std::hypot(static_cast<double>(sx) - ex, static_cast<double>(sy) - ey) <= 1.0E-4) {
    refuse(lathe::MSG_OPEN);
    return;
  }

  CHAINSEL("ISLAND", "LATHE ROUGHING: INDICATE TOOL", 0, iside, st);
  clear_picks();
  if (!(st == ST_DONE || (st == ST_BACK && SLCTPTR.NUMPTR > nshape))) {
    IRETCOD = st;
    leave();
    return;
  }
  if (SLCTPTR.CLOSYN != 'Y') {
    refuse(lathe::MSG_CLOSED_TOOL);
    return;
  }
  auto pr = cmdmenu::prompt40("PICK REFERENCE POINT OF TOOL");
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;
  GETPNT('P', pr, rx, ry, rz, st);
  if (st != 0) {
    IRETCOD = st;
    leave();
    return;
  }
  const int16_t ntot = std::min(SLCTPTR.NUMPTR, MAXPTRS);
  const std::vector<int16_t> shape_list(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + nshape);
  const std::vector<int16_t> tool_list(SLCTPTR.IPTRS.begin() + nshape, SLCTPTR.IPTRS.begin() + ntot);

  // The working frame: X from the shape's end to its start. Ends that meet give none.
  const double lx = static_cast<double>(sx) - ex, ly = static_cast<double>(sy) - ey;
  const double len = std::hypot(lx, ly);
  if (!(len > 1.0E-4)) {
    refuse(lathe::MSG_EXTREME);
    return;
  }
  const Mat4 m = frame(lx / len, ly / len);
  lathe::Roughing work;
  work.unit = static_cast<float>(CONFIG.IMMINCH == 1 ? 0.03937007859 : 1.0);
  const float t1 = 0.001f * work.unit;
  for (int16_t n : shape_list) {
    Eva e{};
    GETENT(n, e);
    to_frame(e, m);
    work.shape.push_back(e);
  }
  for (int16_t n : tool_list) {
    Eva e{};
    GETENT(n, e);
    to_frame(e, m);
    work.tool.push_back(e);
  }
  Vec3 rloc;
  MATTVEC(rloc, m, Vec3{rx, ry, rz});
  work.rx = rloc[0];
  work.ry = rloc[1];

  float xmin, xmax;
  if (!shape_extents(shape_list, m, xmin, work.ymin, xmax, work.ymax)) {
    refuse(lathe::MSG_CONTOUR);
    return;
  }
  Vec3 sl, el;
  MATTVEC(sl, m, Vec3{sx, sy, sz});
  MATTVEC(el, m, Vec3{ex, ey, ez});
  work.start_y = sl[1];
  work.d = sl[0] < el[0] ? 1.0f : -1.0f;
  if (std::fabs(sl[1] - work.ymax) < t1)
    work.vy = -1.0f;
  else if (std::fabs(sl[1] - work.ymin) < t1)
    work.vy = 1.0f;
  else {
    refuse(lathe::MSG_EXTREME);
    return;
  }

  // The tool of the job, in drawing coordinates, and its reference point on the leading side.
  NCRUN.NUMTLPTR = 0;
  for (int16_t n : tool_list) {
    if (NCRUN.NUMTLPTR >= 20) break;
    Eva e{};
    GETENT(n, e);
    std::copy(e.begin(), e.end(), NCRUN.TOOLEVA[static_cast<std::size_t>(NCRUN.NUMTLPTR)].begin());
    ++NCRUN.NUMTLPTR;
  }
  NCRUN.TOOLREF = {rx, ry, rz};
  for (const Eva& t : work.tool) {
    float a[3], b[3];
    ENTEND(t, a[0], a[1], a[2], b[0], b[1], b[2]);
    for (float yy : {a[1], b[1]}) {
      if (work.vy > 0.0f && yy > work.ry + t1) {
        refuse(lathe::MSG_UPPER);
        return;
      }
      if (work.vy < 0.0f && yy < work.ry - t1) {
        refuse(lathe::MSG_LOWER);
        return;
      }
    }
  }

  float distance = 0.0f;
  for (;;) {
    const char* labels[1] = {"DISTANCE ="};
    float v[1] = {MENUBLK.MENVAL[0]};
    st = cmdmenu::ask_values(MK_VALUES, "ENTER DISTANCE BETWEEN CUTS", labels, 1, v);
    if (st != 0) {
      IRETCOD = st;
      leave();
      return;
    }
    // A distance that divides nothing is asked again.
    if (std::isfinite(v[0]) && v[0] > 0.0f && (work.ymax - work.ymin) / v[0] < 1.0e6f) {
      distance = v[0];
      break;
    }
    QBEEP();
  }
  show("WORKING ........");
  const lathe::Rough rough = lathe::rough(work, distance);
  if (rough.refusal != lathe::Refusal::none ||
      rough.path.size() > static_cast<std::size_t>(CONFIG.MAXENT - ENTDAT.NUMENT)) {
    refuse(rough.refusal == lathe::Refusal::contour ? lathe::MSG_CONTOUR : lathe::MSG_LINES);
    return;
  }
  for (Eva e : rough.path) {
    to_drawing(e, m);
    type_code(e) += 20.0f;  // drawn below as stored, not by the append
    if (!ADDENT(e)) continue;
    Eva stored{};
    GETENT(ENTDAT.NUMENT, stored);
    DRAWENT(stored, 1);
  }
  leave();
}

void TOOLSHAPE(float X, float Y, int16_t MODE) {
  const int16_t colour = static_cast<int16_t>(CURMODE.IHICOLR + 128);
  auto draw_all = [&]() {
    for (int16_t k = 0; k < NCRUN.NUMTLPTR && k < 20; ++k) {
      Eva e{};
      std::copy(NCRUN.TOOLEVA[static_cast<std::size_t>(k)].begin(),
                NCRUN.TOOLEVA[static_cast<std::size_t>(k)].end(), e.begin());
      DRAWENT(e, colour);
    }
  };
  if (MODE == 3) {
    SLCTPTR.NUMPTR = 0;
    int16_t iside = 1, st = 0;
    CHAINSEL("ISLAND", "LATHE: INDICATE TOOL", 0, iside, st);
    clear_picks();
    // Nothing picked keeps the tool there is.
    if ((st != ST_DONE && st != ST_BACK) || SLCTPTR.NUMPTR < 1) {
      SLCTPTR.NUMPTR = 0;
      return;
    }
    auto pr = cmdmenu::prompt40("PICK REFERENCE POINT OF TOOL");
    float rx = 0.0f, ry = 0.0f, rz = 0.0f;
    GETPNT('P', pr, rx, ry, rz, st);
    if (st != 0) {
      SLCTPTR.NUMPTR = 0;
      return;
    }
    NCRUN.TOOLREF = {rx, ry, rz};
    NCRUN.NUMTLPTR = 0;
    for (int16_t k = 0; k < std::min(SLCTPTR.NUMPTR, MAXPTRS) && NCRUN.NUMTLPTR < 20; ++k) {
      Eva e{};
      GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
      pick_mark(e) = 0.0f;
      std::copy(e.begin(), e.end(), NCRUN.TOOLEVA[static_cast<std::size_t>(NCRUN.NUMTLPTR)].begin());
      ++NCRUN.NUMTLPTR;
    }
    SLCTPTR.NUMPTR = 0;
    g_shown = false;  // the new tool has not been drawn yet
  }
  if (MODE == 1 || MODE == 3) MATINI(g_move);
  if (NCRUN.NUMTLPTR < 1) return;
  if ((MODE == 0 || MODE == 2) && g_shown) {
    draw_all();
    g_shown = false;
  }
  if (MODE == 0) return;
  if (MODE != 1 && MODE != 2 && MODE != 3) return;
  MATINI(g_move);
  g_move[12] = X - NCRUN.TOOLREF[0];
  g_move[13] = Y - NCRUN.TOOLREF[1];
  NCRUN.TOOLREF = {X, Y, 0.0f};
  const Vec3 angs{0.0f, 0.0f, 0.0f};
  for (int16_t k = 0; k < NCRUN.NUMTLPTR && k < 20; ++k) {
    Eva e{};
    auto& col = NCRUN.TOOLEVA[static_cast<std::size_t>(k)];
    std::copy(col.begin(), col.end(), e.begin());
    int16_t code = 0;
    TRNENT(angs, 1.0f, g_move, e, code);
    std::copy(e.begin(), e.end(), col.begin());
  }
  draw_all();
  if (MODE == 3) clear_picks();
  g_shown = true;
  g_lastx = X;
  g_lasty = Y;
}
