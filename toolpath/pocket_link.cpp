// Linking the pocket's path: from the first parallel line along the boundary, turning alternately
// left and right, runs joined by jumps, then the runs of their own.
#include "toolpath/pocket_kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/boxindex.h"
#include "core/chain.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/store.h"
#include "toolpath/scanline.h"
#include "toolpath/offset_ring.h"
#include "platform/fields.h"
#include "toolpath/pocket_link.h"
#include "toolpath/pocket_walk.h"

namespace pocket::detail {
Eva line_record(float x1, float y1, float z1, float x2, float y2, float z2, float style) {
  Eva l = make_line(x1, y1, z1, x2, y2, z2);
  line_style(l) = style;
  direction(l) = 1.0f;
  return l;
}

bool storable(Eva e) { return store::storable(e); }

double piece_length(const Eva& e) {
  if (base_kind(e) == ENT_LINE)
    return std::hypot(static_cast<double>(line_x2(e)) - line_x1(e), static_cast<double>(line_y2(e)) - line_y1(e));
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  return (static_cast<double>(a2) - a1) * std::fabs(arc_radius(e));
}

// When an end of the line or arc joins (x, y, z) within the gap, turns it to start there (as the
// chain walk's end match does) and says so.
bool turn_to_start_at(Eva& e, float x, float y, float z, float gap) {
  const int16_t t = type_whole(e);
  if (t != ENT_LINE && t != ENT_ARC) return false;
  if (std::fabs(direction(e)) != 1.0f) direction(e) = 1.0f;
  float sx, sy, sz, fx, fy, fz;
  ENTEND(e, sx, sy, sz, fx, fy, fz);
  if (chain::joins(sx, sy, sz, x, y, z, gap)) return true;
  if (!chain::joins(fx, fy, fz, x, y, z, gap)) return false;
  direction(e) = -direction(e);
  return true;
}
}  // namespace pocket::detail

namespace {

constexpr int32_t LINK_MAX = 500;
constexpr std::size_t kSearchRuns = 6;  // the runs of their own left when their order is searched
constexpr int32_t kSearchTries = 2000;  // the starts that search tries before the pick stands

using pocket::overlaps_along;
using pocket::detail::line_record;
using pocket::detail::missed_rings;
using pocket::detail::storable;
using pocket::detail::stray_chains;
using pocket::detail::turn_to_start_at;


// The angle of the direction leaving the junction backwards along e (e's end of travel there).
double back_angle(const Eva& e) {
  float dx, dy, dz;
  ENTDIR(e, dx, dy, dz);
  return std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + PI_D();
}

// The path being linked: the records of the call (and the jumps, appended as they are made)
// with the continuations at their ends found through a grid of the end points. Only these
// records become path: the operator's other geometry never does.
class Linker {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Linker(std::vector<Eva>& recs, std::size_t first_line, std::size_t lines, float gap)
      : recs_(recs), first_line_(first_line), end_line_(first_line + lines), gap_(gap) {
    std::vector<boxindex::Box> boxes;
    for (const Eva& e : recs_) boxes.push_back(ends_box(e));
    grid_ = std::make_unique<boxindex::Index>(boxes, 2.0 * std::max(gap, 1.0E-6f));
    for (std::size_t k = 0; k < recs_.size(); ++k) file(k);
  }

  bool parallel(std::size_t k) const { return k >= first_line_ && k < end_line_; }

  // The continuations at the end of travel of record cur, tried in number order and turned to
  // start at the join (as the drawing-wide continuation does): the first and, when there are
  // two or more, the second.
  struct Next {
    std::size_t first = npos, second = npos;
    bool identical = false;  // the only continuation is the same entity as cur
  };
  Next next(std::size_t cur) {
    Next out;
    const Eva& c = recs_[cur];
    float sx, sy, sz, ex, ey, ez;
    ENTEND(c, sx, sy, sz, ex, ey, ez);
    for (const int32_t j32 : grid_->query({ex, ey, ex, ey})) {
      const auto j = static_cast<std::size_t>(j32);
      if (j == cur) continue;
      Eva e = recs_[j];
      if (fld::trunc16(pick_mark(e)) == 1) continue;
      if (!turn_to_start_at(e, ex, ey, ez, gap_)) continue;
      recs_[j] = e;
      if (out.first == npos) {
        out.first = j;
      } else {
        out.second = j;
        return out;
      }
    }
    if (out.first == npos) return out;
    const Eva& n = recs_[out.first];
    bool same = true;
    for (int k = 1; k <= 7; ++k) same = same && EV(c, k) == EV(n, k);
    out.identical = same;
    return out;
  }

  // The next entity at a branch: the leftmost continuation for turn +1, the rightmost for -1.
  std::size_t turn_rule(std::size_t cur, std::size_t inext, std::size_t isecond, int turn) const {
    Eva a = recs_[inext], b = recs_[isecond];
    direction(a) = -direction(a);
    direction(b) = -direction(b);
    const float a0 = static_cast<float>(back_angle(recs_[cur]));
    float a1 = static_cast<float>(back_angle(a)), a2 = static_cast<float>(back_angle(b));
    float b1 = a0, b2 = a0;
    PCRTANG(2, a1, b1);
    PCRTANG(2, a2, b2);
    const float s1 = b1 - a1, s2 = b2 - a2;
    if (turn == 1) return s1 < s2 ? inext : isecond;
    return s1 < s2 ? isecond : inext;
  }

  // The records with an end joining (x, y, z) within the gap.
  std::vector<std::size_t> ending_at(float x, float y, float z) const {
    std::vector<std::size_t> v;
    for (const int32_t k32 : grid_->query({x, y, x, y})) {
      const auto k = static_cast<std::size_t>(k32);
      const Ends& n = ends_[k];
      if (chain::joins(n[0], n[1], n[2], x, y, z, gap_) || chain::joins(n[3], n[4], n[5], x, y, z, gap_))
        v.push_back(k);
    }
    return v;
  }

  // The ends of record k, as filed: turning a record round changes which is its start, not where
  // they are.
  using Ends = std::array<float, 6>;
  const Ends& ends(std::size_t k) const { return ends_[k]; }

  // Appends a record (a jump) and files its ends.
  std::size_t add(const Eva& e) {
    recs_.push_back(e);
    file(recs_.size() - 1);
    return recs_.size() - 1;
  }

 private:
  static boxindex::Box ends_box(const Eva& e) {
    float sx, sy, sz, fx, fy, fz;
    ENTEND(e, sx, sy, sz, fx, fy, fz);
    return {std::min(sx, fx), std::min(sy, fy), std::max(sx, fx), std::max(sy, fy)};
  }
  void file(std::size_t k) {
    float sx, sy, sz, fx, fy, fz;
    ENTEND(recs_[k], sx, sy, sz, fx, fy, fz);
    if (ends_.size() <= k) ends_.resize(k + 1);
    ends_[k] = {sx, sy, sz, fx, fy, fz};
    grid_->insert(static_cast<int32_t>(k), {sx, sy, sx, sy});
    grid_->insert(static_cast<int32_t>(k), {fx, fy, fx, fy});
  }

  std::vector<Eva>& recs_;
  std::size_t first_line_, end_line_;
  float gap_;
  std::unique_ptr<boxindex::Index> grid_;
  std::vector<Ends> ends_;
};

// Whether four or more pieces of the boundary (not parallel lines) end where record k ends: a
// ring of the boundary pinched to a point there.
bool pinch_at_end(const Linker& cont, const std::vector<Eva>& recs, std::size_t k) {
  float sx, sy, sz, ex, ey, ez;
  ENTEND(recs[k], sx, sy, sz, ex, ey, ez);
  int pieces = 0;
  for (const std::size_t j : cont.ending_at(ex, ey, ez))
    if (!cont.parallel(j)) ++pieces;
  return pieces >= 4;
}


using pocket::LAYER_BOUNDARY;
using pocket::LAYER_PATH;
using pocket::Path;

// Where the path stands and what it has taken: the records of the call (jumps appended as they
// are made), those in the path (whatever the layers say), every record it ever took, the order
// it takes them in, and the point where the last run ended (a jump keeps its own height).
struct PathSoFar {
  PathSoFar(std::vector<Eva>& r, Linker& c, std::vector<std::size_t>& o) : recs(r), cont(c), order(o) {}
  std::vector<Eva>& recs;
  Linker& cont;
  std::vector<std::size_t>& order;
  std::unordered_set<std::size_t> in_path, ever;
  float end_x = 0.0f, end_y = 0.0f;
  bool any_run = false;

  void to_path(std::size_t k) {
    layer_no(recs[k]) = LAYER_PATH;
    in_path.insert(k);
    ever.insert(k);
    order.push_back(k);
  }
  void to_boundary(std::size_t k) {
    layer_no(recs[k]) = LAYER_BOUNDARY;
    in_path.erase(k);
    const auto at = std::find(order.rbegin(), order.rend(), k);
    if (at != order.rend()) order.erase(std::next(at).base());
  }
  bool taken(std::size_t k) const { return in_path.count(k) != 0; }
  void stand_at(float x, float y) {
    end_x = x, end_y = y, any_run = true;
    here_.valid = false;
  }
  // The records with an end where the path stands, asked once for each place and height: the
  // runs to come ask for them over and over. Anything added there comes with a new place.
  const std::vector<std::size_t>& pieces_here(float z) const {
    if (!here_.valid || here_.x != end_x || here_.y != end_y || here_.z != z)
      here_ = {true, end_x, end_y, z, cont.ending_at(end_x, end_y, z)};
    return here_.pieces;
  }

 private:
  struct Here {
    bool valid = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::vector<std::size_t> pieces;
  };
  mutable Here here_;
};

const auto no_more = [](std::size_t) { return false; };

// The jump rules: where a jump from where the path stands may not go. The chain cut reads a jump
// joining the ends of a piece of the path as the same entity and stops there, and a jump drawn
// over a line is what a pick on the line finds (over the first line the chain cut then starts in
// the middle of the path).
class JumpRules {
 public:
  JumpRules(const PathSoFar& path, std::size_t first_jump, std::size_t first_line, std::size_t end_line,
            float join_gap)
      : path_(path), cont_(path.cont), join_gap_(join_gap) {
    // The lines of the boundary by their boxes, and the parallel lines by their heights: a level
    // line spans the pocket, and filed by its box it would be met by every look-up.
    std::vector<boxindex::Box> boxes;
    std::vector<std::size_t> ids;
    for (std::size_t k = 0; k < first_jump; ++k)
      if (base_kind(path.recs[k]) == ENT_LINE && !cont_.parallel(k)) {
        const Linker::Ends& n = cont_.ends(k);
        boxes.push_back({std::min(n[0], n[3]), std::min(n[1], n[4]), std::max(n[0], n[3]), std::max(n[1], n[4])});
        ids.push_back(k);
      }
    grid_ = std::make_unique<boxindex::Index>(boxes, join_gap);
    for (std::size_t q = 0; q < ids.size(); ++q) grid_->insert(static_cast<int32_t>(ids[q]), boxes[q]);
    for (std::size_t k = first_line; k < end_line; ++k)
      levels_.emplace_back(std::min(cont_.ends(k)[1], cont_.ends(k)[4]), k);
    std::sort(levels_.begin(), levels_.end());
  }

  // Whether a jump from where the path stands to (x, y, z) would lie along a piece that joins
  // both ends (one in the path, or one that `counted` says the path will take), or, when
  // `overlapping`, along any length of a line of them with an end at either end of the jump.
  template <class Counted>
  bool along_path(float x, float y, float z, const Counted& counted, bool overlapping = true) const {
    const float ex = path_.end_x, ey = path_.end_y;
    if (chain::joins(x, y, z, ex, ey, z, join_gap_)) return false;  // no jump at all
    auto lies_along = [&](std::size_t k) {
      if (!path_.taken(k) && !counted(k)) return false;
      const Linker::Ends& n = cont_.ends(k);
      const bool from_first = chain::joins(n[0], n[1], n[2], ex, ey, z, join_gap_);
      const bool from_last = chain::joins(n[3], n[4], n[5], ex, ey, z, join_gap_);
      if ((from_first && chain::joins(n[3], n[4], n[5], x, y, z, join_gap_)) ||
          (from_last && chain::joins(n[0], n[1], n[2], x, y, z, join_gap_)))
        return true;
      return overlapping && base_kind(path_.recs[k]) == ENT_LINE &&
             overlaps_along(ex, ey, x, y, n[0], n[1], n[3], n[4], join_gap_);
    };
    for (const std::size_t k : path_.pieces_here(z))
      if (lies_along(k)) return true;
    if (overlapping)
      for (const std::size_t k : cont_.ending_at(x, y, z))
        if (lies_along(k)) return true;
    return false;
  }

  // Whether a jump from (ax, ay) to (bx, by) would lie over part of a line of the path, of a
  // parallel line (cut or still to cut) or of one `counted` says the path will take.
  template <class Counted>
  bool lies_over(float ax, float ay, float bx, float by, float z, const Counted& counted) const {
    if (chain::joins(ax, ay, z, bx, by, z, join_gap_)) return false;  // no jump at all
    const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
    const double len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
    auto over = [&](std::size_t k) {
      const Linker::Ends& n = cont_.ends(k);
      // A line wholly to one side of the jump's, farther than the gap, lies along none of it.
      const double h0 = (n[0] - static_cast<double>(ax)) * uy - (n[1] - static_cast<double>(ay)) * ux;
      const double h1 = (n[3] - static_cast<double>(ax)) * uy - (n[4] - static_cast<double>(ay)) * ux;
      if ((h0 > join_gap_ && h1 > join_gap_) || (h0 < -join_gap_ && h1 < -join_gap_)) return false;
      // Nor does one whose stretch beside the jump is no longer than the gap (a line across it).
      const double t0 = (n[0] - static_cast<double>(ax)) * ux + (n[1] - static_cast<double>(ay)) * uy;
      const double t1 = (n[3] - static_cast<double>(ax)) * ux + (n[4] - static_cast<double>(ay)) * uy;
      if (!(std::min(len, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)) > join_gap_)) return false;
      if (!path_.taken(k) && !cont_.parallel(k) && !counted(k)) return false;
      return overlaps_along(ax, ay, bx, by, n[0], n[1], n[3], n[4], join_gap_);
    };
    // A level line stays within the gap of a jump for more than the gap only where the jump
    // rises less than twice its run.
    if (std::fabs(dy) <= 2.0 * std::fabs(dx)) {
      const float lo = std::min(ay, by) - join_gap_, hi = std::max(ay, by) + join_gap_;
      for (auto it = std::lower_bound(levels_.begin(), levels_.end(), std::pair{lo, std::size_t{0}});
           it != levels_.end() && it->first <= hi; ++it)
        if (over(it->second)) return true;
    }
    const boxindex::Box b{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    for (const int32_t k : grid_->query(b))
      if (over(static_cast<std::size_t>(k))) return true;
    return false;
  }
  // Whether the jump from where the path stands to (x, y) would lie over part of a line.
  bool jump_over(float x, float y, float z) const { return lies_over(path_.end_x, path_.end_y, x, y, z, no_more); }

 private:
  const PathSoFar& path_;
  const Linker& cont_;
  float join_gap_;
  std::unique_ptr<boxindex::Index> grid_;
  std::vector<std::pair<float, std::size_t>> levels_;
};

// What the store has room for: the jumps (and the copies of the runs of their own) the path may
// add; a jump past that is kept aside, not linked.
struct StoreRoom {
  std::size_t room, used = 0;
  std::vector<Eva>& no_room;

  // Lays a jump from where the path stands to q, when the store keeps it.
  void jump_to(PathSoFar& path, float qx, float qy, float qz) {
    const Eva jump = line_record(path.end_x, path.end_y, qz, qx, qy, qz, 2.0f);
    if (!storable(jump)) return;
    if (used < room) {
      ++used;
      path.to_path(path.cont.add(jump));
    } else {
      no_room.push_back(jump);
    }
  }
  // Whether every piece of the runs and a jump to each fit.
  bool fits(const std::vector<std::vector<std::size_t>>& runs) const {
    std::size_t need = runs.size();
    for (const auto& r : runs) need += r.size();
    return used + need <= room;
  }
};

// The zigzag: runs from parallel line to parallel line along the boundary, each joined to the
// next by a jump from where it ends.
class Zigzag {
 public:
  Zigzag(PathSoFar& path, const JumpRules& rules, StoreRoom& store, Path& out, std::size_t first_line,
         std::size_t end_line, float gap, float join_gap)
      : path_(path), rules_(rules), store_(store), out_(out), end_line_(end_line), gap_(gap),
        join_gap_(join_gap), first_free_(first_line) {}

  void run_all(std::size_t start) {
    while (start < end_line_) start = next_start(run(start));
  }

 private:
  // Where a run ended: the record whose end (or, for the one handed back, whose start) it is.
  struct RunEnd {
    std::size_t cur, dropped;
  };

  // One run from the parallel line `start`: along its continuation at each end, taking a
  // parallel line where one goes on and otherwise turning alternately left and right, until the
  // path comes back on itself (the last piece goes back to the boundary, but at a pinch of it).
  RunEnd run(std::size_t start) {
    Linker& cont = path_.cont;
    int turn = 1;
    std::size_t cur = start, last = npos, dropped = npos;
    path_.to_path(cur);
    for (;;) {
      if (++count_ > LINK_MAX) break;
      const Linker::Next at = cont.next(cur);
      if (at.first == npos) break;
      if (at.identical) ++out_.identical;
      std::size_t next = npos;
      if (cont.parallel(at.first)) {
        next = at.first;
        turn = -turn;
      } else if (at.second != npos && cont.parallel(at.second)) {
        next = at.second;
        turn = -turn;
      } else if (at.second == npos && !at.identical) {
        next = at.first;
      } else if (at.second != npos) {
        next = cont.turn_rule(cur, at.first, at.second, turn);
      } else {
        break;  // an identical entity ends the run
      }
      if (path_.taken(next)) {
        // Where the boundary pinches to a point (two rings touching, or a ring touching itself)
        // the piece that comes back to it is the only cut along its side: it stays, and the
        // chain steps aside at the point it comes back to.
        if (last != npos && !cont.parallel(last) && pinch_at_end(cont, path_.recs, last)) break;
        if (last != npos) {
          path_.to_boundary(last);
          dropped = last;
          if (cont.parallel(last)) first_free_ = std::min(first_free_, last);
        }
        break;
      }
      path_.to_path(next);
      last = next;
      cur = next;
    }
    return {cur, dropped};
  }

  // The next run's line, reached from where the run ended by no jump where a free line ends
  // there, else by a jump (or a piece of the boundary) clear of the jump rules; end_line_ when
  // every line is in the path.
  std::size_t next_start(const RunEnd& r) {
    std::vector<Eva>& recs = path_.recs;
    Linker& cont = path_.cont;
    // The path ends where the entity kept last ends its travel (where the dropped one began).
    float sx, sy, sz, ex, ey, ez;
    ENTEND(recs[r.dropped != npos ? r.dropped : r.cur], sx, sy, sz, ex, ey, ez);
    const float px = r.dropped != npos ? sx : ex, py = r.dropped != npos ? sy : ey;
    const float pz = r.dropped != npos ? sz : ez;
    path_.stand_at(px, py);
    // A free line with an end where the path stands is the next run, turned to start there and
    // reached without a jump (a run cut short by the count of linked entities stops where the
    // next line begins). Left for later, the path would come back to this point by a jump and go
    // on along the line; the chain cut, meeting here the jump that leaves first and the line, takes
    // the solid line and never cuts what lies between.
    std::size_t found = npos;
    for (const std::size_t k : cont.ending_at(px, py, pz))
      if (cont.parallel(k) && !path_.taken(k) && k < found) found = k;
    const bool line_here = found != npos && turn_to_start_at(recs[found], px, py, pz, std::max(gap_, 1.0E-4f));
    if (!line_here) {
      found = npos;
      for (std::size_t k = first_free_; k < end_line_; ++k)
        if (!path_.taken(k)) {
          found = k;
          break;
        }
      if (found == npos) return end_line_;
      first_free_ = found;
    }
    float q[3], f[3];
    ENTEND(recs[found], q[0], q[1], q[2], f[0], f[1], f[2]);
    found = clear_of_lines(found, q, f, line_here);
    // Where a piece of the boundary joins the path's end to the line's start, the path cuts along
    // it in place of the jump: a jump lying along it would be the same entity to the chain cut
    // once the piece is cut as a run of its own.
    std::size_t along = npos;
    if (!chain::joins(px, py, q[2], q[0], q[1], q[2], join_gap_))
      for (const std::size_t k : path_.pieces_here(q[2])) {
        if (k >= out_.first_jump || cont.parallel(k) || path_.taken(k)) continue;
        const Linker::Ends& n = cont.ends(k);
        const float* far = chain::joins(n[0], n[1], n[2], px, py, q[2], join_gap_) ? &n[3] : &n[0];
        if (!chain::joins(far[0], far[1], far[2], q[0], q[1], q[2], join_gap_)) continue;
        Eva e = recs[k];
        if (!turn_to_start_at(e, px, py, q[2], join_gap_)) continue;
        recs[k] = e;
        along = k;
        break;
      }
    if (along != npos) path_.to_path(along);
    if (!line_here && along == npos && !chain::joins(px, py, q[2], q[0], q[1], q[2], join_gap_))
      store_.jump_to(path_, q[0], q[1], q[2]);
    return found;
  }

  // The line the next run starts on, with its start q and far end f: from its start of travel,
  // but from its other end where the jump to its start would lie along a piece of the path or
  // along the line itself (there the line is turned round, and where it then starts at the path's
  // end it needs no jump at all); reached by a jump that would lie over part of a line from
  // either end, the first free line after it that the jump reaches clear of them.
  std::size_t clear_of_lines(std::size_t found, float (&q)[3], float (&f)[3], bool line_here) {
    std::vector<Eva>& recs = path_.recs;
    const auto is_found = [&found](std::size_t k) { return k == found; };
    auto turn_found = [&]() {
      Eva turned = recs[found];
      if (turn_to_start_at(turned, f[0], f[1], f[2], join_gap_)) {
        recs[found] = turned;
        ENTEND(turned, q[0], q[1], q[2], f[0], f[1], f[2]);
      }
    };
    if (rules_.along_path(q[0], q[1], q[2], is_found, false) && !rules_.along_path(f[0], f[1], f[2], is_found, false))
      turn_found();
    if (line_here || !rules_.jump_over(q[0], q[1], q[2])) return found;
    if (!rules_.jump_over(f[0], f[1], f[2])) {
      turn_found();
      return found;
    }
    for (std::size_t k = found + 1; k < end_line_; ++k) {
      if (path_.taken(k)) continue;
      float a[3], b[3];
      ENTEND(recs[k], a[0], a[1], a[2], b[0], b[1], b[2]);
      const bool from_start = !rules_.jump_over(a[0], a[1], a[2]);
      if (!from_start && rules_.jump_over(b[0], b[1], b[2])) continue;
      found = k;
      std::copy(a, a + 3, q);
      std::copy(b, b + 3, f);
      if (!from_start) turn_found();
      break;
    }
    return found;
  }

  static constexpr std::size_t npos = Linker::npos;
  PathSoFar& path_;
  const JumpRules& rules_;
  StoreRoom& store_;
  Path& out_;
  std::size_t end_line_;
  float gap_, join_gap_;
  std::size_t first_free_;  // no parallel line before it is free
  int32_t count_ = 0;       // the running count of linked entities
};

// The runs of their own (rings no line reaches, sides out of the lines' reach): each cut along
// the boundary after a jump from where the path stands, in an order that keeps the jumps clear.
class OwnRuns {
 public:
  OwnRuns(PathSoFar& path, const JumpRules& rules, StoreRoom& store, float join_gap)
      : path_(path), rules_(rules), store_(store), join_gap_(join_gap) {}

  // Ordering the runs: in their order, but one that starts where the path stands goes first, and
  // one that cannot be reached from there without a jump along a piece waits for the first that
  // can (the path then stands elsewhere); where none can, the next is cut as it is. The last few
  // are ordered by a small search (order_rest).
  void cut_runs(const std::vector<std::vector<std::size_t>>& runs);

 private:
  bool pending(std::size_t k) const { return pending_.count(k) != 0; }
  // The end of piece k that the piece `other` does not join (its end of travel when neither does).
  void free_end(std::size_t k, std::size_t other, float& x, float& y, float& z) const;
  // Where a chain's run may start: the start of its first piece, or for an open chain whichever
  // end of it the others do not join; true for an open chain.
  bool run_ends(const std::vector<std::size_t>& ring, float (&s)[3], float (&e)[3]) const;
  // Whether the run can be reached from where the path stands without a jump along a piece of
  // the path or of the runs to come.
  bool reachable(const std::vector<std::size_t>& ring) const;
  // How wrong a jump from where the path stands would be: 2 where it joins the ends of a piece of
  // the path or of the runs to come (the chain cut stops on the two), 1 where it only runs along
  // part of a line of them, 0 where it lies along nothing.
  int jump_fault(float x, float y, float z) const;
  // Entering a ring: from the joint where the path stands, or else from its first piece's start
  // unless the jump there would lie along a piece, then from the first joint the jump reaches
  // without that.
  void ring_start(const std::vector<std::size_t>& ring, float& sx, float& sy, float& sz) const;
  // Entering an open chain: from the end its second piece does not join (a piece alone, from its
  // start), but from its other end when the jump to that one would lie along a piece of the path
  // or of the runs to come, or when `from_far` asks for it. Then along it, piece by piece.
  void cut_along(const std::vector<std::size_t>& ring, bool from_far);
  // The run to cut next among the last few, and the end to start it from: the first of an order
  // that reaches every run left without a jump along a piece, trying the one picked first; where
  // no order does, the pick stands.
  void order_rest(const std::vector<std::vector<std::size_t>>& runs, std::vector<bool> done, std::size_t& pick,
                  bool& from_far);

  PathSoFar& path_;
  const JumpRules& rules_;
  StoreRoom& store_;
  float join_gap_;
  bool copies_ = false;  // the runs' pieces go in as new records after their jumps
  // The pieces of the runs still to cut: the path takes them, so no jump may lie along one.
  std::unordered_set<std::size_t> pending_;
};

void OwnRuns::free_end(std::size_t k, std::size_t other, float& x, float& y, float& z) const {
  float sx, sy, sz, ex, ey, ez, ax, ay, az, bx, by, bz;
  ENTEND(path_.recs[k], sx, sy, sz, ex, ey, ez);
  ENTEND(path_.recs[other], ax, ay, az, bx, by, bz);
  const bool start_joins =
      chain::joins(sx, sy, sz, ax, ay, az, join_gap_) || chain::joins(sx, sy, sz, bx, by, bz, join_gap_);
  const bool end_joins =
      chain::joins(ex, ey, ez, ax, ay, az, join_gap_) || chain::joins(ex, ey, ez, bx, by, bz, join_gap_);
  const bool at_start = !start_joins || end_joins;
  x = at_start ? sx : ex, y = at_start ? sy : ey, z = at_start ? sz : ez;
}

bool OwnRuns::run_ends(const std::vector<std::size_t>& ring, float (&s)[3], float (&e)[3]) const {
  ENTEND(path_.recs[ring[0]], s[0], s[1], s[2], e[0], e[1], e[2]);
  if (ring.size() > 1) {
    free_end(ring[0], ring[1], s[0], s[1], s[2]);
    free_end(ring.back(), ring[ring.size() - 2], e[0], e[1], e[2]);
  }
  return !chain::joins(s[0], s[1], s[2], e[0], e[1], e[2], join_gap_);
}

bool OwnRuns::reachable(const std::vector<std::size_t>& ring) const {
  float s[3], e[3];
  const bool open = run_ends(ring, s, e);
  const auto is_pending = [this](std::size_t k) { return pending(k); };
  return !path_.any_run || !rules_.along_path(s[0], s[1], s[2], is_pending) ||
         (open && !rules_.along_path(e[0], e[1], e[2], is_pending));
}

int OwnRuns::jump_fault(float x, float y, float z) const {
  const auto is_pending = [this](std::size_t k) { return pending(k); };
  if (rules_.along_path(x, y, z, is_pending, false)) return 2;
  return rules_.along_path(x, y, z, is_pending) ? 1 : 0;
}

void OwnRuns::ring_start(const std::vector<std::size_t>& ring, float& sx, float& sy, float& sz) const {
  if (!path_.any_run || chain::joins(sx, sy, sz, path_.end_x, path_.end_y, sz, join_gap_)) return;
  std::vector<std::array<float, 3>> joints;
  for (const std::size_t k : ring) {
    float a[3], b[3];
    ENTEND(path_.recs[k], a[0], a[1], a[2], b[0], b[1], b[2]);
    joints.push_back({a[0], a[1], a[2]});
    joints.push_back({b[0], b[1], b[2]});
  }
  const auto here_joint = std::find_if(joints.begin(), joints.end(), [&](const auto& j) {
    return chain::joins(j[0], j[1], j[2], path_.end_x, path_.end_y, j[2], join_gap_);
  });
  auto start_at = [&](const std::array<float, 3>& j) { sx = j[0], sy = j[1], sz = j[2]; };
  const auto is_pending = [this](std::size_t k) { return pending(k); };
  if (here_joint != joints.end()) {
    start_at(*here_joint);
  } else if (rules_.along_path(sx, sy, sz, is_pending)) {
    for (const int fault : {0, 1}) {
      const auto clear = std::find_if(joints.begin(), joints.end(),
                                      [&](const auto& j) { return jump_fault(j[0], j[1], j[2]) <= fault; });
      if (clear != joints.end()) {
        start_at(*clear);
        break;
      }
    }
  }
}

void OwnRuns::cut_along(const std::vector<std::size_t>& ring, bool from_far) {
  std::vector<Eva>& recs = path_.recs;
  float s[3], e[3];
  const bool open = run_ends(ring, s, e);
  float sx = s[0], sy = s[1], sz = s[2], ex = e[0], ey = e[1], ez = e[2];
  if (open && (from_far || (path_.any_run && jump_fault(sx, sy, sz) > jump_fault(ex, ey, ez))))
    std::swap(sx, ex), std::swap(sy, ey), std::swap(sz, ez);
  if (!open) ring_start(ring, sx, sy, sz);
  if (path_.any_run) store_.jump_to(path_, sx, sy, sz);
  float x = sx, y = sy, z = sz;
  std::vector<bool> done(ring.size(), false);
  for (std::size_t n = 0; n < ring.size(); ++n) {
    for (std::size_t q = 0; q < ring.size(); ++q) {
      if (done[q]) continue;
      Eva piece = recs[ring[q]];
      if (!turn_to_start_at(piece, x, y, z, join_gap_)) continue;
      recs[ring[q]] = piece;
      // The piece goes into the path as a new record after the jump to its run, and the
      // boundary's own record goes: where the run meets the zigzag, the chain cut takes the
      // continuation with the lowest number first, which is the zigzag's own, and within the
      // run the next number, which is the run's next piece. Left in place, a piece of the run
      // could be taken for the zigzag's continuation there, and the cut would leave the rest.
      // Where the store has no room for them all the boundary's records themselves are taken.
      if (copies_) {
        ++store_.used;
        layer_no(recs[ring[q]]) = LAYER_BOUNDARY;
        path_.in_path.insert(ring[q]);
        path_.ever.insert(ring[q]);
        path_.to_path(path_.cont.add(piece));
      } else {
        path_.to_path(ring[q]);
      }
      done[q] = true;
      ENTEND(piece, sx, sy, sz, x, y, z);
      break;
    }
  }
  path_.stand_at(x, y);
}

void OwnRuns::order_rest(const std::vector<std::vector<std::size_t>>& runs, std::vector<bool> done,
                         std::size_t& pick, bool& from_far) {
  const float at_x = path_.end_x, at_y = path_.end_y;
  const bool at_run = path_.any_run;
  struct Way {
    bool open;
    std::array<float, 3> s, e;
  };
  std::vector<Way> ways(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (!done[i]) {
      float s[3], e[3];
      ways[i].open = run_ends(runs[i], s, e);
      ways[i].s = {s[0], s[1], s[2]}, ways[i].e = {e[0], e[1], e[2]};
    }
  const auto is_pending = [this](std::size_t k) { return pending(k); };
  int32_t budget = kSearchTries;
  std::size_t first = pick;
  bool first_far = false;
  // Whether the runs left can all be cut from (x, y), the path standing there when `moved`.
  auto search = [&](auto& self, float x, float y, bool moved, std::size_t depth) -> bool {
    bool any_left = false;
    for (std::size_t t = 0; t <= runs.size(); ++t) {
      const std::size_t i = t == 0 ? (depth == 0 ? pick : runs.size()) : t - 1;
      if (i >= runs.size() || done[i] || (depth == 0 && t != 0 && i == pick)) continue;
      any_left = true;
      const Way& w = ways[i];
      // The end where the path stands first.
      const bool e_here = w.open && chain::joins(w.e[0], w.e[1], w.e[2], x, y, w.e[2], join_gap_);
      for (int side = 0; side < (w.open ? 2 : 1); ++side) {
        if (--budget < 0) return false;
        const bool far = w.open && ((side == 0) == e_here);
        path_.end_x = x, path_.end_y = y, path_.any_run = moved;
        std::array<float, 3> from = far ? w.e : w.s;
        if (!w.open) ring_start(runs[i], from[0], from[1], from[2]);
        if (moved && rules_.along_path(from[0], from[1], from[2], is_pending)) continue;
        const std::array<float, 3> to = !w.open ? from : far ? w.s : w.e;
        done[i] = true;
        const bool through = self(self, to[0], to[1], true, depth + 1);
        done[i] = false;
        if (through) {
          if (depth == 0) first = i, first_far = far;
          return true;
        }
        if (budget < 0) return false;
      }
    }
    return !any_left;
  };
  const bool found = search(search, at_x, at_y, at_run, 0);
  path_.end_x = at_x, path_.end_y = at_y, path_.any_run = at_run;
  if (found) pick = first, from_far = first_far;
}

void OwnRuns::cut_runs(const std::vector<std::vector<std::size_t>>& runs) {
  copies_ = store_.fits(runs);
  for (const auto& r : runs) pending_.insert(r.begin(), r.end());
  // The runs by the ends they may start from, to find one starting where the path stands.
  std::vector<boxindex::Box> starts;
  for (const auto& r : runs) {
    float s[3], e[3];
    const bool open = run_ends(r, s, e);
    starts.push_back({s[0], s[1], s[0], s[1]});
    starts.push_back(open ? boxindex::Box{e[0], e[1], e[0], e[1]} : starts.back());
  }
  boxindex::Index at(starts, 2.0 * join_gap_);
  for (std::size_t i = 0; i < starts.size(); ++i) at.insert(static_cast<int32_t>(i / 2), starts[i]);
  // The runs left, each pointing on to one at or before the next left (shortened as it is
  // followed), so that runs taken out of order are not passed over again and again.
  std::vector<bool> cut(runs.size(), false);
  std::vector<std::size_t> on(runs.size());
  for (std::size_t i = 0; i < on.size(); ++i) on[i] = i + 1;
  auto left_from = [&](std::size_t i) {
    std::size_t r = i;
    while (r < runs.size() && cut[r]) r = on[r];
    while (i < runs.size() && cut[i] && on[i] != r) i = std::exchange(on[i], r);
    return r;
  };
  auto starts_here = [&](std::size_t i) {
    const boxindex::Box& a = starts[2 * i];
    const boxindex::Box& b = starts[2 * i + 1];
    const float ex = path_.end_x, ey = path_.end_y;
    return chain::joins(static_cast<float>(a.x0), static_cast<float>(a.y0), 0.0f, ex, ey, 0.0f, join_gap_) ||
           chain::joins(static_cast<float>(b.x0), static_cast<float>(b.y0), 0.0f, ex, ey, 0.0f, join_gap_);
  };
  for (std::size_t n = 0; n < runs.size(); ++n) {
    const std::size_t first_left = left_from(0);
    std::size_t pick = runs.size();
    for (const int32_t i32 : at.query({path_.end_x, path_.end_y, path_.end_x, path_.end_y})) {
      const auto i = static_cast<std::size_t>(i32);
      if (!cut[i] && path_.any_run && starts_here(i)) {
        pick = i;
        break;
      }
    }
    for (std::size_t i = first_left; i < runs.size() && pick == runs.size(); i = left_from(i + 1))
      if (reachable(runs[i])) pick = i;
    if (pick == runs.size()) pick = first_left;
    bool from_far = false;
    if (runs.size() - n <= kSearchRuns) order_rest(runs, cut, pick, from_far);
    cut_along(runs[pick], from_far);
    cut[pick] = true;
    for (const std::size_t k : runs[pick]) pending_.erase(k);
  }
}

// A jump that still lies over part of a line (every way to the line it goes to lay along one, or
// a run cut after it took the line) goes by a point beside its middle: two jumps, each clear of
// every line of the path, the second following the first in the path.
void split_jumps_over_lines(PathSoFar& path, const JumpRules& rules, StoreRoom& store, std::size_t first_jump) {
  std::vector<Eva>& recs = path.recs;
  for (std::size_t k = first_jump, made = recs.size(); k < made; ++k) {
    if (line_style(recs[k]) != 2.0f || type_whole(recs[k]) != ENT_LINE || store.used >= store.room) continue;
    const float ax = line_x1(recs[k]), ay = line_y1(recs[k]), bx = line_x2(recs[k]), by = line_y2(recs[k]);
    const float z = line_z1(recs[k]);
    if (!rules.lies_over(ax, ay, bx, by, z, no_more)) continue;
    const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
    for (const double h : {0.1, -0.1, 0.25, -0.25, 0.5, -0.5}) {
      const auto mx = static_cast<float>(ax + dx / 2.0 - dy * h), my = static_cast<float>(ay + dy / 2.0 + dx * h);
      if (rules.lies_over(ax, ay, mx, my, z, no_more) || rules.lies_over(mx, my, bx, by, z, no_more)) continue;
      const Eva first = line_record(ax, ay, z, mx, my, z, 2.0f), second = line_record(mx, my, z, bx, by, z, 2.0f);
      if (!storable(first) || !storable(second)) continue;
      ++store.used;
      recs[k] = first;  // the jump's own record is the first leg
      layer_no(recs[k]) = LAYER_PATH;
      path.to_path(path.cont.add(second));
      path.order.pop_back();
      const auto leg = std::find(path.order.begin(), path.order.end(), k);
      path.order.insert(leg == path.order.end() ? leg : std::next(leg), recs.size() - 1);
      break;
    }
  }
}

}  // namespace

namespace pocket {

Path link(std::vector<Eva> recs, std::size_t first_line, std::size_t lines, std::size_t room, float gap,
          float dist) {
  Path out;
  out.first_jump = recs.size();
  const std::size_t end_line = first_line + lines;
  for (std::size_t k = 0; k < recs.size(); ++k)
    if (k < first_line || k >= end_line) layer_no(recs[k]) = LAYER_BOUNDARY;
  Linker cont(recs, first_line, lines, gap);
  const float join_gap = std::max(gap, 1.0E-4f);
  PathSoFar path(recs, cont, out.order);
  const JumpRules rules(path, out.first_jump, first_line, end_line, join_gap);
  StoreRoom store{room, 0, out.no_room};
  Zigzag(path, rules, store, out, first_line, end_line, gap, join_gap).run_all(first_line);
  OwnRuns own(path, rules, store, join_gap);
  // Parts of the area no line reaches are each cut round as a run of their own.
  own.cut_runs(missed_rings(recs, first_line, end_line, out.first_jump, path.ever, gap));
  // So are the sides the zigzag leaves that go out of the lines' reach.
  own.cut_runs(stray_chains(recs, first_line, end_line, out.first_jump, path.in_path, dist, gap));
  split_jumps_over_lines(path, rules, store, out.first_jump);
  out.records = std::move(recs);
  return out;
}

}  // namespace pocket
