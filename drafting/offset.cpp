// Contour offsets. A chain is offset in the XY system of its own plane: every piece is moved by
// the distance, corners turning away from the offset side get an arc, and where the moved
// pieces cross each other they are trimmed and the loop between them is thrown away. A piece
// that still comes closer to the chain than the distance would cut into the part, so it goes
// too; when nothing is left the shape is too small for the distance.
#include "drafting/offset.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/xform.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

int16_t type_of(const Eva& e) { return fld::trunc16(EV(e, 7)); }
bool live_line_or_arc(const Eva& e) {
  const int16_t t = type_of(e);
  return t == ENT_LINE || t == ENT_ARC;
}

void clear_picks() { PICKLIST(0, 0, 0.0f, 0.0f); }

double two_pi() { return 2.0 * PI_D(); }

// Angle of (x, y) about the arc's centre in its own plane.
double arc_angle(const Eva& e, float x, float y) {
  float a = 0.0f;
  ARCANG(e, x, y, EV(e, 3), a);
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
      EV(e, 4) = px;
      EV(e, 5) = py;
    } else {
      EV(e, 1) = px;
      EV(e, 2) = py;
    }
    const double l = std::hypot(static_cast<double>(EV(e, 4)) - EV(e, 1), static_cast<double>(EV(e, 5)) - EV(e, 2));
    return l >= 1.0E-5;
  }
  const double s = EV(e, 5), f = EV(e, 6);
  const double a = arc_angle(e, px, py);
  double sweep = 0.0;
  if (move_stored_end) {
    double na = from_angle(a, s);
    if (na - s > two_pi() - 1.0E-4) na = s;  // P at the start: nothing left
    sweep = na - s;
    EV(e, 6) = static_cast<float>(na);
  } else {
    double na = from_angle(a, s);
    if (na - s > two_pi() - 1.0E-4) na = s;
    sweep = f - na;
    EV(e, 5) = static_cast<float>(na);
  }
  // Normalising would read a sweep this small as a whole circle: such a piece is nothing.
  if (sweep <= 1.0E-4) return false;
  PCRTANG(2, EV(e, 5), EV(e, 6));
  return EV(e, 6) - EV(e, 5) < two_pi();
}

bool on_both(float x, float y, const Eva& a, const Eva& b) {
  int16_t r1 = -1, r2 = -1;
  ONENT2(x, y, a, r1);
  ONENT2(x, y, b, r2);
  return r1 == 1 && r2 == 1;
}

void mark_deleted(int16_t n) {
  Eva e{};
  GETENT(n, e);
  if (EV(e, 7) > 0.0f) EV(e, 7) = -EV(e, 7);
  SETENT(n, e);
}

// Stores a changed record without drawing it; a record the store refuses is deleted instead.
void store_quiet(int16_t n, Eva e) {
  if (type_of(e) > 0 && type_of(e) < 10) EV(e, 7) += 20.0f;
  if (!REPLENT(n, e)) mark_deleted(n);
}

// The live entities n0+1..NUMENT.
std::vector<int16_t> live_after(int16_t n0) {
  std::vector<int16_t> v;
  for (int16_t n = static_cast<int16_t>(n0 + 1); n <= ENTDAT.NUMENT && n > n0; ++n) {
    Eva e{};
    GETENT(n, e);
    if (live_line_or_arc(e)) v.push_back(n);
  }
  return v;
}

// The offset pieces of the chain and the corner arcs, appended without drawing. False when the
// table filled up on the way.
bool first_pass(const std::vector<int16_t>& chain, float dist, int16_t iside, float zoff) {
  const std::size_t n = chain.size();
  const double pi = PI_D();
  for (std::size_t k = 0; k < n; ++k) {
    Eva a{}, b{};
    GETENT(chain[k], a);
    GETENT(chain[(k + 1) % n], b);
    float xs, ys, zs, ex, ey, ez, dx, dy, dz;
    ENTEND(a, xs, ys, zs, ex, ey, ez);
    ENTDIR(a, dx, dy, dz);
    const float sx = ex + (static_cast<float>(iside) / 1000.0f) * -dy;
    const float sy = ey + (static_cast<float>(iside) / 1000.0f) * dx;
    Eva o = a;
    int16_t code = 0;
    OFFENT(a, o, sx, sy, dist, code);
    if (code < 0) continue;
    EV(o, 10) = EV(a, 10);
    EV(o, 3) = zoff;
    if (type_of(o) == ENT_LINE) EV(o, 6) = zoff;
    EV(o, 9) = 0.0f;
    EV(o, 15) = 0.0f;
    EV(o, 7) += 20.0f;
    if (!ADDENT(o) && ENTDAT.NUMENT >= CONFIG.MAXENT) return false;

    float t = 0.0f;
    TURNDIR(a, b, t);
    const bool open_end = k + 1 == n && SLCTPTR.CLOSYN == 'N';
    if (t * static_cast<float>(iside) < -0.001f && !open_end) {
      Eva rb = b;
      EV(rb, 10) = travels_backwards(b) ? 1.0f : -1.0f;
      float bx, by, bz;
      ENTDIR(rb, bx, by, bz);
      const double alpha = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + iside * pi / 2.0;
      const double beta = std::atan2(static_cast<double>(by), static_cast<double>(bx)) - iside * pi / 2.0;
      Eva c{};
      EV(c, 1) = ex;
      EV(c, 2) = ey;
      EV(c, 3) = zoff;
      EV(c, 4) = dist;
      EV(c, 5) = static_cast<float>(iside == -1 ? alpha : beta);
      EV(c, 6) = static_cast<float>(iside == -1 ? beta : alpha);
      EV(c, 10) = iside == -1 ? 1.0f : -1.0f;
      EV(c, 7) = 23.0f;
      if (!ADDENT(c) && ENTDAT.NUMENT >= CONFIG.MAXENT) return false;
    }
  }
  return true;
}

// The points of a piece along its travel, its end left out (the next piece starts there).
void sample_travel(const Eva& e, std::vector<std::pair<double, double>>& out) {
  if (type_of(e) == ENT_LINE) {
    const bool back = travels_backwards(e);
    out.emplace_back(back ? EV(e, 4) : EV(e, 1), back ? EV(e, 5) : EV(e, 2));
    return;
  }
  const double s = EV(e, 5), f = EV(e, 6);
  constexpr int k = 16;
  for (int q = 0; q < k; ++q) {
    const double u = static_cast<double>(q) / k;
    const double a = travels_backwards(e) ? f - u * (f - s) : s + u * (f - s);
    float x, y, z;
    ARCPT(e, static_cast<float>(a), x, y, z);
    out.emplace_back(x, y);
  }
}

// Twice the signed area enclosed by pieces travelled one after the other.
double signed_area(const std::vector<Eva>& loop) {
  std::vector<std::pair<double, double>> p;
  for (const Eva& e : loop) sample_travel(e, p);
  double a = 0.0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const auto& u = p[k];
    const auto& v = p[(k + 1) % p.size()];
    a += u.first * v.second - v.first * u.second;
  }
  return a;
}

// The box in which the on-entity test (ONENT2) may accept a point of a line or an arc: for a line
// its ends (the test allows 1.0E-4 past them, well inside the grids' padding), for an arc its
// sweep with a thousandth of a radian more at each end (the test allows a ten-thousandth) and
// the most it bulges between the points taken, with room for rounding. offset::box_of widens an
// arc by its bulge over a sixteenth of a turn, which for a short arc of a large circle is far
// more than the arc: every query would meet the boxes of many pieces.
offset::BoxGrid::Box reach_of(const Eva& e) {
  if (!(type_of(e) == ENT_ARC || (type_of(e) < 0 && -type_of(e) % 10 == ENT_ARC))) return offset::box_of(e);
  const double r = std::fabs(EV(e, 4)), cx = EV(e, 1), cy = EV(e, 2);
  const double s = EV(e, 5), f = EV(e, 6);
  constexpr double margin = 1.0E-3;
  if (!std::isfinite(s) || !std::isfinite(f) || !(f > s) || f - s + 2.0 * margin >= two_pi())
    return {cx - r, cy - r, cx + r, cy + r};
  const double a0 = s - margin, a1 = f + margin;
  const int n = std::max(1, static_cast<int>(std::ceil((a1 - a0) / (PI_D() / 8.0))));
  const double step = (a1 - a0) / n;
  offset::BoxGrid::Box b{1e300, 1e300, -1e300, -1e300};
  for (int k = 0; k <= n; ++k) {
    float x, y, z;
    ARCPT(e, static_cast<float>(k == n ? a1 : a0 + k * step), x, y, z);
    b = {std::min(b.x0, static_cast<double>(x)), std::min(b.y0, static_cast<double>(y)),
         std::max(b.x1, static_cast<double>(x)), std::max(b.y1, static_cast<double>(y))};
  }
  const double bulge = r * (1.0 - std::cos(step / 2.0)) + 1.0E-5 * (r + std::fabs(cx) + std::fabs(cy)) + 1.0E-4;
  return {b.x0 - bulge, b.y0 - bulge, b.x1 + bulge, b.y1 + bulge};
}

// How much of a loop of offset pieces comes closer to the chain than the distance: such a loop
// is what the offset cuts away, not a region of it.
class ChainNear {
 public:
  ChainNear(const std::vector<int16_t>& chain, float dist) : dist_(dist), grid_(boxes(chain), dist + 1.0E-3) {
    for (std::size_t k = 0; k < src_.size(); ++k) grid_.insert(static_cast<int32_t>(k), reach_of(src_[k]));
  }
  bool near(float x, float y) const {
    const double tol = 1.0E-3 * dist_ + 1.0E-4;
    for (const int32_t k : grid_.query({x, y, x, y}))
      if (offset::distance_to(x, y, src_[static_cast<std::size_t>(k)]) < dist_ - tol) return true;
    return false;
  }
  // The share of the loop's length that lies too near, from points spread along every piece.
  double near_share(const std::vector<Eva>& loop) const {
    constexpr int k = 8;
    double total = 0.0, close = 0.0;
    for (const Eva& e : loop) {
      const bool arc = type_of(e) == ENT_ARC;
      const double len = arc ? std::fabs(static_cast<double>(EV(e, 4))) * (static_cast<double>(EV(e, 6)) - EV(e, 5))
                             : std::hypot(static_cast<double>(EV(e, 4)) - EV(e, 1), static_cast<double>(EV(e, 5)) - EV(e, 2));
      for (int q = 0; q < k; ++q) {
        const double u = (q + 0.5) / k;
        float x, y, z;
        if (arc) {
          ARCPT(e, static_cast<float>(EV(e, 5) + u * (static_cast<double>(EV(e, 6)) - EV(e, 5))), x, y, z);
        } else {
          x = static_cast<float>(EV(e, 1) + u * (static_cast<double>(EV(e, 4)) - EV(e, 1)));
          y = static_cast<float>(EV(e, 2) + u * (static_cast<double>(EV(e, 5)) - EV(e, 2)));
        }
        total += len / k;
        if (near(x, y)) close += len / k;
      }
    }
    return total > 0.0 ? close / total : 1.0;
  }

 private:
  std::vector<offset::BoxGrid::Box> boxes(const std::vector<int16_t>& chain) {
    std::vector<offset::BoxGrid::Box> b;
    for (int16_t n : chain) {
      Eva e{};
      GETENT(n, e);
      src_.push_back(e);
      b.push_back(reach_of(e));
    }
    return b;
  }
  float dist_;
  std::vector<Eva> src_;
  offset::BoxGrid grid_;
};

// Trimming of one ring of offset pieces, in travel order. Where two pieces cross, the stretch
// between them is a loop: a loop that winds against the chain is the swallow-tail of a corner
// or a narrow place and is thrown away; one that winds with it is a region of the offset of its
// own (the shape narrows below twice the distance there), which is split off as a ring of its
// own and trimmed in its turn.
class RingTrimmer {
 public:
  RingTrimmer(const std::vector<int16_t>& ring, bool closed, double winding, offset::BoxGrid& grid,
              const ChainNear& near)
      : ring_(ring), closed_(closed), winding_(winding), grid_(grid), near_(near) {}

  // Trims the ring; rings split off are left in `split`.
  void run(std::vector<std::vector<int16_t>>& split) {
    for (std::size_t p = 0; p < ring_.size(); ++p) pos_[ring_[p]] = static_cast<int32_t>(p);
    const std::size_t len = ring_.size();
    for (std::size_t ii = 0; ii + 1 < len; ++ii) {
      const int16_t i = ring_[ii];
      if (i == 0) continue;
      Eva ei{};
      GETENT(i, ei);
      if (!live_line_or_arc(ei)) continue;
      bool changed = false;
      for (const int32_t jj : later(ii, ei)) {
        const int16_t j = ring_[static_cast<std::size_t>(jj)];
        if (j == 0) continue;
        Eva ej{};
        GETENT(j, ej);
        if (!live_line_or_arc(ej)) continue;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int16_t count = -1;
        INTENT(ei, ej, x1, y1, x2, y2, count);
        if (count < 1) continue;
        float px = x1, py = y1;
        bool pending = false;
        if (count == 2) {
          if (on_both(x1, y1, ei, ej)) pending = true;
          else px = x2, py = y2;
        }
        if (!on_both(px, py, ei, ej)) continue;
        // A crossing nearer the chain than the distance is no corner of the offset: the pieces
        // meet the offset of some piece between them first, where they are trimmed instead.
        if (near_.near(px, py)) continue;
        const bool closing = ii == 0 && static_cast<std::size_t>(jj) == len - 1;
        if (static_cast<std::size_t>(jj) == ii + 1) {
          float s1, s2, s3, e1, e2, e3, t1, t2, t3, f1, f2, f3;
          ENTEND(ei, s1, s2, s3, e1, e2, e3);
          ENTEND(ej, t1, t2, t3, f1, f2, f3);
          if (std::hypot(static_cast<double>(e1) - t1, static_cast<double>(e2) - t2) < 1.0E-5) continue;
        }
        const Loop kind = closing ? Loop::closing : classify(ii, static_cast<std::size_t>(jj), ei, ej, px, py);
        if (kind == Loop::keep_between) {
          // The rest of the ring is what winds the wrong way: the ring is what lies between.
          bool keep_i = cut_at(ei, px, py, false, false);
          bool keep_j = cut_at(ej, px, py, true, false);
          for (std::size_t k = 0; k < len; ++k)
            if ((k < ii || k > static_cast<std::size_t>(jj)) && ring_[k] != 0) mark_deleted(ring_[k]);
          if (keep_j) store_quiet(j, ej);
          else mark_deleted(j);
          if (!keep_i) mark_deleted(i);
          else store_quiet(i, ei);
          changed = false;
          break;
        }
        if (kind == Loop::split) split_off(ii, static_cast<std::size_t>(jj), ei, ej, px, py, split);
        bool keep_i = cut_at(ei, px, py, true, closing);
        bool keep_j = cut_at(ej, px, py, false, closing);
        if (pending && on_both(x2, y2, ei, ej)) {
          keep_i = cut_at(ei, x2, y2, true, closing) && keep_i;
          keep_j = cut_at(ej, x2, y2, false, closing) && keep_j;
        }
        if (kind == Loop::drop)
          for (std::size_t k = ii + 1; k < static_cast<std::size_t>(jj); ++k)
            if (ring_[k] != 0) mark_deleted(ring_[k]);
        changed = true;
        if (keep_j) store_quiet(j, ej);
        else mark_deleted(j);
        if (!keep_i) {
          mark_deleted(i);
          changed = false;
          break;
        }
      }
      if (changed) store_quiet(i, ei);
    }
  }

 private:
  enum class Loop { drop, keep_between, split, closing };

  // Positions after ii in this ring whose pieces may meet piece ei, in ring order.
  std::vector<int32_t> later(std::size_t ii, const Eva& ei) const {
    std::vector<int32_t> out;
    for (const int32_t n : grid_.query(reach_of(ei))) {
      const auto it = pos_.find(static_cast<int16_t>(n));
      if (it != pos_.end() && it->second > static_cast<int32_t>(ii)) out.push_back(it->second);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  // A loop that winds against the chain is a swallow-tail of the offset.
  bool with_chain(const std::vector<Eva>& loop) const {
    const double area = signed_area(loop);
    return area * winding_ > 0.0 && std::fabs(area) > 1.0E-9 * std::fabs(winding_) + 1.0E-8;
  }

  // Which part of the ring the crossing of pieces ii and jj at P cuts off.
  Loop classify(std::size_t ii, std::size_t jj, const Eva& ei, const Eva& ej, float px, float py) const {
    if (!closed_) return Loop::drop;
    std::vector<Eva> between;
    for (std::size_t k = ii + 1; k < jj; ++k) {
      if (ring_[k] == 0) continue;
      Eva e{};
      GETENT(ring_[k], e);
      if (live_line_or_arc(e)) between.push_back(e);
    }
    if (between.empty()) return Loop::drop;
    Eva a = ei, b = ej;
    cut_at(a, px, py, false, false);  // I from P on
    cut_at(b, px, py, true, false);   // J up to P
    std::vector<Eva> inner{a};
    inner.insert(inner.end(), between.begin(), between.end());
    inner.push_back(b);
    if (!with_chain(inner)) return Loop::drop;
    Eva c = ej, d = ei;
    cut_at(c, px, py, false, false);  // J from P on
    cut_at(d, px, py, true, false);   // I up to P
    std::vector<Eva> outer{c};
    for (std::size_t k = jj + 1; k < ring_.size() + ii; ++k) {
      const int16_t n = ring_[k % ring_.size()];
      if (n == 0) continue;
      Eva e{};
      GETENT(n, e);
      if (live_line_or_arc(e)) outer.push_back(e);
    }
    outer.push_back(d);
    if (!with_chain(outer)) return Loop::keep_between;
    // Both wind with the chain: two regions of their own when both lie mostly at the distance
    // (pieces may still reach past crossings not trimmed yet); otherwise the one lying nearer
    // the chain is what the offset cuts away.
    const double ni = near_.near_share(inner), no = near_.near_share(outer);
    if (ni < 0.5 && no < 0.5) return Loop::split;
    return ni > no ? Loop::drop : Loop::keep_between;
  }

  // The stretch between pieces ii and jj becomes a ring of its own: new pieces for I from P on
  // and J up to P, and the pieces between, which leave this ring.
  void split_off(std::size_t ii, std::size_t jj, const Eva& ei, const Eva& ej, float px, float py,
                 std::vector<std::vector<int16_t>>& split) {
    Eva a = ei, b = ej;
    const bool ka = cut_at(a, px, py, false, false);
    const bool kb = cut_at(b, px, py, true, false);
    std::vector<int16_t> ring;
    auto add = [&](Eva e) {
      if (type_of(e) > 0 && type_of(e) < 10) EV(e, 7) += 20.0f;
      if (!ADDENT(e)) return;
      ring.push_back(ENTDAT.NUMENT);
      Eva stored{};
      GETENT(ENTDAT.NUMENT, stored);
      grid_.insert(ENTDAT.NUMENT, reach_of(stored));
    };
    if (ka) add(a);
    for (std::size_t k = ii + 1; k < jj; ++k) {
      if (ring_[k] == 0) continue;
      ring.push_back(ring_[k]);
      pos_.erase(ring_[k]);
      ring_[k] = 0;
    }
    if (kb) add(b);
    split.push_back(std::move(ring));
  }

  std::vector<int16_t> ring_;
  bool closed_;
  double winding_;  // twice the signed area of the chain
  offset::BoxGrid& grid_;
  const ChainNear& near_;
  std::unordered_map<int16_t, int32_t> pos_;
};

// Trims crossing pieces at their intersections and drops the loops between them.
void second_pass(int16_t n0, double winding, const ChainNear& near) {
  std::vector<int16_t> ring;
  std::vector<offset::BoxGrid::Box> boxes;
  for (int16_t n = static_cast<int16_t>(n0 + 1); n <= ENTDAT.NUMENT && n > n0; ++n) {
    Eva e{};
    GETENT(n, e);
    ring.push_back(n);
    boxes.push_back(reach_of(e));
  }
  // Trimming only shrinks a piece, so its first box holds it throughout.
  offset::BoxGrid grid(boxes, 1.0E-3);
  for (std::size_t k = 0; k < ring.size(); ++k) grid.insert(ring[k], boxes[k]);
  std::vector<std::vector<int16_t>> todo{ring};
  bool closed = SLCTPTR.CLOSYN != 'N';
  while (!todo.empty()) {
    std::vector<int16_t> r = std::move(todo.back());
    todo.pop_back();
    std::vector<std::vector<int16_t>> split;
    RingTrimmer(r, closed, winding, grid, near).run(split);
    for (auto& s : split) todo.push_back(std::move(s));
    closed = true;  // a ring split off is closed whatever the chain was
  }
}

// Deletes the new pieces that come closer to the chain than the distance.
void drop_gouges(const ChainNear& near, int16_t n0) {
  for (int16_t n : live_after(n0)) {
    Eva e{};
    GETENT(n, e);
    float mx, my;
    offset::midpoint(e, mx, my);
    if (near.near(mx, my)) mark_deleted(n);
  }
}

// Twice the signed area of the chain in its plane: positive when it winds counter-clockwise.
double chain_winding(const std::vector<int16_t>& chain) {
  std::vector<Eva> v;
  for (int16_t n : chain) {
    Eva e{};
    GETENT(n, e);
    if (live_line_or_arc(e)) v.push_back(e);
  }
  return signed_area(v);
}

}  // namespace

namespace offset {

BoxGrid::Box box_of(const Eva& e) {
  if (type_of(e) == ENT_ARC || (type_of(e) < 0 && -type_of(e) % 10 == ENT_ARC)) {
    // Points every sixteenth of a turn along the sweep (in the arc's own plane), widened by the
    // most the arc can bulge between two of them; an arc whose angles are not usable gets its
    // whole circle.
    const double r = std::fabs(EV(e, 4)), cx = EV(e, 1), cy = EV(e, 2);
    const double s = EV(e, 5), f = EV(e, 6);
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
  return {std::min(EV(e, 1), EV(e, 4)), std::min(EV(e, 2), EV(e, 5)), std::max(EV(e, 1), EV(e, 4)),
          std::max(EV(e, 2), EV(e, 5))};
}

BoxGrid::BoxGrid(const std::vector<Box>& sample, double pad) : pad_(pad) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, size = 0.0;
  std::size_t n = 0;
  for (const Box& b : sample) {
    if (!std::isfinite(b.x0) || !std::isfinite(b.y0) || !std::isfinite(b.x1) || !std::isfinite(b.y1)) continue;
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
    x = static_cast<float>((static_cast<double>(EV(eva, 1)) + EV(eva, 4)) / 2.0);
    y = static_cast<float>((static_cast<double>(EV(eva, 2)) + EV(eva, 5)) / 2.0);
    return;
  }
  float z = 0.0f;
  ARCPT(eva, static_cast<float>((static_cast<double>(EV(eva, 5)) + EV(eva, 6)) / 2.0), x, y, z);
}

double distance_to(float x, float y, const Eva& eva) {
  float fx = 0.0f, fy = 0.0f, fz = 0.0f;
  Eva c = eva;
  EV(c, 3) = 0.0f;
  if (type_of(c) == ENT_LINE) EV(c, 6) = 0.0f;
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

}  // namespace offset

void OFFCHAIN(float DIST, int16_t ISIDE, int16_t& IRETCOD, float ZOFF) {
  // The question is asked only of an operator's own call; the flag lives for this call alone,
  // so a call that ends early cannot leave the next one silent.
  const bool ask = IRETCOD != 1;
  IRETCOD = 0;
  if (!std::isfinite(DIST) || !std::isfinite(ZOFF) || (ISIDE != 1 && ISIDE != -1)) {
    IRETCOD = 1;
    return;
  }
  // A negative distance is the offset to the other side; taken so, the corners that need an arc
  // get one of a radius that can be stored.
  if (DIST < 0.0f) {
    DIST = -DIST;
    ISIDE = static_cast<int16_t>(-ISIDE);
  }
  for (;;) {
    const int16_t n0 = ENTDAT.NUMENT;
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
    // Pieces without a direction (zero length) have no offset; leaving them out lets their
    // neighbours meet at a corner instead of leaving a gap in the ring.
    std::vector<int16_t> pieces;
    for (int16_t n : chain) {
      Eva e{};
      GETENT(n, e);
      float dx, dy, dz;
      ENTDIR(e, dx, dy, dz);
      if (dx != 0.0f || dy != 0.0f) pieces.push_back(n);
    }
    const bool room = pieces.empty() || first_pass(pieces, DIST, ISIDE, ZOFF);
    if (room) {
      const ChainNear near(chain, DIST);
      second_pass(n0, chain_winding(pieces), near);
      drop_gouges(near, n0);
    }
    TRNLIST(chain.data(), static_cast<int16_t>(chain.size()), m);
    std::vector<int16_t> made = live_after(n0);
    if (!room || made.empty()) {
      // Nothing half-made stays behind.
      ENTDAT.NUMENT = n0;
      if (room) {
        int16_t st = 0;
        ERRMSG(offset::MSG_TOO_LARGE, st);
      }
      IRETCOD = 2;
      return;
    }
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
  IRETCOD = 0;
  float x = 0.0f, y = 0.0f;
  int16_t nf = 0, key = 0;
  Eva f{};
  PICKENT("CONNECT CONTOURS: PICK ENTITY TO BREAK", x, y, "23", nf, f, key, 1);
  if (key != 0) {
    IRETCOD = key == -1 ? int16_t{0} : key;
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
      IRETCOD = key == -1 ? int16_t{0} : key;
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
    EV(f, 15) = 0.0f;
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
      const int base = back ? 1 : 4;
      EV(f, base) = nx;
      EV(f, base + 1) = ny;
      EV(f, base + 2) = nz;
    } else {
      const double r = EV(f, 4);
      const double sweep = static_cast<double>(EV(f, 6)) - EV(f, 5);
      // A short arc loses at most half of itself, so it never turns inside out; what is left
      // must still be an arc, not something the store would read as a whole circle.
      const double da = r > 0.0 ? std::min(0.1 / r, sweep / 2.0) : 0.0;
      if (!(r > 0.0) || !(sweep - da > 1.0E-4)) {
        QBEEP();
        return;
      }
      if (back) EV(f, 5) = static_cast<float>(EV(f, 5) + da);
      else EV(f, 6) = static_cast<float>(EV(f, 6) - da);
    }
    if (!REPLENT(nf, f)) return;
    GETENT(nf, f);
    ENTEND(f, xs, ys, zs, p1x, p1y, p1z);
    Eva bridge{};
    EV(bridge, 1) = p1x;
    EV(bridge, 2) = p1y;
    EV(bridge, 3) = p1z;
    EV(bridge, 4) = p2x;
    EV(bridge, 5) = p2y;
    EV(bridge, 6) = p2z;
    EV(bridge, 7) = ENT_LINE;
    EV(bridge, 10) = 1.0f;
    cmdmenu::append_fresh(bridge);
    f = e;
    nf = nn;
    p1x = p2x, p1y = p2y, p1z = p2z;
  }
}

void OFFSET(int16_t& IRETCOD) {
  static float last = 0.0f;
  IRETCOD = 0;
  while (IRETCOD <= 13) {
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
      if (st > 13) {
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
        if (ps == 13) {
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
        EV(o, 15) = 0.0f;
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
    } else if (cs > 13) {
      SLCTPTR.NUMPTR = 0;
      clear_picks();
      IRETCOD = cs;
      return;
    }
    SLCTPTR.NUMPTR = 0;
    clear_picks();
  }
}
