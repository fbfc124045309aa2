// The runs of its own a pocket's path takes after the zigzag: the rings no parallel line reaches
// and the sides the zigzag leaves out of the lines' reach.
#include "toolpath/pocket_link.h"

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
#include "toolpath/pocket_kernel.h"

namespace pocket::detail {
namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
}  // namespace

// The closed rings of the boundary records (by touching ends) that no parallel line reaches:
// none of their pieces is in the path and no line ends on one. Those that bound the area from
// inside (a point on them lies inside an even number of the other rings) are parts of the area
// between two lines, left without a cut by the zigzag; holes around islands are not.
std::vector<std::vector<std::size_t>> missed_rings(const std::vector<Eva>& recs, std::size_t first_line,
                                                   std::size_t end_line, std::size_t end_boundary,
                                                   const std::unordered_set<std::size_t>& ever, float gap) {
  std::vector<std::size_t> cand;
  for (std::size_t k = 0; k < end_boundary; ++k) {
    if (k >= first_line && k < end_line) continue;
    const int16_t t = type_whole(recs[k]);
    if (t == ENT_LINE || t == ENT_ARC) cand.push_back(k);
  }
  const float tol = std::max(gap, 1.0E-4f);
  auto meets = [&](float ax, float ay, float bx, float by) {
    return chain::joins(ax, ay, 0.0f, bx, by, 0.0f, tol);
  };
  auto end_points = [&](std::size_t k, float& sx, float& sy, float& ex, float& ey) {
    float sz, ez;
    ENTEND(recs[k], sx, sy, sz, ex, ey, ez);
  };
  // Ends filed in cells of twice the gap, so that what joins an end is found among its cell and
  // the neighbouring ones.
  const double cell = 2.0 * tol;
  auto key = [&](double x, double y, int dx, int dy) {
    const auto ix = static_cast<std::int64_t>(std::floor(x / cell)) + dx;
    const auto iy = static_cast<std::int64_t>(std::floor(y / cell)) + dy;
    return static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(iy);
  };
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> piece_ends, line_cells;
  for (const std::size_t k : cand) {
    float sx, sy, ex, ey;
    end_points(k, sx, sy, ex, ey);
    piece_ends[key(sx, sy, 0, 0)].push_back(k);
    piece_ends[key(ex, ey, 0, 0)].push_back(k);
  }
  std::vector<std::array<float, 2>> line_pts;
  for (std::size_t k = first_line; k < end_line; ++k) {
    float sx, sy, ex, ey;
    end_points(k, sx, sy, ex, ey);
    for (const auto& q : {std::array<float, 2>{sx, sy}, std::array<float, 2>{ex, ey}}) {
      line_cells[key(q[0], q[1], 0, 0)].push_back(line_pts.size());
      line_pts.push_back(q);
    }
  }
  auto line_ends_at = [&](float x, float y) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const auto it = line_cells.find(key(x, y, dx, dy));
        if (it == line_cells.end()) continue;
        for (const std::size_t q : it->second)
          if (meets(x, y, line_pts[q][0], line_pts[q][1])) return true;
      }
    return false;
  };
  std::vector<bool> used(recs.size(), false);
  std::vector<std::vector<std::size_t>> rings;
  for (const std::size_t k0 : cand) {
    if (used[k0]) continue;
    std::vector<std::size_t> ring = {k0};
    used[k0] = true;
    float sx, sy, ex, ey;
    end_points(k0, sx, sy, ex, ey);
    const float ox = sx, oy = sy;
    bool closed = meets(ex, ey, ox, oy);
    // A line whose ends meet is a speck of the boundary, no ring: it bounds nothing to cut round.
    if (closed && type_whole(recs[k0]) == ENT_LINE) continue;
    bool reached = ever.count(k0) != 0 || line_ends_at(sx, sy) || line_ends_at(ex, ey);
    while (!closed) {
      bool found = false;
      for (int dx = -1; dx <= 1 && !found; ++dx)
        for (int dy = -1; dy <= 1 && !found; ++dy) {
          const auto it = piece_ends.find(key(ex, ey, dx, dy));
          if (it == piece_ends.end()) continue;
          for (const std::size_t j : it->second) {
            if (used[j]) continue;
            float a, b, c, d;
            end_points(j, a, b, c, d);
            if (meets(a, b, ex, ey)) {
              ex = c, ey = d;
            } else if (meets(c, d, ex, ey)) {
              ex = a, ey = b;
            } else {
              continue;
            }
            used[j] = true;
            ring.push_back(j);
            reached = reached || ever.count(j) != 0 || line_ends_at(ex, ey);
            found = true;
            break;
          }
        }
      if (!found) break;
      closed = meets(ex, ey, ox, oy);
    }
    if (closed && !reached) rings.push_back(std::move(ring));
  }
  // The outline of every boundary record as chords, for telling holes from the rest.
  auto chords = [&](std::size_t k) {
    std::vector<std::array<float, 4>> v;
    const Eva& e = recs[k];
    if (type_whole(e) == ENT_LINE) {
      v.push_back({line_x1(e), line_y1(e), line_x2(e), line_y2(e)});
      return v;
    }
    float a1 = arc_start(e), a2 = arc_end(e);
    PCRTANG(2, a1, a2);
    float px, py, pz;
    arc_point(e, a1, px, py, pz);
    for (int q = 1; q <= 64; ++q) {
      float x, y, z;
      arc_point(e, static_cast<float>(a1 + q * (static_cast<double>(a2) - a1) / 64.0), x, y, z);
      v.push_back({px, py, x, y});
      px = x, py = y;
    }
    return v;
  };
  std::vector<std::vector<std::size_t>> out;
  for (const auto& ring : rings) {
    std::unordered_set<std::size_t> mine(ring.begin(), ring.end());
    const auto c = chords(ring[0]);
    const auto& mid = c[c.size() / 2];
    const double qx = (mid[0] + mid[2]) / 2.0, qy = (mid[1] + mid[3]) / 2.0 + 1.0E-5;
    int crossings = 0;
    for (const std::size_t k : cand) {
      if (mine.count(k) != 0) continue;
      for (const auto& ch : chords(k)) {
        if ((ch[1] > qy) == (ch[3] > qy)) continue;
        const double x = ch[0] + (qy - ch[1]) * (ch[2] - ch[0]) / (ch[3] - ch[1]);
        if (x > qx) ++crossings;
      }
    }
    if (crossings % 2 == 0) out.push_back(ring);
  }
  return out;
}

// The point at the share u (0 to 1) along a line or arc, from its stored start.
void point_on(const Eva& e, double u, double& x, double& y) {
  if (type_whole(e) == ENT_LINE) {
    x = line_x1(e) + u * (static_cast<double>(line_x2(e)) - line_x1(e));
    y = line_y1(e) + u * (static_cast<double>(line_y2(e)) - line_y1(e));
    return;
  }
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  float px, py, pz;
  arc_point(e, static_cast<float>(a1 + u * (static_cast<double>(a2) - a1)), px, py, pz);
  x = px, y = py;
}

// How far points lie from the cuts of a path (its solid pieces), up to a limit.
class Reach {
 public:
  Reach(const std::vector<Eva>& recs, const std::vector<std::size_t>& cuts,
        const std::vector<std::array<float, 4>>& end_xy, double limit, float tol)
      : recs_(recs), cuts_(cuts), end_xy_(end_xy), limit_(limit), tol_(tol) {
    for (const std::size_t k : cuts_) boxes_.push_back(offset::box_of(recs_[k]));
    grid_ = std::make_unique<boxindex::Index>(boxes_, limit_);
    for (std::size_t q = 0; q < cuts_.size(); ++q) grid_->insert(static_cast<int32_t>(q), boxes_[q]);
  }
  // How far (x, y) lies from the cuts: the distance to one of them near enough that no point
  // within the limit of the cuts needs a better one, or more than the limit when none is that
  // near. A cut's end is no nearer than the cut and takes no working out: the ends are tried first.
  double of(double x, double y) const {
    const std::vector<int32_t> near = grid_->query({x - limit_, y - limit_, x + limit_, y + limit_});
    double best = 2.0 * limit_;
    for (const int32_t q : near) {
      const auto& p = end_xy_[cuts_[static_cast<std::size_t>(q)]];
      best = std::min({best, std::hypot(p[0] - x, p[1] - y), std::hypot(p[2] - x, p[3] - y)});
    }
    if (best <= 0.25 * limit_) return best;
    // Then the cuts themselves, nearest box first, while one may still be nearer than the best.
    std::vector<std::pair<double, int32_t>> by_box;
    for (const int32_t q : near) {
      const boxindex::Box& b = boxes_[static_cast<std::size_t>(q)];
      const double bx = std::max({b.x0 - x, 0.0, x - b.x1}), by = std::max({b.y0 - y, 0.0, y - b.y1});
      const double lb = std::hypot(bx, by);
      if (lb <= limit_ && lb < best) by_box.emplace_back(lb, q);  // a cut at the limit is in reach
    }
    std::sort(by_box.begin(), by_box.end());
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    for (const auto& [lb, q] : by_box) {
      if (lb >= best || best <= 0.05 * limit_) break;
      best = std::min(best, offset::distance_to(fx, fy, recs_[cuts_[static_cast<std::size_t>(q)]]));
    }
    return best;
  }
  // Whether a cut ends at (x, y).
  bool cut_ends_at(float x, float y) const {
    for (const int32_t q : grid_->query({x - tol_, y - tol_, x + tol_, y + tol_})) {
      const auto& p = end_xy_[cuts_[static_cast<std::size_t>(q)]];
      if (chain::joins(p[0], p[1], 0.0f, x, y, 0.0f, tol_) || chain::joins(p[2], p[3], 0.0f, x, y, 0.0f, tol_))
        return true;
    }
    return false;
  }

 private:
  const std::vector<Eva>& recs_;
  const std::vector<std::size_t>& cuts_;
  const std::vector<std::array<float, 4>>& end_xy_;
  double limit_;
  float tol_;
  std::vector<boxindex::Box> boxes_;
  std::unique_ptr<boxindex::Index> grid_;
};

// The sides of the area the zigzag leaves to the boundary: between two lines it runs along one
// side and not the other, which costs nothing while the side left lies within the lines' reach.
// A side that goes farther out from every cut than three quarters of the distance between the
// lines (a spike or horn between two lines, a bulge below the first or above the last) holds
// area no line sweeps. Each such piece, with the unused pieces joined to it up to where a cut
// meets them, is a chain to cut as a run of its own, in travel order along the boundary.
std::vector<std::vector<std::size_t>> stray_chains(const std::vector<Eva>& recs, std::size_t first_line,
                                                   std::size_t end_line, std::size_t end_boundary,
                                                   const std::unordered_set<std::size_t>& in_path, float dist,
                                                   float gap) {
  std::vector<std::vector<std::size_t>> out;
  if (!(dist > 0.0f) || !std::isfinite(dist)) return out;
  auto usable = [&](std::size_t k) {
    const int16_t t = type_whole(recs[k]);
    return t == ENT_LINE || t == ENT_ARC;
  };
  std::vector<std::size_t> cand, cuts;
  for (std::size_t k = 0; k < recs.size(); ++k) {
    if (!usable(k)) continue;
    if (in_path.count(k) != 0) {
      if (line_style(recs[k]) != 2.0f || type_whole(recs[k]) != ENT_LINE) cuts.push_back(k);
    } else if (k < end_boundary && (k < first_line || k >= end_line)) {
      cand.push_back(k);
    }
  }
  if (cand.empty() || cuts.empty()) return out;
  const double limit = 0.75 * dist;
  const float tol = std::max(gap, 1.0E-4f);
  auto meets = [&](float ax, float ay, float bx, float by) {
    return chain::joins(ax, ay, 0.0f, bx, by, 0.0f, tol);
  };
  // The ends of every line and arc, worked out once: the chains below ask for them over and over.
  std::vector<std::array<float, 4>> end_xy(recs.size());
  for (std::size_t k = 0; k < recs.size(); ++k) {
    if (!usable(k)) continue;
    float sz, ez;
    ENTEND(recs[k], end_xy[k][0], end_xy[k][1], sz, end_xy[k][2], end_xy[k][3], ez);
  }
  auto ends = [&](std::size_t k, float& sx, float& sy, float& ex, float& ey) {
    sx = end_xy[k][0], sy = end_xy[k][1], ex = end_xy[k][2], ey = end_xy[k][3];
  };
  const Reach reach(recs, cuts, end_xy, limit, tol);
  auto reach_of = [&](double x, double y) { return reach.of(x, y); };
  // The candidates by their ends, so that those meeting a point are found without trying each.
  std::vector<boxindex::Box> cand_ends;
  for (const std::size_t j : cand) {
    cand_ends.push_back({end_xy[j][0], end_xy[j][1], end_xy[j][0], end_xy[j][1]});
    cand_ends.push_back({end_xy[j][2], end_xy[j][3], end_xy[j][2], end_xy[j][3]});
  }
  boxindex::Index by_end(cand_ends, tol);
  for (std::size_t q = 0; q < cand.size(); ++q) {
    by_end.insert(static_cast<int32_t>(cand[q]), cand_ends[2 * q]);
    by_end.insert(static_cast<int32_t>(cand[q]), cand_ends[2 * q + 1]);
  }
  auto cut_ends_at = [&](float x, float y) { return reach.cut_ends_at(x, y); };

  // Whether a piece goes farther out than the limit from every cut, judged at points no farther
  // apart than a quarter of the distance between the lines. Every point of a stretch of it lies
  // within half the stretch's length of one of its ends, so a stretch whose ends lie near enough
  // the cuts for that is within reach without a look between them.
  const double spacing = dist / 4.0;
  auto strays = [&](const Eva& e) {
    const double len = piece_length(e);
    struct Stretch {
      double u0, u1, d0, d1;
    };
    // An end where a cut ends lies on it but for the gap.
    auto end_reach = [&](double u) {
      double x, y;
      point_on(e, u, x, y);
      return cut_ends_at(static_cast<float>(x), static_cast<float>(y)) ? 1.5 * tol : reach_of(x, y);
    };
    const double d0 = end_reach(0.0), d1 = end_reach(1.0);
    if (d0 > limit || d1 > limit) return true;
    std::vector<Stretch> open{{0.0, 1.0, d0, d1}};
    while (!open.empty()) {
      const Stretch s = open.back();
      open.pop_back();
      const double l = (s.u1 - s.u0) * len;
      if ((l + s.d0 + s.d1) / 2.0 <= limit || l <= spacing) continue;
      const double um = (s.u0 + s.u1) / 2.0;
      double x, y;
      point_on(e, um, x, y);
      const double dm = reach_of(x, y);
      if (dm > limit) return true;
      open.push_back({s.u0, um, s.d0, dm});
      open.push_back({um, s.u1, dm, s.d1});
    }
    return false;
  };
  std::vector<char> taken(recs.size(), 0);
  // The unused piece other than k that goes on from (x, y), when there is just one and no cut
  // meets the boundary there.
  auto going_on = [&](std::size_t k, float x, float y, const std::unordered_set<std::size_t>& mine) {
    if (cut_ends_at(x, y)) return kNone;
    std::size_t found = kNone;
    for (const int32_t id : by_end.query({x - tol, y - tol, x + tol, y + tol})) {
      const auto j = static_cast<std::size_t>(id);
      if (j == k || mine.count(j) != 0 || taken[j] != 0) continue;
      float sx, sy, ex, ey;
      ends(j, sx, sy, ex, ey);
      if (!meets(sx, sy, x, y) && !meets(ex, ey, x, y)) continue;
      if (found != kNone) return kNone;  // a branch: the chain ends there
      found = j;
    }
    return found;
  };
  for (const std::size_t k0 : cand) {
    if (taken[k0] != 0 || !strays(recs[k0])) continue;
    std::unordered_set<std::size_t> mine{k0};
    float sx, sy, ex, ey;
    ends(k0, sx, sy, ex, ey);
    // The pieces that go on from (x, y), away from k0, each after the one it follows.
    auto walk = [&](float x, float y) {
      std::vector<std::size_t> v;
      for (;;) {
        const std::size_t j = going_on(v.empty() ? k0 : v.back(), x, y, mine);
        if (j == kNone) return v;
        float a, b, c, d;
        ends(j, a, b, c, d);
        if (meets(a, b, x, y))
          x = c, y = d;
        else
          x = a, y = b;
        v.push_back(j);
        mine.insert(j);
      }
    };
    // Forward from its end and back from its start.
    const std::vector<std::size_t> after = walk(ex, ey);
    std::vector<std::size_t> before = walk(sx, sy);
    std::reverse(before.begin(), before.end());
    before.push_back(k0);
    before.insert(before.end(), after.begin(), after.end());
    for (const std::size_t j : mine) taken[j] = 1;
    out.push_back(std::move(before));
  }
  return out;
}

}  // namespace pocket::detail
