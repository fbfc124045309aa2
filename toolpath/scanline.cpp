#include "toolpath/scanline.h"

#include <algorithm>
#include <cmath>

#include "core/geom.h"
#include "core/matrix.h"
#include "core/entfields.h"
#include "core/xform.h"
#include "platform/fields.h"

namespace hatch {

namespace {
constexpr int kMaxCross = 49;
// How near the scan line an end of a line lies on it.
constexpr double kOnLine = 1.0E-4;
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

struct Cross {
  float x, y, t;
  int src;           // the boundary record it lies on
  int side;          // where that record goes from here when the point is one of its ends: +1 or -1
                     // along the scan line's normal, 0 when the point is inside the record
  int end_side = 0;  // the same for an arc the line touches: what a run along the line ends with
};

// Where a line or arc leaves its end (x, y), along the normal (nx, ny): +1, -1, or 0 when the
// point is not an end of it (or it runs along the scan line there).
int leaves_to(const Eva& e, float x, float y, double nx, double ny) {
  constexpr double near = 0.001;
  double ox = 0.0, oy = 0.0;
  if (base(e) == ENT_LINE) {
    const bool at_start = std::hypot(x - line_x1(e), y - line_y1(e)) <= near;
    const bool at_end = std::hypot(x - line_x2(e), y - line_y2(e)) <= near;
    if (at_start == at_end) return 0;
    ox = at_start ? line_x2(e) : line_x1(e);
    oy = at_start ? line_y2(e) : line_y1(e);
  } else if (base(e) == ENT_ARC) {
    float a1 = arc_start(e), a2 = arc_end(e);
    PCRTANG(2, a1, a2);
    float sx, sy, sz, fx, fy, fz;
    ARCPT(e, a1, sx, sy, sz);
    ARCPT(e, a2, fx, fy, fz);
    const bool at_start = std::hypot(x - sx, y - sy) <= near;
    const bool at_end = std::hypot(x - fx, y - fy) <= near;
    if (at_start == at_end) return 0;
    // A point a little way into the arc from that end.
    const double step = std::min((static_cast<double>(a2) - a1) / 2.0, 0.01);
    float qx, qy, qz;
    ARCPT(e, static_cast<float>(at_start ? a1 + step : a2 - step), qx, qy, qz);
    ox = qx;
    oy = qy;
  } else {
    return 0;
  }
  const double v = (ox - x) * nx + (oy - y) * ny;
  if (std::fabs(v) < 1.0E-7) return 0;
  return v > 0.0 ? 1 : -1;
}
// The crossings of one scan line that bound its runs inside the boundary, into KEEP in their
// order along the line (an even number of them): the NP crossings CR sorted along it, the
// stretches ALONG where the boundary runs on the line merged, and at each place the crossings
// there taken as the boundary passes it.
int run_bounds(Cross* cr, int np, std::vector<std::pair<float, float>>& along, Cross* keep) {
  for (int i = 0; i + 1 < np; ++i) {
    int lo = i;
    for (int j = i + 1; j < np; ++j)
      if (cr[j].t < cr[lo].t) lo = j;
    std::swap(cr[i], cr[lo]);
  }
  std::sort(along.begin(), along.end());
  std::vector<std::pair<float, float>> runs;  // runs that touch or overlap are one
  for (const auto& r : along) {
    if (!runs.empty() && r.first <= runs.back().second + 0.001f)
      runs.back().second = std::max(runs.back().second, r.second);
    else
      runs.push_back(r);
  }
  int nk = 0;
  for (int i = 0; i < np;) {
    int j = i + 1;
    while (j < np && cr[j].t - cr[i].t <= 0.001f) ++j;
    // A run along the line from here: the records leaving its two ends cross the line when
    // they go to opposite sides of it, and the run is one crossing, taken at the end that
    // keeps the run in the hatch; going to the same side, its ends are two crossings.
    const float ti = cr[i].t;
    const auto run = std::find_if(runs.begin(), runs.end(),
                                  [&](const auto& r) { return std::fabs(r.first - ti) <= 0.001f; });
    if (run != runs.end()) {
      int e = j;
      while (e < np && cr[e].t <= run->second + 0.001f) ++e;
      int lo = -1, hi = -1, ends = 0;
      for (int q = i; q < e; ++q) {
        if (cr[q].end_side == 0) continue;
        ++ends;
        (cr[q].t - run->first <= 0.001f ? lo : hi) = q;
      }
      if (ends == 2 && lo >= 0 && hi >= 0 && std::fabs(cr[hi].t - run->second) <= 0.001f) {
        if (cr[lo].end_side != cr[hi].end_side) {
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
    // Two records meeting at a vertex on the scan line: the boundary crosses there when they
    // go on to opposite sides of it, and only touches it when they go on to the same side.
    const bool vertex = j - i == 2 && cr[i].src != cr[i + 1].src && cr[i].side != 0 && cr[i + 1].side != 0;
    if (vertex ? cr[i].side != cr[i + 1].side : (j - i) % 2 == 1) keep[nk++] = cr[j - 1];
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
  Cross cr[kMaxCross + 1];
  for (int32_t k = 1; k <= m; ++k) {
    const double off = smin + (k - 1) * static_cast<double>(dist);
    const float px = static_cast<float>(off * nx), py = static_cast<float>(off * ny);
    const Eva scan =
        make_line(px, py, static_cast<float>(px - 100.0 * c), static_cast<float>(py - 100.0 * s));
    int np = 0;
    int src = 0;
    auto add = [&](float x, float y, int side, int end_side) {
      cr[np++] = {x, y, static_cast<float>((x - px) * c + (y - py) * s), src, side, end_side};
    };
    // Lines lying along the scan line, by their ranges along it: the boundary runs along the line
    // there, and whether it crosses is for the records at the two ends of that run to say.
    std::vector<std::pair<float, float>> along;
    for (const Eva& e : boundary) {
      ++src;
      if (base(e) == ENT_LINE) {
        // A line crosses by its ends' offsets from the scan line, an end within kOnLine of it
        // lying on it: the two lines meeting at a vertex just off the scan line then agree that
        // the line passes the vertex, and where they go from it. Judged by each crossing's own
        // distance along the line past its end, the shallower line would take the vertex and the
        // steeper one not, and the scan line would lose its parity there.
        const double o1 = line_x1(e) * nx + line_y1(e) * ny - off,
                     o2 = line_x2(e) * nx + line_y2(e) * ny - off;
        const bool on1 = std::fabs(o1) <= kOnLine, on2 = std::fabs(o2) <= kOnLine;
        const auto t1 = static_cast<float>((line_x1(e) - px) * c + (line_y1(e) - py) * s);
        const auto t2 = static_cast<float>((line_x2(e) - px) * c + (line_y2(e) - py) * s);
        if (on1 && on2) {
          along.emplace_back(std::min(t1, t2), std::max(t1, t2));
        } else if (on1 || on2) {
          if (np < kMaxCross) {
            const int side = (on1 ? o2 : o1) > 0.0 ? 1 : -1;
            add(on1 ? line_x1(e) : line_x2(e), on1 ? line_y1(e) : line_y2(e), side, side);
          }
        } else if ((o1 < 0.0) != (o2 < 0.0) && np < kMaxCross) {
          const double u = o1 / (o1 - o2);
          add(static_cast<float>(line_x1(e) + u * (line_x2(e) - line_x1(e))),
              static_cast<float>(line_y1(e) + u * (line_y2(e) - line_y1(e))), 0, 0);
        }
        continue;
      }
      // An arc's end within kOnLine of the scan line lies on it, as a line's does: the line passes
      // there, and the arc's own crossings by that end are that one.
      float ends[2][2] = {};
      bool end_on[2] = {false, false};
      if (base(e) == ENT_ARC) {
        float a1 = arc_start(e), a2 = arc_end(e);
        PCRTANG(2, a1, a2);
        float z;
        ARCPT(e, a1, ends[0][0], ends[0][1], z);
        ARCPT(e, a2, ends[1][0], ends[1][1], z);
        // A whole circle's seam is no end: its crossings there are its own.
        const bool seam = std::hypot(ends[0][0] - ends[1][0], ends[0][1] - ends[1][1]) <= 0.001f;
        for (int q = 0; q < 2 && !seam; ++q) {
          if (!(std::fabs(ends[q][0] * nx + ends[q][1] * ny - off) <= kOnLine) || np >= kMaxCross) continue;
          // One running along the line there is left to its crossings.
          const int leaves = leaves_to(e, ends[q][0], ends[q][1], nx, ny);
          if (leaves == 0) continue;
          end_on[q] = true;
          add(ends[q][0], ends[q][1], leaves, leaves);
        }
      }
      auto by_end_on = [&](float px2, float py2) {
        for (int q = 0; q < 2; ++q)
          if (end_on[q] && std::hypot(px2 - ends[q][0], py2 - ends[q][1]) <= 0.001f) return true;
        return false;
      };
      float x[2], y[2];
      int16_t count = -1;
      INTENT(e, scan, x[0], y[0], x[1], y[1], count);
      for (int j = 0; j < count && j < 2; ++j) {
        int16_t on = 0;
        ONENT2(x[j], y[j], e, on);
        if (on != 1 || np >= kMaxCross || (base(e) == ENT_ARC && past_arc_end(e, x[j], y[j]))) continue;
        if (by_end_on(x[j], y[j])) continue;
        const int leaves = leaves_to(e, x[j], y[j], nx, ny);
        if (count == 1 && base(e) == ENT_ARC) {
          add(x[j], y[j], 0, leaves);
          if (np < kMaxCross) add(x[j], y[j], 0, 0);
        } else {
          add(x[j], y[j], leaves, leaves);
        }
      }
    }
    Cross keep[kMaxCross + 1];
    const int nk = run_bounds(cr, np, along, keep);
    for (int i = 0; i + 1 < nk; i += 2) {
      if (static_cast<int32_t>(out.size()) >= limit) return out;
      out.push_back({keep[i].x, keep[i].y, keep[i + 1].x, keep[i + 1].y});
    }
  }
  return out;
}

}  // namespace hatch
