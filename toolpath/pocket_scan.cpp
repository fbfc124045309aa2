// The pocket's parallel lines: where each scan line crosses the boundary, judged at the pieces'
// ends as at their middles, and the stretches inside it.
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

namespace {
using pocket::detail::line_record;
using pocket::detail::storable;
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

// Where an arc goes from one of its ends (its start of travel when from_start) to the scan line
// at y: +1 above, -1 below, 0 along it. For an arc both of whose ends lie at the line, a whole
// circle with its seam there above all: each end is judged on its own, a little way into the arc.
int arc_leaves_end(const Eva& e, bool from_start, float y) {
  float sx, sy, sz, fx, fy, fz;
  ENTEND(e, sx, sy, sz, fx, fy, fz);
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  // The stored start is the low angle; the start of travel is it unless the arc is travelled back.
  const bool low = from_start != travels_backwards(e);
  // A little way in first; where that is still on the line (a circle touching the line a short
  // way from its seam), further in, up to the middle of the arc.
  const double half = (static_cast<double>(a2) - a1) / 2.0;
  for (const double want : {0.01, 0.05, 0.25, half}) {
    const double step = std::min(half, want);
    float qx, qy, qz;
    arc_point(e, static_cast<float>(low ? a1 + step : a2 - step), qx, qy, qz);
    const double v = static_cast<double>(qy) - y;
    if (std::fabs(v) >= 1.0E-6) return v > 0.0 ? 1 : -1;
    if (step >= half) break;
  }
  return 0;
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

namespace {
// A place where a scan line meets the boundary.
struct Cross {
  float x, y, key;
  bool tangent;
  int16_t src;   // position of its piece in the boundary
  int side;      // where that piece goes from here when this is one of its ends (see leaves_to)
  int end_side;  // the same for a tangent arc too: what a run along the line ends with
  bool mid;      // a crossing of its piece between the piece's ends
};

// The places where the scan line `scan` (at height y, from xmin) meets the boundary, with the
// key ranges of the lines lying along it.
void row_crossings(const std::vector<Eva>& boundary, const boxindex::Index& grid, const Eva& scan, float xmin,
                   std::vector<Cross>& pts, std::vector<std::pair<float, float>>& along) {
  const float y = line_y1(scan), xmax = line_x2(scan);
  // Lines lying along the scan line, by their key ranges: the boundary runs along the scan
  // line there, and whether it crosses is for the pieces at the two ends of that run to say.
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
    auto end_event = [&](float ex, bool from_start) {
      float key = 0.0f;
      DIST3(ex, y, 0.0f, xmin, y, 0.0f, key);
      int side = leaves_to(e, ex, y);
      if (side == 0 && near_s && near_f && type_whole(e) == ENT_ARC) side = arc_leaves_end(e, from_start, y);
      pts.push_back({ex, y, key, false, static_cast<int16_t>(i), side, side, false});
    };
    if (near_s) end_event(sx, true);
    if (near_f) end_event(fx, false);
    if (type_whole(e) == ENT_LINE && (near_s || near_f)) continue;  // a line meets it once
    float x1, y1, x2, y2;
    int16_t c = -1;
    INTENT(e, scan, x1, y1, x2, y2, c);
    bool tangent = type_whole(e) == ENT_ARC && c == 1;
    // A touch the intersection takes for a tangent (within its tolerance) where the line cuts
    // the circle a hair: beside an end of the arc on the line, the end says the arc goes across
    // the line from there, and it comes back through it at the second crossing. Taken as one
    // touch, that crossing would be the end's own and the line would lose it: the two are taken
    // where they lie.
    if (tangent && crossed_at_end(e, x1, y1, y)) {
      const double r = std::fabs(static_cast<double>(arc_radius(e))), dy = static_cast<double>(y) - arc_cy(e);
      if (std::fabs(dy) < r) {
        const double h = std::sqrt(r * r - dy * dy);
        x1 = static_cast<float>(arc_cx(e) - h);
        x2 = static_cast<float>(arc_cx(e) + h);
        y1 = y2 = y;
        c = 2;
        tangent = false;
      }
    }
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
}

// Appends the stretches of row `row` between its sorted points to out.
void add_stretches(const std::vector<Cross>& pts, const std::vector<std::size_t>& sorted, int32_t row, Scan& out) {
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
        out.lines.push_back({row, l});
        last = out.lines.size() - 1;
      }
    }
    if (i + 1 >= ms) break;
    if (!f.tangent) ++i;
  }
}
}  // namespace

Scan scan_lines(const std::vector<Eva>& boundary, float dist, const Area& area, std::size_t max_lines) {
  Scan out;
  const float xmin = area.xmin, ymin = area.ymin, xmax = area.xmax;
  const int32_t n = line_count(area, dist);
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
    std::vector<std::pair<float, float>> along;
    row_crossings(boundary, grid, scan, xmin, pts, along);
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
      // Only ends meet here: the vertex rule over every piece leaving the place. Where rings
      // touch on the line (an island's ring and the wall's, or two islands' rings, pinching the
      // area to a point) four or more ends meet; the line crosses there when an odd number of
      // them go on above it, and only touches it otherwise. A piece with both ends here (a whole
      // circle whose seam lies on the line) counts with each end on its own. A ring touching the
      // line there (another island's, its circle tangent to the line) only touches it: the ends
      // alone say whether the line crosses.
      std::vector<std::size_t> leaving;
      for (const std::size_t q : ends)
        if (!pts[q].tangent) leaving.push_back(q);
      if (mids == 0 && (!tangent || leaving.size() >= 2)) {
        bool closed_here = false;
        for (const std::size_t q : leaving)
          closed_here = closed_here || std::count_if(leaving.begin(), leaving.end(), [&](std::size_t o) {
                                         return pts[o].src == pts[q].src;
                                       }) > 1;
        const bool sided = std::all_of(leaving.begin(), leaving.end(), [&](std::size_t q) { return pts[q].side != 0; });
        if (sided && (closed_here || leaving.size() > 2 || tangent)) {
          const auto up = std::count_if(leaving.begin(), leaving.end(), [&](std::size_t q) { return pts[q].side > 0; });
          const std::size_t at = *std::min_element(leaving.begin(), leaving.end());
          if (up % 2 == 1)
            take(at, 1);
          else if (inside)
            take(at, 2);
          g = h;
          continue;
        }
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
    add_stretches(pts, sorted, k, out);
  }
  return out;
}

}  // namespace pocket
