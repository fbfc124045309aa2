// Closed outlines drawn at random for the offset tests: stars and concave polygons, polygons with
// tangent and non-tangent arcs turning either way, rounded rectangles, straight and curved slots,
// combs, shapes whose inward offset splits (H, dumbbell, notch) and chains of one or two pieces.
// Each comes from a seed alone, turned and moved anywhere, and is stored as a drawing holds it:
// pieces in shuffled order, each either way round.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/entfields.h"
#include "core/matrix.h"
#include "core/records.h"
#include "tests/geocheck/geocheck.h"
#include "tests/support/records.h"

namespace offshapes {
using geocheck::Pt;
using geocheck::Seg;
constexpr double kPi = 3.14159265358979323846;

enum class Family { star, concave, arcs, rounded, slot, comb, splits, few_pieces, count };

inline const char* name_of(Family f) {
  switch (f) {
    case Family::star: return "star";
    case Family::concave: return "concave polygon";
    case Family::arcs: return "lines and arcs";
    case Family::rounded: return "rounded rectangle";
    case Family::slot: return "slot";
    case Family::comb: return "comb";
    case Family::splits: return "H, dumbbell or notch";
    case Family::few_pieces: return "one or two pieces";
    default: return "?";
  }
}

struct Shape {
  Family family = Family::star;
  std::vector<Seg> contour;  // counter-clockwise, in travel order
  std::vector<Eva> stored;   // the records as drawn: shuffled, either way round
  double size = 1.0;         // a length typical of the shape's features
};

class Maker {
 public:
  explicit Maker(std::uint64_t seed) : rng_(seed) {}

  double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  bool coin(double p = 0.5) { return uni(0.0, 1.0) < p; }

  // A shape of the family, or of any family when none is named.
  Shape make(int family = -1) {
    for (int tries = 0;; ++tries) {
      Shape s;
      s.family = static_cast<Family>(family >= 0 ? family : pick(0, static_cast<int>(Family::count) - 1));
      build(s);
      if (tries < 50 && !simple(s.contour)) continue;
      place(s);
      store(s);
      return s;
    }
  }

 private:
  static Seg line(Pt a, Pt b) { return geocheck::line(a.x, a.y, b.x, b.y); }
  static Pt at(Pt c, double r, double a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

  static std::vector<Seg> polygon(const std::vector<Pt>& p) {
    std::vector<Seg> v;
    for (std::size_t k = 0; k < p.size(); ++k) v.push_back(line(p[k], p[(k + 1) % p.size()]));
    return v;
  }

  // The piece from a to b bulging by the sagitta s to the right of its travel (outward on a
  // counter-clockwise outline; negative: inward), no more than a half circle.
  static Seg bulge(Pt a, Pt b, double s) {
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy), h = l / 2.0;
    const Pt n{dy / l, -dx / l};  // right of travel
    const double r = (h * h + s * s) / (2.0 * std::fabs(s));
    const Pt m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const double sg = s > 0.0 ? 1.0 : -1.0;
    const Pt c{m.x + n.x * (s - sg * r), m.y + n.y * (s - sg * r)};
    const double a0 = std::atan2(a.y - c.y, a.x - c.x);
    const double sweep = 2.0 * std::asin(std::min(1.0, h / r));
    return geocheck::arc(c.x, c.y, r, a0, s > 0.0 ? a0 + sweep : a0 - sweep);
  }

  // The polygon with the corners given a radius rounded by tangent arcs (convex corners turn
  // counter-clockwise, concave ones clockwise), edges marked in `bulges` drawn as arcs.
  static std::vector<Seg> rounded(const std::vector<Pt>& p, const std::vector<double>& radius,
                                  const std::vector<double>& bulges) {
    const std::size_t n = p.size();
    std::vector<Pt> in(n), out(n);  // where each corner's arc starts and ends
    std::vector<Seg> arcs(n);
    std::vector<bool> has(n, false);
    for (std::size_t k = 0; k < n; ++k) {
      in[k] = out[k] = p[k];
      const Pt v = p[k], a = p[(k + n - 1) % n], b = p[(k + 1) % n];
      if (radius[k] <= 0.0) continue;
      const double la = std::hypot(a.x - v.x, a.y - v.y), lb = std::hypot(b.x - v.x, b.y - v.y);
      const Pt ua{(a.x - v.x) / la, (a.y - v.y) / la}, ub{(b.x - v.x) / lb, (b.y - v.y) / lb};
      const double cosang = std::clamp(ua.x * ub.x + ua.y * ub.y, -1.0, 1.0);
      const double half = std::acos(cosang) / 2.0;
      if (half < 0.05 || half > kPi / 2.0 - 0.02) continue;
      double r = radius[k];
      const double t_max = 0.45 * std::min(la, lb);
      if (r / std::tan(half) > t_max) r = t_max * std::tan(half);
      const double t = r / std::tan(half);
      in[k] = {v.x + ua.x * t, v.y + ua.y * t};
      out[k] = {v.x + ub.x * t, v.y + ub.y * t};
      const Pt bis{(ua.x + ub.x), (ua.y + ub.y)};
      const double lbis = std::hypot(bis.x, bis.y);
      const Pt c{v.x + bis.x / lbis * r / std::sin(half), v.y + bis.y / lbis * r / std::sin(half)};
      const bool convex = (v.x - a.x) * (b.y - v.y) - (v.y - a.y) * (b.x - v.x) > 0.0;
      const double a0 = std::atan2(in[k].y - c.y, in[k].x - c.x);
      const double sweep = kPi - 2.0 * half;
      arcs[k] = geocheck::arc(c.x, c.y, r, a0, convex ? a0 + sweep : a0 - sweep);
      has[k] = true;
    }
    std::vector<Seg> v;
    for (std::size_t k = 0; k < n; ++k) {
      if (has[k]) v.push_back(arcs[k]);
      const Pt a = out[k], b = in[(k + 1) % n];
      if (std::hypot(b.x - a.x, b.y - a.y) < 1.0E-3) continue;
      v.push_back(bulges[k] != 0.0 ? bulge(a, b, bulges[k] * std::hypot(b.x - a.x, b.y - a.y) / 2.0)
                                   : line(a, b));
    }
    return v;
  }

  std::vector<Pt> radial(int n, double r_lo, double r_hi) {
    std::vector<double> ang;
    for (int k = 0; k < n; ++k) ang.push_back(uni(0.0, 2.0 * kPi));
    std::sort(ang.begin(), ang.end());
    std::vector<Pt> p;
    for (std::size_t k = 0; k < ang.size(); ++k) {
      if (k > 0 && ang[k] - ang[k - 1] < 0.05) continue;
      p.push_back(at({0, 0}, uni(r_lo, r_hi), ang[k]));
    }
    return p;
  }

  void build(Shape& s) {
    switch (s.family) {
      case Family::star: {
        const int n = pick(3, 9);
        const double r = uni(10.0, 30.0), ri = r * uni(0.3, 0.8), a0 = uni(0.0, kPi);
        std::vector<Pt> p;
        for (int k = 0; k < 2 * n; ++k) p.push_back(at({0, 0}, k % 2 ? ri : r, a0 + k * kPi / n));
        s.contour = polygon(p);
        s.size = ri;
        break;
      }
      case Family::concave: {
        const double r = uni(10.0, 30.0);
        s.contour = polygon(radial(pick(5, 14), 0.35 * r, r));
        s.size = 0.5 * r;
        break;
      }
      case Family::arcs: {
        const double r = uni(10.0, 30.0);
        const std::vector<Pt> p = radial(pick(4, 9), 0.45 * r, r);
        std::vector<double> rad(p.size(), 0.0), bul(p.size(), 0.0);
        for (std::size_t k = 0; k < p.size(); ++k) {
          if (coin(0.3)) bul[k] = uni(0.1, 0.9) * (coin() ? 1.0 : -0.5);
        }
        for (std::size_t k = 0; k < p.size(); ++k)
          if (coin(0.6) && bul[k] == 0.0 && bul[(k + p.size() - 1) % p.size()] == 0.0)
            rad[k] = uni(0.05, 0.5) * r;
        s.contour = rounded(p, rad, bul);
        s.size = 0.5 * r;
        break;
      }
      case Family::rounded: {
        const double w = uni(5.0, 40.0), h = uni(5.0, 40.0);
        const double r = coin(0.2) ? 0.0 : uni(0.05, 0.5) * std::min(w, h);
        const std::vector<Pt> p{{0, 0}, {w, 0}, {w, h}, {0, h}};
        s.contour = rounded(p, std::vector<double>(4, r), std::vector<double>(4, 0.0));
        s.size = std::min(w, h) / 2.0;
        break;
      }
      case Family::slot: {
        const double w = uni(2.0, 12.0), h = w / 2.0;
        if (coin()) {
          const double l = uni(1.0, 40.0);
          s.contour = {line({0, -h}, {l, -h}), geocheck::arc(l, 0, h, -kPi / 2, kPi / 2),
                       line({l, h}, {0, h}), geocheck::arc(0, 0, h, kPi / 2, 1.5 * kPi)};
        } else {
          const double rc = uni(w, 40.0), sweep = uni(0.3, 1.6 * kPi), a0 = uni(0.0, kPi);
          const Pt e0 = at({0, 0}, rc, a0), e1 = at({0, 0}, rc, a0 + sweep);
          s.contour = {geocheck::arc(0, 0, rc + h, a0, a0 + sweep),
                       geocheck::arc(e1.x, e1.y, h, a0 + sweep, a0 + sweep + kPi),
                       geocheck::arc(0, 0, rc - h, a0 + sweep, a0),
                       geocheck::arc(e0.x, e0.y, h, a0 + kPi, a0 + 2.0 * kPi)};
        }
        s.size = h;
        break;
      }
      case Family::comb: {
        const int teeth = pick(2, 7);
        const double tw = uni(1.0, 6.0), gap = uni(1.0, 6.0), th = uni(3.0, 20.0), base = uni(2.0, 10.0);
        const double w = teeth * tw + (teeth - 1) * gap;
        // Round the outline counter-clockwise: the base, then each tooth from the right.
        std::vector<Pt> q;
        q.push_back({0, 0});
        q.push_back({w, 0});
        for (int k = teeth - 1; k >= 0; --k) {
          const double x0 = k * (tw + gap), x1 = x0 + tw;
          if (k == teeth - 1) {
            q.push_back({x1, base + th});
          } else {
            q.push_back({x1, base});
            q.push_back({x1, base + th});
          }
          q.push_back({x0, base + th});
          if (k > 0) q.push_back({x0, base});
        }
        s.contour = polygon(q);
        s.size = std::min(tw, base) / 2.0;
        break;
      }
      case Family::splits: {
        const int kind = pick(0, 2);
        if (kind == 0) {  // H: two posts and a bar
          const double pw = uni(4.0, 15.0), ph = uni(15.0, 40.0), bw = uni(3.0, 20.0);
          const double bh = uni(1.0, 0.8 * ph), by = uni(0.0, ph - bh);
          s.contour = polygon({{0, 0},
                               {pw, 0},
                               {pw, by},
                               {pw + bw, by},
                               {pw + bw, 0},
                               {2 * pw + bw, 0},
                               {2 * pw + bw, ph},
                               {pw + bw, ph},
                               {pw + bw, by + bh},
                               {pw, by + bh},
                               {pw, ph},
                               {0, ph}});
          s.size = std::min(pw, bh) / 2.0;
        } else if (kind == 1) {  // dumbbell: two discs and a neck
          const double r1 = uni(4.0, 15.0), r2 = uni(4.0, 15.0);
          const double neck = uni(0.2, 0.9) * std::min(r1, r2), h = neck / 2.0;
          const double dist = r1 + r2 + uni(0.5, 20.0);
          const double b1 = std::asin(h / r1), b2 = std::asin(h / r2);
          const Pt c2{dist, 0};
          s.contour = {geocheck::arc(0, 0, r1, b1, 2.0 * kPi - b1),
                       line(at({0, 0}, r1, -b1), at(c2, r2, kPi + b2)),
                       geocheck::arc(dist, 0, r2, kPi + b2, 3.0 * kPi - b2),
                       line(at(c2, r2, kPi - b2), at({0, 0}, r1, b1))};
          s.size = h;
        } else {  // a block with a slot from the top edge down to near the bottom
          const double w = uni(15.0, 40.0), h = uni(10.0, 30.0), sw = uni(0.5, 6.0);
          const double sx = uni(3.0, w - 3.0 - sw), floor = uni(0.5, 0.6 * h);
          s.contour = polygon({{0, 0}, {w, 0}, {w, h}, {sx + sw, h}, {sx + sw, floor}, {sx, floor}, {sx, h}, {0, h}});
          s.size = std::min(floor, sx) / 2.0;
        }
        break;
      }
      case Family::few_pieces:
      default: {
        const double r = uni(3.0, 25.0);
        const int kind = pick(0, 4);
        if (kind == 0) {  // a circle in one piece
          const double a0 = uni(0.0, 2.0 * kPi);
          s.contour = {geocheck::arc(0, 0, r, a0, a0 + 2.0 * kPi)};
        } else if (kind == 1) {  // a circle in two
          const double a0 = uni(0.0, 2.0 * kPi), a1 = a0 + uni(0.3, 2.0 * kPi - 0.3);
          s.contour = {geocheck::arc(0, 0, r, a0, a1), geocheck::arc(0, 0, r, a1, a0 + 2.0 * kPi)};
        } else if (kind == 2 || kind == 3) {  // a half disc or a circular segment: an arc and its chord
          const double sweep = kind == 2 ? kPi : uni(0.4, 2.0 * kPi - 0.4);
          s.contour = {geocheck::arc(0, 0, r, 0.0, sweep), line(at({0, 0}, r, sweep), {r, 0})};
        } else {  // a lens: two arcs on a common chord
          const double h = r * uni(0.3, 1.0);
          const double s1 = uni(0.1, 1.0) * h, s2 = uni(0.1, 1.0) * h;
          s.contour = {bulge({-h, 0}, {h, 0}, s1), bulge({h, 0}, {-h, 0}, s2)};
        }
        s.size = r / 2.0;
        break;
      }
    }
  }

  // Whether the outline, sampled, crosses itself nowhere. The chords keep within a ten-thousandth
  // of the arcs: an outline whose pieces meet at a cusp can cross itself just short of it by
  // less than coarser chords see, and an outline that crosses itself has no offset to judge.
  static bool simple(const std::vector<Seg>& c) {
    const geocheck::Ring p = geocheck::ring_of(c, 0.0);
    const std::size_t n = p.size();
    if (n < 3 || geocheck::signed_area(p) <= 0.0) return false;
    auto cross = [](Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 2; j < n; ++j) {
        if (i == 0 && j == n - 1) continue;
        const Pt a = p[i], b = p[(i + 1) % n], c2 = p[j], d = p[(j + 1) % n];
        const double d1 = cross(a, b, c2), d2 = cross(a, b, d), d3 = cross(c2, d, a), d4 = cross(c2, d, b);
        if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return false;
      }
    return true;
  }

  // Turned about the origin and moved anywhere.
  void place(Shape& s) {
    const double t = uni(0.0, 2.0 * kPi), ox = uni(-60.0, 60.0), oy = uni(-60.0, 60.0);
    const double c = std::cos(t), sn = std::sin(t);
    auto move = [&](double& x, double& y) {
      const double nx = ox + c * x - sn * y, ny = oy + sn * x + c * y;
      x = nx;
      y = ny;
    };
    for (Seg& g : s.contour) {
      if (g.arc) {
        move(g.cx, g.cy);
        g.a0 += t;
        g.a1 += t;
      } else {
        move(g.x1, g.y1);
        move(g.x2, g.y2);
      }
    }
  }

  void store(Shape& s) {
    for (const Seg& g : s.contour) {
      if (g.arc) {
        float a5 = static_cast<float>(std::min(g.a0, g.a1)), a6 = static_cast<float>(std::max(g.a0, g.a1));
        const bool whole = std::fabs(g.a1 - g.a0) > 2.0 * kPi - 1.0E-9;
        if (whole) a6 = a5;
        PCRTANG(2, a5, a6);
        s.stored.push_back(testsupport::arc(static_cast<float>(g.cx), static_cast<float>(g.cy),
                                            static_cast<float>(g.r), a5, a6));
      } else if (coin()) {
        s.stored.push_back(testsupport::line(static_cast<float>(g.x1), static_cast<float>(g.y1),
                                             static_cast<float>(g.x2), static_cast<float>(g.y2)));
      } else {
        s.stored.push_back(testsupport::line(static_cast<float>(g.x2), static_cast<float>(g.y2),
                                             static_cast<float>(g.x1), static_cast<float>(g.y1)));
      }
      direction(s.stored.back()) = coin() ? 1.0f : -1.0f;
    }
    std::shuffle(s.stored.begin(), s.stored.end(), rng_);
  }

  std::mt19937_64 rng_;
};

}  // namespace offshapes
