// The print page and the entity printer: every segment reaches the printer kit through PRCLIPR.
#include <algorithm>
#include <cmath>

#include "core/clip.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/view.h"
#include "print/print.h"
#include "print/writec.h"
#include "platform/fields.h"
#include "platform/printer.h"
#include "platform/screen.h"

PrntStatRec PRNTSTAT;

namespace {
bool g_window_set = false;  // the page clip window is set at the first segment of a print

// The type code without the no-draw offset; a blanked record keeps its +10 here.
int16_t printed_type(const Eva& e) {
  int16_t k = type_whole(e);
  if (k >= 20) k = static_cast<int16_t>(k - 20);
  return k;
}

void print_line(float x1, float y1, float z1, float x2, float y2, float z2, float style) {
  Eva l = make_line(x1, y1, z1, x2, y2, z2);
  line_style(l) = style;
  int16_t ret = 0;
  PRCLIPR(l, ret);
}

void print_point(const Eva& v) {
  const float yscl = PRNTSTAT.PSCL * PRNTSTAT.PRASPRAT;
  const float xp = (point_x(v) - PRNTSTAT.PXORIG) * PRNTSTAT.PSCL;
  const float yp = (point_y(v) - PRNTSTAT.PYORIG) * yscl;
  if (!(xp >= 0.0f && xp <= 960.0f && yp >= 0.0f && yp <= 3000.0f)) return;
  const int32_t x = fld::nint32(xp), y = fld::nint32(yp);
  DLINE(x - 3, y - 3, x + 3, y + 3, 1);
  DLINE(x - 3, y + 3, x + 3, y - 3, 1);
}

void print_arc(const Eva& v) {
  const float r = arc_radius(v);
  const float sweep = arc_end(v) - arc_start(v);
  int16_t n = fld::trunc16(PRNTSTAT.PSCL * sweep * r / 10.0f);
  if (n < 8) n = 8;
  if (n > 90) n = 90;
  const Mat4 m = arc_plane(v);
  Vec3 prev{};
  for (int k = 0; k <= n; ++k) {
    const double a = static_cast<double>(arc_start(v)) + k * static_cast<double>(sweep) / n;
    Vec3 p;
    MATVEC(p, m, Vec3{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f});
    if (k > 0) print_line(prev[0], prev[1], prev[2], p[0], p[1], p[2], line_style(v));
    prev = p;
  }
}
// A point of arc e at angle a, in its plane and through the 3-D view.
Vec3 arc_point(const Eva& e, const Mat4& plane, double a) {
  const double r = arc_radius(e);
  Vec3 q;
  MATVEC(q, plane, Vec3{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f});
  TRNS(q[0], q[1], q[2]);
  return q;
}

// The extents sample arcs by the view's pixel scale, which this program has none of: a circle
// would count by a point or two and the page would cut it off. An arc's lowest X and Y lie at
// its ends or where its direction turns inside the sweep, so those are taken exactly.
void widen_by_arcs(float& xmin, float& ymin) {
  for (int32_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    Eva e;
    GETENT(static_cast<int16_t>(i), e);
    if (!(std::fabs(type_code(e)) < 10000.0f)) continue;
    int16_t t = type_nearest(e);
    if (t >= 20) t = static_cast<int16_t>(t - 20);
    if (t != ENT_ARC) continue;
    bool finite = true;
    for (float v : e) finite = finite && std::isfinite(v);
    if (!finite) continue;
    const double a1 = arc_start(e), a2 = arc_end(e);
    const double lo = std::min(a1, a2), hi = std::max(a1, a2);
    if (hi - lo > 64.0) continue;  // no arc turns that often: a damaged record
    const Mat4 plane = arc_plane(e);
    auto take = [&](double a) {
      const Vec3 q = arc_point(e, plane, a);
      xmin = std::min(xmin, q[0]);
      ymin = std::min(ymin, q[1]);
    };
    take(a1);
    take(a2);
    // Where the arc turns in X and in Y after its plane and the view: the point at angle a is
    // C + U cos a + V sin a, and each coordinate turns at atan2(V, U) and half a turn on.
    const Vec3 c0 = arc_point(e, plane, 0.0), c90 = arc_point(e, plane, PI_D() / 2.0);
    Vec3 c180 = arc_point(e, plane, PI_D());
    for (int k = 0; k < 2; ++k) {
      const double u = (static_cast<double>(c0[k]) - c180[k]) / 2.0;
      const double cen = (static_cast<double>(c0[k]) + c180[k]) / 2.0;
      const double v = static_cast<double>(c90[k]) - cen;
      if (u == 0.0 && v == 0.0) continue;
      // Counted, not stepped: at angles far from zero (a damaged record within the check above)
      // adding half a turn leaves the angle where it is.
      const double turn = std::atan2(v, u);
      const double first = turn + std::ceil((lo - turn) / PI_D()) * PI_D();
      const double steps = std::floor((hi - first) / PI_D()) + 1.0;
      const int32_t count = steps > 0.0 ? static_cast<int32_t>(std::min(steps, 64.0)) : 0;
      for (int32_t n = 0; n < count; ++n) take(first + n * PI_D());
    }
  }
}
}  // namespace

namespace prnt {
void reset_page_clip() { g_window_set = false; }

void page_setup(int16_t isclopt, int16_t ipapsiz, float rnewscl) {
  const float runit = CONFIG.IMMINCH == 1 ? 1.0f : 25.4f;
  const float rmargin = 0.5f * runit;
  const float xpaplng = (ipapsiz == 2 ? 100.0f : 50.0f) * runit;
  const float ypaplng = (ipapsiz == 2 ? 11.0f : 8.0f) * runit;
  if (isclopt == 2) {
    PRNTSTAT.PXORIG = CURSTAT.XORIG;
    PRNTSTAT.PYORIG = CURSTAT.YORIG;
  } else {
    float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
    int16_t ir = 0;
    FITALL(xmin, ymin, xmax, ymax, ir);
    if (ir != 0)
      xmin = ymin = 0.0f;
    else
      widen_by_arcs(xmin, ymin);
    PRNTSTAT.PXORIG = xmin - rmargin;
    PRNTSTAT.PYORIG = ymin - rmargin;
  }
  PRNTSTAT.PRXUR = xpaplng / rnewscl + PRNTSTAT.PXORIG;
  PRNTSTAT.PRYUR = ypaplng / rnewscl + PRNTSTAT.PYORIG;
  PRNTSTAT.PSCL = rnewscl * PRNTSTAT.PSCL * 72.0f / runit;
}
}  // namespace prnt

void PRNTSUB(int16_t ISCLOPT, int16_t IPAPSIZ, int16_t& IRETCOD) {
  IRETCOD = 0;
  int16_t opt = ISCLOPT;
  float rnewscl = 1.0f;
  if (opt == 2) {
    // A filed scale outside the range a view may take would put the page nowhere (or divide
    // by zero): the drawing is then printed 1 : 1.
    if (view_scale_ok(CURSTAT.SCALE))
      rnewscl = 1.0f / CURSTAT.SCALE;
    else
      opt = 1;
  } else if (opt == 4) {
    WRITEC("ENTER SCALE (REAL NUMBER, FOR EXAMPLE : 1. )");
    for (;;) {
      double v = 0.0;
      if (prnt::read_real(v) && v >= prnt::SCALE_MIN && v <= prnt::SCALE_MAX) {
        rnewscl = static_cast<float>(v);
        break;
      }
      // Asked again on the same line.
      QBEEP();
      int16_t col = 0, row = 0;
      QCPOS(col, row);
      const int16_t line = static_cast<int16_t>(row < 24 ? row + 1 : row);
      QCMOV(0, line);
      QCHAR(' ', 7, 80);
    }
  } else {
    opt = 1;
  }
  prnt::page_setup(opt, IPAPSIZ, rnewscl);
  prnt::reset_page_clip();
  WRITEC("**** CREATING PRINT FILE ****");
  for (int32_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    Eva e;
    GETENT(static_cast<int16_t>(i), e);
    const int16_t t = printed_type(e);
    if (t >= 0 && t <= 9) PRINTEN(e, 1);
  }
}

void PRINTEN(const Eva& VAL, int16_t IPEN) {
  int16_t t = printed_type(VAL);
  if (t >= 10) t = static_cast<int16_t>(t - 10);
  switch (t) {
    case ENT_POINT: print_point(VAL); break;
    case ENT_LINE: {
      int16_t ret = 0;
      PRCLIPR(VAL, ret);
      break;
    }
    case ENT_ARC: print_arc(VAL); break;
    case ENT_DIMLIN:
    case ENT_DIMANG:
    case ENT_DIMRAD: PRNTDIM(VAL, IPEN); break;
    case ENT_TEXT: PRNTTXT(VAL, IPEN); break;
    default: break;
  }
}

void PRCLIPR(const Eva& EVA, int16_t& IRETCOD) {
  IRETCOD = 0;
  float x1 = line_x1(EVA), y1 = line_y1(EVA), z1 = line_z1(EVA);
  float x2 = line_x2(EVA), y2 = line_y2(EVA), z2 = line_z2(EVA);
  TRNS(x1, y1, z1);
  TRNS(x2, y2, z2);
  int16_t iret = 0;
  if (!g_window_set) {
    float a = PRNTSTAT.PXORIG, b = PRNTSTAT.PYORIG, c = PRNTSTAT.PRXUR, d = PRNTSTAT.PRYUR;
    CLPLIN(1, a, b, c, d, iret);
    g_window_set = true;
  }
  CLPLIN(0, x1, y1, x2, y2, iret);
  if (iret == 2) return;
  const float ys = PRNTSTAT.PSCL;
  const int32_t ix1 = fld::nint32((x1 - PRNTSTAT.PXORIG) * PRNTSTAT.PSCL);
  const int32_t iy1 = fld::nint32((y1 - PRNTSTAT.PYORIG) * ys * PRNTSTAT.PRASPRAT);
  const int32_t ix2 = fld::nint32((x2 - PRNTSTAT.PXORIG) * PRNTSTAT.PSCL);
  const int32_t iy2 = fld::nint32((y2 - PRNTSTAT.PYORIG) * ys * PRNTSTAT.PRASPRAT);
  if (line_style(EVA) == 2.0f)
    DDASH(ix1, iy1, ix2, iy2, 1, 10, 3);
  else
    DLINE(ix1, iy1, ix2, iy2, 1);
}
