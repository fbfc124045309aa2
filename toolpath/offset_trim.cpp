// Trimming an offset ring: each moved piece and corner arc is cut wherever another crosses it,
// and the stretches that come nearer the chain than the distance go.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/boxindex.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/store.h"
#include "core/xform.h"
#include "toolpath/offset_ring.h"
#include "toolpath/offset_ring_parts.h"

using namespace offset::parts;

namespace offset::parts {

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

}  // namespace offset::parts

namespace {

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

}  // namespace

namespace offset::parts {

// Cuts every piece where another crosses it and keeps the stretches lying at the distance.
// False when the table has no room for a stretch.
bool trim(Made& made, const std::vector<int32_t>& succ, const std::vector<Eva>& chain, float dist,
          int16_t side) {
  const ChainNear near(chain, dist);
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

}  // namespace offset::parts
