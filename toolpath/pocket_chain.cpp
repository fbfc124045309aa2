// The pocket's path made one chain: the laid pieces walked in order, each point the path comes
// back to left by a step aside, and the result checked end by end with the chain cut's own test
// for ends that touch (within the gap in each coordinate).
#include "toolpath/pocket_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/boxindex.h"
#include "core/chain.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "toolpath/pocket_link.h"
#include "toolpath/pocket_walk.h"

namespace pocket {
namespace {

struct Pt {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

bool joins(const Pt& a, const Pt& b, float gap) { return chain::joins(a.x, a.y, a.z, b.x, b.y, b.z, gap); }
bool dashed(const Eva& e) { return line_style(e) == 2.0f; }
// A solid line level across the sheet: the kind the path starts with.
bool level_line(const Eva& e) {
  return base_kind(e) == ENT_LINE && !dashed(e) && std::fabs(line_y1(e) - line_y2(e)) <= 1.0E-6f;
}

Pt start_of(const Eva& e) {
  Pt s, f;
  ENTEND(e, s.x, s.y, s.z, f.x, f.y, f.z);
  return s;
}
Pt end_of(const Eva& e) {
  Pt s, f;
  ENTEND(e, s.x, s.y, s.z, f.x, f.y, f.z);
  return f;
}

// How far apart two points lie in the plane.
double apart(const Pt& a, const Pt& b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// How far (x, y) lies from the nearest point of the segment from s to f.
double off_segment(const Pt& s, const Pt& f, double x, double y) {
  const double dx = static_cast<double>(f.x) - s.x, dy = static_cast<double>(f.y) - s.y, l2 = dx * dx + dy * dy;
  const double u = l2 > 0.0 ? std::clamp(((x - s.x) * dx + (y - s.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(s.x + u * dx - x, s.y + u * dy - y);
}

// Points filed in square cells twice the gap wide, each with a tag: what joins a point lies in
// its cell or a neighbouring one.
class Points {
 public:
  explicit Points(float gap) : gap_(gap), cell_(2.0 * std::max(static_cast<double>(gap), 1.0E-7)) {}
  void add(const Pt& p, std::size_t tag) {
    cells_[key(cx(p.x), cy(p.y))].push_back(items_.size());
    items_.push_back({p, tag});
  }
  // The tags of the points that join p.
  template <typename F>
  void each_near(const Pt& p, F&& f) const {
    const int64_t x0 = cx(p.x - gap_), x1 = cx(p.x + gap_), y0 = cy(p.y - gap_), y1 = cy(p.y + gap_);
    for (int64_t i = x0; i <= x1; ++i)
      for (int64_t j = y0; j <= y1; ++j) {
        const auto it = cells_.find(key(i, j));
        if (it == cells_.end()) continue;
        for (const std::size_t k : it->second)
          if (joins(items_[k].p, p, gap_)) f(items_[k].tag);
      }
  }
  bool any_near(const Pt& p) const {
    bool any = false;
    each_near(p, [&](std::size_t) { any = true; });
    return any;
  }

 private:
  struct Item {
    Pt p;
    std::size_t tag;
  };
  int64_t cx(double v) const { return static_cast<int64_t>(std::clamp(std::floor(v / cell_), -4.0e18, 4.0e18)); }
  int64_t cy(double v) const { return cx(v); }
  static uint64_t key(int64_t i, int64_t j) {
    return static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(j) * 0xC2B2AE3D27D4EB4FULL;
  }
  float gap_;
  double cell_;
  std::vector<Item> items_;
  std::unordered_map<uint64_t, std::vector<std::size_t>> cells_;
};

// The piece cut back by t at its end of travel (at_end) or its start of travel; false when it is
// not long enough to keep twice that.
bool cut_back(Eva& e, double t, bool at_end) {
  const double len = detail::piece_length(e);
  if (!(len > 3.0 * t)) return false;
  const bool stored_end = at_end != travels_backwards(e);  // which stored end moves
  if (base_kind(e) == ENT_LINE) {
    const double u = t / len;
    const double x1 = line_x1(e), y1 = line_y1(e), x2 = line_x2(e), y2 = line_y2(e);
    if (stored_end) {
      line_x2(e) = static_cast<float>(x2 + (x1 - x2) * u);
      line_y2(e) = static_cast<float>(y2 + (y1 - y2) * u);
    } else {
      line_x1(e) = static_cast<float>(x1 + (x2 - x1) * u);
      line_y1(e) = static_cast<float>(y1 + (y2 - y1) * u);
    }
    return true;
  }
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  const double da = t / std::fabs(arc_radius(e));
  arc_start(e) = stored_end ? a1 : static_cast<float>(a1 + da);
  arc_end(e) = stored_end ? static_cast<float>(a2 - da) : a2;
  return true;
}

// A line (a dashed one above all) moved to start or end at p.
void move_jump(Eva& e, const Pt& p, bool at_end) {
  const bool stored_end = at_end != travels_backwards(e);
  if (stored_end) {
    line_x2(e) = p.x;
    line_y2(e) = p.y;
  } else {
    line_x1(e) = p.x;
    line_y1(e) = p.y;
  }
}

// A line's start (or its end, at_end) moved to p where p lies in line with it (within 1e-4
// across it); false, the line as it was, otherwise or for an arc.
bool reach_over(Eva& e, const Pt& p, bool at_end) {
  if (base_kind(e) != ENT_LINE) return false;
  const Pt s = start_of(e), f = end_of(e), q = at_end ? f : s;
  const double dx = static_cast<double>(f.x) - s.x, dy = static_cast<double>(f.y) - s.y, len = std::hypot(dx, dy);
  if (!(len > 0.0)) return false;
  const double across = std::fabs((static_cast<double>(p.x) - q.x) * dy - (static_cast<double>(p.y) - q.y) * dx) / len;
  if (across > 1.0E-4) return false;
  move_jump(e, p, at_end);
  return true;
}

Eva jump_line(const Pt& a, const Pt& b, const Eva& like) {
  Eva j = detail::line_record(a.x, a.y, a.z, b.x, b.y, b.z, 2.0f);
  layer_no(j) = layer_no(like);
  colour_no(j) = colour_no(like);
  return j;
}

// A point t off p, across the direction from `from` to p (side +1 or -1).
Pt beside(const Pt& from, const Pt& p, double t, int side) {
  double dx = static_cast<double>(p.x) - from.x, dy = static_cast<double>(p.y) - from.y;
  const double len = std::hypot(dx, dy);
  if (!(len > 0.0)) dx = 1.0, dy = 0.0;
  else dx /= len, dy /= len;
  return {static_cast<float>(p.x - side * dy * t), static_cast<float>(p.y + side * dx * t), p.z};
}

// The box of a line's ends (lines are all the walk files by box).
boxindex::Box box_of(const Eva& e) {
  const Pt s = start_of(e), f = end_of(e);
  return {std::min(s.x, f.x), std::min(s.y, f.y), std::max(s.x, f.x), std::max(s.y, f.y)};
}
std::vector<boxindex::Box> boxes_of(const std::vector<ChainPiece>& pieces) {
  std::vector<boxindex::Box> v;
  for (const ChainPiece& p : pieces)
    if (base_kind(p.e) == ENT_LINE) v.push_back(box_of(p.e));
  return v;
}

// The point `len` from u toward v, or v where that is nearer.
Pt toward(const Pt& u, const Pt& v, double len) {
  const double dx = static_cast<double>(v.x) - u.x, dy = static_cast<double>(v.y) - u.y, l = std::hypot(dx, dy);
  if (!(l > len)) return v;
  return {static_cast<float>(u.x + dx * len / l), static_cast<float>(u.y + dy * len / l), u.z};
}

// The walk over the laid pieces: the points visited so far, and the new points made by steps
// aside, kept apart from every point of the laid path.
class Walk {
 public:
  Walk(std::vector<ChainPiece>& pieces, float gap, std::size_t room)
      : pieces_(pieces), gap_(gap), room_(room), laid_(gap), visited_(gap), step_(step_aside(gap)),
        lines_(boxes_of(pieces), 0.0) {
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
      const ChainPiece& p = pieces_[k];
      laid_.add(start_of(p.e), 0);
      laid_.add(end_of(p.e), 0);
      if (base_kind(p.e) == ENT_LINE) lines_.insert(static_cast<int32_t>(k), box_of(p.e));
    }
    for (const ChainPiece& p : pieces_) laid_pieces_.push_back(p.e);
  }
  std::size_t added() const { return added_; }

  // Runs the walk: false (with the fault) where a point comes back that cannot be stepped aside.
  ChainFault run() {
    if (pieces_.empty()) return ChainFault::none;
    const Pt first = start_of(pieces_.front().e);
    visited_.add(first, 0);
    for (std::size_t i = 1; i <= pieces_.size(); ++i) {
      const bool last = i == pieces_.size();
      const Pt p = end_of(pieces_[i - 1].e);
      bool again = false, only_first = true;
      visited_.each_near(p, [&](std::size_t tag) {
        again = true;
        only_first = only_first && tag == 0;
      });
      if (!again) {
        visited_.add(p, 1);
        // The next piece may start up to the gap from here: a point coming back within the gap
        // of that start, though not of this end, is one the path has passed too.
        if (!last) {
          const Pt q = start_of(pieces_[i].e);
          if (q.x != p.x || q.y != p.y) visited_.add(q, 1);
        }
        continue;
      }
      // The path may close on its first point, when that point has had no other visit.
      if (last && only_first && !first_closed_) {
        first_closed_ = true;
        continue;
      }
      const ChainFault f = last ? step_aside_at_end() : step_aside_at(i);
      if (f != ChainFault::none) return f;
      if (!last) i += inserted_;  // the jumps just put in are passed over
      inserted_ = 0;
    }
    return ChainFault::none;
  }

 private:
  // A new point: joins nothing visited, laid or made.
  bool free_point(const Pt& p) const { return !visited_.any_near(p) && !laid_.any_near(p); }

  // The point the piece arrives at (i - 1) or leaves from (i) is one visited before: the piece
  // arriving ends short of it, the one leaving starts past it, and the two are joined. Where no
  // step aside of its own fits (a piece too short to cut back, a jump that would lie along a
  // line, as where an island's ring touches a wall's line), a solid piece no longer than
  // kShortSteps steps aside becomes a jump: the tool passed within that of all of it at the point.
  ChainFault step_aside_at(std::size_t i) {
    const ChainFault f = try_step_aside_at(i);
    if (f != ChainFault::pinned) return f;
    for (const std::size_t k : {i - 1, i}) {
      Eva& e = pieces_[k].e;
      if (dashed(e) || !(detail::piece_length(e) <= kShortSteps * step_)) continue;
      const Eva was = e;
      e = as_jump(e);
      const ChainFault g = try_step_aside_at(i);
      if (g != ChainFault::pinned) return g;
      e = was;
    }
    return ChainFault::pinned;
  }

  ChainFault try_step_aside_at(std::size_t i) {
    Eva& a = pieces_[i - 1].e;
    Eva& b = pieces_[i].e;
    const Pt p = end_of(a);
    const Pt from = start_of(a);
    int side = 1;
    for (const double t : kTries) {
      side = -side;
      Eva na = a, nb = b;
      Pt pa, pb;
      if (dashed(a) && dashed(b)) {
        pa = pb = beside(from, p, t * step_, side);
        move_jump(na, pa, true);
        move_jump(nb, pb, false);
      } else if (dashed(a)) {
        if (!cut_back(nb, t * step_, false)) continue;
        pa = pb = start_of(nb);
        move_jump(na, pa, true);
      } else if (dashed(b)) {
        if (!cut_back(na, t * step_, true)) continue;
        pa = pb = end_of(na);
        move_jump(nb, pb, false);
      } else {
        if (!cut_back(na, t * step_, true) || !cut_back(nb, t * step_, false)) continue;
        pa = end_of(na);
        pb = start_of(nb);
        // The piece leaving turns back along the one arriving (an arc of an island's ring
        // touching the wall's line, the line going back the way the arc came): it is cut back
        // twice as far, so that the two ends are apart.
        if (joins(pa, pb, gap_)) {
          nb = b;
          if (!cut_back(nb, 2.0 * t * step_, false)) continue;
          pb = start_of(nb);
          if (joins(pa, pb, gap_)) continue;
        }
      }
      if (!free_point(pa) || !free_point(pb)) continue;
      if (joins(start_of(na), pa, gap_) || joins(end_of(nb), pb, gap_)) continue;
      // Both solid: a jump joins them, or two by a point beside where it would lie along a line
      // (a scan line going on from the point the pieces arrive at and leave in line with it, or
      // one an arc touches there): beside the point across the way the piece came, or across the
      // jump itself, nearer first.
      std::vector<Eva> jumps;
      // One solid: the jump moved to the solid piece's new end may leave it along a line of the
      // path (the piece cut back along an arc tangent to a wall's line there, as where an
      // island's ring touches it): it goes out from that end by a point beside instead.
      if (dashed(a) != dashed(b)) {
        const bool out = dashed(b);  // the jump leaves the new end (else arrives at it)
        const Eva& jump = out ? nb : na;
        const Pt end = out ? pa : pb, far = out ? end_of(nb) : start_of(na);
        // Judged over its first few steps aside from the end: further on, it is the jump as it
        // was, and the laid pieces there may since have been cut back from where it meets them.
        const Eva* solid_a = out ? &na : nullptr;
        const Eva* solid_b = out ? nullptr : &nb;
        const double reach = 4.0 * t * step_;
        if (along(end, toward(end, far, reach), i, solid_a, solid_b)) {
          bool found = false;
          for (const double d : {1.0, 2.0, 4.0, 8.0}) {
            for (const int s : {side, -side}) {
              const Pt q = beside(far, end, d * t * step_, s);
              if (!free_point(q) || along(end, q, i, solid_a, solid_b) ||
                  along(q, toward(q, far, reach), i, solid_a, solid_b))
                continue;
              Eva moved = jump;
              move_jump(moved, q, !out);
              (out ? nb : na) = moved;
              jumps = {out ? jump_line(end, q, b) : jump_line(q, end, a)};
              found = true;
              break;
            }
            if (found) break;
          }
          if (!found) continue;
          if (added_ + jumps.size() > room_) return ChainFault::no_room;
          if (!std::all_of(jumps.begin(), jumps.end(), detail::storable)) continue;
          visited_.add(out ? end_of(jumps[0]) : start_of(jumps[0]), 1);
        }
      }
      if (!dashed(a) && !dashed(b)) {
        if (!along_a_line(pa, pb, i, na, nb)) {
          jumps = {jump_line(pa, pb, b)};
        } else {
          const Pt mid{(pa.x + pb.x) / 2.0f, (pa.y + pb.y) / 2.0f, pa.z};
          std::vector<Pt> via = {beside(from, p, t * step_, side)};
          for (const double d : {1.0, 2.0, 4.0, 8.0})
            for (const int s : {side, -side}) via.push_back(beside(pa, mid, d * t * step_, s));
          for (const Pt& q : via)
            if (free_point(q) && !along_a_line(pa, q, i, na, nb) && !along_a_line(q, pb, i, na, nb)) {
              jumps = {jump_line(pa, q, b), jump_line(q, pb, b)};
              break;
            }
          if (jumps.empty()) continue;
        }
        if (added_ + jumps.size() > room_) return ChainFault::no_room;
        if (!std::all_of(jumps.begin(), jumps.end(), detail::storable)) continue;
        if (jumps.size() == 2) visited_.add(end_of(jumps[0]), 1);
      }
      a = na;
      b = nb;
      visited_.add(pa, 1);
      if (!joins(pa, pb, gap_)) visited_.add(pb, 1);
      for (std::size_t k = 0; k < jumps.size(); ++k)
        pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i + k), ChainPiece{jumps[k], ChainPiece::npos});
      added_ += jumps.size();
      inserted_ = jumps.size();
      return ChainFault::none;
    }
    return ChainFault::pinned;
  }

  // Whether a jump from u to v would run along a line of the path near it: drawn over the line,
  // the jump is what a pick on the line finds. The two pieces it joins (at i - 1 and i) count as
  // they now stand, na and nb.
  bool along_a_line(const Pt& u, const Pt& v, std::size_t i, const Eva& na, const Eva& nb) const {
    return along(u, v, i, &na, &nb);
  }
  // The same with either piece left out (null): a jump is not judged against itself.
  bool along(const Pt& u, const Pt& v, std::size_t i, const Eva* na, const Eva* nb) const {
    const float tol = std::max(gap_, 1.0E-4f);
    auto over = [&](const Eva& e) {
      if (base_kind(e) != ENT_LINE) return false;
      const Pt s = start_of(e), f = end_of(e);
      return overlaps_along(s.x, s.y, f.x, f.y, u.x, u.y, v.x, v.y, tol);
    };
    if ((na != nullptr && over(*na)) || (nb != nullptr && over(*nb))) return true;
    // Every laid line near the jump, wherever its ends lie: a long line may pass through the
    // point the path comes back to (a wall's line where two rings touch it from either side).
    const std::size_t skip_a = pieces_[i - 1].from, skip_b = pieces_[i].from;
    const double pad = 2.0 * tol;
    const boxindex::Box b{std::min(u.x, v.x) - pad, std::min(u.y, v.y) - pad, std::max(u.x, v.x) + pad,
                          std::max(u.y, v.y) + pad};
    for (const int32_t id : lines_.query(b)) {
      const std::size_t k = static_cast<std::size_t>(id);
      if (k != skip_a && k != skip_b && over(laid_pieces_[k])) return true;
    }
    return false;
  }

  // The path's last piece ends on a point visited before: it ends short of it, or, too short
  // for that, becomes a jump that does (the tool passed within kShortSteps steps aside of it).
  ChainFault step_aside_at_end() {
    Eva& a = pieces_.back().e;
    const Pt p = end_of(a), from = start_of(a);
    for (const bool as_dashed : {false, true}) {
      if (as_dashed && (dashed(a) || !(detail::piece_length(a) <= kShortSteps * step_))) break;
      const Eva base = as_dashed ? as_jump(a) : a;
      int side = 1;
      for (const double t : kTries) {
        side = -side;
        Eva na = base;
        if (dashed(na))
          move_jump(na, beside(from, p, t * step_, side), true);
        else if (!cut_back(na, t * step_, true))
          continue;
        const Pt pa = end_of(na);
        if (!free_point(pa) || joins(start_of(na), pa, gap_)) continue;
        a = na;
        visited_.add(pa, 1);
        return ChainFault::none;
      }
    }
    return ChainFault::pinned;
  }

  // The piece as a jump between the same ends, along the path.
  static Eva as_jump(const Eva& e) { return jump_line(start_of(e), end_of(e), e); }

  // How far a piece is cut back, in steps aside, tried in turn; and how many steps aside long a
  // piece may be that becomes a jump where nothing else fits.
  static constexpr double kTries[] = {1.0, 0.5, 2.0, 0.25, 3.0, 5.0, 8.0};
  static constexpr double kShortSteps = 8.0;

  std::vector<ChainPiece>& pieces_;
  float gap_;
  std::size_t room_;
  Points laid_;     // the ends of the pieces as laid
  Points visited_;  // the points the walk has passed (tag 0: the path's first point)
  double step_;
  std::size_t added_ = 0;
  std::size_t inserted_ = 0;
  boxindex::Index lines_;          // the lines of the laid path by their boxes, filed by their place
  std::vector<Eva> laid_pieces_;  // the pieces as laid
  bool first_closed_ = false;
};

bool meet_on_the_circle(std::vector<ChainPiece>& pieces, std::size_t k_arc, std::size_t k_line, float gap);

// The arc's ring judged against a line moved onto its end: true where the line from `from` to `at`
// keeps to the side of the circle `was` (the line's end before) lay on.
bool keeps_its_side(const Eva& arc, const Pt& from, const Pt& at, const Pt& was) {
  const double cx = arc_cx(arc), cy = arc_cy(arc), r = std::fabs(static_cast<double>(arc_radius(arc)));
  const bool outside = std::hypot(was.x - cx, was.y - cy) > r;
  const double nearest = off_segment(from, at, cx, cy);
  const double farthest = std::max(std::hypot(from.x - cx, from.y - cy), std::hypot(at.x - cx, at.y - cy));
  return outside ? nearest >= r - 1.0E-4 : farthest <= r + 1.0E-4;
}

// The chain cut starts each piece from where the tool stands when that lies within the gap of
// the piece's start: an arc so started is put out from a point off its circle, its two ends at
// radii up to the gap apart. Where a line or a jump arrives at an arc's start within the gap but
// not on it (the two cut by one scan line across a cusp a hair wide, where a ring touches a
// wall's), the line's end is moved onto the arc's start, where the line so moved keeps to the
// side of the arc's circle its end lay on: the cusp may open either way from the touch, and the
// line moved across it would run into the clearance of the ring the arc is part of (a jump, cut
// above the stock, is moved in any case); such a line and the arc meet on the arc's circle
// instead. The path's first piece keeps its level start line.
void meet_arcs_exactly(std::vector<ChainPiece>& pieces, float gap) {
  constexpr double kOn = 1.0E-5;
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    Eva& arc = pieces[k].e;
    Eva& before = pieces[k - 1].e;
    if (base_kind(arc) != ENT_ARC || dashed(arc) || base_kind(before) != ENT_LINE) continue;
    const Pt at = start_of(arc), was = end_of(before);
    const double d = apart(at, was);
    if (!(d > kOn) || !joins(was, at, gap) || !(detail::piece_length(before) > 4.0 * d)) continue;
    if (k == 1 && level_line(before) && std::fabs(at.y - was.y) > 1.0E-6f) continue;
    if (!dashed(before) && !keeps_its_side(arc, start_of(before), at, was)) {
      // Moved, the line would cross into the ring's clearance: the two meet on the circle.
      meet_on_the_circle(pieces, k, k - 1, gap);
      continue;
    }
    move_jump(before, at, true);
  }
}

// Where an arc and a solid line meet within the gap but not on one point and the line moved onto
// the arc's end would run into the clearance of the arc's ring (an island's ring and a wall's
// line touching, a scan line cutting both a hair apart beside the touch), the two are made to
// meet where the line meets the arc's circle: its tangent point or the crossing nearest the
// joint. The arc is turned along its own circle to there and the line cut back to it, so both
// stay on their rings; what the line loses lies within the gap of the arc. False, the two as they
// were, where that point lies off the line's length or far round the circle.
bool meet_on_the_circle(Eva& arc, Eva& line, bool arc_first, float gap) {
  const double cx = arc_cx(arc), cy = arc_cy(arc), r = std::fabs(static_cast<double>(arc_radius(arc)));
  const Pt ls = start_of(line), lf = end_of(line);
  const Pt q = arc_first ? ls : lf, far = arc_first ? lf : ls;  // the line's end at the joint, its other
  const double dx = static_cast<double>(far.x) - q.x, dy = static_cast<double>(far.y) - q.y, len = std::hypot(dx, dy);
  if (!(len > 0.0) || !(r > 0.0)) return false;
  const double ux = dx / len, uy = dy / len;
  // The foot of the centre on the line, as a distance along it from the joint's end.
  const double t0 = (cx - q.x) * ux + (cy - q.y) * uy;
  const double h = std::fabs((cx - q.x) * uy - (cy - q.y) * ux);
  double t = t0;
  if (h < r) {
    const double w = std::sqrt(r * r - h * h);
    t = std::fabs(t0 - w) < std::fabs(t0 + w) ? t0 - w : t0 + w;
  } else if (h > r + 1.0E-4) {
    return false;
  }
  const double g = std::max(static_cast<double>(gap), 1.0E-6);
  if (!(t > -1.0E-6) || !(len - t > 4.0 * g)) return false;
  const double px = q.x + t * ux, py = q.y + t * uy;
  // The arc turned at its joint end to P: no further than a tangent's reach from the gap.
  const Pt at = arc_first ? end_of(arc) : start_of(arc);
  const double was = std::atan2(static_cast<double>(at.y) - cy, static_cast<double>(at.x) - cx);
  double turn = std::atan2(py - cy, px - cx) - was;
  constexpr double kPi = 3.14159265358979323846;
  while (turn > kPi) turn -= 2.0 * kPi;
  while (turn < -kPi) turn += 2.0 * kPi;
  if (!(std::fabs(turn) * r <= 2.0 * std::sqrt(2.0 * r * g) + g)) return false;
  Eva a = arc;
  const bool stored_end = arc_first != travels_backwards(a);
  if (stored_end) arc_end(a) = static_cast<float>(arc_end(a) + turn);
  else arc_start(a) = static_cast<float>(arc_start(a) + turn);
  if (!(detail::piece_length(a) > 4.0 * g)) return false;
  Eva l = line;
  move_jump(l, {static_cast<float>(px), static_cast<float>(py), q.z}, !arc_first);
  arc = a;
  line = l;
  return true;
}

// The same for the pieces at k_arc and k_line (one after the other), kept only where the point
// they now meet at joins no other piece's end: the chain cut would take the other piece there.
bool meet_on_the_circle(std::vector<ChainPiece>& pieces, std::size_t k_arc, std::size_t k_line, float gap) {
  const bool arc_first = k_arc < k_line;
  Eva arc = pieces[k_arc].e, line = pieces[k_line].e;
  if (!meet_on_the_circle(arc, line, arc_first, gap)) return false;
  const Pt p = arc_first ? start_of(line) : end_of(line);
  for (std::size_t j = 0; j < pieces.size(); ++j) {
    if (j == k_arc || j == k_line) continue;
    if (joins(start_of(pieces[j].e), p, gap) || joins(end_of(pieces[j].e), p, gap)) return false;
  }
  const Pt a0 = arc_first ? start_of(arc) : end_of(arc), l0 = arc_first ? end_of(line) : start_of(line);
  if (joins(a0, p, gap) || joins(l0, p, gap)) return false;
  pieces[k_arc].e = arc;
  pieces[k_line].e = line;
  return true;
}

// An arc the chain cut would leave by a line started where the tool stands, off the line's own
// start within the gap: the line so started runs slant across from the arc's end, into the
// clearance of the arc's ring where it lies inside it. The two meet on the circle instead.
void leave_arcs_exactly(std::vector<ChainPiece>& pieces, float gap) {
  constexpr double kOn = 1.0E-5;
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    Eva& arc = pieces[k - 1].e;
    Eva& line = pieces[k].e;
    if (base_kind(arc) != ENT_ARC || dashed(arc) || base_kind(line) != ENT_LINE || dashed(line)) continue;
    const Pt at = end_of(arc), was = start_of(line);
    const double d = apart(at, was);
    if (!(d > kOn) || !joins(was, at, gap)) continue;
    if (keeps_its_side(arc, end_of(line), at, was)) continue;
    meet_on_the_circle(pieces, k - 1, k, gap);
  }
}

}  // namespace

float step_aside(float gap) { return std::max(8.0f * gap, 4.0E-3f); }

Chain one_chain(const std::vector<Eva>& laid, float gap, std::size_t room) {
  Chain out;
  out.pieces.reserve(laid.size() + laid.size() / 8);
  for (std::size_t k = 0; k < laid.size(); ++k) out.pieces.push_back({laid[k], k});
  auto as_laid = [&](ChainFault f) {
    out.pieces.clear();
    for (std::size_t k = 0; k < laid.size(); ++k) out.pieces.push_back({laid[k], k});
    out.added = 0;
    out.dropped.clear();
    out.fault = f;
    return out;
  };
  // Each piece turned to start where the one before ends (a piece met again at a later branch may
  // have been turned there).
  auto turn = [](Eva& e) { direction(e) = travels_backwards(e) ? 1.0f : -1.0f; };
  if (out.pieces.size() > 1) {
    Eva& e = out.pieces[0].e;
    const Eva& next = out.pieces[1].e;
    if (!joins(end_of(e), start_of(next), gap) && !joins(end_of(e), end_of(next), gap)) turn(e);
  }
  for (std::size_t k = 1; k < out.pieces.size(); ++k) {
    Eva& e = out.pieces[k].e;
    const Pt at = end_of(out.pieces[k - 1].e);
    if (joins(at, start_of(e), gap)) continue;
    if (!joins(at, end_of(e), gap)) return as_laid(ChainFault::broken);
    turn(e);
  }
  // Pieces whose ends join: the chain cut reads one as no piece at all. A short one is left out:
  // the pieces before and after it meet where it lay.
  {
    std::vector<ChainPiece> kept;
    kept.reserve(out.pieces.size());
    const std::size_t n = out.pieces.size();
    for (std::size_t k = 0; k < n; ++k) {
      const ChainPiece& p = out.pieces[k];
      const Eva& e = p.e;
      // (A whole circle is no sliver: the walk steps aside where it comes back to its start.)
      const bool sliver = n > 1 && detail::piece_length(e) <= 8.0 * std::max(static_cast<double>(gap), 1.0E-6) &&
                          joins(start_of(e), end_of(e), gap);
      if (!sliver) {
        kept.push_back(p);
        continue;
      }
      // A jump or a line in line with it reaches over it (it meets the piece on the other side
      // exactly, not only within the gap); a line across it stays as it is, a hair short of the
      // turn, where the two still meet within the gap. Else the sliver stays.
      Eva* after = k + 1 < n ? &out.pieces[k + 1].e : nullptr;
      Eva* before = kept.empty() ? nullptr : &kept.back().e;
      auto reach = [](Eva* piece, const Pt& to, bool at_end) {
        if (piece == nullptr) return false;
        if (!dashed(*piece)) return reach_over(*piece, to, at_end);
        move_jump(*piece, to, at_end);
        return true;
      };
      bool met = reach(after, start_of(e), false) || reach(before, end_of(e), true);
      if (!met && before != nullptr && after != nullptr) met = joins(end_of(*before), start_of(*after), gap);
      if (!met && before != nullptr && after != nullptr) {
        // The pieces on either side a hair too far apart to meet (a run of slivers round the tip
        // of a region a tool's width and a hair wide, the one before left out): a line across
        // from one to the other stands for the sliver, within a few gaps of all of it.
        const Pt u = end_of(*before), w = start_of(*after);
        Eva across = detail::line_record(u.x, u.y, u.z, w.x, w.y, w.z, line_style(e));
        layer_no(across) = layer_no(e);
        colour_no(across) = colour_no(e);
        kept.push_back(!joins(u, w, gap) && detail::storable(across) ? ChainPiece{across, p.from} : p);
        continue;
      }
      if (p.from != ChainPiece::npos) out.dropped.push_back(p.from);
    }
    out.pieces = std::move(kept);
  }
  // A loop of a few pieces round a point, all within two steps aside of it (the edges of a
  // region's tip a hair across, a stretch there and back): the tool passes the point and all of
  // them with it. The loop is left out where the pieces on either side then meet; so is a piece
  // a few gaps long between two that meet without it.
  {
    const double reach = 2.0 * static_cast<double>(step_aside(gap));
    std::vector<ChainPiece> kept;
    kept.reserve(out.pieces.size());
    const std::size_t n = out.pieces.size();
    for (std::size_t k = 0; k < n; ++k) {
      const Pt p = start_of(out.pieces[k].e);
      auto near_p = [&](const Pt& q) { return apart(q, p) <= reach; };
      std::size_t last = n;
      for (std::size_t j = k; j < n && j < k + 6; ++j) {
        const Eva& e = out.pieces[j].e;
        if (!near_p(end_of(e)) || !(detail::piece_length(e) <= 2.0 * reach)) break;
        if (j > k && joins(end_of(e), p, gap)) {
          last = j;
          break;
        }
      }
      // A piece a few gaps long between two that meet without it (the third side of such a
      // tip): its ends would be three at one place.
      if (last == n && !kept.empty() && k + 1 < n && detail::piece_length(out.pieces[k].e) <= 8.0 * gap &&
          joins(end_of(kept.back().e), start_of(out.pieces[k + 1].e), gap)) {
        if (out.pieces[k].from != ChainPiece::npos && !dashed(out.pieces[k].e)) out.dropped.push_back(out.pieces[k].from);
        continue;
      }
      if (last == n || (k == 0 && last + 1 == n)) {
        kept.push_back(out.pieces[k]);
        continue;
      }
      const bool before_meets = kept.empty() || last + 1 == n ||
                                joins(end_of(kept.back().e), start_of(out.pieces[last + 1].e), gap);
      if (!before_meets) {
        kept.push_back(out.pieces[k]);
        continue;
      }
      for (std::size_t j = k; j <= last; ++j)
        if (out.pieces[j].from != ChainPiece::npos && !dashed(out.pieces[j].e)) out.dropped.push_back(out.pieces[j].from);
      k = last;
    }
    out.pieces = std::move(kept);
  }
  Walk walk(out.pieces, gap, room);
  const ChainFault f = walk.run();
  if (f != ChainFault::none) return as_laid(f);
  out.added = walk.added();
  meet_arcs_exactly(out.pieces, gap);
  leave_arcs_exactly(out.pieces, gap);
  std::vector<Eva> v;
  v.reserve(out.pieces.size());
  for (const ChainPiece& p : out.pieces) v.push_back(p.e);
  if (!is_one_chain(v, gap)) return as_laid(ChainFault::pinned);
  return out;
}

bool starts_on_lowest_line(const std::vector<ChainPiece>& pieces) {
  constexpr float kHair = 1.0E-3f;
  if (pieces.empty() || !level_line(pieces.front().e)) return false;
  const Pt s = start_of(pieces.front().e), f = end_of(pieces.front().e);
  if (!(f.x > s.x)) return false;
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const Eva& e = pieces[k].e;
    if (!level_line(e)) continue;
    const float y = line_y1(e), x = std::min(line_x1(e), line_x2(e));
    if (y < s.y + kHair && !(y > s.y - kHair && x > s.x + kHair)) return false;
  }
  return true;
}

bool close_chain(Chain& chain, float gap, std::size_t room) {
  std::vector<ChainPiece>& pieces = chain.pieces;
  if (pieces.size() < 2) return false;
  const Pt first = start_of(pieces.front().e), last = end_of(pieces.back().e);
  if (joins(first, last, gap)) return false;
  const float tol = std::max(gap, 1.0E-4f);
  // Whether a jump from u to v would lie along a line of the chain, or join the ends of a piece
  // (the chain cut takes the two for the same entity).
  // A point a few steps aside into the jump from either end lying on a line is a jump along it
  // there (an end stepped aside onto another cut of the path, in line with the jump).
  const double len_uv_min = 4.0 * static_cast<double>(step_aside(gap));
  auto on_a_line = [&](double x, double y) {
    for (const ChainPiece& p : pieces)
      if (base_kind(p.e) == ENT_LINE && off_segment(start_of(p.e), end_of(p.e), x, y) <= tol) return true;
    return false;
  };
  auto clear = [&](const Pt& u, const Pt& v) {
    for (const ChainPiece& p : pieces) {
      const Pt s = start_of(p.e), f = end_of(p.e);
      if ((joins(s, u, gap) && joins(f, v, gap)) || (joins(s, v, gap) && joins(f, u, gap))) return false;
      if (base_kind(p.e) == ENT_LINE && overlaps_along(s.x, s.y, f.x, f.y, u.x, u.y, v.x, v.y, tol)) return false;
    }
    const double dx = static_cast<double>(v.x) - u.x, dy = static_cast<double>(v.y) - u.y, l = std::hypot(dx, dy);
    if (!(l > 2.0 * len_uv_min)) return true;
    for (const double d : {0.5, 1.0, 2.0}) {
      const double t = d * len_uv_min / 4.0 / l;
      if (on_a_line(u.x + t * dx, u.y + t * dy) || on_a_line(v.x - t * dx, v.y - t * dy)) return false;
    }
    return true;
  };
  const Eva& like = pieces.back().e;
  std::vector<std::vector<Eva>> ways;
  ways.push_back({jump_line(last, first, like)});
  const Pt mid{(last.x + first.x) / 2.0f, (last.y + first.y) / 2.0f, last.z};
  const double len = apart(first, last);
  for (const double h : {0.1, 0.25, 0.5})
    for (const int side : {1, -1}) {
      const Pt q = beside(last, mid, std::max(h * len, len_uv_min), side);
      ways.push_back({jump_line(last, q, like), jump_line(q, first, like)});
    }
  // Where each of those lies along a line or meets an end (the ends among the lines, the way
  // between them crossing lines in line with it): out from each end a little way across the
  // way, then over.
  for (const double d : {4.0, 16.0, 64.0})
    for (const int side : {1, -1}) {
      const double t = d * static_cast<double>(step_aside(gap));
      const Pt q1 = beside(first, last, t, side), q2 = beside(last, first, t, -side);
      ways.push_back({jump_line(last, q1, like), jump_line(q1, q2, like), jump_line(q2, first, like)});
    }
  std::vector<Eva> v;
  v.reserve(pieces.size() + 2);
  for (const ChainPiece& p : pieces) v.push_back(p.e);
  for (const std::vector<Eva>& w : ways) {
    if (w.size() > room || !std::all_of(w.begin(), w.end(), detail::storable)) continue;
    bool ok = true;
    for (const Eva& j : w) ok = ok && clear(start_of(j), end_of(j));
    if (!ok) continue;
    std::vector<Eva> closed = v;
    closed.insert(closed.end(), w.begin(), w.end());
    if (!is_one_chain(closed, gap)) continue;
    for (const Eva& j : w) pieces.push_back({j, ChainPiece::npos});
    chain.added += w.size();
    return true;
  }
  return false;
}

bool is_one_chain(const std::vector<Eva>& pieces, float gap) {
  const std::size_t n = pieces.size();
  if (n == 0) return true;
  Points ends(gap);
  std::vector<Pt> s(n), f(n);
  for (std::size_t k = 0; k < n; ++k) {
    s[k] = start_of(pieces[k]);
    f[k] = end_of(pieces[k]);
    if (n > 1 && joins(s[k], f[k], gap)) return false;
    ends.add(s[k], 2 * k);
    ends.add(f[k], 2 * k + 1);
  }
  // Each end, and the one other end that may join it: the piece before's end for a start, the
  // next piece's start for an end, the first start and the last end for each other.
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && !joins(f[k - 1], s[k], gap)) return false;
    for (const bool at_end : {false, true}) {
      const std::size_t self = 2 * k + (at_end ? 1 : 0);
      std::size_t mate = static_cast<std::size_t>(-1);
      if (!at_end && k > 0) mate = 2 * (k - 1) + 1;
      if (at_end && k + 1 < n) mate = 2 * (k + 1);
      if (!at_end && k == 0 && n > 1) mate = 2 * (n - 1) + 1;
      if (at_end && k + 1 == n && n > 1) mate = 0;
      bool ok = true;
      ends.each_near(at_end ? f[k] : s[k], [&](std::size_t tag) { ok = ok && (tag == self || tag == mate); });
      if (!ok) return false;
    }
  }
  return true;
}

}  // namespace pocket
