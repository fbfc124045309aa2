// Hatch lines judged scan line by scan line on generated outlines rich in arcs, their vertices
// (where an arc meets a line or another arc) and the turning points of circles placed within a
// ten-thousandth of scan lines, a share of the arcs running within a few degrees of the scan
// lines there, arcs stored turned over, circles with their seam anywhere, islands inside. The
// judge reads the records' own numbers in double precision with geometry of its own: where each
// scan line crosses the true lines and arcs, the stretches between inside the region by
// even-odd (islands and all). Where the hatch and the region differ on a line, every point must
// lie within a hair of the boundary (a vertex within the ten-thousandth is taken as on the line)
// or within a thousandth along the line of a crossing (crossings that near are taken together).
// A failure prints its seed and records: DRAFTMILL_SEED=<seed> DRAFTMILL_CASES=1 reruns it
// alone, DRAFTMILL_CASES=<n> runs n cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "tests/support/generated.h"
#include "toolpath/scanline.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// ---------------------------------------------------------------------------------------------
// The judge's own view of the boundary, read from the records' fields.

struct JPiece {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;         // a line
  double cx = 0, cy = 0, r = 0, from = 0, sweep = 0;  // an arc, counter-clockwise in the drawing
};

// Fields: 1-2 start or centre, 4-5 line end, 4 radius, 5-6 angles, 7 type, 11 turned about X
// (pi: the arc's own angles run clockwise in the drawing).
JPiece judge_piece(const Eva& e) {
  JPiece p;
  if (EV(e, 7) == 2.0f) {
    p.x1 = EV(e, 1), p.y1 = EV(e, 2), p.x2 = EV(e, 4), p.y2 = EV(e, 5);
    return p;
  }
  p.arc = true;
  p.cx = EV(e, 1), p.cy = EV(e, 2), p.r = EV(e, 4);
  double a1 = EV(e, 5), a2 = EV(e, 6);
  double sweep = std::fmod(a2 - a1, kTwoPi);
  if (sweep < 0) sweep += kTwoPi;
  if (sweep < 1e-4) sweep = kTwoPi;
  if (EV(e, 11) != 0.0f) a1 = -a2;  // mirrored: drawing angles from -a2 up to -a1
  p.from = a1, p.sweep = sweep;
  return p;
}

bool on_sweep(const JPiece& p, double ang) {
  double u = std::fmod(ang - p.from, kTwoPi);
  if (u < 0) u += kTwoPi;
  return u <= p.sweep;
}

struct Frame {
  double c, s;  // the scan direction
  double nx() const { return -s; }
  double ny() const { return c; }
};

// Extents across the scan lines, as the command takes them: the corners of the box of the line
// ends, the arc ends and the arcs' quarter points.
void across_extent(const std::vector<JPiece>& ps, const Frame& f, double& smin, double& smax) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  auto take = [&](double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  };
  for (const JPiece& p : ps) {
    if (!p.arc) {
      take(p.x1, p.y1), take(p.x2, p.y2);
      continue;
    }
    take(p.cx + p.r * std::cos(p.from), p.cy + p.r * std::sin(p.from));
    take(p.cx + p.r * std::cos(p.from + p.sweep), p.cy + p.r * std::sin(p.from + p.sweep));
    for (int q = 0; q < 4; ++q)
      if (on_sweep(p, q * kPi / 2)) take(p.cx + p.r * std::cos(q * kPi / 2), p.cy + p.r * std::sin(q * kPi / 2));
  }
  smin = 1e300, smax = -1e300;
  for (const double x : {x0, x1})
    for (const double y : {y0, y1}) {
      smin = std::min(smin, x * f.nx() + y * f.ny());
      smax = std::max(smax, x * f.nx() + y * f.ny());
    }
}

using Spans = std::vector<std::pair<double, double>>;

// The stretches of the scan line at offset o inside the region, by their places along it
// (measured from the point o n).
Spans inside_at(const std::vector<JPiece>& ps, const Frame& f, double o) {
  std::vector<double> ts;
  const double px = o * f.nx(), py = o * f.ny();
  for (const JPiece& p : ps) {
    if (!p.arc) {
      const double s1 = p.x1 * f.nx() + p.y1 * f.ny() - o, s2 = p.x2 * f.nx() + p.y2 * f.ny() - o;
      if ((s1 > 0) == (s2 > 0)) continue;
      const double u = s1 / (s1 - s2);
      ts.push_back((p.x1 + u * (p.x2 - p.x1) - px) * f.c + (p.y1 + u * (p.y2 - p.y1) - py) * f.s);
      continue;
    }
    const double k = p.cx * f.nx() + p.cy * f.ny() - o;  // the centre's offset
    if (std::fabs(k) >= p.r) continue;
    const double h = std::sqrt(p.r * p.r - k * k);
    const double fx = p.cx - k * f.nx(), fy = p.cy - k * f.ny();  // the foot on the line
    for (const double sg : {-1.0, 1.0}) {
      const double x = fx + sg * h * f.c, y = fy + sg * h * f.s;
      if (on_sweep(p, std::atan2(y - p.cy, x - p.cx))) ts.push_back((x - px) * f.c + (y - py) * f.s);
    }
  }
  std::sort(ts.begin(), ts.end());
  Spans out;
  for (std::size_t i = 0; i + 1 < ts.size(); i += 2) out.emplace_back(ts[i], ts[i + 1]);
  return out;
}

Spans merged(Spans v, double gap) {
  std::sort(v.begin(), v.end());
  Spans out;
  for (const auto& s : v) {
    if (!out.empty() && s.first <= out.back().second + gap)
      out.back().second = std::max(out.back().second, s.second);
    else
      out.push_back(s);
  }
  return out;
}

// The stretches of `a` outside `b`.
Spans minus(const Spans& a, const Spans& b) {
  Spans out;
  for (auto x : a) {
    for (const auto& y : b) {
      if (y.second <= x.first || y.first >= x.second) continue;
      if (y.first > x.first) out.emplace_back(x.first, y.first);
      x.first = std::max(x.first, y.second);
      if (x.first >= x.second) break;
    }
    if (x.second > x.first) out.push_back(x);
  }
  return out;
}

// The distance from p to the true piece.
double distance_to(const JPiece& p, double x, double y) {
  if (!p.arc) {
    const double dx = p.x2 - p.x1, dy = p.y2 - p.y1, l2 = dx * dx + dy * dy;
    const double u = l2 > 0 ? std::clamp(((x - p.x1) * dx + (y - p.y1) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(x - p.x1 - u * dx, y - p.y1 - u * dy);
  }
  if (on_sweep(p, std::atan2(y - p.cy, x - p.cx))) return std::fabs(std::hypot(x - p.cx, y - p.cy) - p.r);
  const double e1 = std::hypot(x - p.cx - p.r * std::cos(p.from), y - p.cy - p.r * std::sin(p.from));
  const double e2 =
      std::hypot(x - p.cx - p.r * std::cos(p.from + p.sweep), y - p.cy - p.r * std::sin(p.from + p.sweep));
  return std::min(e1, e2);
}

// How near the line a hatch line's end must lie; how near the boundary a point of the line may
// be hatched or not against the region (a vertex or an arc's turning point within a
// ten-thousandth of the line is taken as on it, the records' floats place arc ends a few
// hundred-thousandths off); and how far along the line from a crossing (crossings within a
// thousandth of each other are taken together).
constexpr double kOnLine = 1.0E-3, kNear = 2.5E-4, kAlong = 1.1E-3;

// Findings of the hatch over the boundary: on each scan line, the stretches hatched against
// those inside the region; where the two differ, every point must lie within kNear of the
// boundary or kAlong of a crossing.
std::vector<std::string> judge(const std::vector<Eva>& recs, const std::vector<hatch::Seg>& hatch, double dist,
                               double ang_deg, int& lines_seen) {
  std::vector<std::string> f;
  std::vector<JPiece> ps;
  for (const Eva& e : recs) ps.push_back(judge_piece(e));
  const Frame fr{std::cos(ang_deg * kPi / 180.0), std::sin(ang_deg * kPi / 180.0)};
  double smin, smax;
  across_extent(ps, fr, smin, smax);
  const double count = (smax - smin) / dist + 0.5;
  const int m = static_cast<int>(count);
  // A count a hair from a whole number may come out one line more or less in floats.
  const bool top_uncertain = count - m < 1e-4 || count - m > 1 - 1e-4;
  std::vector<Spans> got(static_cast<std::size_t>(m) + 2);
  for (const hatch::Seg& h : hatch) {
    const double o1 = h.x1 * fr.nx() + h.y1 * fr.ny(), o2 = h.x2 * fr.nx() + h.y2 * fr.ny();
    const double kf = (o1 - smin) / dist;
    const long k = std::lround(kf);
    if (std::fabs(o1 - o2) > kOnLine || std::fabs(kf - static_cast<double>(k)) * dist > kOnLine || k < 0 ||
        k > m || (k == m && !top_uncertain)) {
      std::ostringstream o;
      o << "hatch line (" << h.x1 << ", " << h.y1 << ")-(" << h.x2 << ", " << h.y2 << ") lies on no scan line";
      f.push_back(o.str());
      continue;
    }
    const double off = smin + static_cast<double>(k) * dist, px = off * fr.nx(), py = off * fr.ny();
    const double t1 = (h.x1 - px) * fr.c + (h.y1 - py) * fr.s, t2 = (h.x2 - px) * fr.c + (h.y2 - py) * fr.s;
    got[static_cast<std::size_t>(k)].emplace_back(std::min(t1, t2), std::max(t1, t2));
  }
  lines_seen += m;
  std::vector<double> ends;  // the pieces' ends across the scan lines
  for (const JPiece& p : ps) {
    if (!p.arc) {
      ends.push_back(p.x1 * fr.nx() + p.y1 * fr.ny()), ends.push_back(p.x2 * fr.nx() + p.y2 * fr.ny());
    } else if (p.sweep < kTwoPi) {
      for (const double a : {p.from, p.from + p.sweep})
        ends.push_back((p.cx + p.r * std::cos(a)) * fr.nx() + (p.cy + p.r * std::sin(a)) * fr.ny());
    }
  }
  for (int k = 0; k < m; ++k) {
    if (top_uncertain && k == m - 1) break;
    const double off = smin + k * dist, px = off * fr.nx(), py = off * fr.ny();
    // The region on the line itself, or a few hundred-thousandths beside it where no piece ends
    // nearer than three: the ends of two arcs (or of an arc and the line drawn to it) lie up to
    // a hundred-thousandth apart by their floats' rounding, and a line through such a vertex
    // would pass between the two.
    double read = off;
    for (int j = 0; j < 120; ++j) {
      read = off + (j % 2 == 0 ? 1 : -1) * ((j + 1) / 2) * 1.7E-5 + 1.3E-9;
      const bool clear = std::all_of(ends.begin(), ends.end(), [&](double e) { return std::fabs(e - read) >= 3.0E-5; });
      if (clear) break;
    }
    const Spans truth = inside_at(ps, fr, read);
    const Spans hatched = merged(got[static_cast<std::size_t>(k)], 1.0E-6);
    std::vector<double> crossings;
    for (const auto& t : truth) crossings.push_back(t.first), crossings.push_back(t.second);
    for (const auto& [what, diff] : {std::pair<const char*, Spans>{"hatched outside the region", minus(hatched, truth)},
                                     {"not hatched inside the region", minus(truth, hatched)}}) {
      for (const auto& d : diff) {
        if (d.second - d.first < 2.0E-5) continue;  // the floats of the hatch line's ends
        // Each point of the stretch near the boundary or near a crossing; checked every 5e-5,
        // the distance to the boundary changing no faster than the point moves.
        bool bad = false;
        double at = 0;
        const int steps = static_cast<int>(std::ceil((d.second - d.first) / 5.0E-5));
        for (int i = 0; i <= steps && !bad; ++i) {
          at = d.first + (d.second - d.first) * i / steps;
          const bool by_crossing = std::any_of(crossings.begin(), crossings.end(),
                                               [&](double c) { return std::fabs(c - at) <= kAlong; });
          if (by_crossing) continue;
          double near = 1e300;
          for (const JPiece& p : ps) near = std::min(near, distance_to(p, px + at * fr.c, py + at * fr.s));
          bad = near > kNear - 2.5E-5;
        }
        if (!bad) continue;
        std::ostringstream o;
        o << "scan line " << k + 1 << " at offset " << off << ": " << what << " from " << d.first << " to "
          << d.second << " (at " << at << ")";
        f.push_back(o.str());
        break;
      }
    }
  }
  return f;
}

// ---------------------------------------------------------------------------------------------
// The outlines.

Eva line_rec(double x1, double y1, double x2, double y2) {
  Eva e{};
  EV(e, 1) = static_cast<float>(x1), EV(e, 2) = static_cast<float>(y1);
  EV(e, 4) = static_cast<float>(x2), EV(e, 5) = static_cast<float>(y2);
  EV(e, 7) = 2.0f, EV(e, 8) = 1.0f, EV(e, 9) = 1.0f, EV(e, 10) = 1.0f;
  return e;
}
// An arc of the drawing from angle `from`, counter-clockwise by `sweep`, stored plainly or
// turned over about X (its own angles the drawing's negated).
Eva arc_rec(double cx, double cy, double r, double from, double sweep, bool turned) {
  Eva e{};
  double a1 = from, a2 = from + sweep;
  if (turned) a1 = -(from + sweep), a2 = -from;
  auto norm = [](double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
  };
  // As the store keeps them: the start from 0 to 2 pi, the end above it by the sweep.
  a1 = norm(a1);
  a2 = a1 + std::min(sweep, kTwoPi);
  EV(e, 1) = static_cast<float>(cx), EV(e, 2) = static_cast<float>(cy), EV(e, 4) = static_cast<float>(r);
  EV(e, 5) = static_cast<float>(a1), EV(e, 6) = static_cast<float>(a2);
  EV(e, 7) = 3.0f, EV(e, 8) = 1.0f, EV(e, 9) = 1.0f, EV(e, 10) = 1.0f;
  if (turned) EV(e, 11) = static_cast<float>(kPi);
  return e;
}

struct Pt {
  double x, y;
};
// An edge of a loop from its vertex to the next: a line, or an arc of signed sweep (positive:
// counter-clockwise from the vertex to the next).
struct Edge {
  double sweep = 0;  // 0: a line
  bool turned = false;
};
struct Loop {
  std::vector<Pt> v;
  std::vector<Edge> e;
  std::vector<int> snap;       // per vertex: the scan line it is placed by, or -1
  std::vector<double> beside;  // and how far beside it
  double ox = 0, oy = 0, keep = 0;  // its middle, and how near it no arc may come
};
struct Circle {
  double cx, cy, r, seam;
  int snap = -1;  // the scan line its lowest or highest point is placed by
  bool top = false;
  double beside = 0;
};
struct Case {
  std::uint64_t seed;
  double dist, ang;
  std::vector<Loop> loops;
  std::vector<Circle> circles;
};

// The records of the case: every arc from the vertex it leaves, a line from where the arc before
// it ends, so that pieces meet as drawn pieces do.
std::vector<Eva> records(const Case& c) {
  std::vector<Eva> out;
  for (const Loop& l : c.loops) {
    const std::size_t n = l.v.size();
    std::vector<Pt> at(l.v);  // each vertex where the pieces reaching it meet
    std::vector<Eva> recs(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Edge& e = l.e[i];
      if (e.sweep == 0) continue;
      const Pt p = l.v[i], q = l.v[(i + 1) % n];
      const double ch = std::hypot(q.x - p.x, q.y - p.y), r = ch / (2.0 * std::sin(std::fabs(e.sweep) / 2.0));
      const double mx = (p.x + q.x) / 2, my = (p.y + q.y) / 2, lx = -(q.y - p.y) / ch, ly = (q.x - p.x) / ch;
      const double back = (ch / 2.0) / std::tan(e.sweep / 2.0);
      const double cx = mx + lx * back, cy = my + ly * back;
      const double ap = std::atan2(p.y - cy, p.x - cx);
      const double from = e.sweep > 0 ? ap : ap + e.sweep;
      recs[i] = arc_rec(cx, cy, r, from, std::fabs(e.sweep), e.turned);
      // Its stored ends, for the lines that meet it.
      const JPiece j = judge_piece(recs[i]);
      const Pt s{j.cx + j.r * std::cos(j.from), j.cy + j.r * std::sin(j.from)};
      const Pt t{j.cx + j.r * std::cos(j.from + j.sweep), j.cy + j.r * std::sin(j.from + j.sweep)};
      at[i] = e.sweep > 0 ? s : t;
      if (l.e[(i + 1) % n].sweep == 0) at[(i + 1) % n] = e.sweep > 0 ? t : s;
    }
    for (std::size_t i = 0; i < n; ++i)
      if (l.e[i].sweep == 0) {
        const Pt p = at[i], q = at[(i + 1) % n];
        recs[i] = line_rec(p.x, p.y, q.x, q.y);
      }
    out.insert(out.end(), recs.begin(), recs.end());
  }
  for (const Circle& k : c.circles) out.push_back(arc_rec(k.cx, k.cy, k.r, k.seam, kTwoPi, false));
  return out;
}

double uni(std::mt19937_64& g, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(g); }

// How far beside its scan line a placed vertex lies: mostly within the ten-thousandth, some on
// it, some at its edge, some a little beyond.
double beside(std::mt19937_64& g) {
  const double u = uni(g, 0, 1), sg = uni(g, 0, 1) < 0.5 ? -1.0 : 1.0;
  if (u < 0.65) return uni(g, -9.9e-5, 9.9e-5);
  if (u < 0.75) return 0.0;
  if (u < 0.88) return sg * uni(g, 0.97e-4, 1.03e-4);
  return sg * uni(g, 1.0e-4, 1.0e-3);
}

// A star-shaped loop about (ox, oy) of n vertices between radii r0 and r1, its edges arcs with
// the chance `arcs`, bulging inward no nearer the middle than `keep`.
Loop star(std::mt19937_64& g, double ox, double oy, int n, double r0, double r1, double arcs, double keep,
          double max_sweep) {
  Loop l;
  std::vector<double> a;
  const double turn0 = uni(g, 0, kTwoPi);
  for (int i = 0; i < n; ++i) a.push_back(turn0 + kTwoPi * (i + uni(g, 0.1, 0.9)) / n);
  for (int i = 0; i < n; ++i) {
    const double r = uni(g, r0, r1);
    l.v.push_back({ox + r * std::cos(a[static_cast<std::size_t>(i)]), oy + r * std::sin(a[static_cast<std::size_t>(i)])});
  }
  for (int i = 0; i < n; ++i) {
    Edge e;
    if (uni(g, 0, 1) < arcs) {
      e.sweep = (uni(g, 0, 1) < 0.5 ? -1 : 1) * uni(g, 0.2, max_sweep);
      e.turned = uni(g, 0, 1) < 0.3;
    }
    l.e.push_back(e);
  }
  l.snap.assign(static_cast<std::size_t>(n), -1);
  l.beside.assign(static_cast<std::size_t>(n), 0.0);
  l.ox = ox, l.oy = oy, l.keep = keep;
  return l;
}

// Whether the loop's arcs keep inward of the middle: no arc nearer (ox, oy) than `keep`, and no
// arc of a radius above 40 (its stored angles would place its ends too roughly).
bool keeps_out(const Loop& l) {
  const double ox = l.ox, oy = l.oy, keep = l.keep;
  const std::size_t n = l.v.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Pt p = l.v[i], q = l.v[(i + 1) % n];
    const double ch = std::hypot(q.x - p.x, q.y - p.y);
    if (ch < 0.5) return false;
    const double sw = l.e[i].sweep;
    if (sw == 0) continue;
    const double r = ch / (2.0 * std::sin(std::fabs(sw) / 2.0));
    if (r > 40.0) return false;
    // The arc's point farthest from the chord, and its distance from the middle.
    const double lx = -(q.y - p.y) / ch, ly = (q.x - p.x) / ch;
    const double sag = r * (1 - std::cos(sw / 2.0)) * (sw > 0 ? -1 : 1);  // along the left normal
    for (const double u : {0.25, 0.5, 0.75}) {
      const double bx = p.x + u * (q.x - p.x) + lx * sag * 4 * u * (1 - u), by = p.y + u * (q.y - p.y) + ly * sag * 4 * u * (1 - u);
      if (std::hypot(bx - ox, by - oy) < keep) return false;
    }
  }
  return true;
}

// A generated case: an outline of lines and arcs (mostly arcs) round the origin, none, one or
// two islands inside (arc-rich loops or circles with their seam anywhere), a hatch distance and
// angle, and then many vertices and circles' turning points moved to within a hair of scan lines.
Case make_case(std::uint64_t seed) {
  std::mt19937_64 g(seed * 0x9E3779B97F4A7C15ULL + 12345u);
  Case c;
  c.seed = seed;
  const double u = uni(g, 0, 1);
  c.ang = u < 0.4 ? 0.0 : u < 0.55 ? 90.0 : u < 0.65 ? 45.0 : uni(g, 0, 180);
  c.dist = uni(g, 0.25, 2.0);
  const double arcs = 0.6;
  Loop outer;
  do outer = star(g, 0, 0, static_cast<int>(uni(g, 4, 11)), 9, 18, arcs, 6.5, 1.8);
  while (!keeps_out(outer));
  c.loops.push_back(outer);
  const int islands = static_cast<int>(uni(g, 0, 3));
  const double dir = uni(g, 0, kTwoPi);
  for (int i = 0; i < islands; ++i) {
    const double ox = (islands == 1 ? 0.0 : (i == 0 ? -2.9 : 2.9)) * std::cos(dir);
    const double oy = (islands == 1 ? 0.0 : (i == 0 ? -2.9 : 2.9)) * std::sin(dir);
    if (uni(g, 0, 1) < 0.45) {
      c.circles.push_back({ox, oy, uni(g, 0.8, 2.5), uni(g, 0, 1) < 0.3 ? 1.5 * kPi : uni(g, 0, kTwoPi)});
    } else {
      Loop isl;
      do isl = star(g, ox, oy, static_cast<int>(uni(g, 3, 7)), 1.0, 2.0, arcs, 0.2, 1.2);
      while (!keeps_out(isl));
      c.loops.push_back(isl);
    }
  }
  // The arcs leaving a vertex to be placed: a share of them turned so that they run within a few
  // degrees of the scan lines there (their own crossing of the line then lies a thousandth or
  // more along it from the vertex).
  const double th = c.ang * kPi / 180.0;
  for (Loop& l : c.loops) {
    const std::size_t n = l.v.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (uni(g, 0, 1) > 0.6) continue;
      l.snap[i] = 0;  // placed below, once the lines are known
      l.beside[i] = beside(g);
      for (const std::size_t k : {i, (i + n - 1) % n}) {
        Edge& e = l.e[k];
        if (e.sweep == 0 || uni(g, 0, 1) > 0.5) continue;
        const Pt p = l.v[k], q = l.v[(k + 1) % n];
        const double beta = std::atan2(q.y - p.y, q.x - p.x);
        // Tangent at the edge's start: chord turned by -sweep/2; at its end: by +sweep/2.
        double sw = (k == i ? 2.0 : -2.0) * (beta - th) + uni(g, -0.2, 0.2);
        sw = std::remainder(sw, kTwoPi);
        const Edge keep = e;
        if (std::fabs(sw) < 0.2 || std::fabs(sw) > 2.4) continue;
        e.sweep = sw;
        if (!keeps_out(l)) e = keep;
      }
    }
  }
  for (Circle& k : c.circles)
    if (uni(g, 0, 1) < 0.6) {
      k.snap = 0;
      k.top = uni(g, 0, 1) < 0.5;
      k.beside = beside(g);
    }
  // Place them: each by the scan line nearest to it, from the extents the records give; the
  // extents move a little with the placing, so a few rounds.
  const Frame fr{std::cos(th), std::sin(th)};
  const double nx = fr.nx(), ny = fr.ny();
  for (int round = 0; round < 4; ++round) {
    std::vector<JPiece> ps;
    for (const Eva& e : records(c)) ps.push_back(judge_piece(e));
    double smin, smax;
    across_extent(ps, fr, smin, smax);
    for (Loop& l : c.loops)
      for (std::size_t i = 0; i < l.v.size(); ++i) {
        if (l.snap[i] < 0) continue;
        Pt& p = l.v[i];
        const double s = p.x * nx + p.y * ny;
        const double want = smin + std::round((s - smin) / c.dist) * c.dist + l.beside[i];
        p.x += (want - s) * nx, p.y += (want - s) * ny;
      }
    for (Circle& k : c.circles) {
      if (k.snap < 0) continue;
      const double s = k.cx * nx + k.cy * ny + (k.top ? k.r : -k.r);
      const double want = smin + std::round((s - smin) / c.dist) * c.dist + k.beside;
      k.cx += (want - s) * nx, k.cy += (want - s) * ny;
    }
  }
  return c;
}

// How many ends of pieces lie within a ten-thousandth of a scan line, by the judge's reading.
int ends_near_lines(const std::vector<Eva>& recs, const Case& c) {
  const Frame fr{std::cos(c.ang * kPi / 180.0), std::sin(c.ang * kPi / 180.0)};
  std::vector<JPiece> ps;
  for (const Eva& e : recs) ps.push_back(judge_piece(e));
  double smin, smax;
  across_extent(ps, fr, smin, smax);
  int n = 0;
  auto near = [&](double x, double y) {
    const double s = (x * fr.nx() + y * fr.ny() - smin) / c.dist;
    return std::fabs(s - std::round(s)) * c.dist <= 1e-4 ? 1 : 0;
  };
  for (const JPiece& p : ps) {
    if (!p.arc) {
      n += near(p.x1, p.y1) + near(p.x2, p.y2);
    } else if (p.sweep < kTwoPi) {
      n += near(p.cx + p.r * std::cos(p.from), p.cy + p.r * std::sin(p.from)) +
           near(p.cx + p.r * std::cos(p.from + p.sweep), p.cy + p.r * std::sin(p.from + p.sweep));
    }
  }
  return n;
}

std::string describe(const Case& c) {
  std::ostringstream o;
  o << "seed " << c.seed << ": distance " << c.dist << ", angle " << c.ang << ", " << c.loops.size() << " loops, "
    << c.circles.size() << " circles";
  return o.str();
}

// Hatches the case and judges it: false, with a failure naming its seed, findings and records,
// when a finding holds. Counts the scan lines judged and the piece ends near them.
bool hatch_holds(std::uint64_t seed, int& lines, int& near) {
  const Case c = make_case(seed);
  const std::vector<Eva> recs = records(c);
  const auto hatch = hatch::lines(recs, static_cast<float>(c.dist), static_cast<float>(c.ang), 100000);
  const auto f = judge(recs, hatch, c.dist, c.ang, lines);
  near += ends_near_lines(recs, c);
  if (f.empty()) return true;
  std::string all;
  for (std::size_t i = 0; i < f.size() && i < 4; ++i) all += "\n  " + f[i];
  // The records, fields 1 to 11, to keep the case as a fixed one.
  std::ostringstream recs_text;
  recs_text.precision(9);
  for (const Eva& e : recs) {
    recs_text << "\n   ";
    for (int i = 1; i <= 11; ++i) recs_text << " " << EV(e, i);
  }
  ADD_FAILURE() << "hatch: " << describe(c) << all << "\n  records:" << recs_text.str();
  return false;
}

TEST(GeneratedHatch, LinesHoldTheRegionScanLineByScanLine) {
  const int cases = testsupport::generated_cases(300, 40);
  const std::uint64_t seed0 = testsupport::generated_seed(40001);
  int failed = 0, lines = 0, near = 0;
  for (int n = 0; n < cases; ++n) failed += hatch_holds(seed0 + static_cast<std::uint64_t>(n), lines, near) ? 0 : 1;
  std::printf("generated hatches: %d cases from seed %llu, %d scan lines, %d piece ends within 1e-4 of a line, %d failed\n",
              cases, static_cast<unsigned long long>(seed0), lines, near, failed);
}

// Cases a long run found, kept: a line lying within the ten-thousandth of a scan line between
// two arcs, one of which dips under the line from its end and crosses back within the line's
// length.
TEST(GeneratedHatch, KeptCases) {
  int lines = 0, near = 0;
  for (const std::uint64_t seed : {907930u}) hatch_holds(seed, lines, near);
}

}  // namespace
