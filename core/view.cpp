// View arithmetic, the 3-D standard views and the drawing extents.
#include "core/view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/entfields.h"
#include "core/font.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "platform/fields.h"

// The bounds are inclusive; NaN and infinities fail.
bool view_scale_ok(float s) { return std::isfinite(s) && s >= VIEW_SCALE_MIN && s <= VIEW_SCALE_MAX; }

float view_asprat() {
  const float a = CURSTAT.ASPRAT;
  return std::isfinite(a) && a > 0.0f ? a : 1.25f;
}

// Example: IHORRES 640, IVERRES 350, PIXPMM 4 and ASPRAT 1.25 give w 160 and h 109.375.
void view_size(float& w, float& h) {
  w = static_cast<float>(CONFIG.IHORRES / static_cast<double>(CURSTAT.PIXPMM));
  h = static_cast<float>(CONFIG.IVERRES / static_cast<double>(CURSTAT.PIXPMM) * view_asprat());
}

// world = pixel × SCALE / PIXPMM + origin, with y also stretched by the aspect ratio: px 100,
// SCALE 2, PIXPMM 4 gives x = 50 + XORIG.
void view_world(float px, float py, float& x, float& y) {
  const double k = static_cast<double>(CURSTAT.SCALE) / CURSTAT.PIXPMM;
  x = static_cast<float>(px * k + CURSTAT.XORIG);
  y = static_cast<float>(py * k * view_asprat() + CURSTAT.YORIG);
}

// The inverse of view_world, with the same factors divided out.
void view_pixel(float x, float y, float& px, float& py) {
  const double k = static_cast<double>(CURSTAT.PIXPMM) / CURSTAT.SCALE;
  px = static_cast<float>((static_cast<double>(x) - CURSTAT.XORIG) * k);
  py = static_cast<float>((static_cast<double>(y) - CURSTAT.YORIG) * k / view_asprat());
}

// The larger scale fits the box both ways, and the origin is the box centre less half the view.
// Example: box 0..100 by 0..20 with w 160 and h 100 gives s 0.625, x0 0 and y0 −21.25.
void view_fit_box(float xmin, float ymin, float xmax, float ymax, float& x0, float& y0, float& s) {
  float w, h;
  view_size(w, h);
  const double sx = (static_cast<double>(xmax) - xmin) / w;
  const double sy = (static_cast<double>(ymax) - ymin) / h;
  const double sc = std::max(sx, sy);
  s = static_cast<float>(sc);
  x0 = static_cast<float>((static_cast<double>(xmin) + xmax) / 2.0 - w * sc / 2.0);
  y0 = static_cast<float>((static_cast<double>(ymin) + ymax) / 2.0 - h * sc / 2.0);
}

bool view_set(float x0, float y0, float s) {
  // Only a NaN scale is refused; an infinite scale is clamped to VIEW_SCALE_MAX.
  if (!std::isfinite(x0) || !std::isfinite(y0) || std::isnan(s)) return false;
  // The previous view is saved only when the new view is accepted.
  PREVVIEW.XPREV = CURSTAT.XORIG;
  PREVVIEW.YPREV = CURSTAT.YORIG;
  PREVVIEW.SCLPREV = CURSTAT.SCALE;
  CURSTAT.XORIG = x0;
  CURSTAT.YORIG = y0;
  CURSTAT.SCALE = std::clamp(s, VIEW_SCALE_MIN, VIEW_SCALE_MAX);
  return true;
}

// Factor 4 divides the scale by 4 and 0.25 multiplies it by 4. Unlike view_set, this does not save
// the previous view.
bool view_zoom_at(float x, float y, float factor) {
  const float s = static_cast<float>(CURSTAT.SCALE / static_cast<double>(factor));
  if (!view_scale_ok(s)) return false;
  const double k = s / static_cast<double>(CURSTAT.PIXPMM);
  const float x0 = static_cast<float>(x - k * CONFIG.IHORRES / 2.0);
  const float y0 = static_cast<float>(y - k * CONFIG.IVERRES * view_asprat() / 2.0);
  if (!std::isfinite(x0) || !std::isfinite(y0)) return false;
  CURSTAT.SCALE = s;
  CURSTAT.XORIG = x0;
  CURSTAT.YORIG = y0;
  return true;
}

// Example: w 160, scale 1 → 2 gives x0 = XORIG − 80, so the centre stays put. CURSTAT is not
// changed.
void view_reduce(float& x0, float& y0, float& s) {
  float w, h;
  view_size(w, h);
  const double cur = CURSTAT.SCALE;
  const double ns = std::min(2.0 * cur, static_cast<double>(VIEW_SCALE_MAX));
  s = static_cast<float>(ns);
  x0 = static_cast<float>(CURSTAT.XORIG + w * cur / 2.0 - w * ns / 2.0);
  y0 = static_cast<float>(CURSTAT.YORIG + h * cur / 2.0 - h * ns / 2.0);
}

void view_standard(int16_t item, Mat4& m) {
  // Where the model X and Y axes point on the screen in each standard view.
  static constexpr float ISO_A = 0.70710678f, ISO_B = 0.4082f, ISO_C = 0.5774f;
  static constexpr Vec3 U[5] = {{1.0f, 0.0f, 0.0f},
                                {1.0f, 0.0f, 0.0f},
                                {0.0f, 0.0f, 1.0f},
                                {3.0f, 1.0f, -1.0f},
                                {ISO_A, -ISO_B, ISO_C}};
  static constexpr Vec3 V[5] = {{0.0f, 1.0f, 0.0f},
                                {0.0f, 0.0f, -1.0f},
                                {1.0f, 0.0f, 0.0f},
                                {-1.0f, 1.0f, -2.0f},
                                {ISO_A, ISO_B, -ISO_C}};
  // Items outside 1 to 5 leave m as it was.
  if (item < 1 || item > 5) return;
  MAT2VEC(U[item - 1], V[item - 1], m);
}

// Item numbers other than 6 and 7 leave m unchanged.
void view_rotate(int16_t item, float ax, float ay, float az, Mat4& m) {
  constexpr float PI_F = 3.1415927f;
  const float k = PI_F / 180.0f;
  Mat4 r;
  MATINI(r);
  MATROT(r, Vec3{ax * k, ay * k, az * k});
  if (item == 6)
    MATMUL(m, m, r);
  else if (item == 7)
    MATMUL(m, r, m);
}

int16_t view_orient(const float o[3], const float a[3], const float b[3], Mat4& m) {
  double va[3], vb[3];
  for (int i = 0; i < 3; ++i) {
    va[i] = static_cast<double>(a[i]) - o[i];
    vb[i] = static_cast<double>(b[i]) - o[i];
  }
  // a equal to b is caught before any length is computed.
  if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) return ORIENT_SAME;
  auto cross = [](const double* u, const double* v, double* w) {
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
  };
  auto length = [](const double* u) { return std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]); };
  const double la = length(va), lb = length(vb);
  // a or b lying on o has no direction.
  if (la == 0.0 || lb == 0.0) return ORIENT_SAME;
  double vc[3], vy[3];
  cross(va, vb, vc);
  const double lc = length(vc);
  // Three points on one line span no plane; the axes would come out as 0/0.
  if (!(lc >= 1e-6 * la * lb)) return ORIENT_LINE;
  // vy lies in the plane, perpendicular to va, on the same side as b.
  cross(vc, va, vy);
  const double ly = length(vy);
  const double rows[3][3] = {{va[0] / la, va[1] / la, va[2] / la},
                             {vy[0] / ly, vy[1] / ly, vy[2] / ly},
                             {vc[0] / lc, vc[1] / lc, vc[2] / lc}};
  Mat4 r;
  MATINI(r);
  for (int i = 0; i < 3; ++i) {
    double t = 0.0;
    for (int j = 0; j < 3; ++j) {
      MEL(r, i + 1, j + 1) = static_cast<float>(rows[i][j]);
      t += rows[i][j] * o[j];
    }
    // The fourth column is −R·o, so o maps to the origin.
    MEL(r, i + 1, 4) = static_cast<float>(-t);
  }
  m = r;
  return ORIENT_DONE;
}

namespace {
void widen(float x, float y, float z, float& xmin, float& ymin, float& xmax, float& ymax) {
  TRNS(x, y, z);
  xmin = std::min(xmin, x);
  ymin = std::min(ymin, y);
  xmax = std::max(xmax, x);
  ymax = std::max(ymax, y);
}

// The record is taken by value, so removing the +20 does not touch the caller's copy.
void widen_record(Eva e, float& xmin, float& ymin, float& xmax, float& ymax) {
  if (type_code(e) >= 20.0f) type_code(e) -= 20.0f;
  const int16_t t = type_nearest(e);
  if (t <= 0 || t > 10) return;
  switch (t) {
    case ENT_POINT: widen(point_x(e), point_y(e), point_z(e), xmin, ymin, xmax, ymax); break;
    case ENT_LINE:
      widen(line_x1(e), line_y1(e), line_z1(e), xmin, ymin, xmax, ymax);
      widen(line_x2(e), line_y2(e), line_z2(e), xmin, ymin, xmax, ymax);
      break;
    case ENT_ARC: {
      // Sampled as the display draws it, so the extents hold what is seen.
      const double r = arc_radius(e);
      const double sweep = static_cast<double>(arc_end(e)) - arc_start(e);
      // Points are spaced evenly from start to end, n + 1 of them.
      const int16_t n = arc_chord_count(static_cast<double>(CURSTAT.SCLPIXX) * r, sweep, 0.45);
      const Mat4 p = arc_plane(e);
      for (int i = 0; i <= n; ++i) {
        const double a = arc_start(e) + i * sweep / n;
        Vec3 q;
        MATVEC(q, p, Vec3{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f});
        widen(q[0], q[1], q[2], xmin, ymin, xmax, ymax);
      }
      break;
    }
    case ENT_DIMLIN:
    case ENT_DIMANG:
    // Dimensions contribute only their third point.
    case ENT_DIMRAD: widen(dim_x3(e), dim_y3(e), 0.0f, xmin, ymin, xmax, ymax); break;
    case ENT_TEXT: {
      // A text whose string index names no string has nothing to measure (it draws nothing).
      const int16_t k = fld::nint16(text_index(e));
      if (k < 1 || k > MAXTXT) break;
      const auto& str = TXTDAT.TXTSTR[static_cast<std::size_t>(k - 1)];
      float len = 0.0f;
      TXTDIM(std::string_view(str.data(), str.size()), len);
      // Only two opposite corners of the rotated box are used. Example: angle 0, size 0.5 and len
      // 4 give w 20, h 5 and corners (xc−10, yc) and (xc+10, yc+5).
      const double w = 10.0 * char_size(e) * len, h = 10.0 * char_size(e), ang = text_angle(e);
      const double xc = text_x(e), yc = text_y(e), c = std::cos(ang), s = std::sin(ang);
      widen(static_cast<float>(xc - w / 2 * c), static_cast<float>(yc - w / 2 * s), 0.0f, xmin, ymin, xmax,
            ymax);
      widen(static_cast<float>(xc + w / 2 * c - h * s), static_cast<float>(yc + w / 2 * s + h * c), 0.0f,
            xmin, ymin, xmax, ymax);
      break;
    }
    default: break;
  }
}
}  // namespace

void FITALL(float& XMIN, float& YMIN, float& XMAX, float& YMAX, int16_t& IRETCOD) {
  const bool listed = IRETCOD == 1;
  // The list count is capped to the capacity of IPTRS.
  const int count =
      listed ? std::min<int>(SLCTPTR.NUMPTR, static_cast<int>(SLCTPTR.IPTRS.size())) : ENTDAT.NUMENT;
  IRETCOD = ST_DONE;
  if (count < 1) {
    IRETCOD = ST_FAILED;
    return;
  }
  // The box starts inverted, so the first widened point sets it.
  float xmin = 100000.0f, ymin = 100000.0f, xmax = -100000.0f, ymax = -100000.0f;
  Eva e;
  for (int k = 1; k <= count; ++k) {
    const int16_t i = listed ? SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)] : static_cast<int16_t>(k);
    GETENT(i, e);
    widen_record(e, xmin, ymin, xmax, ymax);
  }
  // When no record widened the box, all four values are returned as 0.
  if (xmax < xmin || ymax < ymin) xmin = ymin = xmax = ymax = 0.0f;
  XMIN = xmin;
  YMIN = ymin;
  XMAX = xmax;
  YMAX = ymax;
}
