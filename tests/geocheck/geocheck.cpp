#include "tests/geocheck/geocheck.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace geocheck {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kScale = 1.0E5;  // Clipper works in integers: 1e-5 drawing units

double hyp(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

double seg_dist(Pt a, Pt b, Pt p) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

ClipperLib::Path to_path(const Ring& r) {
  ClipperLib::Path p;
  for (const Pt& q : r)
    p.push_back({static_cast<ClipperLib::cInt>(std::llround(q.x * kScale)),
                 static_cast<ClipperLib::cInt>(std::llround(q.y * kScale))});
  return p;
}
Ring to_ring(const ClipperLib::Path& p) {
  Ring r;
  for (const auto& q : p) r.push_back({static_cast<double>(q.X) / kScale, static_cast<double>(q.Y) / kScale});
  return r;
}

std::string at(Pt p) {
  std::ostringstream o;
  o << "(" << p.x << ", " << p.y << ")";
  return o.str();
}

// Sampled rings of closed chains.
std::vector<Ring> rings_of(const std::vector<std::vector<Seg>>& chains, double step) {
  std::vector<Ring> out;
  for (const auto& c : chains) out.push_back(ring_of(c, step));
  return out;
}

}  // namespace

Seg line(double x1, double y1, double x2, double y2) {
  Seg s;
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  return s;
}
Seg arc(double cx, double cy, double r, double a0, double a1) {
  Seg s;
  s.arc = true;
  s.cx = cx, s.cy = cy, s.r = r, s.a0 = a0, s.a1 = a1;
  return s;
}

bool from_eva(const Eva& e, Seg& out) {
  const int t = static_cast<int>(EV(e, 7)) % 10;
  if (EV(e, 7) <= 0.0f) return false;
  const bool back = EV(e, 10) == -1.0f;
  if (t == ENT_LINE) {
    out = back ? line(EV(e, 4), EV(e, 5), EV(e, 1), EV(e, 2)) : line(EV(e, 1), EV(e, 2), EV(e, 4), EV(e, 5));
  } else if (t == ENT_ARC) {
    double s = EV(e, 5), f = EV(e, 6);
    while (f <= s) f += 2.0 * kPi;
    out = back ? arc(EV(e, 1), EV(e, 2), EV(e, 4), f, s) : arc(EV(e, 1), EV(e, 2), EV(e, 4), s, f);
  } else {
    return false;
  }
  out.dashed = EV(e, 9) == 2.0f;
  return true;
}
std::vector<Seg> from_evas(const std::vector<Eva>& v) {
  std::vector<Seg> out;
  for (const Eva& e : v) {
    Seg s;
    if (from_eva(e, s)) out.push_back(s);
  }
  return out;
}

Pt start(const Seg& s) {
  return s.arc ? Pt{s.cx + s.r * std::cos(s.a0), s.cy + s.r * std::sin(s.a0)} : Pt{s.x1, s.y1};
}
Pt finish(const Seg& s) {
  return s.arc ? Pt{s.cx + s.r * std::cos(s.a1), s.cy + s.r * std::sin(s.a1)} : Pt{s.x2, s.y2};
}

std::vector<Pt> sample(const Seg& s, double step) {
  const double len = s.arc ? std::fabs(s.a1 - s.a0) * s.r : hyp(start(s), finish(s));
  const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
  std::vector<Pt> out;
  for (int k = 0; k <= n; ++k) {
    const double u = static_cast<double>(k) / n;
    if (s.arc) {
      const double a = s.a0 + u * (s.a1 - s.a0);
      out.push_back({s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)});
    } else {
      out.push_back({s.x1 + u * (s.x2 - s.x1), s.y1 + u * (s.y2 - s.y1)});
    }
  }
  return out;
}

double distance(const Seg& s, Pt p) {
  if (!s.arc) return seg_dist({s.x1, s.y1}, {s.x2, s.y2}, p);
  // Within the sweep: the radial distance; otherwise the nearer end.
  const double lo = std::min(s.a0, s.a1), hi = std::max(s.a0, s.a1);
  double a = std::atan2(p.y - s.cy, p.x - s.cx);
  while (a < lo) a += 2.0 * kPi;
  while (a > lo + 2.0 * kPi) a -= 2.0 * kPi;
  if (a <= hi) return std::fabs(std::hypot(p.x - s.cx, p.y - s.cy) - s.r);
  return std::min(hyp(p, start(s)), hyp(p, finish(s)));
}
double distance(const std::vector<Seg>& v, Pt p) {
  double d = 1e300;
  for (const Seg& s : v) d = std::min(d, distance(s, p));
  return d;
}

Ring ring_of(const std::vector<Seg>& chain, double step) {
  Ring r;
  // A line is exact from its ends; only arcs need the points between.
  for (const Seg& s : chain) {
    if (!s.arc) {
      r.push_back(start(s));
      continue;
    }
    // An arc needs no points closer than its chords keep within 1e-4 of it: more only make
    // offsetting slow (an inward offset past an arc's centre crosses every chord with every other).
    const double chord = std::min(std::sqrt(8.0 * s.r * 1.0E-4), 0.5);
    std::vector<Pt> p = sample(s, std::max(step, chord));
    r.insert(r.end(), p.begin(), p.end() - 1);
  }
  return r;
}

bool join_rings(const std::vector<Seg>& pieces, double tol, std::vector<std::vector<Seg>>& rings) {
  std::vector<bool> used(pieces.size(), false);
  auto reversed = [](Seg s) {
    if (s.arc)
      std::swap(s.a0, s.a1);
    else
      std::swap(s.x1, s.x2), std::swap(s.y1, s.y2);
    return s;
  };
  bool ok = true;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (used[k]) continue;
    used[k] = true;
    std::vector<Seg> ring{pieces[k]};
    const Pt first = start(pieces[k]);
    for (;;) {
      const Pt end = finish(ring.back());
      if (ring.size() > 1 && hyp(end, first) <= tol) break;
      bool found = false;
      for (std::size_t j = 0; j < pieces.size() && !found; ++j) {
        if (used[j]) continue;
        if (hyp(start(pieces[j]), end) <= tol)
          ring.push_back(pieces[j]), found = true;
        else if (hyp(finish(pieces[j]), end) <= tol)
          ring.push_back(reversed(pieces[j])), found = true;
        if (found) used[j] = true;
      }
      if (!found) {
        ok = ok && ring.size() == 1 && hyp(end, first) <= tol;  // a whole circle closes alone
        break;
      }
    }
    rings.push_back(ring);
  }
  return ok;
}

double signed_area(const Ring& r) {
  double a = 0.0;
  for (std::size_t k = 0; k < r.size(); ++k) {
    const Pt& u = r[k];
    const Pt& v = r[(k + 1) % r.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2.0;
}

bool inside(const std::vector<Ring>& rings, Pt p) {
  bool in = false;
  for (const Ring& r : rings)
    for (std::size_t k = 0, j = r.size() - 1; k < r.size(); j = k++) {
      const Pt& a = r[k];
      const Pt& b = r[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
  return in;
}

std::vector<Ring> clipper_offset(const std::vector<Ring>& rings, double delta) {
  ClipperLib::ClipperOffset co(2.0, 1.0E-4 * kScale);
  for (const Ring& r : rings) co.AddPath(to_path(r), ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, delta * kScale);
  std::vector<Ring> v;
  for (const auto& p : out) v.push_back(to_ring(p));
  return v;
}

double clipper_area(const std::vector<Ring>& rings) {
  double a = 0.0;
  for (const Ring& r : rings) a += ClipperLib::Area(to_path(r));
  return a / (kScale * kScale);
}

std::vector<Ring> area_to_clear(const Ring& outer, const std::vector<Ring>& islands, double clearance) {
  Ring o = outer;
  if (signed_area(o) < 0.0) std::reverse(o.begin(), o.end());
  ClipperLib::Paths inner, grown;
  for (const Ring& r : clipper_offset({o}, -clearance)) inner.push_back(to_path(r));
  for (const Ring& isl : islands) {
    Ring i = isl;
    if (signed_area(i) < 0.0) std::reverse(i.begin(), i.end());
    for (const Ring& r : clipper_offset({i}, clearance)) grown.push_back(to_path(r));
  }
  ClipperLib::Clipper c;
  c.AddPaths(inner, ClipperLib::ptSubject, true);
  c.AddPaths(grown, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  std::vector<Ring> v;
  for (const auto& p : out) v.push_back(to_ring(p));
  return v;
}

Findings check_offset(const std::vector<Seg>& contour, const std::vector<Seg>& pieces, double d, bool outward,
                      double area_tol) {
  Findings f;
  constexpr double tol = 1.0E-3;
  if (pieces.empty()) f.push_back("no offset pieces");
  for (const Seg& s : pieces)
    for (const Pt& p : sample(s, 0.05)) {
      const double e = distance(contour, p) - d;
      if (std::fabs(e) > tol) {
        f.push_back("offset point " + at(p) + " off the distance by " + std::to_string(e));
        break;
      }
    }
  for (const Seg& s : contour)
    for (const Pt& p : sample(s, 0.05))
      if (!pieces.empty() && distance(pieces, p) < d - tol) {
        f.push_back("gouge: contour point " + at(p) + " nearer than the distance");
        break;
      }
  std::vector<std::vector<Seg>> rings;
  if (!join_rings(pieces, tol, rings)) f.push_back("the offset pieces do not join into closed rings");
  Ring c = ring_of(contour, 0.01);
  if (signed_area(c) < 0.0) std::reverse(c.begin(), c.end());
  const double want = clipper_area(clipper_offset({c}, outward ? d : -d));
  double got = 0.0;
  for (const Ring& r : rings_of(rings, 0.01)) got += std::fabs(signed_area(r));
  if (std::fabs(got - want) > area_tol * std::max(want, 1.0))
    f.push_back("enclosed area " + std::to_string(got) + " against the true offset's " +
                std::to_string(want) + " (" + std::to_string(rings.size()) + " rings)");
  return f;
}

namespace {
struct Box {
  double x0, y0, x1, y1;
};
Box box_of(const Seg& s) {
  if (!s.arc) return {std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2)};
  return {s.cx - s.r, s.cy - s.r, s.cx + s.r, s.cy + s.r};
}
bool near_boxes(const Box& a, const Box& b, double pad) {
  return a.x0 <= b.x1 + pad && b.x0 <= a.x1 + pad && a.y0 <= b.y1 + pad && b.y0 <= a.y1 + pad;
}
}  // namespace

Findings check_pocket(const std::vector<Seg>& outer, const std::vector<std::vector<Seg>>& islands,
                      const std::vector<Seg>& path, double clearance, double reach) {
  Findings f;
  constexpr double tol = 2.0E-3;
  std::vector<Seg> walls = outer;
  for (const auto& i : islands) walls.insert(walls.end(), i.begin(), i.end());
  std::vector<Box> wall_box;
  for (const Seg& w : walls) wall_box.push_back(box_of(w));
  const std::vector<Ring> isl = rings_of(islands, 0.01);
  std::vector<Seg> cuts;
  for (const Seg& s : path)
    if (!s.dashed) cuts.push_back(s);
  if (cuts.empty()) f.push_back("no cuts");
  const Ring o = ring_of(outer, 0.01);
  // Exact distances from points along every cut to the walls that can come within the
  // clearance of it; where the cut keeps clear of every wall it cannot cross one, so one point
  // of it tells whether it lies in the pocket.
  for (const Seg& s : cuts) {
    const Box b = box_of(s);
    std::vector<Seg> nearby;
    for (std::size_t k = 0; k < walls.size(); ++k)
      if (near_boxes(b, wall_box[k], clearance + 1.0)) nearby.push_back(walls[k]);
    const std::vector<Pt> pts = sample(s, 0.05);
    bool bad = false;
    for (const Pt& p : pts) {
      const double dw = nearby.empty() ? 1e300 : distance(nearby, p);
      if (dw < clearance - tol) {
        std::ostringstream o;
        o << "cut point " << at(p) << " nearer than the clearance to the boundary (" << dw << " of " << clearance
          << ", on the cut " << (s.arc ? "arc " : "line ") << s.x1 << "," << s.y1 << "-" << s.x2 << "," << s.y2 << ")";
        f.push_back(o.str());
        bad = true;
        break;
      }
      // A path along the boundary itself (no clearance) is on it, neither in nor out.
      const bool judge_here = clearance < 0.1 || &p == &pts[pts.size() / 2];
      if (judge_here && dw > tol && (!inside({o}, p) || (!isl.empty() && inside(isl, p)))) {
        f.push_back("cut point " + at(p) + " outside the pocket or in an island");
        bad = true;
        break;
      }
    }
    (void)bad;
  }
  // Coverage from areas: the region to clear less what the cuts sweep within `reach`, by
  // Clipper; what is left must be no more than slivers.
  const std::vector<Ring> region = area_to_clear(o, isl, clearance);
  // Round ends within 5e-3 of the circle and arcs by chords within 1e-3 of them: ample against
  // the reach, and few enough points that the union stays quick.
  ClipperLib::ClipperOffset sweep(2.0, 5.0E-3 * kScale);
  for (const Seg& s : cuts) {
    const double chord = std::sqrt(8.0 * std::max(s.r, 1.0E-3) * 1.0E-3);
    const std::vector<Pt> pts =
        s.arc ? sample(s, std::min(chord, 0.5)) : std::vector<Pt>{start(s), finish(s)};
    sweep.AddPath(to_path(pts), ClipperLib::jtRound, ClipperLib::etOpenRound);
  }
  ClipperLib::Paths swept;
  sweep.Execute(swept, (reach + tol) * kScale);
  ClipperLib::Clipper c;
  for (const Ring& r : region) c.AddPath(to_path(r), ClipperLib::ptSubject, true);
  c.AddPaths(swept, ClipperLib::ptClip, true);
  ClipperLib::Paths left;
  c.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double worst = 0.0;
  Pt first{};
  for (const auto& p : left) {
    const double a = std::fabs(ClipperLib::Area(p)) / (kScale * kScale);
    if (a > worst) {
      worst = a;
      first = to_ring(p).front();
    }
  }
  // A sliver where the sampled boundary and the true one part is no stock left.
  if (worst > 1.0E-3) f.push_back("area " + std::to_string(worst) + " left uncut, at " + at(first));
  return f;
}

namespace {
// The union of the rings (non-zero filling).
ClipperLib::Paths united(const ClipperLib::Paths& v) {
  ClipperLib::Clipper c;
  c.AddPaths(v, ClipperLib::ptSubject, true);
  ClipperLib::Paths out;
  c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}
double area_of(const ClipperLib::Paths& v) {
  double a = 0.0;
  for (const auto& p : v) a += ClipperLib::Area(p);
  return a / (kScale * kScale);
}
// The area of `region` the tool leaves, swept along open polylines and along closed rings.
double left_by(const ClipperLib::Paths& region, const std::vector<std::vector<Pt>>& open,
               const ClipperLib::Paths& closed, double radius) {
  ClipperLib::ClipperOffset sweep(2.0, 2.0E-3 * kScale);
  for (const auto& pts : open) sweep.AddPath(to_path(pts), ClipperLib::jtRound, ClipperLib::etOpenRound);
  sweep.AddPaths(closed, ClipperLib::jtRound, ClipperLib::etClosedLine);
  ClipperLib::Paths swept;
  sweep.Execute(swept, radius * kScale);
  ClipperLib::Clipper c;
  c.AddPaths(region, ClipperLib::ptSubject, true);
  c.AddPaths(swept, ClipperLib::ptClip, true);
  ClipperLib::Paths left;
  c.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return area_of(left);
}
}  // namespace

Findings check_against_zigzag(const std::vector<Seg>& outer, const std::vector<std::vector<Seg>>& islands,
                              const std::vector<Seg>& path, double clearance, double radius, double step,
                              double tol, ZigzagMeasure* measure) {
  Findings f;
  const Ring o = ring_of(outer, 0.01);
  const std::vector<Ring> isl = rings_of(islands, 0.01);
  ClipperLib::Paths region;
  for (const Ring& r : area_to_clear(o, isl, clearance)) region.push_back(to_path(r));
  region = united(region);
  if (region.empty() || !(step > 0.0)) return f;
  // What the tool can machine: the region grown by its radius.
  ClipperLib::ClipperOffset grow(2.0, 2.0E-3 * kScale);
  grow.AddPaths(region, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths machinable;
  grow.Execute(machinable, radius * kScale);
  // The path's cuts.
  std::vector<std::vector<Pt>> cuts;
  for (const Seg& s : path) {
    if (s.dashed) continue;
    const double chord = std::sqrt(8.0 * std::max(s.r, 1.0E-3) * 1.0E-3);
    cuts.push_back(s.arc ? sample(s, std::min(chord, 0.5)) : std::vector<Pt>{start(s), finish(s)});
  }
  // The plain zigzag: lines from the region's lowest point up, clipped to it, and its rings.
  double y0 = 1e300, y1 = -1e300, x0 = 1e300, x1 = -1e300;
  for (const auto& p : region)
    for (const auto& q : p) {
      y0 = std::min(y0, static_cast<double>(q.Y) / kScale), y1 = std::max(y1, static_cast<double>(q.Y) / kScale);
      x0 = std::min(x0, static_cast<double>(q.X) / kScale), x1 = std::max(x1, static_cast<double>(q.X) / kScale);
    }
  ClipperLib::Clipper clip;
  for (double y = y0; y <= y1 + 1.0E-9; y += step)
    clip.AddPath(to_path(std::vector<Pt>{{x0 - 1.0, y}, {x1 + 1.0, y}}), ClipperLib::ptSubject, false);
  clip.AddPaths(region, ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clip.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  ClipperLib::Paths lines;
  ClipperLib::OpenPathsFromPolyTree(tree, lines);
  std::vector<std::vector<Pt>> zig;
  for (const auto& l : lines) zig.push_back(to_ring(l));
  ZigzagMeasure m;
  m.machinable = area_of(machinable);
  m.left_by_path = left_by(machinable, cuts, {}, radius);
  m.left_by_zigzag = left_by(machinable, zig, region, radius);
  if (measure != nullptr) *measure = m;
  if (m.left_by_path > m.left_by_zigzag + tol)
    f.push_back("the path leaves " + std::to_string(m.left_by_path) + " mm2 of the machinable area, a plain zigzag " +
                std::to_string(m.left_by_zigzag));
  return f;
}

Findings check_jumps(const std::vector<Seg>& path, double along, double across) {
  Findings f;
  std::vector<std::size_t> jumps, cuts;
  for (std::size_t k = 0; k < path.size(); ++k) {
    if (path[k].arc) continue;
    (path[k].dashed ? jumps : cuts).push_back(k);
  }
  std::vector<Box> cut_box;
  for (const std::size_t k : cuts) cut_box.push_back(box_of(path[k]));
  for (const std::size_t j : jumps) {
    const Seg& s = path[j];
    const Pt p = start(s), q = finish(s);
    const double len = hyp(p, q);
    if (!(len > along)) continue;
    const double ux = (q.x - p.x) / len, uy = (q.y - p.y) / len;
    const Box jb = box_of(s);
    for (std::size_t c = 0; c < cuts.size(); ++c) {
      if (!near_boxes(jb, cut_box[c], across)) continue;
      const Seg& l = path[cuts[c]];
      const Pt a = start(l), b = finish(l);
      // The stretch of the jump beside the cut: the cut's ends projected on the jump, kept to it.
      const double ta = (a.x - p.x) * ux + (a.y - p.y) * uy, tb = (b.x - p.x) * ux + (b.y - p.y) * uy;
      const double t0 = std::max(0.0, std::min(ta, tb)), t1 = std::min(len, std::max(ta, tb));
      if (!(t1 - t0 > along)) continue;
      // Both lines straight: where both ends of the stretch lie within `across` of the cut, all
      // of it does.
      const Pt m0{p.x + t0 * ux, p.y + t0 * uy}, m1{p.x + t1 * ux, p.y + t1 * uy};
      if (seg_dist(a, b, m0) > across || seg_dist(a, b, m1) > across) continue;
      // Nor do they part by more than that over the stretch: a short cut crossing the jump is
      // near it at both ends of so short a stretch, and lies across it, not along.
      const double lc = hyp(a, b);
      if (std::fabs(ux * (b.y - a.y) - uy * (b.x - a.x)) / lc * (t1 - t0) > across) continue;
      std::ostringstream o;
      o << "a jump from " << at(p) << " to " << at(q) << " runs along the cut from " << at(a) << " to "
        << at(b) << " for " << (t1 - t0);
      f.push_back(o.str());
      break;
    }
  }
  return f;
}

// The region the closed loops of `boundary` bound, each line checked to lie inside it (or on
// the boundary within a hair); what is not goes to the findings, named by `what`.
static std::vector<Ring> region_holding(const std::vector<Seg>& boundary, const std::vector<Seg>& lines,
                                        const char* what, Findings& f) {
  constexpr double tol = 2.0E-3;
  std::vector<std::vector<Seg>> loops;
  if (!join_rings(boundary, 1.0E-3, loops)) f.push_back("the boundary is not closed");
  std::vector<Ring> region = rings_of(loops, 0.02);
  for (const Seg& s : lines) {
    const std::vector<Pt> pts = sample(s, 0.25);
    for (std::size_t k = 1; k + 1 < pts.size(); ++k)
      if (!inside(region, pts[k]) && distance(boundary, pts[k]) > tol) {
        f.push_back(std::string(what) + " point " + at(pts[k]) + " outside the region");
        break;
      }
  }
  return region;
}

Findings check_hatch(const std::vector<Seg>& boundary, const std::vector<Seg>& hatch, double dist,
                     double angle_deg) {
  Findings f;
  const std::vector<Ring> region = region_holding(boundary, hatch, "hatch", f);
  // Scan lines as the command lays them: from the lowest corner of the extents along the normal.
  const double th = angle_deg * kPi / 180.0, c = std::cos(th), sn = std::sin(th), nx = -sn, ny = c;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Ring& r : region)
    for (const Pt& p : r)
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  double smin = 1e300, smax = -1e300;
  for (Pt q : {Pt{x0, y0}, Pt{x1, y0}, Pt{x1, y1}, Pt{x0, y1}}) {
    smin = std::min(smin, q.x * nx + q.y * ny);
    smax = std::max(smax, q.x * nx + q.y * ny);
  }
  const int m = static_cast<int>((smax - smin) / dist + 0.5);
  for (int k = 1; k <= m; ++k) {
    const double off = smin + (k - 1) * dist;
    // Length of the scan line inside the region (from the sampled rings), a hair either side of
    // it: where the boundary runs along the line or has a corner on it, the line's own share
    // lies between the two (the edge itself is boundary, hatched or not).
    auto inside_length = [&](double o) {
      std::vector<double> ts;
      for (const Ring& r : region)
        for (std::size_t i = 0; i < r.size(); ++i) {
          const Pt a = r[i], b = r[(i + 1) % r.size()];
          const double sa = a.x * nx + a.y * ny - o, sb = b.x * nx + b.y * ny - o;
          if ((sa > 0.0) == (sb > 0.0)) continue;
          const double u = sa / (sa - sb);
          const Pt p{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)};
          ts.push_back(p.x * c + p.y * sn);
        }
      std::sort(ts.begin(), ts.end());
      double len = 0.0;
      for (std::size_t i = 0; i + 1 < ts.size(); i += 2) len += ts[i + 1] - ts[i];
      return len;
    };
    const double below = inside_length(off - 2.0E-4), above = inside_length(off + 2.0E-4);
    const double lo = std::min(below, above), hi = std::max(below, above);
    double got = 0.0;
    for (const Seg& s : hatch) {
      const Pt a = start(s), b = finish(s);
      if (std::fabs(a.x * nx + a.y * ny - off) < 1.0E-3 && std::fabs(b.x * nx + b.y * ny - off) < 1.0E-3)
        got += hyp(a, b);
    }
    if (got < lo - 0.01 - 1.0E-3 * lo || got > hi + 0.01 + 1.0E-3 * hi) {
      std::ostringstream o;
      o << "scan line " << k << " at " << off << ": hatched " << got << " of " << lo;
      if (hi > lo + 1.0E-3) o << " to " << hi;
      f.push_back(o.str());
    }
  }
  return f;
}

Findings check_scan(const std::vector<Seg>& boundary, const std::vector<Seg>& stretches, double dist,
                    double hair) {
  Findings f;
  const std::vector<Ring> region = region_holding(boundary, stretches, "stretch", f);
  // The lowest and highest points of the boundary exactly: line ends, arc ends, and the bottom
  // and top of an arc's circle where its sweep passes them.
  double y0 = 1e300, y1 = -1e300;
  for (const Seg& s : boundary) {
    for (const Pt& p : {start(s), finish(s)}) y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    if (!s.arc) continue;
    const double lo = std::min(s.a0, s.a1), hi = std::max(s.a0, s.a1);
    for (int q = -4; q <= 4; ++q) {
      const double a = kPi / 2.0 + q * kPi;
      if (a > lo && a < hi) {
        y0 = std::min(y0, s.cy + s.r * std::sin(a));
        y1 = std::max(y1, s.cy + s.r * std::sin(a));
      }
    }
  }
  // Crossings of a horizontal line with the sampled rings, and the length inside between them.
  auto inside_length = [&](double y) {
    std::vector<double> xs;
    for (const Ring& r : region)
      for (std::size_t i = 0; i < r.size(); ++i) {
        const Pt a = r[i], b = r[(i + 1) % r.size()];
        if ((a.y > y) == (b.y > y)) continue;
        xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
      }
    std::sort(xs.begin(), xs.end());
    double len = 0.0;
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) len += xs[i + 1] - xs[i];
    return len;
  };
  const int rows = static_cast<int>(std::floor((y1 - y0 + hair / 2.0) / dist)) + 1;
  for (int k = 1; k <= rows; ++k) {
    const double y = y0 + (k - 1) * dist;
    // A hair off the line, and just off it (clear of the rounding of ends on it): an edge along
    // the line is as long as the line's share just beside it; the share a hair off is shorter by
    // the slant of the edge's neighbours.
    double lo = 1e300, hi = 0.0;
    for (const double dy : {-hair, -2.0E-5, 2.0E-5, hair}) {
      const double len = inside_length(y + dy);
      lo = std::min(lo, len), hi = std::max(hi, len);
    }
    double got = 0.0;
    for (const Seg& s : stretches) {
      const Pt a = start(s), b = finish(s);
      if (std::fabs(a.y - y) < 1.0E-3 && std::fabs(b.y - y) < 1.0E-3) got += hyp(a, b);
    }
    if (got < lo - 0.01 - 1.0E-3 * lo || got > hi + 0.01 + 1.0E-3 * hi) {
      std::ostringstream o;
      o << "line " << k << " at " << y << ": stretches " << got << " long of " << lo;
      if (hi > lo + 1.0E-3) o << " to " << hi;
      f.push_back(o.str());
    }
  }
  return f;
}

Findings check_lathe(const std::vector<Seg>& profile, const std::vector<Seg>& tool, Pt ref,
                     const std::vector<Seg>& path, double step) {
  Findings f;
  // Walls are followed by straight moves between tool positions refined until the middle is
  // within 0.01 of the straight line; more than that is a gouge.
  constexpr double tol = 1.1E-2;
  if (profile.empty() || path.empty()) {
    f.push_back("nothing to check");
    return f;
  }
  // The material to remove: the profile closed by the straight line from its end to its start.
  Ring removed = ring_of(profile, 0.01);
  const Pt s = start(profile.front()), e = finish(profile.back());
  removed.push_back(e);
  const double ux = (s.x - e.x) / hyp(s, e), uy = (s.y - e.y) / hyp(s, e);
  double cx = 0.0, cy = 0.0;
  for (const Pt& p : removed) cx += p.x, cy += p.y;
  cx /= static_cast<double>(removed.size()), cy /= static_cast<double>(removed.size());
  const double side = (cx - e.x) * -uy + (cy - e.y) * ux;  // the part lies beyond the profile
  const double len = hyp(s, e);
  std::vector<Pt> tool_pts;
  for (const Seg& t : tool)
    for (const Pt& p : sample(t, 0.05)) tool_pts.push_back({p.x - ref.x, p.y - ref.y});
  auto in_part = [&](Pt q) {
    const double v = (q.x - e.x) * -uy + (q.y - e.y) * ux;
    const double along = (q.x - e.x) * ux + (q.y - e.y) * uy;
    if (v * side <= 0.0 || along < 0.0 || along > len) return false;
    return !inside({removed}, q) && distance(profile, q) > tol;
  };
  for (const Seg& seg : path) {
    bool bad = false;
    for (const Pt& p : sample(seg, 0.05)) {
      for (const Pt& t : tool_pts)
        if (in_part({p.x + t.x, p.y + t.y})) {
          f.push_back(std::string(seg.dashed ? "rapid" : "cut") + " at " + at(p) +
                      " puts the tool into the part at " + at({p.x + t.x, p.y + t.y}));
          bad = true;
          break;
        }
      if (bad) break;
    }
  }
  // Levels: the heights (across the chord) of the cuts parallel to it.
  std::vector<double> lv;
  for (const Seg& seg : path) {
    if (seg.dashed || seg.arc) continue;
    const Pt a = start(seg), b = finish(seg);
    const double va = (a.x - e.x) * -uy + (a.y - e.y) * ux, vb = (b.x - e.x) * -uy + (b.y - e.y) * ux;
    if (std::fabs(va - vb) < 1.0E-4 && hyp(a, b) > 0.05) lv.push_back(va);
  }
  // Walls followed along a shoulder of the profile are no levels.
  std::vector<double> shoulders;
  for (const Seg& seg : profile) {
    if (seg.arc) continue;
    const Pt a = start(seg), b = finish(seg);
    const double va = (a.x - e.x) * -uy + (a.y - e.y) * ux, vb = (b.x - e.x) * -uy + (b.y - e.y) * ux;
    if (std::fabs(va - vb) < 1.0E-4) shoulders.push_back(va);
  }
  lv.erase(std::remove_if(lv.begin(), lv.end(),
                          [&](double v) {
                            for (double h : shoulders)
                              if (std::fabs(v - h) < 0.05) return true;
                            return false;
                          }),
           lv.end());
  std::sort(lv.begin(), lv.end());
  std::vector<double> levels;
  for (double v : lv)
    if (levels.empty() || std::fabs(v - levels.back()) > 0.02) levels.push_back(v);
  // Even steps: every gap a whole number of one step, that step no more than asked for (a level
  // beside a shoulder may have been left out above).
  std::vector<double> gaps;
  for (std::size_t k = 1; k < levels.size(); ++k) gaps.push_back(levels[k] - levels[k - 1]);
  if (!gaps.empty()) {
    const double base = *std::min_element(gaps.begin(), gaps.end());
    if (base > step + 0.02) f.push_back("levels " + std::to_string(base) + " apart, more than the step");
    for (double g : gaps) {
      const double k = std::round(g / base);
      if (std::fabs(g - k * base) > 0.03) {
        f.push_back("levels unevenly apart: " + std::to_string(g) + " against " + std::to_string(base));
        break;
      }
    }
  }
  if (levels.size() < 2) f.push_back("fewer than two levels");
  return f;
}

}  // namespace geocheck
