#include "judge.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lathejudge {
namespace {
using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double kPi = 3.14159265358979323846;
constexpr double kScale = 1.0E4;         // Clipper works in integers: 0.1 micron
constexpr double kSagitta = 1.0E-3;      // the profile's chords within a micron of its arcs
constexpr double kToolSagitta = 6.0E-3;  // the tool's, well inside the tolerance of a gouge

IntPoint ip(double x, double y) {
  return {static_cast<cInt>(std::llround(x * kScale)), static_cast<cInt>(std::llround(y * kScale))};
}

// The points of a piece from its start, its end left out (the next piece starts there).
void chords(const Piece& p, Path& out, double sagitta) {
  if (!p.arc) {
    out.push_back(ip(p.x1, p.y1));
    return;
  }
  const double sweep = p.a1 - p.a0;
  const double max_step = 2.0 * std::acos(std::max(-1.0, 1.0 - sagitta / std::max(p.r, 1.0E-9)));
  const int n = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / max_step)));
  for (int k = 0; k < n; ++k) {
    const double a = p.a0 + sweep * k / n;
    out.push_back(ip(p.cx + p.r * std::cos(a), p.cy + p.r * std::sin(a)));
  }
}

Path ring(const std::vector<Piece>& pieces, double sagitta) {
  Path r;
  for (const Piece& p : pieces) chords(p, r, sagitta);
  return r;
}

Path oriented(Path p, bool positive) {
  if (ClipperLib::Orientation(p) != positive) ClipperLib::ReversePath(p);
  return p;
}

Path translated(const Path& p, IntPoint by) {
  Path out;
  out.reserve(p.size());
  for (const IntPoint& q : p) out.push_back({q.X + by.X, q.Y + by.Y});
  return out;
}

Paths clip(const Paths& a, const Paths& b, ClipperLib::ClipType type) {
  ClipperLib::Clipper c;
  c.AddPaths(a, ClipperLib::ptSubject, true);
  c.AddPaths(b, ClipperLib::ptClip, true);
  Paths out;
  c.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

Paths grown(const Paths& a, double by) {
  ClipperLib::ClipperOffset o;
  o.AddPaths(a, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  o.ArcTolerance = kSagitta * kScale;
  Paths out;
  o.Execute(out, by * kScale);
  return out;
}

double area(const Paths& a) {
  double s = 0.0;
  for (const Path& p : a) s += ClipperLib::Area(p);
  return s / (kScale * kScale);
}

cInt cross(IntPoint o, IntPoint a, IntPoint b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// The convex hull, counter-clockwise (Andrew's monotone chain).
Path hull(Path p) {
  std::sort(p.begin(), p.end(),
            [](IntPoint a, IntPoint b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  Path h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

// The tool as convex pieces: itself when convex, else the triangles of ear clipping.
Paths convex_pieces(const Path& ccw) {
  bool convex = true;
  for (std::size_t i = 0; i < ccw.size() && convex; ++i)
    convex = cross(ccw[i], ccw[(i + 1) % ccw.size()], ccw[(i + 2) % ccw.size()]) >= 0;
  if (convex) return {ccw};
  Paths out;
  Path v = ccw;
  auto inside = [](IntPoint p, IntPoint a, IntPoint b, IntPoint c) {
    return cross(a, b, p) > 0 && cross(b, c, p) > 0 && cross(c, a, p) > 0;
  };
  for (std::size_t guard = 0; v.size() > 3 && guard < 10000; ++guard) {
    bool cut = false;
    for (std::size_t i = 0; i < v.size() && !cut; ++i) {
      const IntPoint a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
      if (cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (const IntPoint& q : v)
        if (inside(q, a, b, c)) empty = false;
      if (!empty) continue;
      out.push_back({a, b, c});
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) break;
  }
  if (v.size() >= 3) out.push_back(v);
  return out;
}

// The tool swept along the cuts: each convex piece swept along a move is the hull of its two
// ends.
Paths swept_cuts(const Paths& pieces, const std::vector<Move>& moves) {
  Paths parts;
  for (const Move& m : moves) {
    if (m.rapid) continue;
    const IntPoint a = ip(m.a.x, m.a.y), b = ip(m.b.x, m.b.y);
    for (const Path& piece : pieces) {
      Path both = translated(piece, a);
      const Path end = translated(piece, b);
      both.insert(both.end(), end.begin(), end.end());
      parts.push_back(hull(both));
    }
  }
  ClipperLib::Clipper c;
  c.AddPaths(parts, ClipperLib::ptSubject, true);
  Paths out;
  c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

bool in_region(const Paths& region, IntPoint p) {
  int n = 0;
  for (const Path& r : region)
    if (ClipperLib::PointInPolygon(p, r) == 1) ++n;
  return n % 2 == 1;
}

// Whether the segment a-b enters the region: an end inside, or a crossing of its outline.
bool enters(const Paths& region, IntPoint a, IntPoint b) {
  if (in_region(region, a) || in_region(region, b)) return true;
  for (const Path& r : region)
    for (std::size_t i = 0; i < r.size(); ++i) {
      const IntPoint c = r[i], d = r[(i + 1) % r.size()];
      const cInt d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    }
  return false;
}

// A region moved by (dx, dy).
Paths translated(const Paths& a, IntPoint by) {
  Paths out;
  for (const Path& p : a) out.push_back(translated(p, by));
  return out;
}

// The tool as the judge places it: the outline of its chords, and, for a tool drawn as one
// whole circle, that circle, whose sum with a region is the region grown by its radius and
// moved by its centre: summed from its chords a point at a time, a round insert's many points
// make each case many times dearer to judge than a pointed insert's.
struct Shape {
  Path outline;  // counter-clockwise
  bool disc = false;
  double cx = 0, cy = 0, r = 0;
};
Shape shape_of(const std::vector<Piece>& tool) {
  Shape s;
  s.outline = oriented(ring(tool, kToolSagitta), true);
  if (tool.size() == 1 && tool[0].arc && std::fabs(std::fabs(tool[0].a1 - tool[0].a0) - 2.0 * kPi) < 1.0E-9) {
    s.disc = true;
    s.cx = tool[0].cx, s.cy = tool[0].cy, s.r = tool[0].r;
  }
  return s;
}
// The places of the shape, grown by `grow`, with its reference point in the region (or, turned
// half a turn, the places of the reference point where the shape meets the region).
Paths sum(const Shape& s, const Paths& region, bool turned, double grow) {
  const double sign = turned ? -1.0 : 1.0;
  if (s.disc) return translated(grown(region, s.r + grow), ip(sign * s.cx, sign * s.cy));
  Path pattern = s.outline;
  if (grow > 0.0) {
    const Paths g = grown({s.outline}, grow);
    if (!g.empty()) pattern = oriented(g.front(), true);
  }
  if (turned)
    for (IntPoint& q : pattern) q = {-q.X, -q.Y};
  Paths out;
  ClipperLib::MinkowskiSum(pattern, region, out, true);
  return out;
}

// The part of a region joined to the point p: the outline about it and that outline's holes.
// Another piece of the region is out of reach from there (a hollow under a neck the tool
// cannot pass).
Paths joined(const Paths& region, IntPoint p) {
  ClipperLib::Clipper c;
  c.AddPaths(region, ClipperLib::ptSubject, true);
  ClipperLib::PolyTree tree;
  c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  Paths out;
  for (ClipperLib::PolyNode* n = tree.GetFirst(); n; n = n->GetNext()) {
    if (n->IsHole() || ClipperLib::PointInPolygon(p, n->Contour) != 1) continue;
    out.push_back(n->Contour);
    for (ClipperLib::PolyNode* h : n->Childs) out.push_back(h->Contour);
  }
  return out;
}

// Whether the arc piece passes the angle a.
bool sweeps(const Piece& p, double a) {
  const double turn = 2.0 * kPi, span = std::fabs(p.a1 - p.a0);
  double t = p.a1 > p.a0 ? a - p.a0 : p.a0 - a;
  t -= std::floor(t / turn) * turn;
  return t <= span;
}

// How often the line at height y crosses the profile.
int crossings(const std::vector<Piece>& profile, double y) {
  int n = 0;
  for (const Piece& p : profile) {
    if (!p.arc) {
      if ((p.y1 > y) != (p.y2 > y)) ++n;
      continue;
    }
    const double q = (y - p.cy) / p.r;
    if (!(std::fabs(q) < 1.0)) continue;
    const double s = std::asin(q);
    for (const double a : {s, kPi - s})
      if (sweeps(p, a)) ++n;
  }
  return n;
}

// Whether the profile parts into more than one hollow at a height the tool reaches: some line
// across the stock, no deeper than the lowest point reached, crosses it more than twice. One
// cut across each level cannot go on there.
bool parts_within_reach(const std::vector<Piece>& profile, const Paths& reachable) {
  double low = 0.0;
  bool any = false;
  for (const Path& r : reachable)
    for (const IntPoint& q : r) {
      low = any ? std::min(low, q.Y / kScale) : q.Y / kScale;
      any = true;
    }
  if (!any) return false;
  std::vector<double> turns;
  for (const Piece& p : profile) {
    turns.push_back(p.y1);
    turns.push_back(p.y2);
    if (!p.arc) continue;
    if (sweeps(p, kPi / 2.0)) turns.push_back(p.cy + p.r);
    if (sweeps(p, -kPi / 2.0)) turns.push_back(p.cy - p.r);
  }
  std::sort(turns.begin(), turns.end());
  for (std::size_t k = 1; k < turns.size(); ++k) {
    const double lo = turns[k - 1], hi = turns[k];
    if (hi - lo < 1.0E-6 || low > hi - 0.005) continue;
    if (crossings(profile, (lo + hi) / 2.0) > 2) return true;
  }
  return false;
}

// Where the largest piece of a region lies, for the finding.
std::string where(const Paths& a) {
  const Path* big = nullptr;
  for (const Path& p : a)
    if (!big || std::fabs(ClipperLib::Area(p)) > std::fabs(ClipperLib::Area(*big))) big = &p;
  if (!big || big->empty()) return "";
  cInt x0 = (*big)[0].X, x1 = x0, y0 = (*big)[0].Y, y1 = y0;
  for (const IntPoint& q : *big) {
    x0 = std::min(x0, q.X), x1 = std::max(x1, q.X);
    y0 = std::min(y0, q.Y), y1 = std::max(y1, q.Y);
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "x %.3f..%.3f y %.3f..%.3f", x0 / kScale, x1 / kScale, y0 / kScale,
                y1 / kScale);
  return buf;
}
}  // namespace

Piece line(double x1, double y1, double x2, double y2) {
  Piece p;
  p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
  return p;
}
Piece arc(double cx, double cy, double r, double a0, double a1) {
  Piece p;
  p.arc = true;
  p.cx = cx, p.cy = cy, p.r = r, p.a0 = a0, p.a1 = a1;
  p.x1 = cx + r * std::cos(a0), p.y1 = cy + r * std::sin(a0);
  p.x2 = cx + r * std::cos(a1), p.y2 = cy + r * std::sin(a1);
  return p;
}
Pt start(const Piece& p) { return {p.x1, p.y1}; }
Pt finish(const Piece& p) { return {p.x2, p.y2}; }

Findings judge(const std::vector<Piece>& profile, const std::vector<Piece>& tool,
               const std::vector<Move>& path, double tol, double sliver) {
  Findings f;
  // The stock: the profile closed along the X axis. The part: a box below the axis, well beyond
  // the profile and the tool's reach, less the stock.
  Path open = ring(profile, kSagitta);
  if (!profile.empty()) open.push_back(ip(profile.back().x2, profile.back().y2));  // the end, on the axis
  const Path stock = oriented(open, false);
  const Shape tl = shape_of(tool);
  const Path& outline = tl.outline;
  double xmin = 0, xmax = 0, ymin = 0, reach = 0;
  for (const IntPoint& q : stock) {
    xmin = std::min(xmin, q.X / kScale), xmax = std::max(xmax, q.X / kScale);
    ymin = std::min(ymin, q.Y / kScale);
  }
  for (const IntPoint& q : outline) reach = std::max(reach, std::hypot(q.X / kScale, q.Y / kScale));
  const double m = reach + 5.0;
  const Path box =
      oriented({ip(xmin - m, ymin - m), ip(xmax + m, ymin - m), ip(xmax + m, 0), ip(xmin - m, 0)}, true);
  const Paths part = {box, stock};

  // Where the reference point may go: wherever the tool keeps more than tol out of the part.
  const Paths blocked = sum(tl, grown(part, -tol), true, 0.0);

  // No gouge, cuts and rapids alike.
  for (const Move& mv : path) {
    if (!enters(blocked, ip(mv.a.x, mv.a.y), ip(mv.b.x, mv.b.y))) continue;
    char buf[200];
    std::snprintf(buf, sizeof buf, "the %s from (%.3f, %.3f) to (%.3f, %.3f) sweeps the tool into the part",
                  mv.rapid ? "rapid" : "cut", mv.a.x, mv.a.y, mv.b.x, mv.b.y);
    f.push_back(buf);
    if (f.size() >= 3) break;
  }

  // The stock the tool can reach: the tool placed wherever it keeps out of the part. The cuts
  // may enter it by tol, the rounding of a path placed just clear, but what the tool reaches
  // is judged without that room: a tool a few hundredths wider than a groove would otherwise
  // be taken to reach down it, and a path that rightly leaves the groove found to leave stock.
  // The tool's chords lie inside its arcs: for the reach the outline is grown by their sagitta,
  // so that a round insert a few thousandths wider than an opening is not taken to pass it.
  // Only places joined to those above the stock count: the tool comes in from there, and a
  // hollow it would fit beneath a neck it cannot pass is out of its reach.
  const Paths solid = sum(tl, grown(part, 0.0), true, tl.disc ? 0.0 : kToolSagitta);
  const Path room =
      oriented({ip(xmin - m, ymin - m), ip(xmax + m, ymin - m), ip(xmax + m, 0.5), ip(xmin - m, 0.5)}, true);
  const Paths free = joined(clip({room}, solid, ClipperLib::ctDifference), ip(xmin - m / 2.0, 0.25));
  const Paths placed = sum(tl, free, false, 0.0);
  const Paths reachable = clip(placed, {stock}, ClipperLib::ctIntersection);

  if (path.empty()) {
    const Paths missed = grown(reachable, -sliver / 2.0);
    if (area(missed) > 1.0E-6) {
      // Whether the tool reaches down to where the profile parts is judged with the room a
      // cut is allowed: a tool a few thousandths narrower than a hollow may be placed in it.
      const Paths near = joined(clip({room}, blocked, ClipperLib::ctDifference), ip(xmin - m / 2.0, 0.25));
      if (!parts_within_reach(profile, clip(sum(tl, near, false, 0.0), {stock}, ClipperLib::ctIntersection)))
        f.push_back("refused though the tool reaches stock at " + where(missed));
    }
    return f;
  }
  const Paths left = grown(
      clip(reachable, swept_cuts(convex_pieces(outline), path), ClipperLib::ctDifference), -sliver / 2.0);
  if (area(left) > 1.0E-6)
    f.push_back("stock left (area " + std::to_string(area(left)) + ") at " + where(left));
  return f;
}

}  // namespace lathejudge
