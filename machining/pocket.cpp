// Pocketing. The boundary (the picked contours, or their offset rings in AUTO mode) is crossed
// by parallel lines and broken where they cross it; the path is then linked from line to line
// along the boundary, turning alternately left and right, and what of the boundary the path
// does not use is deleted. The parallel lines and the linking are worked out on records in
// memory; the commands store what they give. Every stage that can fail does so before it
// leaves anything behind.
#include "machining/pocket.h"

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
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/view.h"
#include "core/xform.h"
#include "drafting/breakent.h"
#include "toolpath/scanline.h"
#include "core/ncrecords.h"
#include "drafting/offset.h"
#include "machining/pocket_walk.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

constexpr std::size_t SAVED_MAX = 500;
constexpr int32_t LINK_MAX = 500;
constexpr std::size_t kSearchRuns = 6;  // the runs of their own left when their order is searched
constexpr int32_t kSearchTries = 2000;  // the starts that search tries before the pick stands

// Whether the store keeps the line as given.
bool storable(Eva l) { return store::storable(l); }

using pocket::overlaps_along;

Eva line_record(float x1, float y1, float z1, float x2, float y2, float z2, float style) {
  Eva l = make_line(x1, y1, z1, x2, y2, z2);
  line_style(l) = style;
  direction(l) = 1.0f;
  return l;
}

// Where a boundary piece goes from its end (x, y): +1 above the scan line, -1 below, 0 when the
// point is not an end of the piece or the piece runs along the line there. Whether the crossing
// is at an end is judged by the end alone (its height off the scan line, then how far along it
// the crossing lies), so that the two pieces meeting at a vertex just off the line agree on it:
// judged by each crossing's own distance, one would count the vertex and the other a crossing of
// its middle, and the line would lose one crossing there.
constexpr float kAtEnd = 0.001f;  // how near the scan line a piece's end is on it

int leaves_to(const Eva& e, float x, float y) {
  constexpr double near = kAtEnd;
  float sx, sy, sz, fx, fy, fz;
  ENTEND(e, sx, sy, sz, fx, fy, fz);
  auto at = [&](double ex, double ey) {
    return std::fabs(ey - y) <= near && std::fabs(ex - x) <= 10.0 * near;
  };
  const bool at_start = at(sx, sy);
  const bool at_end = at(fx, fy);
  if (at_start == at_end) return 0;
  const double vx = at_start ? sx : fx, vy = at_start ? sy : fy;
  double oy = at_start ? fy : sy;
  if (type_whole(e) == ENT_ARC) {
    // A point a little way into the arc from that end.
    float a1 = arc_start(e), a2 = arc_end(e);
    PCRTANG(2, a1, a2);
    float qx, qy, qz;
    arc_point(e, a1, qx, qy, qz);
    const bool lo_end = std::hypot(vx - qx, vy - qy) <= near;
    const double step = std::min((static_cast<double>(a2) - a1) / 2.0, 0.01);
    arc_point(e, static_cast<float>(lo_end ? a1 + step : a2 - step), qx, qy, qz);
    oy = qy;
  }
  const double v = oy - y;
  if (std::fabs(v) < 1.0E-7) return 0;
  return v > 0.0 ? 1 : -1;
}

// Whether a crossing of an arc's circle with the scan line at y is one the arc's end event
// stands for: an end within kAtEnd of the line is taken as lying on it, and the side the arc
// goes to from there is judged a little way in (leaves_to), so a crossing between the end and
// that point is the end's own. One farther along is a crossing of its own, however near the end:
// an arc nearly along the line can leave the end, dip through the line and come back.
bool crossed_at_end(const Eva& e, float px, float py, float y) {
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  const double span = static_cast<double>(a2) - a1, probe = std::min(span / 2.0, 0.01);
  const double t = hatch::angle_along(e, px, py), turn = 2.0 * PI_D();
  for (const bool lo : {true, false}) {
    float ex, ey, ez;
    arc_point(e, lo ? a1 : a2, ex, ey, ez);
    if (std::fabs(ey - y) > kAtEnd) continue;
    // Off the arc just past this end (within the rounding past_arc_end allows) counts as at it.
    const double before_start = turn - t, after_end = t - span;
    double from_end = lo ? t : span - t;
    if (t > span) from_end = (before_start < after_end) == lo ? 0.0 : turn;
    if (from_end <= probe) return true;
  }
  return false;
}

// ONENT2 for a crossing of a boundary piece, the plane of an arc not built where its angle along
// the arc leaves no doubt: anywhere within the sweep it is on the arc, and well past the ends off
// it (ONENT2 takes an arc's points up to a ten-thousandth of a radian past its ends). Where the
// coordinates' rounding could move the angle by that much, ONENT2 says.
int16_t on_piece(const Eva& e, float px, float py) {
  int16_t on = -1;
  if (type_whole(e) == ENT_ARC) {
    const double r = std::fabs(arc_radius(e));
    if (r >= 0.01 * (std::fabs(arc_cx(e)) + std::fabs(arc_cy(e)) + r)) {
      float a1 = arc_start(e), a2 = arc_end(e);
      PCRTANG(2, a1, a2);
      const double span = static_cast<double>(a2) - a1, t = hatch::angle_along(e, px, py);
      if (t <= span) return 1;
      if (t > span + 1.0E-3 && 2.0 * PI_D() - t > 1.0E-3) return -1;
    }
  }
  ONENT2(px, py, e, on);
  return on;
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

std::vector<Eva> selection_records();

// Extents of the selection list for the parallel lines: the pieces' own, arcs by their extreme
// points, so that the first line lies on the region's bottom whatever the view shows.
bool selection_area(pocket::Area& a) {
  return hatch::extents(selection_records(), a.xmin, a.ymin, a.xmax, a.ymax);
}

std::vector<Eva> selection_records() {
  std::vector<Eva> v(static_cast<std::size_t>(std::max<int16_t>(std::min(SLCTPTR.NUMPTR, MAXPTRS), 0)));
  for (std::size_t i = 0; i < v.size(); ++i) GETENT(SLCTPTR.IPTRS[i], v[i]);
  return v;
}

// Stores the stretches row by row, as long as the table has room where a row begins.
void store_rows(const pocket::Scan& scan) {
  int32_t row = 0;
  for (const pocket::ScanLine& s : scan.lines) {
    if (s.row != row) {
      if (ENTDAT.NUMENT >= CONFIG.MAXENT) return;
      row = s.row;
    }
    Eva l = s.line;
    ADDENT(l);
  }
}

std::size_t room() { return static_cast<std::size_t>(std::max(CONFIG.MAXENT - ENTDAT.NUMENT, 0)); }

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

void show(const char* title) {
  const char* none[1] = {""};
  cmdmenu::choose(MK_SHOW, title, none, 0);
}

void message(const char* text) {
  int16_t st = 0;
  ERRMSG(text, st);
}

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

// The length of a line or arc in the plane.
double piece_length(const Eva& e) {
  if (type_whole(e) == ENT_LINE)
    return std::hypot(static_cast<double>(line_x2(e)) - line_x1(e),
                      static_cast<double>(line_y2(e)) - line_y1(e));
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  return (static_cast<double>(a2) - a1) * std::fabs(arc_radius(e));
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
  std::vector<boxindex::Box> boxes;
  for (const std::size_t k : cuts) boxes.push_back(offset::box_of(recs[k]));
  boxindex::Index grid(boxes, limit);
  for (std::size_t q = 0; q < cuts.size(); ++q) grid.insert(static_cast<int32_t>(q), boxes[q]);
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
  // How far (x, y) lies from the cuts: the distance to one of them near enough that no point
  // within the limit of the cuts needs a better one, or more than the limit when none is that
  // near. A cut's end is no nearer than the cut and takes no working out: the ends are tried first.
  auto reach_of = [&](double x, double y) {
    const std::vector<int32_t> near = grid.query({x - limit, y - limit, x + limit, y + limit});
    double best = 2.0 * limit;
    for (const int32_t q : near) {
      const auto& p = end_xy[cuts[static_cast<std::size_t>(q)]];
      best = std::min({best, std::hypot(p[0] - x, p[1] - y), std::hypot(p[2] - x, p[3] - y)});
    }
    if (best <= 0.25 * limit) return best;
    // Then the cuts themselves, nearest box first, while one may still be nearer than the best.
    std::vector<std::pair<double, int32_t>> by_box;
    for (const int32_t q : near) {
      const boxindex::Box& b = boxes[static_cast<std::size_t>(q)];
      const double bx = std::max({b.x0 - x, 0.0, x - b.x1}), by = std::max({b.y0 - y, 0.0, y - b.y1});
      const double lb = std::hypot(bx, by);
      if (lb <= limit && lb < best) by_box.emplace_back(lb, q);  // a cut at the limit is in reach
    }
    std::sort(by_box.begin(), by_box.end());
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    for (const auto& [lb, q] : by_box) {
      if (lb >= best || best <= 0.05 * limit) break;
      best = std::min(best, offset::distance_to(fx, fy, recs[cuts[static_cast<std::size_t>(q)]]));
    }
    return best;
  };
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
  auto cut_ends_at = [&](float x, float y) {
    for (const int32_t q : grid.query({x - tol, y - tol, x + tol, y + tol})) {
      float sx, sy, ex, ey;
      ends(cuts[static_cast<std::size_t>(q)], sx, sy, ex, ey);
      if (meets(sx, sy, x, y) || meets(ex, ey, x, y)) return true;
    }
    return false;
  };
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
    if (cut_ends_at(x, y)) return Linker::npos;
    std::size_t found = Linker::npos;
    for (const int32_t id : by_end.query({x - tol, y - tol, x + tol, y + tol})) {
      const auto j = static_cast<std::size_t>(id);
      if (j == k || mine.count(j) != 0 || taken[j] != 0) continue;
      float sx, sy, ex, ey;
      ends(j, sx, sy, ex, ey);
      if (!meets(sx, sy, x, y) && !meets(ex, ey, x, y)) continue;
      if (found != Linker::npos) return Linker::npos;  // a branch: the chain ends there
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
        if (j == Linker::npos) return v;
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

}  // namespace

namespace pocket {

int32_t line_count(const Area& a, float dist) {
  if (!std::isfinite(dist) || dist <= 0.0f) return 0;
  // A line that falls on the top of the area but for the rounding of the extents and the
  // distance (as near as a piece's end counts as on a line) is one of them: it runs along the
  // area's highest edge or touches its highest corner there.
  const double n = (static_cast<double>(a.ymax) - a.ymin + kAtEnd / 2.0) / dist + 1.0;
  if (!std::isfinite(n) || n > 2.0e9) return INT32_MAX;
  return static_cast<int32_t>(n);
}

Scan scan_lines(const std::vector<Eva>& boundary, float dist, const Area& area, std::size_t max_lines) {
  Scan out;
  const float xmin = area.xmin, ymin = area.ymin, xmax = area.xmax;
  const int32_t n = line_count(area, dist);
  struct Cross {
    float x, y, key;
    bool tangent;
    int16_t src;   // position of its piece in the boundary
    int side;      // where that piece goes from here when this is one of its ends (see leaves_to)
    int end_side;  // the same for a tangent arc too: what a run along the line ends with
    bool mid;      // a crossing of its piece between the piece's ends
  };
  std::vector<boxindex::Box> boxes(boundary.size());
  for (std::size_t i = 0; i < boundary.size(); ++i) boxes[i] = offset::box_of(boundary[i]);
  // The pieces a scan line can meet are found by their heights, not by trying every piece.
  boxindex::Index grid(boxes, 1.0E-3);
  for (std::size_t i = 0; i < boxes.size(); ++i) grid.insert(static_cast<int32_t>(i), boxes[i]);
  for (int32_t k = 1; k <= n; ++k) {
    if (out.lines.size() >= max_lines) return out;  // no room: every further line would be refused
    const float y = static_cast<float>(ymin + (k - 1) * static_cast<double>(dist));
    const Eva scan = make_line(xmin, y, xmax, y);
    std::vector<Cross> pts;
    // Lines lying along the scan line, by their key ranges: the boundary runs along the scan
    // line there, and whether it crosses is for the pieces at the two ends of that run to say.
    std::vector<std::pair<float, float>> along;
    for (const int32_t i : grid.query({xmin, y, xmax, y})) {
      const Eva& e = boundary[static_cast<std::size_t>(i)];
      if (type_whole(e) == ENT_LINE && std::fabs(line_y1(e) - y) <= kAtEnd &&
          std::fabs(line_y2(e) - y) <= kAtEnd) {
        float k1 = 0.0f, k2 = 0.0f;
        DIST3(line_x1(e), y, 0.0f, xmin, y, 0.0f, k1);
        DIST3(line_x2(e), y, 0.0f, xmin, y, 0.0f, k2);
        along.emplace_back(std::min(k1, k2), std::max(k1, k2));
        continue;
      }
      // An end of the piece on the scan line (within the tolerance the vertex rule uses) is where
      // the piece meets the line, whether or not its own crossing falls inside its span: both
      // pieces at a vertex are then taken there, and the vertex rule decides from where they
      // go. A crossing of the piece next to such an end is that same place and is left out.
      float sx, sy, sz, fx, fy, fz;
      ENTEND(e, sx, sy, sz, fx, fy, fz);
      const bool near_s = std::fabs(sy - y) <= kAtEnd, near_f = std::fabs(fy - y) <= kAtEnd;
      auto end_event = [&](float ex) {
        float key = 0.0f;
        DIST3(ex, y, 0.0f, xmin, y, 0.0f, key);
        const int side = leaves_to(e, ex, y);
        pts.push_back({ex, y, key, false, static_cast<int16_t>(i), side, side, false});
      };
      if (near_s) end_event(sx);
      if (near_f) end_event(fx);
      if (type_whole(e) == ENT_LINE && (near_s || near_f)) continue;  // a line meets it once
      float x1, y1, x2, y2;
      int16_t c = -1;
      INTENT(e, scan, x1, y1, x2, y2, c);
      const bool tangent = type_whole(e) == ENT_ARC && c == 1;
      for (int16_t q = 0; q < c && q < 2; ++q) {
        const float px = q == 0 ? x1 : x2, py = q == 0 ? y1 : y2;
        if (type_whole(e) == ENT_ARC && crossed_at_end(e, px, py, y)) continue;
        const int16_t on = on_piece(e, px, py);
        if (on != 1 || (type_whole(e) == ENT_ARC && hatch::past_arc_end(e, px, py))) continue;
        float key = 0.0f;
        DIST3(px, py, 0.0f, xmin, y, 0.0f, key);
        pts.push_back({px, py, key, tangent, static_cast<int16_t>(i), tangent ? 0 : leaves_to(e, px, py),
                       leaves_to(e, px, py), !tangent});
      }
    }
    if (pts.size() > MAX_CROSS) {
      out.refusal = Refusal::too_many_crossings;
      return out;
    }
    // Ordering by the key. Points within 0.001 of each other are one place of the boundary: the
    // first found stands for them. Two pieces meeting there at a vertex cross the scan line when
    // they go on to opposite sides of it and only touch it when they go on to the same side; a
    // touch is taken twice, so that the cut runs on through it.
    std::vector<std::size_t> order(pts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pts[a].key < pts[b].key; });
    // Runs along the line that touch or overlap are one run.
    std::sort(along.begin(), along.end());
    std::vector<std::pair<float, float>> runs;
    for (const auto& r : along) {
      if (!runs.empty() && r.first <= runs.back().second + 0.001f)
        runs.back().second = std::max(runs.back().second, r.second);
      else
        runs.push_back(r);
    }
    std::vector<std::size_t> sorted;
    bool inside = false;  // whether the scan line is in the pocket past the points taken so far
    auto take = [&](std::size_t k, int times) {
      for (int t = 0; t < times; ++t) sorted.push_back(k);
      if (times % 2 == 1 && !pts[k].tangent) inside = !inside;
    };
    for (std::size_t g = 0; g < order.size();) {
      std::size_t h = g + 1;
      while (h < order.size() && pts[order[h]].key - pts[order[g]].key <= 0.001f) ++h;
      // A run along the line from this place: the pieces leaving its two ends cross the line
      // when they go to opposite sides of it, and the run counts as one crossing, taken at the
      // end that keeps the run in the cut; going to the same side they only touch it, and the
      // run's ends are two crossings, as the scan line's own.
      const float kg = pts[order[g]].key;
      const auto run = std::find_if(runs.begin(), runs.end(),
                                    [&](const auto& r) { return std::fabs(r.first - kg) <= 0.001f; });
      if (run != runs.end()) {
        std::size_t e = h;
        while (e < order.size() && pts[order[e]].key <= run->second + 0.001f) ++e;
        // Pieces leaving the run between its ends (another ring meeting it from one side, as an
        // island's ring touches the outside ring's where the two pinch the area to a point) only
        // touch the line when they come in pairs to each side: the run goes on through them.
        std::vector<std::size_t> lo, hi;
        int up = 0, down = 0;
        for (std::size_t q = g; q < e; ++q) {
          const Cross& c = pts[order[q]];
          if (c.end_side == 0) continue;
          if (c.key - run->first <= 0.001f)
            lo.push_back(order[q]);
          else if (run->second - c.key <= 0.001f)
            hi.push_back(order[q]);
          else
            ++(c.end_side > 0 ? up : down);
        }
        if (lo.size() == 1 && hi.size() == 1 && up % 2 == 0 && down % 2 == 0) {
          if (pts[lo[0]].end_side != pts[hi[0]].end_side) {
            take(inside ? hi[0] : lo[0], 1);
          } else {
            take(lo[0], 1);
            take(hi[0], 1);
          }
          g = e;
          continue;
        }
      }

      std::size_t first = order[g];
      for (std::size_t q = g; q < h; ++q) first = std::min(first, order[q]);
      // The crossings of pieces between their ends are each a crossing, however near another:
      // two sides of a narrow spike whose point lies just past the line cross it a hair apart.
      // The ends there are one place, standing for one crossing or, at a touch, two.
      std::vector<std::size_t> ends;
      int mids = 0;
      bool tangent = false;
      for (std::size_t q = g; q < h; ++q) {
        const Cross& c = pts[order[q]];
        tangent = tangent || c.tangent;
        if (c.mid)
          ++mids;
        else
          ends.push_back(order[q]);
      }
      // An arc that only touches the line where the line is outside the pocket gives it no
      // point: the touch carries a stretch on only where there is one to carry.
      if (!inside && std::all_of(order.begin() + static_cast<std::ptrdiff_t>(g),
                                 order.begin() + static_cast<std::ptrdiff_t>(h),
                                 [&](std::size_t q) { return pts[q].tangent; })) {
        g = h;
        continue;
      }
      int times = 1;
      if (tangent || mids == 0) {
        if (h - g == 2) {
          const Cross& a = pts[order[g]];
          const Cross& b = pts[order[g + 1]];
          if (a.src != b.src && a.side != 0 && a.side == b.side) times = 2;
        }
      } else {
        times = mids;
        if (ends.size() == 2 && pts[ends[0]].src != pts[ends[1]].src && pts[ends[0]].side != 0 &&
            pts[ends[0]].side == pts[ends[1]].side)
          times += 2;
        else if (!ends.empty())
          times += 1;
      }
      take(first, times);
      g = h;
    }
    // Stretches between the sorted points; a tangent touch carries the stretch on, so the one
    // after it extends the last one kept on this row when it starts where that one ends.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t last = none;
    std::size_t i = 0;
    const std::size_t ms = sorted.size();
    while (ms >= 2) {
      const Cross& s = pts[sorted[i]];
      float sx = s.x, sy = s.y;
      bool extend = false;
      if (i > 0 && last != none) {
        const Eva& kept = out.lines[last].line;
        float d = 0.0f;
        DIST3(sx, sy, 0.0f, line_x2(kept), line_y2(kept), 0.0f, d);
        if (d < 0.001f) {
          extend = true;
          sx = line_x1(kept);
          sy = line_y1(kept);
        }
      }
      ++i;
      if (i >= ms) break;
      const Cross& f = pts[sorted[i]];
      const Eva l = line_record(sx, sy, 0.0f, f.x, f.y, 0.0f, 1.0f);
      if (storable(l)) {
        if (extend) {
          out.lines[last].line = l;
        } else {
          out.lines.push_back({k, l});
          last = out.lines.size() - 1;
        }
      }
      if (i + 1 >= ms) break;
      if (!f.tangent) ++i;
    }
  }
  return out;
}

Path link(std::vector<Eva> recs, std::size_t first_line, std::size_t lines, std::size_t room, float gap,
          float dist) {
  Path out;
  out.first_jump = recs.size();
  const std::size_t end_line = first_line + lines;
  for (std::size_t k = 0; k < recs.size(); ++k)
    if (k < first_line || k >= end_line) layer_no(recs[k]) = LAYER_BOUNDARY;
  Linker cont(recs, first_line, lines, gap);
  constexpr std::size_t npos = Linker::npos;
  std::unordered_set<std::size_t> in_path;  // this call's path, whatever the layers say
  std::unordered_set<std::size_t> ever;     // every record the path has taken, dropped or not
  auto to_path = [&](std::size_t k) {
    layer_no(recs[k]) = LAYER_PATH;
    in_path.insert(k);
    ever.insert(k);
  };
  auto to_boundary = [&](std::size_t k) {
    layer_no(recs[k]) = LAYER_BOUNDARY;
    in_path.erase(k);
  };
  std::size_t jumps = 0;
  int32_t count = 0;
  float end_x = 0.0f, end_y = 0.0f;  // where the last run ended (a jump keeps its own height)
  bool any_run = false;
  // Whether a jump from where the path stands to (x, y, z) would lie along a piece that joins both
  // ends: one in the path already, or one that `counted` says the path will take. The chain cut
  // reads such a jump and the piece as identical entities and stops there.
  const float join_gap = std::max(gap, 1.0E-4f);
  // The records with an end where the path stands, asked once for each place and height: the
  // runs to come ask for them over and over. Anything added there comes with a new place.
  struct Here {
    bool valid = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::vector<std::size_t> pieces;
  } here;
  auto pieces_here = [&](float z) -> const std::vector<std::size_t>& {
    if (!here.valid || here.x != end_x || here.y != end_y || here.z != z)
      here = {true, end_x, end_y, z, cont.ending_at(end_x, end_y, z)};
    return here.pieces;
  };
  // So does a line of the path with an end at either end of the jump that runs along the jump for
  // any length: drawn over it, the jump is what a pick on the line finds, and the chain cut then
  // starts from the jump.
  auto along_path = [&](float x, float y, float z, const auto& counted, bool overlapping = true) {
    if (chain::joins(x, y, z, end_x, end_y, z, join_gap)) return false;  // no jump at all
    auto lies_along = [&](std::size_t k) {
      if (in_path.count(k) == 0 && !counted(k)) return false;
      const Linker::Ends& n = cont.ends(k);
      const bool from_first = chain::joins(n[0], n[1], n[2], end_x, end_y, z, join_gap);
      const bool from_last = chain::joins(n[3], n[4], n[5], end_x, end_y, z, join_gap);
      if ((from_first && chain::joins(n[3], n[4], n[5], x, y, z, join_gap)) ||
          (from_last && chain::joins(n[0], n[1], n[2], x, y, z, join_gap)))
        return true;
      return overlapping && base_kind(recs[k]) == ENT_LINE &&
             overlaps_along(end_x, end_y, x, y, n[0], n[1], n[3], n[4], join_gap);
    };
    for (const std::size_t k : pieces_here(z))
      if (lies_along(k)) return true;
    if (overlapping)
      for (const std::size_t k : cont.ending_at(x, y, z))
        if (lies_along(k)) return true;
    return false;
  };
  // The lines of the boundary by their boxes, and the parallel lines by their heights, to find
  // those a jump would lie over: a level line spans the pocket, and filed by its box it would be
  // met by every look-up.
  std::vector<boxindex::Box> line_boxes;
  for (std::size_t k = 0; k < out.first_jump; ++k)
    if (base_kind(recs[k]) == ENT_LINE && !cont.parallel(k)) {
      const Linker::Ends& n = cont.ends(k);
      line_boxes.push_back(
          {std::min(n[0], n[3]), std::min(n[1], n[4]), std::max(n[0], n[3]), std::max(n[1], n[4])});
    }
  boxindex::Index line_grid(line_boxes, join_gap);
  for (std::size_t k = 0, q = 0; k < out.first_jump; ++k)
    if (base_kind(recs[k]) == ENT_LINE && !cont.parallel(k))
      line_grid.insert(static_cast<int32_t>(k), line_boxes[q++]);
  std::vector<std::pair<float, std::size_t>> levels;
  for (std::size_t k = first_line; k < end_line; ++k)
    levels.emplace_back(std::min(cont.ends(k)[1], cont.ends(k)[4]), k);
  std::sort(levels.begin(), levels.end());
  // Whether a jump from (ax, ay) to (bx, by) would lie over part of a line of the path, of a
  // parallel line (cut or still to cut) or of one `counted` says the path will take: drawn over
  // the line, the jump is what a pick on it finds (over the first line the chain cut then starts
  // in the middle of the path).
  auto lies_over = [&](float ax, float ay, float bx, float by, float z, const auto& counted) {
    if (chain::joins(ax, ay, z, bx, by, z, join_gap)) return false;  // no jump at all
    const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
    const double len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
    auto over = [&](std::size_t k) {
      const Linker::Ends& n = cont.ends(k);
      // A line wholly to one side of the jump's, farther than the gap, lies along none of it.
      const double h0 = (n[0] - static_cast<double>(ax)) * uy - (n[1] - static_cast<double>(ay)) * ux;
      const double h1 = (n[3] - static_cast<double>(ax)) * uy - (n[4] - static_cast<double>(ay)) * ux;
      if ((h0 > join_gap && h1 > join_gap) || (h0 < -join_gap && h1 < -join_gap)) return false;
      // Nor does one whose stretch beside the jump is no longer than the gap (a line across it).
      const double t0 = (n[0] - static_cast<double>(ax)) * ux + (n[1] - static_cast<double>(ay)) * uy;
      const double t1 = (n[3] - static_cast<double>(ax)) * ux + (n[4] - static_cast<double>(ay)) * uy;
      if (!(std::min(len, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)) > join_gap)) return false;
      if (in_path.count(k) == 0 && !cont.parallel(k) && !counted(k)) return false;
      return overlaps_along(ax, ay, bx, by, n[0], n[1], n[3], n[4], join_gap);
    };
    // A level line stays within the gap of a jump for more than the gap only where the jump
    // rises less than twice its run.
    if (std::fabs(dy) <= 2.0 * std::fabs(dx)) {
      const float lo = std::min(ay, by) - join_gap, hi = std::max(ay, by) + join_gap;
      for (auto it = std::lower_bound(levels.begin(), levels.end(), std::pair{lo, std::size_t{0}});
           it != levels.end() && it->first <= hi; ++it)
        if (over(it->second)) return true;
    }
    const boxindex::Box b{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    for (const int32_t k : line_grid.query(b))
      if (over(static_cast<std::size_t>(k))) return true;
    return false;
  };
  const auto no_more = [](std::size_t) { return false; };
  auto jump_over = [&](float x, float y, float z) { return lies_over(end_x, end_y, x, y, z, no_more); };
  auto jump_to = [&](float qx, float qy, float qz) {
    const Eva jump = line_record(end_x, end_y, qz, qx, qy, qz, 2.0f);
    if (!storable(jump)) return;
    if (jumps < room) {
      ++jumps;
      to_path(cont.add(jump));
    } else {
      out.no_room.push_back(jump);
    }
  };
  std::size_t start = first_line;
  std::size_t first_free = first_line;  // no parallel line before it is free
  while (start < end_line) {            // each pass is one run of the path
    int turn = 1;
    std::size_t cur = start;
    std::size_t last = npos;     // the last entity this run added after its first line
    std::size_t dropped = npos;  // an entity handed back to the boundary as the run ended
    to_path(cur);
    for (;;) {
      if (++count > LINK_MAX) break;
      const Linker::Next at = cont.next(cur);
      if (at.first == npos) break;
      if (at.identical) ++out.identical;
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
      if (in_path.count(next) != 0) {
        if (last != npos) {
          to_boundary(last);
          dropped = last;
          if (cont.parallel(last)) first_free = std::min(first_free, last);
        }
        break;
      }
      to_path(next);
      last = next;
      cur = next;
    }
    // The path ends where the entity kept last ends its travel (where the dropped one began).
    float sx, sy, sz, ex, ey, ez;
    ENTEND(recs[dropped != npos ? dropped : cur], sx, sy, sz, ex, ey, ez);
    const float px = dropped != npos ? sx : ex, py = dropped != npos ? sy : ey;
    end_x = px, end_y = py, any_run = true, here.valid = false;
    // A free line with an end where the path stands is the next run, turned to start there and
    // reached without a jump (a run cut short by the count of linked entities stops where the
    // next line begins). Left for later, the path would come back to this point by a jump and go
    // on along the line; the chain cut, meeting here the jump that leaves first and the line, takes
    // the solid line and never cuts what lies between.
    const float pz = dropped != npos ? sz : ez;
    std::size_t found = npos;
    for (const std::size_t k : cont.ending_at(px, py, pz))
      if (cont.parallel(k) && in_path.count(k) == 0 && k < found) found = k;
    const bool line_here = found != npos && turn_to_start_at(recs[found], px, py, pz, std::max(gap, 1.0E-4f));
    if (!line_here) {
      found = npos;
      for (std::size_t k = first_free; k < end_line; ++k)
        if (in_path.count(k) == 0) {
          found = k;
          break;
        }
      if (found == npos) break;
      first_free = found;
    }
    float qx, qy, qz, fx, fy, fz;
    ENTEND(recs[found], qx, qy, qz, fx, fy, fz);
    // The next run starts from the found line's start of travel, but from its other end where the
    // jump to its start would lie along a piece of the path or along the line itself (the path
    // standing at the line's far end): there the line is turned round, and where it then starts
    // at the path's end it needs no jump at all.
    const auto is_found = [found](std::size_t k) { return k == found; };
    auto turn_found = [&]() {
      Eva turned = recs[found];
      if (turn_to_start_at(turned, fx, fy, fz, join_gap)) {
        recs[found] = turned;
        ENTEND(turned, qx, qy, qz, fx, fy, fz);
      }
    };
    if (along_path(qx, qy, qz, is_found, false) && !along_path(fx, fy, fz, is_found, false)) turn_found();
    // Nor does the jump lie over part of a line: the line is reached from its other end, or where
    // the jump to either end would lie over one, the next run starts at the first free line it
    // reaches clear of them, and the line waits for a later run.
    if (!line_here && jump_over(qx, qy, qz)) {
      if (!jump_over(fx, fy, fz)) {
        turn_found();
      } else {
        for (std::size_t k = found + 1; k < end_line; ++k) {
          if (in_path.count(k) != 0) continue;
          float ax, ay, az, bx, by, bz;
          ENTEND(recs[k], ax, ay, az, bx, by, bz);
          const bool from_start = !jump_over(ax, ay, az);
          if (!from_start && jump_over(bx, by, bz)) continue;
          found = k;
          qx = ax, qy = ay, qz = az, fx = bx, fy = by, fz = bz;
          if (!from_start) turn_found();
          break;
        }
      }
    }
    // Where a piece of the boundary joins the path's end to the line's start, the path cuts along
    // it in place of the jump: a jump lying along it would be the same entity to the chain cut
    // once the piece is cut as a run of its own.
    std::size_t along = npos;
    if (!chain::joins(px, py, qz, qx, qy, qz, join_gap))
      for (const std::size_t k : pieces_here(qz)) {
        if (k >= out.first_jump || cont.parallel(k) || in_path.count(k) != 0) continue;
        const Linker::Ends& n = cont.ends(k);
        const float* far = chain::joins(n[0], n[1], n[2], px, py, qz, join_gap) ? &n[3] : &n[0];
        if (!chain::joins(far[0], far[1], far[2], qx, qy, qz, join_gap)) continue;
        Eva e = recs[k];
        if (!turn_to_start_at(e, px, py, qz, join_gap)) continue;
        recs[k] = e;
        along = k;
        break;
      }
    if (along != npos) to_path(along);
    if (!line_here && along == npos && !chain::joins(px, py, qz, qx, qy, qz, join_gap)) jump_to(qx, qy, qz);
    start = found;
  }
  // Cuts along pieces of the boundary as a run of its own, after a jump: from the start of the
  // first piece (or, for an open chain, from whichever end of it the others do not join), each
  // piece turned to start where the one before it ends.
  bool copies = false;  // the runs' pieces go in as new records after their jumps
  // The pieces of the runs still to cut: the path takes them, so no jump may lie along one.
  std::unordered_set<std::size_t> pending;
  const auto is_pending = [&](std::size_t k) { return pending.count(k) != 0; };
  // The end of piece k that the piece `other` does not join (its end of travel when neither does).
  auto free_end = [&](std::size_t k, std::size_t other, float& x, float& y, float& z) {
    float sx, sy, sz, ex, ey, ez, ax, ay, az, bx, by, bz;
    ENTEND(recs[k], sx, sy, sz, ex, ey, ez);
    ENTEND(recs[other], ax, ay, az, bx, by, bz);
    const bool start_joins =
        chain::joins(sx, sy, sz, ax, ay, az, join_gap) || chain::joins(sx, sy, sz, bx, by, bz, join_gap);
    const bool end_joins =
        chain::joins(ex, ey, ez, ax, ay, az, join_gap) || chain::joins(ex, ey, ez, bx, by, bz, join_gap);
    const bool at_start = !start_joins || end_joins;
    x = at_start ? sx : ex, y = at_start ? sy : ey, z = at_start ? sz : ez;
  };
  // Where a chain's run may start: the start of its first piece, or for an open chain whichever
  // end of it the others do not join.
  auto run_ends = [&](const std::vector<std::size_t>& ring, float(&s)[3], float(&e)[3]) {
    ENTEND(recs[ring[0]], s[0], s[1], s[2], e[0], e[1], e[2]);
    if (ring.size() > 1) {
      free_end(ring[0], ring[1], s[0], s[1], s[2]);
      free_end(ring.back(), ring[ring.size() - 2], e[0], e[1], e[2]);
    }
    return !chain::joins(s[0], s[1], s[2], e[0], e[1], e[2], join_gap);  // open
  };
  // Whether the run of a chain can be reached from where the path stands without a jump along a
  // piece of the path or of the runs to come.
  auto reachable = [&](const std::vector<std::size_t>& ring) {
    float s[3], e[3];
    const bool open = run_ends(ring, s, e);
    return !any_run || !along_path(s[0], s[1], s[2], is_pending) ||
           (open && !along_path(e[0], e[1], e[2], is_pending));
  };
  // How wrong a jump from where the path stands would be: 2 where it joins the ends of a piece of
  // the path or of the runs to come (the chain cut stops on the two), 1 where it only runs along
  // part of a line of them, 0 where it lies along nothing.
  auto jump_fault = [&](float x, float y, float z) {
    if (along_path(x, y, z, is_pending, false)) return 2;
    return along_path(x, y, z, is_pending) ? 1 : 0;
  };
  // A ring may be cut from any of its joints: from the one where the path stands, or else from
  // its first piece's start unless the jump there would lie along a piece, then from the first
  // joint the jump reaches without that.
  auto ring_start = [&](const std::vector<std::size_t>& ring, float& sx, float& sy, float& sz) {
    if (!any_run || chain::joins(sx, sy, sz, end_x, end_y, sz, join_gap)) return;
    std::vector<std::array<float, 3>> joints;
    for (const std::size_t k : ring) {
      float a[3], b[3];
      ENTEND(recs[k], a[0], a[1], a[2], b[0], b[1], b[2]);
      joints.push_back({a[0], a[1], a[2]});
      joints.push_back({b[0], b[1], b[2]});
    }
    const auto here_joint = std::find_if(joints.begin(), joints.end(), [&](const auto& j) {
      return chain::joins(j[0], j[1], j[2], end_x, end_y, j[2], join_gap);
    });
    auto start_at = [&](const std::array<float, 3>& j) { sx = j[0], sy = j[1], sz = j[2]; };
    if (here_joint != joints.end()) {
      start_at(*here_joint);
    } else if (along_path(sx, sy, sz, is_pending)) {
      for (const int fault : {0, 1}) {
        const auto clear = std::find_if(joints.begin(), joints.end(),
                                        [&](const auto& j) { return jump_fault(j[0], j[1], j[2]) <= fault; });
        if (clear != joints.end()) {
          start_at(*clear);
          break;
        }
      }
    }
  };
  // An open chain is cut from the end its second piece does not join (a piece alone, from its
  // start), but from its other end when the jump to that one would lie along a piece of the path
  // or of the runs to come (the path standing at the far end of the chain's only piece, or at the
  // other end of a piece just cut), or when `from_far` asks for it.
  auto cut_along = [&](const std::vector<std::size_t>& ring, bool from_far) {
    float s[3], e[3];
    const bool open = run_ends(ring, s, e);
    float sx = s[0], sy = s[1], sz = s[2], ex = e[0], ey = e[1], ez = e[2];
    if (open && (from_far || (any_run && jump_fault(sx, sy, sz) > jump_fault(ex, ey, ez))))
      std::swap(sx, ex), std::swap(sy, ey), std::swap(sz, ez);
    if (!open) ring_start(ring, sx, sy, sz);
    if (any_run) jump_to(sx, sy, sz);
    float x = sx, y = sy, z = sz;
    std::vector<bool> done(ring.size(), false);
    for (std::size_t n = 0; n < ring.size(); ++n) {
      for (std::size_t q = 0; q < ring.size(); ++q) {
        if (done[q]) continue;
        Eva e = recs[ring[q]];
        if (!turn_to_start_at(e, x, y, z, join_gap)) continue;
        recs[ring[q]] = e;
        // The piece goes into the path as a new record after the jump to its run, and the
        // boundary's own record goes: where the run meets the zigzag, the chain cut takes the
        // continuation with the lowest number first, which is the zigzag's own, and within the
        // run the next number, which is the run's next piece. Left in place, a piece of the run
        // could be taken for the zigzag's continuation there, and the cut would leave the rest.
        // Where the store has no room for them all the boundary's records themselves are taken.
        if (copies) {
          ++jumps;
          layer_no(recs[ring[q]]) = LAYER_BOUNDARY;
          in_path.insert(ring[q]);
          ever.insert(ring[q]);
          to_path(cont.add(e));
        } else {
          to_path(ring[q]);
        }
        done[q] = true;
        ENTEND(e, sx, sy, sz, x, y, z);
        break;
      }
    }
    end_x = x, end_y = y, any_run = true, here.valid = false;
  };
  // The runs go in as new records only where the store has room for every piece and every jump
  // to them: the jumps come first.
  auto fits = [&](const std::vector<std::vector<std::size_t>>& runs) {
    std::size_t need = runs.size();
    for (const auto& r : runs) need += r.size();
    return jumps + need <= room;
  };
  // The runs in their order, but one that starts where the path stands goes first, and one that
  // cannot be reached from there without a jump along a piece waits for the first that can (the
  // path then stands elsewhere); where none can, the next is cut as it is.
  // The last few runs are ordered by a small search: the run to cut next, and the end to start it
  // from, is the first of an order that reaches every run left without a jump along a piece,
  // trying the one picked first. One run's end can leave every jump to another along a piece
  // (both its ends on a line of the path) where another order has none; where no order has none,
  // the pick stands.
  auto order_rest = [&](const std::vector<std::vector<std::size_t>>& runs, std::vector<bool> done,
                        std::size_t& pick, bool& from_far) {
    const float at_x = end_x, at_y = end_y;
    const bool at_run = any_run;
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
        const bool e_here = w.open && chain::joins(w.e[0], w.e[1], w.e[2], x, y, w.e[2], join_gap);
        for (int side = 0; side < (w.open ? 2 : 1); ++side) {
          if (--budget < 0) return false;
          const bool far = w.open && ((side == 0) == e_here);
          end_x = x, end_y = y, any_run = moved;
          std::array<float, 3> from = far ? w.e : w.s;
          if (!w.open) ring_start(runs[i], from[0], from[1], from[2]);
          if (moved && along_path(from[0], from[1], from[2], is_pending)) continue;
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
    end_x = at_x, end_y = at_y, any_run = at_run;
    if (found) pick = first, from_far = first_far;
  };
  auto cut_runs = [&](const std::vector<std::vector<std::size_t>>& runs) {
    copies = fits(runs);
    for (const auto& r : runs) pending.insert(r.begin(), r.end());
    // The runs by the ends they may start from, to find one starting where the path stands.
    std::vector<boxindex::Box> starts;
    for (const auto& r : runs) {
      float s[3], e[3];
      const bool open = run_ends(r, s, e);
      starts.push_back({s[0], s[1], s[0], s[1]});
      starts.push_back(open ? boxindex::Box{e[0], e[1], e[0], e[1]} : starts.back());
    }
    boxindex::Index at(starts, 2.0 * join_gap);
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
    for (std::size_t n = 0; n < runs.size(); ++n) {
      const std::size_t first_left = left_from(0);
      std::size_t pick = runs.size();
      for (const int32_t i32 : at.query({end_x, end_y, end_x, end_y})) {
        const auto i = static_cast<std::size_t>(i32);
        const boxindex::Box& a = starts[2 * i];
        const boxindex::Box& b = starts[2 * i + 1];
        if (!cut[i] && any_run &&
            (chain::joins(static_cast<float>(a.x0), static_cast<float>(a.y0), 0.0f, end_x, end_y, 0.0f,
                          join_gap) ||
             chain::joins(static_cast<float>(b.x0), static_cast<float>(b.y0), 0.0f, end_x, end_y, 0.0f,
                          join_gap))) {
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
      for (const std::size_t k : runs[pick]) pending.erase(k);
    }
  };
  // Parts of the area no line reaches are each cut round as a run of their own.
  cut_runs(missed_rings(recs, first_line, end_line, out.first_jump, ever, gap));
  // So are the sides the zigzag leaves that go out of the lines' reach.
  cut_runs(stray_chains(recs, first_line, end_line, out.first_jump, in_path, dist, gap));
  // A jump that still lies over part of a line (every way to the line it goes to lay along one,
  // or a run cut after it took the line) goes by a point beside its middle: two jumps, each
  // clear of every line of the path.
  for (std::size_t k = out.first_jump, made = recs.size(); k < made; ++k) {
    if (line_style(recs[k]) != 2.0f || type_whole(recs[k]) != ENT_LINE || jumps >= room) continue;
    const float ax = line_x1(recs[k]), ay = line_y1(recs[k]), bx = line_x2(recs[k]), by = line_y2(recs[k]);
    const float z = line_z1(recs[k]);
    if (!lies_over(ax, ay, bx, by, z, no_more)) continue;
    const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
    for (const double h : {0.1, -0.1, 0.25, -0.25, 0.5, -0.5}) {
      const auto mx = static_cast<float>(ax + dx / 2.0 - dy * h),
                 my = static_cast<float>(ay + dy / 2.0 + dx * h);
      if (lies_over(ax, ay, mx, my, z, no_more) || lies_over(mx, my, bx, by, z, no_more)) continue;
      const Eva first = line_record(ax, ay, z, mx, my, z, 2.0f),
                second = line_record(mx, my, z, bx, by, z, 2.0f);
      if (!storable(first) || !storable(second)) continue;
      ++jumps;
      recs[k] = first;  // the jump's own record is the first leg
      layer_no(recs[k]) = LAYER_PATH;
      to_path(cont.add(second));
      break;
    }
  }
  out.records = std::move(recs);
  return out;
}

int32_t scan_count(float dist) {
  Area a{};
  if (!std::isfinite(dist) || dist <= 0.0f || !selection_area(a)) return 0;
  return line_count(a, dist);
}

bool zig(float dist) {
  Area a{};
  if (!selection_area(a)) return true;
  const Scan scan = scan_lines(selection_records(), dist, a, room());
  store_rows(scan);
  return scan.refusal == Refusal::none;
}

}  // namespace pocket

void POCKZIG(float DIST, int16_t& IRETCOD) {
  IRETCOD = 1;
  pocket::zig(DIST);
}

namespace pocket {
bool cut_path(float dist) {
  // The boundary records as they were before the breaking, to put back when it cannot finish.
  std::vector<std::pair<int16_t, Eva>> before;
  for (int16_t k = 0; k < std::min(SLCTPTR.NUMPTR, MAXPTRS); ++k) {
    const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva e{};
    GETENT(n, e);
    before.emplace_back(n, e);
  }
  store::Rollback made;  // the parallel lines and the pieces of the boundary
  auto give_up = [&]() {
    for (const auto& [n, e] : before) SETENT(n, e);
    made.undo();
    SLCTPTR.NUMPTR = 0;
    clear_picks();
    return false;
  };

  show("TIME OUT 1 ...... THINKING HARD !");
  const auto n0 = static_cast<int16_t>(ENTDAT.NUMENT + 1);
  Area area{};
  if (selection_area(area)) {
    const Scan scan = scan_lines(selection_records(), dist, area, room());
    if (scan.refusal != Refusal::none) {
      // More crossings on a scan line than can be held: nothing of this call stays.
      QBEEP();
      return give_up();
    }
    store_rows(scan);
  }
  const int16_t nlast = ENTDAT.NUMENT;
  if (ENTDAT.NUMENT >= CONFIG.MAXENT) return give_up();
  // With no line over it the area may still be there, between two lines: it is cut round.
  const bool no_lines = nlast < n0;
  show("TIME OUT 2 ...... BREAKING CONTOUR");
  if (!no_lines) {
    int16_t bs = n0;
    BRKALL(1, bs);
    if (ENTDAT.NUMENT >= CONFIG.MAXENT) return give_up();
  }
  show("TIME OUT 3 ...... NUMBER CRUNCHING");

  // The boundary pieces (the selection list now holds them all) and the parallel lines, in
  // number order: the boundary's own records come before the lines, its new pieces after.
  std::vector<int16_t> ids(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + std::min(SLCTPTR.NUMPTR, MAXPTRS));
  for (int16_t n = n0; n <= nlast && n >= n0; ++n) ids.push_back(n);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<Eva> recs(ids.size());
  for (std::size_t k = 0; k < ids.size(); ++k) GETENT(ids[k], recs[k]);
  const auto first_line =
      static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), n0) - ids.begin());
  const Path path = link(std::move(recs), first_line, no_lines ? 0 : static_cast<std::size_t>(nlast - n0 + 1),
                         room(), CURMODE.CHAINGAP, dist);
  if (no_lines && std::none_of(path.records.begin(), path.records.end(),
                               [](const Eva& e) { return fld::trunc16(layer_no(e)) == LAYER_PATH; })) {
    // Nothing to cut: the boundary stays as it is.
    QBEEP();
    return give_up();
  }

  for (std::size_t k = 0; k < path.first_jump; ++k) SETENT(ids[k], path.records[k]);
  for (std::size_t k = path.first_jump; k < path.records.size(); ++k) {
    Eva jump = path.records[k];
    if (!ADDENT(jump)) continue;
    ids.push_back(ENTDAT.NUMENT);
    layer_no(jump) = layer_no(path.records[k]);
    SETENT(ENTDAT.NUMENT, jump);
  }
  // Jumps the table had no room for are refused by the store as they were made, so that it
  // reports the full table as it does for every refusal.
  for (Eva jump : path.no_room) ADDENT(jump);
  for (int32_t w = 0; w < path.identical; ++w) {
    ERRMARK(0.0f, 0.0f);
    fld::set_text(MENUBLK.MENMSG, "WARNING: 2 OR MORE IDENTICAL ENTITIES");
    int16_t st = 0;
    ERRMSG(MENUBLK.MENMSG, st);
  }
  // What of the boundary the path left over goes: other records on the work layer are the
  // operator's.
  for (const int16_t n : ids) {
    Eva e{};
    GETENT(n, e);
    if (fld::trunc16(layer_no(e)) != LAYER_BOUNDARY || type_code(e) <= 0.0f) continue;
    DRAWENT(e, 0);
    type_code(e) = -std::fabs(type_code(e));
    SETENT(n, e);
  }
  SLCTPTR.NUMPTR = 0;
  // The chain cut started on the first line must take the whole path, as the store numbers it.
  const PathNumbers walked = numbers_after_pack(ids, no_lines ? int16_t{0} : n0);
  PACKENT();
  clear_picks();
  walk_whole(walked);
  made.commit();
  return true;
}
}  // namespace pocket

void POCKET(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  int16_t mode = 0;
  for (;;) {
    const char* items[2] = {"1.AUTO", "2.MANUAL"};
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "POCKET: SELECT ROUGHING FUNCTION", items, 2);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    // A choice that names neither function sets no distance: the menu comes again.
    if (r == 1 || r == 2) {
      mode = r;
      break;
    }
  }
  const bool autom = mode == 1;
  bool island = false;
  std::vector<std::vector<Eva>> chains;  // AUTO mode: the outside shape, then the islands
  float step = 0.0f, offdist = 0.0f;
  store::Rollback rings;  // what AUTO mode makes goes again unless the path is made

  // Undoes what AUTO mode has made when the command cannot finish, off the screen too.
  auto forget_rings = [&]() {
    if (ENTDAT.NUMENT > rings.start()) {
      rings.undo();
      REDRAW(0);
    }
  };

  SLCTPTR.NUMPTR = 0;
  const char* title = "POCKET: INDICATE OUTSIDE SHAPE";
  for (;;) {
    int16_t iside = 1, st = 0;
    CHAINSEL("ISLAND", title, 0, iside, st);
    if (st == ST_BACK) break;
    if (st != 0) {
      clear_picks();
      SLCTPTR.NUMPTR = 0;
      forget_rings();
      IRETCOD = st;
      return;
    }
    if (!autom) {
      title = "ISLAND: INDICATE SHAPE";
      continue;
    }
    if (!island) {
      for (;;) {
        const char* labels[3] = {"TOOL DIAM =", "STEP      =", "STOCK DIST="};
        float v[3] = {MENUBLK.MENVAL[0], MENUBLK.MENVAL[1], MENUBLK.MENVAL[2]};
        const int16_t vs =
            cmdmenu::ask_values(MK_VALUES, "ENTER ROUGHING PARAMETERS FOR AUTO MODE", labels, 3, v);
        if (vs != 0) {
          clear_picks();
          SLCTPTR.NUMPTR = 0;
          IRETCOD = vs;
          return;
        }
        const float td = v[0], sp = v[1], stock = v[2];
        step = sp <= td ? sp : td * sp / 100.0f;
        offdist = td / 2.0f + stock;
        // A tool, step and stock that give no path at all are asked again.
        if (std::isfinite(td) && std::isfinite(sp) && std::isfinite(stock) && td > 0.0f && sp > 0.0f &&
            std::isfinite(step) && step > 0.0f && std::isfinite(offdist) && offdist >= 0.0001f) {
          NCRUN.TOOLDIAM = td;
          break;
        }
        QBEEP();
      }
    }
    // The chain as picked, in travel order; the region is made once every contour is known,
    // so that rings near each other are merged rather than laid over each other.
    {
      Mat4 plane{};
      int16_t flag = 0;
      ENTPLN(SLCTPTR.IPTRS.data(), std::min(SLCTPTR.NUMPTR, MAXPTRS), plane, flag);
      if (flag != 1) {
        clear_picks();
        SLCTPTR.NUMPTR = 0;
        IRETCOD = 1;
        return;
      }
      chains.push_back(selection_records());
      // An outside shape the tool cannot enter is said at once, as its offset would say it.
      if (chains.size() == 1 && pocket::clear_region(chains, offdist).empty()) {
        message(offset::MSG_TOO_LARGE);
        clear_picks();
        SLCTPTR.NUMPTR = 0;
        IRETCOD = 2;
        return;
      }
    }
    SLCTPTR.NUMPTR = 0;
    island = true;
    title = "ISLAND: INDICATE SHAPE";
  }

  if (autom && !chains.empty()) {
    SLCTPTR.NUMPTR = 0;
    const std::vector<Eva> region = pocket::clear_region(chains, offdist);
    if (region.empty()) {
      // Nothing of the pocket keeps the tool clear of its walls: said, not passed over.
      message(offset::MSG_TOO_LARGE);
      clear_picks();
      REDRAW(0);
      return;
    }
    if (region.size() > SAVED_MAX) {
      message(pocket::MSG_TOO_MANY);
      clear_picks();
      REDRAW(0);
      IRETCOD = ST_BACK;
      return;
    }
    for (Eva e : region) {
      if (!ADDENT(e)) {
        clear_picks();
        forget_rings();
        return;
      }
      pick::append_ptr(ENTDAT.NUMENT);
    }
  }
  if (SLCTPTR.NUMPTR < 1) {
    clear_picks();
    rings.undo();
    REDRAW(0);
    return;
  }
  float dist = step;
  if (!autom) {
    for (;;) {
      const char* labels[1] = {"DISTANCE ="};
      float v[1] = {MENUBLK.MENVAL[0]};
      const int16_t vs = cmdmenu::ask_values(MK_VALUES, "ENTER DISTANCE BETWEEN CUTS", labels, 1, v);
      clear_picks();
      if (vs != 0) {
        SLCTPTR.NUMPTR = 0;
        IRETCOD = vs;
        return;
      }
      if (std::isfinite(v[0]) && v[0] > 0.0f) {
        dist = v[0];
        break;
      }
      QBEEP();
    }
  } else {
    clear_picks();
  }

  // Lines that could never all be stored are refused before any is drawn.
  const int32_t lines = pocket::scan_count(dist);
  if (lines < 1 || lines > CONFIG.MAXENT - ENTDAT.NUMENT) {
    message(pocket::MSG_TOO_MANY);
    SLCTPTR.NUMPTR = 0;
    forget_rings();
    REDRAW(0);
    return;
  }
  if (!pocket::cut_path(dist)) {
    forget_rings();
    REDRAW(0);
    return;
  }
  rings.commit();
  REDRAW(0);
}
