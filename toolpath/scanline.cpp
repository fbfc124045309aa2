#include "toolpath/scanline.h"

#include <algorithm>
#include <cmath>

#include "core/matrix.h"
#include "core/entfields.h"
#include "platform/fields.h"

namespace hatch {

namespace {
constexpr int kMaxCross = 49;
// How near the scan line a mark of a piece (see Mark) lies on it: the one rule for ends of lines
// and arcs alike and for an arc's turning points, measured across the line.
constexpr double kOnLine = 1.0E-4;
// How near each other the ends of two pieces meet at one vertex.
constexpr double kJoin = 1.0E-3;
constexpr double kPi = 3.141592653589793;

int16_t base(const Eva& e) {
  int16_t t = type_nearest(e);
  if (t > 20) t = static_cast<int16_t>(t - 20);
  if (t > 10) t = static_cast<int16_t>(t - 10);
  return t;
}

void widen(float x, float y, float& xmin, float& ymin, float& xmax, float& ymax) {
  xmin = std::min(xmin, x);
  ymin = std::min(ymin, y);
  xmax = std::max(xmax, x);
  ymax = std::max(ymax, y);
}

// A place where the boundary meets a scan line, on the line, t along it.
struct Cross {
  double x, y, t;
  int side;  // where the piece goes from here when the place is a mark of it on the line (see
             // Mark): +1 or -1 along the scan line's normal; 0 when the piece crosses the line
             // here between two marks
};

// A point of a boundary piece at which the scan lines are judged: the piece's two ends and, on
// an arc, its turning points across the scan lines (where it runs along their direction), in
// their order along the piece. Between two marks the piece's distance from a scan line only
// grows or only shrinks, as a line's does, so each stretch crosses a scan line at most once and
// is judged as a line is: by the offsets of its two marks.
struct Mark {
  double x, y;  // the point
  double s;     // its position along the scan lines' normal
  double a;     // on an arc: its angle
};
// A line or arc of the boundary, its marks worked out once for the whole hatch.
struct Piece {
  bool arc = false;
  double cx = 0, cy = 0, r = 0;          // an arc's centre and radius
  double ux = 1, uy = 0, vx = 0, vy = 1;  // the arc plane's own x and y axes in the drawing plane
  double top = 0, reach = 0;  // an arc's angle farthest along the normal, and its radius along it
  std::vector<Mark> marks;
  bool ends = true;  // false for a whole circle: its first and last marks are no vertex
};

// The ends of pieces that meet (within a thousandth, as drawn pieces meet) made one vertex, at
// the first of them: whether a vertex lies on a scan line is then decided once for all the
// pieces meeting there. An arc's end worked out from its centre and angles lies a few millionths
// from the line's end drawn to it, and taken apart the two could fall either side of the rule's
// limit, the crossing there counted by neither piece or by both.
void join_ends(std::vector<Piece>& pieces) {
  std::vector<Mark*> ends;
  for (Piece& p : pieces)
    if (p.ends) ends.push_back(&p.marks.front()), ends.push_back(&p.marks.back());
  std::sort(ends.begin(), ends.end(), [](const Mark* a, const Mark* b) { return a->x < b->x; });
  std::vector<bool> joined(ends.size(), false);
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (joined[i]) continue;
    const Mark at = *ends[i];
    for (std::size_t j = i + 1; j < ends.size() && ends[j]->x - at.x <= kJoin; ++j) {
      if (joined[j] || std::hypot(ends[j]->x - at.x, ends[j]->y - at.y) > kJoin) continue;
      joined[j] = true;
      ends[j]->x = at.x, ends[j]->y = at.y, ends[j]->s = at.s;
    }
  }
}

Mark arc_mark(const Piece& p, double a, double nx, double ny) {
  const double x = p.cx + p.r * (std::cos(a) * p.ux + std::sin(a) * p.vx);
  const double y = p.cy + p.r * (std::cos(a) * p.uy + std::sin(a) * p.vy);
  return {x, y, x * nx + y * ny, a};
}

// The pieces of the boundary (its lines and arcs) with their marks for scan lines of normal
// (nx, ny).
std::vector<Piece> pieces_of(const std::vector<Eva>& boundary, double nx, double ny) {
  std::vector<Piece> out;
  for (const Eva& e : boundary) {
    Piece p;
    if (base(e) == ENT_LINE) {
      for (const auto& [x, y] : {std::pair<double, double>{line_x1(e), line_y1(e)}, {line_x2(e), line_y2(e)}})
        p.marks.push_back({x, y, x * nx + y * ny, 0.0});
      out.push_back(p);
      continue;
    }
    if (base(e) != ENT_ARC) continue;
    p.arc = true;
    p.r = arc_radius(e);
    p.cx = arc_cx(e);
    p.cy = arc_cy(e);
    if (arc_rotx(e) != 0.0f || arc_roty(e) != 0.0f) {
      const Mat4 m = arc_plane(e);
      p.ux = MEL(m, 1, 1), p.uy = MEL(m, 2, 1), p.vx = MEL(m, 1, 2), p.vy = MEL(m, 2, 2);
      p.cx = MEL(m, 1, 4), p.cy = MEL(m, 2, 4);
    }
    float f1 = arc_start(e), f2 = arc_end(e);
    PCRTANG(2, f1, f2);
    double a1 = f1, a2 = f2;
    // The angle at which the arc lies farthest along the normal; its turning points are there
    // and half a turn on.
    const double un = p.ux * nx + p.uy * ny, vn = p.vx * nx + p.vy * ny;
    const double top = un == 0.0 && vn == 0.0 ? 0.0 : std::atan2(vn, un);
    p.top = top;
    p.reach = p.r * std::hypot(un, vn);
    const Mark m1 = arc_mark(p, a1, nx, ny), m2 = arc_mark(p, a2, nx, ny);
    // A whole circle's seam is no end: its marks are its two turning points alone.
    const bool whole = std::hypot(m1.x - m2.x, m1.y - m2.y) <= 0.001;
    if (whole) {
      a1 = top;
      a2 = top + 2.0 * kPi;
      p.marks.push_back(arc_mark(p, a1, nx, ny));
    } else {
      p.marks.push_back(m1);
    }
    // The turning points strictly inside the sweep, in order from its start.
    double turn = top + kPi * std::ceil((a1 - top) / kPi);
    if (turn <= a1 + 1.0E-9) turn += kPi;
    for (; turn < a2 - 1.0E-9; turn += kPi) p.marks.push_back(arc_mark(p, turn, nx, ny));
    p.marks.push_back(whole ? arc_mark(p, a2, nx, ny) : m2);
    p.ends = !whole;
    out.push_back(p);
  }
  join_ends(out);
  return out;
}

// Where the arc's stretch between marks m and q, on opposite sides of the scan line at offset
// off, crosses it: on the circle's chord through the line, the angle between the two marks'.
std::pair<double, double> arc_crossing(const Piece& p, const Mark& m, const Mark& q, double off, double nx,
                                       double ny) {
  // The marks of such a stretch lie apart along the normal: the arc's reach there is no 0.
  const double k = p.cx * nx + p.cy * ny - off;
  const double alpha = std::acos(std::clamp(-k / p.reach, -1.0, 1.0));
  for (const double a0 : {p.top + alpha, p.top - alpha}) {
    const double a = a0 + 2.0 * kPi * std::ceil((m.a - 1.0E-9 - a0) / (2.0 * kPi));
    if (a <= q.a + 1.0E-9) {
      const Mark c = arc_mark(p, a, nx, ny);
      return {c.x, c.y};
    }
  }
  // Rounding put both roots a hair outside the stretch: halve it down to the crossing.
  double lo = m.a, hi = q.a;
  const bool rising = q.s > m.s;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2.0;
    ((arc_mark(p, mid, nx, ny).s - off > 0.0) == rising ? hi : lo) = mid;
  }
  const Mark c = arc_mark(p, (lo + hi) / 2.0, nx, ny);
  return {c.x, c.y};
}

// The crossings of one scan line that bound its runs inside the boundary, into KEEP in their
// order along the line (an even number of them): the NP crossings CR sorted along it, the
// stretches ALONG where the boundary runs on the line merged, and at each place the crossings
// there taken as the boundary passes it.
int run_bounds(Cross* cr, int np, std::vector<std::pair<double, double>>& along, Cross* keep) {
  for (int i = 0; i + 1 < np; ++i) {
    int lo = i;
    for (int j = i + 1; j < np; ++j)
      if (cr[j].t < cr[lo].t) lo = j;
    std::swap(cr[i], cr[lo]);
  }
  std::sort(along.begin(), along.end());
  std::vector<std::pair<double, double>> runs;  // runs that touch or overlap are one
  for (const auto& r : along) {
    if (!runs.empty() && r.first <= runs.back().second + 0.001)
      runs.back().second = std::max(runs.back().second, r.second);
    else
      runs.push_back(r);
  }
  int nk = 0;
  for (int i = 0; i < np;) {
    int j = i + 1;
    while (j < np && cr[j].t - cr[i].t <= 0.001) ++j;
    // A run along the line from here: the boundary crosses the line over the run when the
    // passes there (see below: the pieces leaving the run's two ends, and any other piece
    // crossing within its length) are odd, and the run is one crossing, taken at the end that
    // keeps the run in the hatch; when they are even, its ends are two crossings.
    const double ti = cr[i].t;
    const auto run = std::find_if(runs.begin(), runs.end(),
                                  [&](const auto& r) { return std::fabs(r.first - ti) <= 0.001; });
    if (run != runs.end()) {
      int e = j;
      while (e < np && cr[e].t <= run->second + 0.001) ++e;
      int lo = -1, hi = -1, ends = 0, passes = 0;
      for (int q = i; q < e; ++q) {
        passes += cr[q].side <= 0 ? 1 : 0;
        if (cr[q].side == 0) continue;
        ++ends;
        (cr[q].t - run->first <= 0.001 ? lo : hi) = q;
      }
      if (ends == 2 && lo >= 0 && hi >= 0 && std::fabs(cr[hi].t - run->second) <= 0.001) {
        if (passes % 2 == 1) {
          const int at = nk % 2 == 1 ? hi : lo;  // leaving the region at the far end
          keep[nk++] = cr[at];
        } else {
          keep[nk++] = cr[lo];
          keep[nk++] = cr[hi];
        }
        i = e;
        continue;
      }
    }
    // The boundary's passes here, a point on the line counted as lying a hair beyond it along
    // the normal: a stretch crossing between its marks passes once, one leaving a mark on the
    // line towards the normal not at all, one leaving it the other way once. Two pieces meeting
    // at a vertex on the line then cross there when they go on to opposite sides of it and only
    // touch it when they go on to the same side, and an arc touching the line at its turning
    // point touches it, however many of these meet within the thousandth.
    int passes = 0;
    for (int q = i; q < j; ++q) passes += cr[q].side <= 0 ? 1 : 0;
    if (passes % 2 == 1) keep[nk++] = cr[j - 1];
    i = j;
  }
  if (nk % 2 == 1) --nk;
  return nk;
}
}  // namespace

double angle_along(const Eva& e, float px, float py) {
  double lx = 0.0, ly = 0.0;
  if (arc_rotx(e) == 0.0f && arc_roty(e) == 0.0f) {
    // An arc in the drawing plane: its own axes are the drawing's (the scan lines ask this for
    // every crossing, so the plane's matrix is not built).
    lx = static_cast<double>(px) - arc_cx(e);
    ly = static_cast<double>(py) - arc_cy(e);
  } else {
    const Mat4 m = arc_plane(e);
    const double d[3] = {static_cast<double>(px) - MEL(m, 1, 4), static_cast<double>(py) - MEL(m, 2, 4),
                         -static_cast<double>(MEL(m, 3, 4))};
    for (int k = 1; k <= 3; ++k) {
      lx += static_cast<double>(MEL(m, k, 1)) * d[k - 1];
      ly += static_cast<double>(MEL(m, k, 2)) * d[k - 1];
    }
  }
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  double t = std::fmod(std::atan2(ly, lx) - a1, 2.0 * kPi);
  if (t < 0.0) t += 2.0 * kPi;
  return t;
}

bool past_arc_end(const Eva& e, float px, float py) {
  float a1 = arc_start(e), a2 = arc_end(e);
  PCRTANG(2, a1, a2);
  const double span = static_cast<double>(a2) - a1, t = angle_along(e, px, py);
  if (t <= span) return false;
  return std::min(t - span, 2.0 * kPi - t) * arc_radius(e) > 1.0E-4;
}

bool extents(const std::vector<Eva>& boundary, float& xmin, float& ymin, float& xmax, float& ymax) {
  float x0 = 1.0e30f, y0 = 1.0e30f, x1 = -1.0e30f, y1 = -1.0e30f;
  bool any = false;
  for (const Eva& e : boundary) {
    const int16_t t = base(e);
    if (t == ENT_POINT) {
      widen(point_x(e), point_y(e), x0, y0, x1, y1);
    } else if (t == ENT_LINE) {
      widen(line_x1(e), line_y1(e), x0, y0, x1, y1);
      widen(line_x2(e), line_y2(e), x0, y0, x1, y1);
    } else if (t == ENT_ARC) {
      // The ends, and every quarter of the circle the sweep passes: the arc's plane is the
      // drawing plane (possibly turned over), so its own axes lie along the drawing's.
      float a1 = arc_start(e), a2 = arc_end(e);
      PCRTANG(2, a1, a2);
      float x, y, z;
      ARCPT(e, a1, x, y, z);
      widen(x, y, x0, y0, x1, y1);
      ARCPT(e, a2, x, y, z);
      widen(x, y, x0, y0, x1, y1);
      for (int q = 1; q <= 8; ++q) {
        const double a = q * kPi / 2.0;
        if (a > a1 && a < a2) {
          ARCPT(e, static_cast<float>(a), x, y, z);
          widen(x, y, x0, y0, x1, y1);
        }
      }
    } else {
      continue;
    }
    any = true;
  }
  if (!any) return false;
  xmin = x0, ymin = y0, xmax = x1, ymax = y1;
  return true;
}

std::vector<Seg> lines(const std::vector<Eva>& boundary, float dist, float ang, int32_t limit) {
  std::vector<Seg> out;
  float xmin, ymin, xmax, ymax;
  if (!(dist > 0.0f) || !extents(boundary, xmin, ymin, xmax, ymax)) return out;
  const double th = ang * kPi / 180.0;
  const double c = std::cos(th), s = std::sin(th);
  const double nx = -s, ny = c;
  const double corners[4][2] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
  double smin = 1e300, smax = -1e300;
  for (const auto& p : corners) {
    const double v = p[0] * nx + p[1] * ny;
    smin = std::min(smin, v);
    smax = std::max(smax, v);
  }
  // The count is held to 16 bits: more lines than that could never be stored.
  const int32_t m = std::min<int32_t>(fld::trunc32((smax - smin) / dist + 0.5), 32767);
  const std::vector<Piece> pieces = pieces_of(boundary, nx, ny);
  Cross cr[kMaxCross + 1];
  for (int32_t k = 1; k <= m; ++k) {
    const double off = smin + (k - 1) * static_cast<double>(dist);
    const double px = static_cast<float>(off * nx), py = static_cast<float>(off * ny);
    int np = 0;
    // Each crossing at its place along the scan line, on the line itself.
    auto add = [&](double x, double y, int side) {
      if (np >= kMaxCross) return;
      const double t = (x - px) * c + (y - py) * s;
      cr[np++] = {px + t * c, py + t * s, t, side};
    };
    // Stretches of the boundary lying along the scan line, by their ranges along it: whether the
    // boundary crosses there is for the pieces at the two ends of that run to say.
    std::vector<std::pair<double, double>> along;
    for (const Piece& p : pieces) {
      for (std::size_t q = 0; q + 1 < p.marks.size(); ++q) {
        const Mark& a = p.marks[q];
        const Mark& b = p.marks[q + 1];
        // A mark within kOnLine of the scan line lies on it: ends of lines and arcs and an
        // arc's turning points alike, so that the pieces meeting at a vertex just off the line
        // agree that the line passes the vertex and where each goes from it, and a piece's own
        // crossing a little way from such a vertex is not taken beside it.
        const double oa = a.s - off, ob = b.s - off;
        const bool on_a = std::fabs(oa) <= kOnLine, on_b = std::fabs(ob) <= kOnLine;
        if (on_a && on_b) {
          const double ta = (a.x - px) * c + (a.y - py) * s, tb = (b.x - px) * c + (b.y - py) * s;
          along.emplace_back(std::min(ta, tb), std::max(ta, tb));
        } else if (on_a || on_b) {
          const Mark& at = on_a ? a : b;
          add(at.x, at.y, (on_a ? ob : oa) > 0.0 ? 1 : -1);
        } else if ((oa < 0.0) != (ob < 0.0)) {
          if (p.arc) {
            const auto [x, y] = arc_crossing(p, a, b, off, nx, ny);
            add(x, y, 0);
          } else {
            const double u = oa / (oa - ob);
            add(a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), 0);
          }
        }
      }
    }
    Cross keep[kMaxCross + 1];
    const int nk = run_bounds(cr, np, along, keep);
    for (int i = 0; i + 1 < nk; i += 2) {
      if (static_cast<int32_t>(out.size()) >= limit) return out;
      out.push_back({static_cast<float>(keep[i].x), static_cast<float>(keep[i].y), static_cast<float>(keep[i + 1].x),
                     static_cast<float>(keep[i + 1].y)});
    }
  }
  return out;
}

}  // namespace hatch
