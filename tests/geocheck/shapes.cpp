#include "tests/geocheck/shapes.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <utility>

#include "core/ends.h"
#include "core/entfields.h"

namespace shapes {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A small generator of its own, so that a seed gives the same shape with any library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double u() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double in(double a, double b) { return a + (b - a) * u(); }
  int pick(int a, int b) { return a + static_cast<int>(next() % static_cast<std::uint64_t>(b - a + 1)); }
  bool chance(double p) { return u() < p; }

 private:
  std::uint64_t s_;
};

// A line or arc in travel order: an arc from angle a0 through the signed sweep sw.
struct P {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx = 0, cy = 0, r = 0, a0 = 0, sw = 0;
};
using Contour = std::vector<P>;

P ln(double x1, double y1, double x2, double y2) {
  P p;
  p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
  return p;
}
P ar(double cx, double cy, double r, double a0, double sw) {
  P p;
  p.arc = true;
  p.cx = cx, p.cy = cy, p.r = r, p.a0 = a0, p.sw = sw;
  p.x1 = cx + r * std::cos(a0), p.y1 = cy + r * std::sin(a0);
  p.x2 = cx + r * std::cos(a0 + sw), p.y2 = cy + r * std::sin(a0 + sw);
  return p;
}

using Pts = std::vector<std::pair<double, double>>;

Contour polygon(const Pts& v) {
  Contour c;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const auto& a = v[k];
    const auto& b = v[(k + 1) % v.size()];
    c.push_back(ln(a.first, a.second, b.first, b.second));
  }
  return c;
}

// Edges from corner to corner, edge k bulged by the sweep sw[k] (0 a straight line; positive
// bulges to the right of travel, as an arc turning left about a centre on the left does).
Contour bulged(const Pts& v, const std::vector<double>& sw) {
  Contour c;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const auto& a = v[k];
    const auto& b = v[(k + 1) % v.size()];
    const double th = sw[k];
    if (std::fabs(th) < 1.0E-6) {
      c.push_back(ln(a.first, a.second, b.first, b.second));
      continue;
    }
    const double dx = b.first - a.first, dy = b.second - a.second, ch = std::hypot(dx, dy);
    const double r = ch / (2.0 * std::sin(std::fabs(th) / 2.0));
    const double d = (ch / 2.0) / std::tan(th / 2.0);  // signed, toward the left of the chord
    const double mx = (a.first + b.first) / 2.0 - dy / ch * d, my = (a.second + b.second) / 2.0 + dx / ch * d;
    c.push_back(ar(mx, my, r, std::atan2(a.second - my, a.first - mx), th));
  }
  return c;
}

// The polygon with corner k rounded by a tangent arc of radius rad[k] (0 leaves it sharp); the
// radius is held down so that neighbouring roundings never meet.
Contour filleted(const Pts& v, const std::vector<double>& rad) {
  const std::size_t n = v.size();
  std::vector<double> t(n, 0.0), rr(n, 0.0), turn(n, 0.0);
  auto dir = [&](std::size_t a, std::size_t b) {
    const double dx = v[b].first - v[a].first, dy = v[b].second - v[a].second, l = std::hypot(dx, dy);
    return std::pair<double, double>(dx / l, dy / l);
  };
  auto len = [&](std::size_t a, std::size_t b) {
    return std::hypot(v[b].first - v[a].first, v[b].second - v[a].second);
  };
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t pv = (k + n - 1) % n, nx = (k + 1) % n;
    const auto u1 = dir(pv, k), u2 = dir(k, nx);
    turn[k] =
        std::atan2(u1.first * u2.second - u1.second * u2.first, u1.first * u2.first + u1.second * u2.second);
    double r = rad[k];
    if (r <= 0.0 || std::fabs(turn[k]) < 1.0E-3 || std::fabs(turn[k]) > kPi - 0.05) continue;
    const double tn = std::tan(std::fabs(turn[k]) / 2.0);
    const double room = 0.45 * std::min(len(pv, k), len(k, nx));
    r = std::min(r, room / tn);
    rr[k] = r, t[k] = r * tn;
  }
  Contour c;
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t nx = (k + 1) % n;
    const auto u = dir(k, nx);
    // The arc at corner k, then the straight on to corner k + 1.
    const double sx = v[k].first + u.first * t[k], sy = v[k].second + u.second * t[k];
    const double ex = v[nx].first - u.first * t[nx], ey = v[nx].second - u.second * t[nx];
    if (rr[k] > 0.0) {
      const std::size_t pv = (k + n - 1) % n;
      const auto u1 = dir(pv, k);
      const double bx = v[k].first - u1.first * t[k], by = v[k].second - u1.second * t[k];
      const double s = turn[k] > 0.0 ? 1.0 : -1.0;
      const double ccx = bx - u1.second * rr[k] * s, ccy = by + u1.first * rr[k] * s;
      c.push_back(ar(ccx, ccy, rr[k], std::atan2(by - ccy, bx - ccx), turn[k]));
    }
    c.push_back(ln(sx, sy, ex, ey));
  }
  return c;
}

Contour reversed(Contour c) {
  std::reverse(c.begin(), c.end());
  for (P& p : c) {
    if (p.arc) {
      p = ar(p.cx, p.cy, p.r, p.a0 + p.sw, -p.sw);
    } else {
      std::swap(p.x1, p.x2);
      std::swap(p.y1, p.y2);
    }
  }
  return c;
}

void rotate(Contour& c, double th, double ox, double oy) {
  const double cs = std::cos(th), sn = std::sin(th);
  auto turn = [&](double& x, double& y) {
    const double dx = x - ox, dy = y - oy;
    x = ox + dx * cs - dy * sn;
    y = oy + dx * sn + dy * cs;
  };
  for (P& p : c) {
    if (p.arc) {
      turn(p.cx, p.cy);
      p = ar(p.cx, p.cy, p.r, p.a0 + th, p.sw);
    } else {
      turn(p.x1, p.y1);
      turn(p.x2, p.y2);
    }
  }
}

struct Ext {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
};
void widen(Ext& e, const Contour& c) {
  for (const P& p : c) {
    e.add(p.x1, p.y1);
    if (p.arc)
      for (int k = 1; k <= 64; ++k) {
        const double a = p.a0 + p.sw * k / 64.0;
        e.add(p.cx + p.r * std::cos(a), p.cy + p.r * std::sin(a));
      }
  }
}

void scale_move(Contour& c, double s, double dx, double dy) {
  for (P& p : c) {
    if (p.arc) {
      p = ar(p.cx * s + dx, p.cy * s + dy, p.r * s, p.a0, p.sw);
    } else {
      p.x1 = p.x1 * s + dx, p.y1 = p.y1 * s + dy, p.x2 = p.x2 * s + dx, p.y2 = p.y2 * s + dy;
    }
  }
}

// A record travelled as the piece goes; `flip` stores it from its other end.
Eva travel_record(const P& p, bool flip) {
  Eva e{};
  if (!p.arc) {
    e = flip ? make_line(static_cast<float>(p.x2), static_cast<float>(p.y2), static_cast<float>(p.x1),
                         static_cast<float>(p.y1))
             : make_line(static_cast<float>(p.x1), static_cast<float>(p.y1), static_cast<float>(p.x2),
                         static_cast<float>(p.y2));
    direction(e) = flip ? -1.0f : 1.0f;
  } else {
    double lo = p.sw > 0.0 ? p.a0 : p.a0 + p.sw;
    lo = std::fmod(lo, 2.0 * kPi);
    if (lo < 0.0) lo += 2.0 * kPi;
    arc_cx(e) = static_cast<float>(p.cx);
    arc_cy(e) = static_cast<float>(p.cy);
    arc_radius(e) = static_cast<float>(p.r);
    arc_start(e) = static_cast<float>(lo);
    arc_end(e) = static_cast<float>(lo + std::fabs(p.sw));
    set_type(e, ENT_ARC);
    direction(e) = p.sw > 0.0 ? 1.0f : -1.0f;
  }
  layer_no(e) = 1;
  line_style(e) = 1;
  colour_no(e) = 7;
  return e;
}

// ---- the families -----------------------------------------------------------------------------

struct Made {
  Contour outer;
  std::vector<Contour> islands;
  double tool = 4.0, step_pct = 50.0, stock = 0.0, dist = 2.0;
  bool keep_place = false;  // corners placed on the parallel lines: neither turned nor moved
};

Pts star_points(Rng& g, double cx, double cy) {
  const int n = g.pick(4, 12);
  const double ro = g.in(10.0, 17.0), ri = ro * g.in(0.25, 0.8), a0 = g.in(0.0, 2.0 * kPi);
  Pts v;
  for (int k = 0; k < 2 * n; ++k) {
    const double a = a0 + k * kPi / n, r = k % 2 == 0 ? ro : ri;
    v.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return v;
}

// Corners at sorted random angles and random distances from the centre: concave in many places.
Pts concave_points(Rng& g, double cx, double cy, int lo, int hi, double rmin, double rmax) {
  const int n = g.pick(lo, hi);
  std::vector<double> a;
  for (int k = 0; k < n; ++k) a.push_back((k + g.in(0.1, 0.9)) * 2.0 * kPi / n);
  Pts v;
  for (double t : a) {
    const double r = g.in(rmin, rmax);
    v.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
  }
  return v;
}

Contour circle(double cx, double cy, double r, int pieces, double a0) {
  Contour c;
  for (int k = 0; k < pieces; ++k)
    c.push_back(ar(cx, cy, r, a0 + k * 2.0 * kPi / pieces, 2.0 * kPi / pieces));
  return c;
}

Contour rounded_rect(double x0, double y0, double w, double h, double r) {
  r = std::min(r, std::min(w, h) / 2.0);
  if (r <= 1.0E-3) return polygon({{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}});
  Contour c;
  const double x1 = x0 + w, y1 = y0 + h;
  const bool wide = w - 2.0 * r > 1.0E-3, tall = h - 2.0 * r > 1.0E-3;
  if (wide) c.push_back(ln(x0 + r, y0, x1 - r, y0));
  c.push_back(ar(x1 - r, y0 + r, r, -kPi / 2.0, kPi / 2.0));
  if (tall) c.push_back(ln(x1, y0 + r, x1, y1 - r));
  c.push_back(ar(x1 - r, y1 - r, r, 0.0, kPi / 2.0));
  if (wide) c.push_back(ln(x1 - r, y1, x0 + r, y1));
  c.push_back(ar(x0 + r, y1 - r, r, kPi / 2.0, kPi / 2.0));
  if (tall) c.push_back(ln(x0, y1 - r, x0, y0 + r));
  c.push_back(ar(x0 + r, y0 + r, r, kPi, kPi / 2.0));
  return c;
}

Made star(Rng& g) {
  Made m;
  m.outer = polygon(star_points(g, 27, 19));
  m.tool = g.in(1.0, 4.0);
  m.dist = g.in(0.6, 3.0);
  return m;
}

Made concave(Rng& g) {
  Made m;
  m.outer = polygon(concave_points(g, 27, 19, 5, 16, 5.0, 17.0));
  m.tool = g.in(1.0, 5.0);
  m.dist = g.in(0.6, 3.0);
  return m;
}

Made arcs(Rng& g) {
  Made m;
  const Pts v = concave_points(g, 27, 19, 4, 9, 9.0, 16.0);
  if (g.chance(0.5)) {
    // Edges bowed out or in by arcs meeting them at corners (not tangent).
    std::vector<double> sw;
    // (Never a bow so slight that its huge radius loses the corners to single precision.)
    for (std::size_t k = 0; k < v.size(); ++k)
      sw.push_back(g.chance(0.6) ? (g.chance(0.5) ? 1.0 : -1.0) * g.in(0.15, 1.4) : 0.0);
    m.outer = bulged(v, sw);
  } else {
    // Corners rounded by tangent arcs, convex ones turning left, concave ones right.
    std::vector<double> rad;
    for (std::size_t k = 0; k < v.size(); ++k) rad.push_back(g.chance(0.7) ? g.in(0.5, 6.0) : 0.0);
    m.outer = filleted(v, rad);
  }
  m.tool = g.in(1.0, 5.0);
  m.dist = g.in(0.6, 3.0);
  return m;
}

Made rounded(Rng& g) {
  Made m;
  const double w = g.in(14.0, 46.0), h = g.in(8.0, 30.0);
  const double r = g.chance(0.2) ? std::min(w, h) / 2.0 : g.in(0.3, std::min(w, h) / 2.0);
  m.outer = rounded_rect(27 - w / 2, 19 - h / 2, w, h, r);
  m.tool = g.in(1.0, std::min(w, h) * 0.8);
  m.dist = g.in(0.6, 3.0);
  return m;
}

Made slot(Rng& g) {
  Made m;
  const double wd = g.in(3.0, 12.0);
  if (g.chance(0.5)) {
    const double l = g.in(10.0, 40.0);
    m.outer = rounded_rect(27 - l / 2 - wd / 2, 19 - wd / 2, l + wd, wd, wd / 2);
  } else {
    // A curved slot: part of a ring with half circles at its ends.
    const double rm = g.in(10.0, 22.0), a0 = g.in(0.0, 2.0 * kPi), sw = g.in(0.5, 4.5);
    const double ro = rm + wd / 2, ri = rm - wd / 2, cx = 27, cy = 19;
    m.outer.push_back(ar(cx, cy, ro, a0, sw));
    m.outer.push_back(ar(cx + rm * std::cos(a0 + sw), cy + rm * std::sin(a0 + sw), wd / 2, a0 + sw, kPi));
    m.outer.push_back(ar(cx, cy, ri, a0 + sw, -sw));
    m.outer.push_back(ar(cx + rm * std::cos(a0), cy + rm * std::sin(a0), wd / 2, a0 + kPi, kPi));
  }
  // Tools that fit and some that do not: the latter must be told.
  m.tool = g.in(0.5, wd * 1.1);
  m.dist = g.in(0.4, 2.0);
  return m;
}

Made comb(Rng& g) {
  Made m;
  const int teeth = g.pick(2, 8);
  const double tw = g.in(1.5, 5.0), gap = g.in(1.0, 5.0), th = g.in(6.0, 20.0), base = g.in(3.0, 8.0);
  const double wtot = teeth * tw + (teeth - 1) * gap;
  Pts w;
  w.emplace_back(0, 0);
  w.emplace_back(wtot, 0);
  for (int k = teeth - 1; k >= 0; --k) {
    const double x0 = k * (tw + gap), x1 = x0 + tw;
    w.emplace_back(x1, base);
    w.emplace_back(x1, base + th);
    w.emplace_back(x0, base + th);
    w.emplace_back(x0, base);
  }
  // Drop the doubled corners at the two outer ends (the base's corners are the teeth's).
  Pts u;
  for (const auto& p : w)
    if (u.empty() || std::hypot(p.first - u.back().first, p.second - u.back().second) > 1.0E-9)
      u.push_back(p);
  while (u.size() > 1 &&
         std::hypot(u.front().first - u.back().first, u.front().second - u.back().second) < 1.0E-9)
    u.pop_back();
  // Collinear corners at the base's ends are kept: an edge split in two is as a drawing holds it.
  m.outer = polygon(u);
  const int way = g.pick(0, 2);  // upright, sideways, tilted
  const double ang = way == 0   ? (g.chance(0.5) ? 0.0 : kPi)
                     : way == 1 ? (g.chance(0.5) ? kPi / 2 : -kPi / 2)
                                : g.in(0.0, 2.0 * kPi);
  rotate(m.outer, ang, 0, 0);
  m.tool = g.in(0.5, std::min(tw, gap) * 1.3);
  m.dist = g.in(0.4, 2.0);
  return m;
}

Made split(Rng& g) {
  Made m;
  const int kind = g.pick(0, 2);
  if (kind == 0) {
    // A dumbbell: two blocks joined by a bridge, the bridge sometimes narrower than the tool.
    const double w1 = g.in(8.0, 16.0), h1 = g.in(8.0, 24.0), w2 = g.in(8.0, 16.0), h2 = g.in(8.0, 24.0);
    const double bl = g.in(3.0, 14.0), bw = g.in(1.0, 6.0);
    const double yc = 19, x0 = 2;
    m.outer = polygon({{x0, yc - h1 / 2},
                       {x0 + w1, yc - h1 / 2},
                       {x0 + w1, yc - bw / 2},
                       {x0 + w1 + bl, yc - bw / 2},
                       {x0 + w1 + bl, yc - h2 / 2},
                       {x0 + w1 + bl + w2, yc - h2 / 2},
                       {x0 + w1 + bl + w2, yc + h2 / 2},
                       {x0 + w1 + bl, yc + h2 / 2},
                       {x0 + w1 + bl, yc + bw / 2},
                       {x0 + w1, yc + bw / 2},
                       {x0 + w1, yc + h1 / 2},
                       {x0, yc + h1 / 2}});
    m.tool = g.in(bw * 0.6, bw * 1.6);
  } else if (kind == 1) {
    // A notch from the top down near the bottom.
    const double w = g.in(20.0, 46.0), h = g.in(14.0, 32.0), nw = g.in(1.0, 6.0), nb = g.in(1.0, 6.0);
    const double xn = g.in(5.0, w - 5.0 - nw);
    m.outer = polygon({{0, 0}, {w, 0}, {w, h}, {xn + nw, h}, {xn + nw, nb}, {xn, nb}, {xn, h}, {0, h}});
    m.tool = g.in(1.0, std::min(nb * 2.5, 6.0));
  } else {
    // An H: two posts joined by a bar, the bar sometimes thinner than the tool.
    const double pw = g.in(6.0, 14.0), gapw = g.in(6.0, 20.0), h = g.in(20.0, 36.0), bh = g.in(2.0, 10.0);
    const double by = g.in(2.0, h - bh - 2.0);
    m.outer = polygon({{0, 0},
                       {pw, 0},
                       {pw, by},
                       {pw + gapw, by},
                       {pw + gapw, 0},
                       {2 * pw + gapw, 0},
                       {2 * pw + gapw, h},
                       {pw + gapw, h},
                       {pw + gapw, by + bh},
                       {pw, by + bh},
                       {pw, h},
                       {0, h}});
    m.tool = g.in(1.0, std::min(bh * 1.4, pw * 0.9));
  }
  m.dist = g.in(0.5, 2.5);
  return m;
}

Made few(Rng& g) {
  Made m;
  const int kind = g.pick(0, 3);
  const double r = g.in(6.0, 18.0);
  if (kind == 0) {
    m.outer = circle(27, 19, r, 1, g.in(0.0, 2.0 * kPi));  // one whole circle
  } else if (kind == 1) {
    const double a = g.in(0.0, 2.0 * kPi);  // a half disc
    m.outer = {ar(27, 19, r, a, kPi), ln(27 + r * std::cos(a + kPi), 19 + r * std::sin(a + kPi),
                                         27 + r * std::cos(a), 19 + r * std::sin(a))};
  } else if (kind == 2) {
    const double a = g.in(0.0, 2.0 * kPi), sw = g.in(0.6, 5.6);  // a circular segment
    m.outer = {ar(27, 19, r, a, sw), ln(27 + r * std::cos(a + sw), 19 + r * std::sin(a + sw),
                                        27 + r * std::cos(a), 19 + r * std::sin(a))};
  } else {
    // A lens: two arcs of the same chord bowing apart.
    const double half = g.in(0.3, 1.4), a = g.in(0.0, 2.0 * kPi), c = r * std::sin(half);
    const double d = r * std::cos(half);
    const double ux = std::cos(a), uy = std::sin(a);
    // The chord along u through (27, 19); centres either side of it.
    const double c1x = 27 - uy * d, c1y = 19 + ux * d, c2x = 27 + uy * d, c2y = 19 - ux * d;
    const double px = 27 + ux * c, py = 19 + uy * c, qx = 27 - ux * c, qy = 19 - uy * c;
    m.outer = {ar(c1x, c1y, r, std::atan2(qy - c1y, qx - c1x), -2.0 * half),
               ar(c2x, c2y, r, std::atan2(py - c2y, px - c2x), -2.0 * half)};
    // (From q about the first centre clockwise reaches p, then about the second back to q.)
    if (std::hypot(m.outer[0].x2 - px, m.outer[0].y2 - py) > 1.0E-6) {
      m.outer = {ar(c1x, c1y, r, std::atan2(qy - c1y, qx - c1x), 2.0 * half),
                 ar(c2x, c2y, r, std::atan2(py - c2y, px - c2x), 2.0 * half)};
    }
  }
  m.tool = g.in(1.0, r);
  m.dist = g.in(0.5, 3.0);
  return m;
}

// Corners and edges on the heights the parallel lines take: a skyline whose steps lie whole
// distances above its foot, with sloped and upright walls, sometimes around a diamond island
// whose corners lie on the lines too.
Made on_lines(Rng& g) {
  Made m;
  m.keep_place = true;
  const double d = g.in(1.0, 3.0);
  m.dist = d;
  // The AUTO pocket's lines start a tool radius above the foot: a tool of twice a whole number of
  // steps (a step of 50 %) puts them on the same heights.
  m.tool = 2.0 * d;
  m.step_pct = 50.0;
  const double y0 = 2.0;
  const int cols = g.pick(2, 6);
  const double wcol = 48.0 / cols;
  Pts u = {{2.0, y0}, {50.0, y0}};
  std::vector<std::pair<double, double>> top;
  for (int k = cols - 1; k >= 0; --k) {
    const double xr = 2.0 + (k + 1) * wcol, xl = 2.0 + k * wcol;
    const double h = y0 + d * g.pick(3, std::max(3, static_cast<int>(34.0 / d)));
    // Upright walls between columns, or sloped ones where a column's top is narrowed.
    const double slope = g.chance(0.4) ? g.in(0.5, wcol / 3.0) : 0.0;
    top.emplace_back(xr - slope, h);
    top.emplace_back(xl + slope, h);
    for (const std::pair<double, double>& q : {std::pair<double, double>(xr - slope, h), {xl + slope, h}})
      if (std::hypot(q.first - u.back().first, q.second - u.back().second) > 1.0E-9) u.push_back(q);
  }
  m.outer = polygon(u);
  if (g.chance(0.5)) {
    // A diamond island in the lowest column's reach, its corners on the lines.
    double hmin = 1e300;
    for (const auto& p : top) hmin = std::min(hmin, p.second);
    const int rows = static_cast<int>((hmin - y0) / d);
    if (rows >= 5) {
      const int k0 = g.pick(1, rows - 4), k1 = k0 + 2 * g.pick(1, std::max(1, (rows - 2 - k0) / 2));
      const double yl = y0 + k0 * d, yh = y0 + k1 * d, ym = (yl + yh) / 2.0, hw = (yh - yl) / 2.0;
      const double xc = g.in(2.0 + hw + 6.0, 50.0 - hw - 6.0);
      if (2.0 + hw + 6.0 < 50.0 - hw - 6.0 && k1 <= rows - 2)
        m.islands.push_back(polygon({{xc, yl}, {xc + hw, ym}, {xc, yh}, {xc - hw, ym}}));
    }
  }
  return m;
}

// Points along a contour no further apart than step.
Pts points_of(const Contour& c, double step) {
  Pts v;
  for (const P& p : c) {
    const double len = p.arc ? std::fabs(p.sw) * p.r : std::hypot(p.x2 - p.x1, p.y2 - p.y1);
    const int n = std::max(1, static_cast<int>(len / step));
    for (int k = 0; k < n; ++k) {
      const double u = static_cast<double>(k) / n;
      if (p.arc)
        v.emplace_back(p.cx + p.r * std::cos(p.a0 + u * p.sw), p.cy + p.r * std::sin(p.a0 + u * p.sw));
      else
        v.emplace_back(p.x1 + u * (p.x2 - p.x1), p.y1 + u * (p.y2 - p.y1));
    }
  }
  return v;
}
bool inside_pts(const Pts& poly, double x, double y) {
  bool in = false;
  for (std::size_t k = 0, j = poly.size() - 1; k < poly.size(); j = k++) {
    const auto& [ax, ay] = poly[k];
    const auto& [bx, by] = poly[j];
    if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) in = !in;
  }
  return in;
}
double nearest(const Pts& a, const Pts& b) {
  double d = 1e300;
  for (const auto& p : a)
    for (const auto& q : b) d = std::min(d, std::hypot(p.first - q.first, p.second - q.second));
  return d;
}
// Whether contour a lies inside b (or outside it), at least gap from it.
bool clear_inside(const Contour& a, const Contour& b, double gap) {
  const Pts pa = points_of(a, 0.2), pb = points_of(b, 0.2);
  for (const auto& p : pa)
    if (!inside_pts(pb, p.first, p.second)) return false;
  return nearest(pa, pb) > gap;
}
bool clear_outside(const Contour& a, const Contour& b, double gap) {
  const Pts pa = points_of(a, 0.2), pb = points_of(b, 0.2);
  for (const auto& p : pa)
    if (inside_pts(pb, p.first, p.second)) return false;
  for (const auto& p : pb)
    if (inside_pts(pa, p.first, p.second)) return false;
  return nearest(pa, pb) > gap;
}

// An outline with 0 to 4 islands, some nearer each other or the wall than the tool is wide.
Made with_islands(Rng& g) {
  Made m;
  const double w = g.in(36.0, 50.0), h = g.in(20.0, 34.0), x0 = 2.0, y0 = 2.0;
  const int kind = g.pick(0, 2);
  if (kind == 0)
    m.outer = polygon({{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}});
  else if (kind == 1)
    m.outer = rounded_rect(x0, y0, w, h, g.in(1.0, h / 2.0));
  else
    m.outer = circle(x0 + w / 2, y0 + h / 2, std::min(w, h) / 2.0, 2, g.in(0.0, kPi));
  const double tool = g.in(2.0, 8.0);
  m.tool = tool;
  m.stock = g.chance(0.3) ? g.in(0.0, 1.0) : 0.0;
  m.dist = g.in(0.6, 3.0);
  const int n = g.pick(0, 4);
  // The islands side by side across the middle, each in its own share of the width.
  const bool round_outer = kind == 2;
  const double rad = std::min(w, h) / 2.0;
  const double span = round_outer ? 1.6 * rad : w, left = round_outer ? x0 + w / 2 - 0.8 * rad : x0;
  const double cw = span / std::max(n, 1);
  for (int k = 0; k < n; ++k) {
    const double gapx = g.chance(0.5) ? g.in(0.3, tool) : g.in(tool, 2.5 * tool);
    const double iw = std::max(1.0, cw - gapx), ih = g.in(2.0, h * 0.6);
    double cx = left + cw * (k + 0.5), cy = y0 + h / 2 + g.in(-0.3, 0.3) * (h - ih);
    const int shape = g.pick(0, 2);
    Contour isl;
    if (shape == 0) {
      isl = polygon({{cx - iw / 2, cy - ih / 2},
                     {cx + iw / 2, cy - ih / 2},
                     {cx + iw / 2, cy + ih / 2},
                     {cx - iw / 2, cy + ih / 2}});
    } else if (shape == 1) {
      const double r = std::min(iw, ih) / 2.0;
      isl = circle(cx, cy, r, g.pick(1, 2), g.in(0.0, kPi));
    } else {
      isl = polygon({{cx, cy - ih / 2}, {cx + iw / 2, cy}, {cx, cy + ih / 2}, {cx - iw / 2, cy}});
    }
    // Keep the island inside the outline, at least a little clear of it, and of the islands
    // before it.
    const bool fits = clear_inside(isl, m.outer, 0.3) &&
                      std::all_of(m.islands.begin(), m.islands.end(),
                                  [&](const Contour& o) { return clear_outside(isl, o, 0.3); });
    if (fits) m.islands.push_back(isl);
  }
  return m;
}

}  // namespace

const std::vector<std::string>& families() {
  static const std::vector<std::string> f = {"star",         "concave", "arcs",  "rounded rectangle",
                                             "slot",         "comb",    "split", "one or two pieces",
                                             "on the lines", "islands"};
  return f;
}

std::vector<Eva> plate(double x0, double y0, double x1, double y1, double r) {
  const double q = kPi / 2.0;
  Contour c;
  auto side = [&](double ax, double ay, double bx, double by) {
    if (std::hypot(bx - ax, by - ay) > 1.0E-9) c.push_back(ln(ax, ay, bx, by));
  };
  auto corner = [&](double cx, double cy, double a0) {
    if (r > 0.0) c.push_back(ar(cx, cy, r, a0, q));
  };
  side(x0 + r, y0, x1 - r, y0);
  corner(x1 - r, y0 + r, -q);
  side(x1, y0 + r, x1, y1 - r);
  corner(x1 - r, y1 - r, 0.0);
  side(x1 - r, y1, x0 + r, y1);
  corner(x0 + r, y1 - r, q);
  side(x0, y1 - r, x0, y0 + r);
  corner(x0 + r, y0 + r, 2.0 * q);
  std::vector<Eva> out;
  for (const P& p : c) out.push_back(travel_record(p, false));
  return out;
}

Eva circle(double cx, double cy, double r, double seam) { return travel_record(ar(cx, cy, r, seam, 2.0 * kPi), false); }

Shape fixed(const std::string& name, const std::vector<Eva>& outer, const std::vector<std::vector<Eva>>& islands,
            float tool, float step, float stock) {
  Shape s;
  s.family = name;
  s.outer = outer;
  s.islands = islands;
  s.drawn = outer;
  for (const auto& i : islands) s.drawn.insert(s.drawn.end(), i.begin(), i.end());
  s.tool = tool;
  s.step = step;
  s.dist = step;
  s.stock = stock;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Eva& e : s.drawn) {
    float a, b, c, d, f, g;
    ENTEND(e, a, b, c, d, f, g);
    if (type_whole(e) == ENT_ARC) {
      const float cx = arc_cx(e), cy = arc_cy(e), r = std::fabs(arc_radius(e));
      x0 = std::min(x0, cx - r), y0 = std::min(y0, cy - r), x1 = std::max(x1, cx + r), y1 = std::max(y1, cy + r);
    }
    x0 = std::min({x0, a, d}), y0 = std::min({y0, b, f}), x1 = std::max({x1, a, d}), y1 = std::max({y1, b, f});
  }
  s.view_x0 = x0, s.view_y0 = y0, s.view_x1 = x1, s.view_y1 = y1;
  return s;
}

Shape near_walls(std::uint64_t seed) {
  Rng g(seed * 7 + 3);
  const double tool = g.in(3.0, 10.0), stock = g.chance(0.7) ? 0.0 : g.in(0.0, 0.5);
  const double off = tool / 2.0 + stock, apart = 2.0 * off;
  const double w = g.in(60.0, 100.0), h = g.in(40.0, 60.0), r = g.chance(0.2) ? 0.0 : g.in(1.0, 8.0);
  struct Round {
    double x, y, r;
  };
  std::vector<Round> isl;
  const int count = g.pick(1, 3);
  for (int k = 0; k < count * 8 && static_cast<int>(isl.size()) < count; ++k) {
    const double ri = g.in(3.0, 12.0);
    Round c{0, 0, ri};
    const int to = isl.empty() ? g.pick(0, 3) : g.pick(0, 5);
    const double along = g.chance(0.3) ? 0.5 : g.in(0.2, 0.8);
    if (to == 0) c = {along * w, apart + ri, ri};
    if (to == 1) c = {along * w, h - apart - ri, ri};
    if (to == 2) c = {apart + ri, along * h, ri};
    if (to == 3) c = {w - apart - ri, along * h, ri};
    if (to >= 4) {
      const Round& o = isl[static_cast<std::size_t>(g.pick(0, static_cast<int>(isl.size()) - 1))];
      const double a = g.chance(0.5) ? kPi * g.pick(0, 3) / 2.0 : g.in(0.0, 2.0 * kPi);
      const double d = o.r + apart + ri;
      c = {o.x + d * std::cos(a), o.y + d * std::sin(a), ri};
    }
    // Inside the plate with room for the tool, and no nearer any island than the touch.
    bool ok = c.x - ri >= apart - 1e-9 && c.x + ri <= w - apart + 1e-9 && c.y - ri >= apart - 1e-9 &&
              c.y + ri <= h - apart + 1e-9;
    for (const Round& o : isl) ok = ok && std::hypot(c.x - o.x, c.y - o.y) >= o.r + ri + apart - 1e-9;
    if (ok) isl.push_back(c);
  }
  std::vector<std::vector<Eva>> islands;
  for (const Round& c : isl) {
    const double seam = g.chance(0.6) ? kPi * g.pick(0, 3) / 2.0 : g.in(0.0, 2.0 * kPi);
    Eva e = circle(c.x, c.y, c.r, seam);
    if (g.chance(0.5)) direction(e) = -1.0f;
    islands.push_back({e});
  }
  std::vector<Eva> outer = plate(0.0, 0.0, w, h, r);
  if (g.chance(0.5)) {
    std::reverse(outer.begin(), outer.end());
    for (Eva& e : outer) direction(e) = -direction(e);
  }
  // The heights a line may pass through, above the region's bottom at off.
  std::vector<double> at = {h - off};
  if (r > off) at.push_back(r), at.push_back(h - r);
  for (const Round& c : isl) {
    at.push_back(c.y);
    at.push_back(c.y - c.r - off);
    at.push_back(c.y + c.r + off);
  }
  for (std::size_t i = 0; i < isl.size(); ++i)
    for (std::size_t j = i + 1; j < isl.size(); ++j) {
      const double d = std::hypot(isl[j].x - isl[i].x, isl[j].y - isl[i].y);
      if (d <= isl[i].r + isl[j].r + apart + 1e-6)
        at.push_back(isl[i].y + (isl[j].y - isl[i].y) * (isl[i].r + off) / d);
    }
  double step = tool / 2.0;
  for (int k = 0; k < 8; ++k) {
    const double rise = at[static_cast<std::size_t>(g.pick(0, static_cast<int>(at.size()) - 1))] - off;
    if (rise <= 0.0) continue;
    const double n = std::ceil(rise / tool) + g.pick(0, 3);
    if (rise / n >= 0.2 * tool) {
      step = rise / n;
      break;
    }
  }
  Shape s = fixed("near walls", outer, islands, static_cast<float>(tool), static_cast<float>(step),
                  static_cast<float>(stock));
  s.seed = seed;
  return s;
}

float auto_step(const Shape& s) { return s.step > 0.0f ? s.step : s.tool * s.step_pct / 100.0f; }

const std::string& family_of(std::uint64_t seed) { return families()[seed % families().size()]; }

Shape make(const std::string& family, std::uint64_t seed) {
  Rng g(seed);
  Made m;
  if (family == "star")
    m = star(g);
  else if (family == "concave")
    m = concave(g);
  else if (family == "arcs")
    m = arcs(g);
  else if (family == "rounded rectangle")
    m = rounded(g);
  else if (family == "slot")
    m = slot(g);
  else if (family == "comb")
    m = comb(g);
  else if (family == "split")
    m = split(g);
  else if (family == "one or two pieces")
    m = few(g);
  else if (family == "on the lines")
    m = on_lines(g);
  else
    m = with_islands(g);
  m.step_pct = g.chance(0.5) ? 50.0 : g.in(25.0, 75.0);
  if (family == "on the lines") m.step_pct = 50.0;
  if (family != "islands" && family != "on the lines") m.stock = g.chance(0.25) ? g.in(0.0, 0.8) : 0.0;
  if (!m.keep_place) {
    // Turned some of the time, then moved and scaled into the box the view shows.
    const double th = g.chance(0.4) ? g.in(0.0, 2.0 * kPi) : 0.0;
    if (th != 0.0) {
      rotate(m.outer, th, 27, 19);
      for (Contour& i : m.islands) rotate(i, th, 27, 19);
    }
    Ext e;
    widen(e, m.outer);
    const double s = std::min({1.0, 50.0 / (e.x1 - e.x0), 34.0 / (e.y1 - e.y0)});
    const double dx = 2.0 - e.x0 * s + (50.0 - (e.x1 - e.x0) * s) * g.u(),
                 dy = 2.0 - e.y0 * s + (34.0 - (e.y1 - e.y0) * s) * g.u();
    scale_move(m.outer, s, dx, dy);
    for (Contour& i : m.islands) scale_move(i, s, dx, dy);
    m.tool *= s;
    m.stock *= s;
  }
  // Either way round, each contour.
  if (g.chance(0.5)) m.outer = reversed(m.outer);
  for (Contour& i : m.islands)
    if (g.chance(0.5)) i = reversed(i);
  Shape out;
  out.family = family;
  out.seed = seed;
  out.tool = static_cast<float>(std::max(m.tool, 0.2));
  out.step_pct = static_cast<float>(m.step_pct);
  out.stock = static_cast<float>(m.stock);
  out.dist = static_cast<float>(m.dist);
  out.angle = static_cast<float>(g.chance(0.3) ? 0.0 : g.chance(0.3) ? 90.0 : std::round(g.in(-90.0, 180.0)));
  if (m.keep_place) out.angle = 0.0f;
  std::vector<Eva> drawn;
  for (const P& p : m.outer) {
    out.outer.push_back(travel_record(p, false));
    drawn.push_back(travel_record(p, g.chance(0.5)));
  }
  for (const Contour& c : m.islands) {
    out.islands.emplace_back();
    for (const P& p : c) {
      out.islands.back().push_back(travel_record(p, false));
      drawn.push_back(travel_record(p, g.chance(0.5)));
    }
  }
  // As stored: in shuffled order, direction word 1, either end first.
  for (std::size_t k = drawn.size(); k > 1; --k) std::swap(drawn[k - 1], drawn[g.next() % k]);
  for (Eva& e : drawn) direction(e) = 1.0f;
  out.drawn = std::move(drawn);
  return out;
}

bool hold_records(int16_t maxent) {
  const char* was = std::getenv("DRAFTMILL_XMS_KB");
  const std::string before = was != nullptr ? was : "";
  setenv("DRAFTMILL_XMS_KB", "704", 1);  // what the program asks for
  NCEND();
  NCINIT();
  if (was != nullptr)
    setenv("DRAFTMILL_XMS_KB", before.c_str(), 1);
  else
    unsetenv("DRAFTMILL_XMS_KB");
  if (CONFIG.MAXENT < maxent) return false;
  CONFIG.MAXENT = maxent;
  return true;
}

}  // namespace shapes
