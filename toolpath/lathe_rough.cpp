// Lathe roughing on values. The work is done on copies of the shape and the tool taken into a
// frame whose X axis runs from the shape's end to its start, so the levels are horizontal; the
// whole path is worked out and handed back before the command adds the first entity, so every
// refusal leaves the drawing as it was.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/records.h"
#include "core/xform.h"
#include "toolpath/lathe_kernel.h"
#include "toolpath/lathe_parts.h"

namespace {
using lathe::Crossing;
using lathe::Setup;

struct Sub {
  float y, xa, xb;
};

// The heights an interval's table takes: 50 for the sub-levels at shoulders; the refinement of
// bends may go on to many more.
constexpr std::size_t kShoulderRoom = 50;
constexpr std::size_t kBendRoom = 4000;

// One roughing job in the working frame.
struct Job {
  std::vector<Eva> shape, tool;
  Setup set;
  lathe::Outline tool_o;  // the tool's solid entities, ready to be placed
  int nshape = 0;
  float d = 1.0f, vy = -1.0f;
  float u = 1.0f, t1 = 0.001f, t4 = 0.004f, t10 = 0.01f;
  float dist = 0.0f;
  std::vector<float> y, xa, xb, da, db;
  std::vector<int> ia, ib;
  std::vector<Eva> out;
  bool failed = false;
  bool too_many = false;  // an interval needed more sub-levels than its table holds
  bool misfit = false;    // the tool did not fit between two levels, first at misfit_h
  float misfit_h = 0.0f;
  // The surface of the part beyond the shape's ends: the line through them, carried on past
  // the start (a wall of side A) and past the end (of side B) for the tool's whole reach. A
  // tool slid wholly past the last wall of a side crosses no entity of the shape, yet stands
  // in the part there.
  Eva beyond_a{}, beyond_b{};
  void set_beyond() {
    if (shape.empty()) return;
    float sx, sy, sz, ex, ey, ez, q[3];
    ENTEND(shape.front(), sx, sy, sz, q[0], q[1], q[2]);
    ENTEND(shape.back(), q[0], q[1], q[2], ex, ey, ez);
    float reach = 0.0f;
    for (const lathe::Piece& t : tool_o.pieces) {
      const lathe::Box& b = t.box;
      reach =
          std::max({reach, std::fabs(b.x0 + lathe::kRoom - set.rx), std::fabs(b.x1 - lathe::kRoom - set.rx),
                    std::fabs(b.y0 + lathe::kRoom - set.ry), std::fabs(b.y1 - lathe::kRoom - set.ry)});
    }
    const float far = 2.0f * reach + 10.0f * u;
    beyond_a = make_line(sx, sy, sx - d * far, sy);
    beyond_b = make_line(ex, ey, ex + d * far, ey);
    for (Eva* e : {&beyond_a, &beyond_b}) {
      line_style(*e) = 1.0f;
      direction(*e) = 1.0f;
    }
  }

  // The walls of either side of a level, the shape cut at the level's crossings: side A from
  // the start to its crossing, side B from its crossing to the end. What lies between runs
  // below the level and is no wall of either; an entity that gives both crossings (a groove
  // drawn as one arc) is a wall of each side only up to its own crossing.
  struct Sides {
    std::vector<Eva> a, b;
    lathe::Outline oa, ob;  // their solid entities, ready for the tool
  };
  Sides sides(float xa0, int ia0, float xb0, int ib0, float h) const {
    Sides out;
    const auto na = static_cast<std::size_t>(std::clamp(ia0, 1, nshape));
    const auto nb = static_cast<std::size_t>(std::clamp(ib0, 1, nshape));
    out.a.assign(shape.begin(), shape.begin() + static_cast<std::ptrdiff_t>(na - 1));
    Eva e = shape[na - 1];
    if (cut_at(e, xa0, h, true)) out.a.push_back(e);
    e = shape[nb - 1];
    if (cut_at(e, xb0, h, false)) out.b.push_back(e);
    out.b.insert(out.b.end(), shape.begin() + static_cast<std::ptrdiff_t>(nb), shape.end());
    if (type_whole(beyond_a) == ENT_LINE) out.a.push_back(beyond_a);
    if (type_whole(beyond_b) == ENT_LINE) out.b.push_back(beyond_b);
    out.oa = lathe::outline_of(out.a);
    out.ob = lathe::outline_of(out.b);
    return out;
  }
  // The part of the entity's travel before the point (x, y) on it (keep_start), or after it.
  // False when nothing of it is left.
  bool cut_at(Eva& e, float x, float y, bool keep_start) const {
    const bool forward = direction(e) >= 0.0f;
    if (type_whole(e) == ENT_LINE) {
      const bool first = keep_start != forward;  // the stored end that moves
      float& ex = first ? line_x1(e) : line_x2(e);
      float& ey = first ? line_y1(e) : line_y2(e);
      ex = x;
      ey = y;
      return std::hypot(line_x2(e) - line_x1(e), line_y2(e) - line_y1(e)) > t1;
    }
    if (type_whole(e) != ENT_ARC) return true;
    constexpr double turn = 6.283185307179586;
    const double a5 = arc_start(e), a6 = arc_end(e);
    double t = std::atan2(static_cast<double>(y) - arc_cy(e), static_cast<double>(x) - arc_cx(e));
    while (t < a5) t += turn;
    while (t > a5 + turn) t -= turn;
    // A point at either end, a rounding error outside the arc, belongs to the nearer end: past
    // the end it is near the end, but just short of the start it wraps round to a full turn
    // beyond, and taken as the end would leave the whole arc out of the walls.
    if (t > a6) t = t - a6 < a5 + turn - t ? a6 : a5;
    if (keep_start == forward)
      arc_end(e) = static_cast<float>(t);
    else
      arc_start(e) = static_cast<float>(t);
    return (arc_end(e) - arc_start(e)) * arc_radius(e) > t1;
  }
  // The tool at both ends of a level at height h with the walls w: each side slid clear of its
  // own walls, then the pair judged against the other side's. False when the tool does not fit
  // there: a side cannot be cleared, or cleared the two cross or the tool still meets the
  // other wall.
  bool placed(const Sides& w, float h, float& pa, float& pb) const {
    const lathe::Placer sa{&tool_o, &w.oa, set.rx, set.ry}, sb{&tool_o, &w.ob, set.rx, set.ry};
    if (!lathe::slide(sa, pa, h, d, u)) return false;
    if (!lathe::slide(sb, pb, h, d, -u)) return false;
    if (d * pa <= d * pb && !sb(pa, h) && !sa(pb, h)) return true;
    // With less room than the precision of the slides (a shank a few thousandths narrower than
    // the opening) each place just clear of one side may touch the other: the tool fits, if
    // at all, about the two, where it touches neither. Judged by the places found alone,
    // whether it fits would turn on where the slides began. Searched by halving: a place that
    // meets side A lies short of the room, one that meets side B beyond it.
    float lo = std::min(d * pa, d * pb) - t10, hi = std::max(d * pa, d * pb) + t10;
    for (int k = 0; k < 24; ++k) {
      const float m = (lo + hi) / 2.0f, x = d * m;
      if (sa(x, h))
        lo = m;
      else if (sb(x, h))
        hi = m;
      else {
        pa = pb = x;
        return true;
      }
    }
    return false;
  }
  bool placed(const std::vector<Crossing>& c, float h, float& pa, float& pb) const {
    pa = c[0].x;
    pb = c[1].x;
    return placed(sides(c[0].x, c[0].idx, c[1].x, c[1].idx, h), h, pa, pb);
  }
  // Can a level at height h be cut?
  bool fits(float h) const {
    const std::vector<Crossing> c = lathe::LRUFINT(shape, h, d, vy);
    float pa = 0.0f, pb = 0.0f;
    return c.size() == 2 && placed(c, h, pa, pb);
  }
  // The walls of level i (1-based), against which the tool is placed between it and the last.
  Sides walls;
  // Tool positions at height h between levels i-1 and i, starting from pa, pb; a position
  // that does not fit fails the job.
  void place(float h, float& pa, float& pb) {
    if (!placed(walls, h, pa, pb)) {
      failed = true;
      if (!misfit) misfit_h = h;
      misfit = true;
    }
  }
  // Start positions at h between levels i-1 and i: the raw crossings with the corrections
  // carried over linearly, or the raw crossing alone on a dashed entity.
  bool start_at(int i, float h, float& pa, float& pb) {
    const std::vector<Crossing> c = lathe::LRUFINT(shape, h, d, vy);
    const auto a = static_cast<std::size_t>(i - 2), b = static_cast<std::size_t>(i - 1);
    const float span = y[b] - y[a];
    const float t = span != 0.0f ? (h - y[a]) / span : 0.0f;
    if (c.size() < 2) {
      pa = xa[a] + da[a] + t * ((xa[b] + da[b]) - (xa[a] + da[a]));
      pb = xb[a] + db[a] + t * ((xb[b] + db[b]) - (xb[a] + db[a]));
      return false;
    }
    pa = c[0].flag == 2 ? c[0].x : c[0].x + da[a] + t * (da[b] - da[a]);
    pb = c[1].flag == 2 ? c[1].x : c[1].x + db[a] + t * (db[b] - db[a]);
    return true;
  }
  // Inserts the height h into the sub-levels of interval i; the position, or 0 outside.
  // `room` is how many heights the table may hold: a shape that needs more is not cut at all.
  std::size_t segment(int i, std::vector<Sub>& subs, float h, std::size_t room) {
    if (subs.size() >= room) {
      too_many = true;
      failed = true;
      return 0;
    }
    std::size_t k = 0;
    for (std::size_t j = 1; j < subs.size(); ++j) {
      const float lo = std::min(subs[j - 1].y, subs[j].y), hi = std::max(subs[j - 1].y, subs[j].y);
      if (h >= lo && h <= hi) {
        k = j;
        break;
      }
    }
    if (k == 0) return 0;
    const std::vector<Crossing> c = lathe::LRUFINT(shape, h, d, vy);
    float pa = (subs[k - 1].xa + subs[k].xa) / 2.0f, pb = (subs[k - 1].xb + subs[k].xb) / 2.0f;
    if (c.size() >= 1 && c[0].flag == 2) pa = c[0].x;
    if (c.size() >= 2 && c[1].flag == 2) pb = c[1].x;
    place(h, pa, pb);
    subs.insert(subs.begin() + static_cast<std::ptrdiff_t>(k), Sub{h, pa, pb});
    return k;
  }

  void line(float x1, float y1, float x2, float y2, float style) {
    Eva e = make_line(x1, y1, 0.0f, x2, y2, 0.0f);
    line_style(e) = style;
    direction(e) = 1.0f;
    out.push_back(e);
  }
  void point(float x, float y0) {
    Eva e{};
    point_x(e) = x;
    point_y(e) = y0;
    set_type(e, ENT_POINT);
    out.push_back(e);
  }
  // A chain of points as lines, straight runs merged into one line. The walls are cuts whatever
  // the drawing's current line style: a dashed one would make chain cutting rapid along them.
  void chain_lines(const std::vector<std::pair<float, float>>& p) {
    if (p.size() < 2) return;
    // A run from point r grows while every point it passes lies within 0.005 of it: judging
    // only the newest point lets a gentle bend be merged bit by bit into a chord that cuts it.
    std::size_t r = 0;
    auto straight = [&](std::size_t to) {
      const Eva l = make_line(p[r].first, p[r].second, p[to].first, p[to].second);
      for (std::size_t m = r + 1; m < to; ++m) {
        float fx, fy, fz;
        PNPNT3(l, p[m].first, p[m].second, 0.0f, fx, fy, fz);
        if (std::fabs(fx - p[m].first) > 0.005f || std::fabs(fy - p[m].second) > 0.005f) return false;
      }
      return true;
    };
    for (std::size_t k = 1; k + 1 < p.size(); ++k) {
      if (straight(k + 1)) continue;
      line(p[r].first, p[r].second, p[k].first, p[k].second, 1.0f);
      r = k;
    }
    line(p[r].first, p[r].second, p.back().first, p.back().second, 1.0f);
  }

  // Side positions interpolated at height h from the sub-levels (side A or B).
  static bool interp(const std::vector<Sub>& subs, float h, bool side_a, float& x) {
    for (std::size_t j = 1; j < subs.size(); ++j) {
      const float y1 = subs[j - 1].y, y2 = subs[j].y;
      if (h < std::min(y1, y2) || h > std::max(y1, y2)) continue;
      const float x1 = side_a ? subs[j - 1].xa : subs[j - 1].xb, x2 = side_a ? subs[j].xa : subs[j].xb;
      x = y2 != y1 ? x1 + (h - y1) / (y2 - y1) * (x2 - x1) : x1;
      return true;
    }
    return false;
  }

  // Whether the tool led straight from sub-level a to b keeps clear of the walls, a little off
  // them, all the way: a midpoint near the chord says nothing of a bend elsewhere (where a cove
  // meets a groove at its foot the tool's path turns sharply near one end, and a shank's corner
  // led over a rounded edge follows the edge's curve between the two places).
  bool chord_clear(const Sub& a, const Sub& b) const {
    const double ox = -set.rx, oy = -set.ry;
    return !lathe::sweep_touches(tool_o, a.xa + d * t4 + ox, a.y + oy, b.xa + d * t4 + ox, b.y + oy,
                                 walls.oa) &&
           !lathe::sweep_touches(tool_o, a.xb - d * t4 + ox, a.y + oy, b.xb - d * t4 + ox, b.y + oy,
                                 walls.ob);
  }

  // Interval i (level i-1 to level i); prev_xa the side-A position where the last one ended.
  void interval(int i, int last, float& prev_xa) {
    const auto ui = static_cast<std::size_t>(i - 1), up = static_cast<std::size_t>(i - 2);
    const float yl1 = i == 2 ? y[0] : y[up] + vy * t10;
    const float ye = i == last ? y[ui] : y[ui] + vy * t10;
    // The walls down to the deepest sub-level, just below level i but for the last.
    const std::vector<Crossing> deep = lathe::LRUFINT(shape, ye, d, vy);
    walls = deep.size() == 2 ? sides(deep[0].x, deep[0].idx, deep[1].x, deep[1].idx, ye)
                             : sides(xa[ui], ia[ui], xb[ui], ib[ui], y[ui]);
    std::vector<Sub> subs;
    const float hs[3] = {yl1, (yl1 + ye) / 2.0f, ye};
    for (int m = 0; m < 3; ++m) {
      float pa = 0.0f, pb = 0.0f;
      start_at(i, hs[m], pa, pb);
      place(hs[m], pa, pb);
      subs.push_back({hs[m], pa, pb});
    }
    // The next interval starts exactly where this one's side A ended, so the path joins.
    if (i > 2) subs[0].xa = prev_xa;
    // Shoulders: horizontal lines of the walls between the two levels.
    auto shoulder = [&](int from, int to) {
      for (int k = from + 1; k < to; ++k) {
        const Eva& e = shape[static_cast<std::size_t>(k - 1)];
        if (type_whole(e) != ENT_LINE || std::fabs(line_y1(e) - line_y2(e)) >= t1) continue;
        segment(i, subs, line_y1(e) - vy * t4, kShoulderRoom);
        segment(i, subs, line_y1(e) + vy * t4, kShoulderRoom);
      }
    };
    shoulder(std::min(ia[up], ia[ui]), std::max(ia[up], ia[ui]));
    shoulder(std::min(ib[ui], ib[up]), std::max(ib[ui], ib[up]));
    // Refinement where the walls bend between two sub-levels, until every pair is straight
    // enough or too close to split: a table that filled up first would leave the walls followed
    // by chords that cut into a bend. It ends within the interval's height over t10 heights.
    std::size_t j = 0;
    while (j + 1 < subs.size() && !failed) {
      if (std::fabs(subs[j].y - subs[j + 1].y) < t10) {
        ++j;
        continue;
      }
      const std::size_t k = segment(i, subs, (subs[j].y + subs[j + 1].y) / 2.0f, kBendRoom);
      if (k == 0) {
        ++j;
        continue;
      }
      const float ea = std::fabs((subs[k - 1].xa + subs[k + 1].xa) / 2.0f - subs[k].xa);
      const float eb = std::fabs((subs[k - 1].xb + subs[k + 1].xb) / 2.0f - subs[k].xb);
      if (ea + eb < t10 && chord_clear(subs[k - 1], subs[k + 1])) {
        subs.erase(subs.begin() + static_cast<std::ptrdiff_t>(k));
        ++j;
      }
    }
    if (failed) return;

    const float xal = xa[ui] + da[ui], xbl = xb[ui] + db[ui];
    if (i == 2) point(subs[0].xa, subs[0].y);
    std::vector<std::pair<float, float>> pa;
    for (const Sub& s : subs) pa.emplace_back(s.xa, s.y);
    pa.back() = {xal, y[ui]};
    chain_lines(pa);
    line(xal, y[ui], xbl, y[ui], 1.0f);
    std::vector<std::pair<float, float>> pb;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) pb.emplace_back(it->xb, it->y);
    pb.front() = {xbl, y[ui]};
    chain_lines(pb);

    const float yr = y[ui] - vy * dist / 2.0f;
    auto between = [](float h, float a, float b) { return h >= std::min(a, b) && h <= std::max(a, b); };
    float xbp = subs[0].xb;
    for (const Sub& s : subs)
      if (between(s.y, subs[0].y, yr) && d * s.xb < d * xbp) xbp = s.xb;
    float xi = 0.0f;
    if (interp(subs, yr, false, xi) && d * xi < d * xbp) xbp = xi;
    // The retract leaves each wall by a third of the distance, but never beyond the middle of
    // the room the interval leaves the tool: in a narrow level the two retracts would cross and
    // carry the tool into the opposite wall.
    float inner_a = subs[0].xa, inner_b = subs[0].xb;
    for (const Sub& s : subs) {
      if (d * s.xa > d * inner_a) inner_a = s.xa;
      if (d * s.xb < d * inner_b) inner_b = s.xb;
    }
    const float away = std::clamp(d * (inner_b - inner_a) / 2.0f, 0.0f, dist / 3.0f);
    line(subs[0].xb, subs[0].y, xbp, subs[0].y, 1.0f);
    const float rbx = xbp - d * away;
    line(xbp, subs[0].y, rbx, yr, 2.0f);
    if (i != last) {
      const Sub& e = subs.back();
      float xap = e.xa;
      for (const Sub& s : subs)
        if (between(s.y, ye, yr) && d * s.xa > d * xap) xap = s.xa;
      if (interp(subs, yr, true, xi) && d * xi > d * xap) xap = xi;
      // The next level's side begins just past the level cut, in stock: the return at the rapid
      // rate ends as far back in the room that level cut, and the step between is fed. (Stored
      // before the line along the level, as both are travelled: the path's solid lines stay in
      // the order they are cut.)
      const float yc = y[ui] - vy * t10;
      line(xap, yc, xap, ye, 1.0f);
      line(e.xa, ye, xap, ye, 1.0f);
      const float rax = xap + d * away;
      line(xap, yc, rax, yr, 2.0f);
      line(rax, yr, rbx, yr, 2.0f);
      prev_xa = e.xa;
    } else {
      point(rbx, yr);
    }
  }
};

}  // namespace

namespace lathe {
Mat4 frame(double cx, double cy) {
  Mat4 m;
  MATINI(m);
  MEL(m, 1, 1) = static_cast<float>(cx);
  MEL(m, 1, 2) = static_cast<float>(-cy);
  MEL(m, 2, 1) = static_cast<float>(cy);
  MEL(m, 2, 2) = static_cast<float>(cx);
  return m;
}

void to_frame(Eva& e, const Mat4& m) { ARCPLN(e, m); }

void to_drawing(Eva& e, const Mat4& m) {
  Vec3 angs;
  MATANG(m, angs);
  int16_t code = 0;
  TRNENT(angs, 1.0f, m, e, code);
}
}  // namespace lathe

namespace lathe {

// The heights where the number of a level's crossings may change: the ends of the shape's
// entities and the tops and bottoms of its arcs, in the order the levels go.
std::vector<float> turning_heights(const std::vector<Eva>& shape, float vy) {
  std::vector<float> out;
  for (const Eva& e : shape) {
    const int16_t kind = base_kind(e);
    if (kind != ENT_LINE && kind != ENT_ARC) continue;
    float sx, sy, sz, ex, ey, ez;
    ENTEND(e, sx, sy, sz, ex, ey, ez);
    out.push_back(sy);
    out.push_back(ey);
    if (kind != ENT_ARC) continue;
    const double a5 = arc_start(e);
    double a6 = arc_end(e);
    while (a6 < a5) a6 += kTurn;
    for (const double top : {kTurn / 4.0, 3.0 * kTurn / 4.0}) {
      double a = top;
      while (a < a5) a += kTurn;
      if (a <= a6) out.push_back(arc_cy(e) + (top < kTurn / 2.0 ? arc_radius(e) : -arc_radius(e)));
    }
  }
  std::sort(out.begin(), out.end(), [vy](float a, float b) { return vy * a < vy * b; });
  return out;
}

namespace {
// A job set up afresh from the roughing: the probe and each attempt at the levels start from
// the records as they came, with the tolerances of the drawing unit.
void fresh(Job& job, const Roughing& w) {
  job.shape = w.shape;
  job.tool = w.tool;
  job.nshape = static_cast<int>(w.shape.size());
  job.set = Setup{&job.shape, &job.tool, w.rx, w.ry};
  job.tool_o = lathe::outline_of(job.tool);
  job.d = w.d;
  job.vy = w.vy;
  job.u = w.unit;
  job.t1 = 0.001f * job.u;
  job.t4 = 4.0f * job.t1;
  job.t10 = 0.01f * job.u;
  job.set_beyond();
}

// The deepest height from lo towards hi at which `holds` still holds, found by halving to
// within t1 (lo itself holds, hi does not). Bounded, so that a height that never settles ends.
template <class Holds>
float deepest(float lo, float hi, float t1, Holds&& holds) {
  for (int guard = 0; std::fabs(hi - lo) > t1 && guard < 200; ++guard) {
    const float mid = (lo + hi) / 2.0f;
    if (holds(mid))
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

// How deep the levels may go by the crossings alone, before the tool is tried.
struct Reach {
  float lo;       // the deepest height down to which every level from y0 crosses the shape twice
  bool split;     // the shape goes on below in more than one hollow
  float split_h;  // the height where whether the tool reaches into the hollows is tried
};
// The stretches between the heights where the shape turns are tried once each, from y0 down to
// `beyond` (past the shape's far extent): the first that does not cross twice ends the levels,
// and the deepest height above it that does is sought by halving.
Reach reach(const Job& probe, float y0, float beyond) {
  const float vy = probe.vy, t1 = probe.t1, t10 = probe.t10;
  auto twice = [&](float h) { return LRUFINT(probe.shape, h, probe.d, vy).size() == 2; };
  float good = y0, lo = y0;
  bool split = false;  // the shape goes on below in more than one hollow
  float split_h = 0.0f;
  std::vector<float> turns = turning_heights(probe.shape, vy);
  turns.push_back(beyond);
  float top = y0;
  bool stopped = false;
  for (const float t : turns) {
    if (vy * t <= vy * top + t1) continue;  // above the first level, or a stretch too thin to try
    const float mid = (top + t) / 2.0f;
    const std::size_t n = LRUFINT(probe.shape, mid, probe.d, vy).size();
    if (n != 2) {
      lo = deepest(good, mid, t1, twice);
      // Whether the tool reaches into the hollows is tried just below where they part.
      split = n > 2;
      split_h = top + vy * std::min(t10, std::fabs(t - top) / 2.0f);
      stopped = true;
      break;
    }
    good = mid;
    top = t;
  }
  if (!stopped) lo = deepest(good, beyond, t1, twice);
  return {lo, split, split_h};
}
}  // namespace

Rough rough(const Roughing& w, float distance) {
  Rough out;
  // A distance that divides nothing gives no levels.
  if (!(distance > 0.0f) || !std::isfinite(distance) || !((w.ymax - w.ymin) / distance < 1.0e6f)) {
    out.refusal = Refusal::distance;
    return out;
  }
  Job probe;
  fresh(probe, w);
  const float vy = probe.vy, t1 = probe.t1, t10 = probe.t10;

  // The depth of the last level: the deepest height down to which every level crosses the
  // shape twice and the tool fits between the walls, sought from the start down. The number of
  // crossings changes only at the heights where the shape turns, so each stretch between two
  // of them is tried once, from the top: past an undercut or a ridge the levels may cross
  // twice again, deeper, but the tool cannot come there through the levels above.
  const float y0 = w.start_y + vy * t10;
  const int32_t n0 = static_cast<int32_t>((w.ymax - w.ymin) / distance + 1.0f);
  const float beyond = y0 + static_cast<float>(n0 + 1) * vy * ((w.ymax - w.ymin) / static_cast<float>(n0));
  const Reach r = reach(probe, y0, beyond);
  float lo = r.lo;
  const bool split = r.split;
  const float split_h = r.split_h;
  lo -= vy * t10;
  // The levels down to there. The tool, dearer to place, is tried at each on the way down: a
  // level or a height between two where it does not fit (past a neck too narrow for it) ends
  // the levels higher, at the deepest height it fits between there and the last that fitted.
  bool lowest = true;  // the levels go down to the deepest that crosses twice
  for (int attempt = 0; attempt < 12; ++attempt) {
    Job job;
    fresh(job, w);
    int32_t n = static_cast<int32_t>(std::fabs(y0 - lo) / distance + 1.0f);
    if (n > 199) {
      out.refusal = Refusal::too_many_lines;
      return out;
    }
    const float dist = std::fabs(y0 - lo) / static_cast<float>(n);
    if (!(dist > 0.0f) || !std::isfinite(dist)) {
      out.refusal = Refusal::contour;
      return out;
    }
    job.dist = dist;
    const float ystart = lo - static_cast<float>(n) * vy * dist;
    float misfit = 0.0f, fitted = y0;
    bool misfits = false;
    for (int32_t i = 1; i <= n + 1; ++i) {
      // The last level exactly at the deepest height, found to fit there.
      const float yi = i == n + 1 ? lo : ystart + static_cast<float>(i - 1) * vy * dist;
      const std::vector<Crossing> c = LRUFINT(job.shape, yi, job.d, vy);
      float pa = 0.0f, pb = 0.0f;
      if (c.size() != 2) {
        out.refusal = Refusal::contour;
        return out;
      }
      if (!job.placed(c, yi, pa, pb)) {
        misfits = true;
        misfit = yi;
        break;
      }
      fitted = yi;
      job.y.push_back(yi);
      job.xa.push_back(c[0].x);
      job.ia.push_back(c[0].idx);
      job.xb.push_back(c[1].x);
      job.ib.push_back(c[1].idx);
      job.da.push_back(pa - c[0].x);
      job.db.push_back(pb - c[1].x);
    }
    const int last = static_cast<int>(n + 1);
    float prev_xa = 0.0f;
    if (!misfits) {
      for (int i = 2; i <= last && !job.failed; ++i) {
        job.interval(i, last, prev_xa);
        if (job.misfit) {
          misfits = true;
          misfit = job.misfit_h;
          fitted = job.y[static_cast<std::size_t>(i - 2)];
        }
      }
      if (job.failed && !job.misfit) {
        out.refusal = job.too_many ? Refusal::too_many_lines : Refusal::contour;
        return out;
      }
    }
    if (!misfits) {
      // Where the shape parts into several hollows below the last level and the tool fits
      // into one of them, the levels cannot go on as one cut across, and stopping there would
      // leave stock the tool reaches: the contour is not one this roughing can cut.
      if (split && lowest) {
        const std::vector<Crossing> c = LRUFINT(probe.shape, split_h, probe.d, vy);
        for (std::size_t k = 0; k + 1 < c.size(); k += 2) {
          float pa = c[k].x, pb = c[k + 1].x;
          if (probe.placed(probe.sides(c[k].x, c[k].idx, c[k + 1].x, c[k + 1].idx, split_h), split_h, pa,
                           pb)) {
            out.refusal = Refusal::contour;
            return out;
          }
        }
      }
      out.path = std::move(job.out);
      return out;
    }
    lowest = false;
    // Deeper than the last height that fitted on the way down is out of the tool's reach.
    const float before = lo;
    lo = deepest(fitted, misfit, t1, [&](float q) { return probe.fits(q); });
    if (probe.fits(lo - vy * t10) && vy * (lo - vy * t10) > vy * fitted) lo -= vy * t10;
    if (!(vy * lo < vy * before - t1 * 0.5f) || vy * lo <= vy * y0) break;
  }
  out.refusal = Refusal::contour;
  return out;
}

}  // namespace lathe
