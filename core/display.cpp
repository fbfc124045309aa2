#include "core/display.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/clip.h"
#include "core/cursor.h"
#include "core/dimdraw.h"
#include "core/entfields.h"
#include "core/font.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/prompt.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
RedrawExtra g_redraw_extra = nullptr;
}  // namespace

void set_redraw_extra(RedrawExtra extra) { g_redraw_extra = extra; }

namespace {
bool hercules() { return CONFIG.ISCRN == scr::MODE_HERC; }

// The letter that names one arrow of the 3-D tripod, in the menu colour at a text cell.
void write_tripod_label(int16_t column, int16_t row, char label) {
  const char text[1] = {label};
  QQSTR(column, row, std::string_view(text, 1), 1, CURMODE.IMENCLR);
}

// One dashed segment of an arc: its ends found by PIXEND from its points (fields 1-6 of a line).
void put_dashed(const PixEnd& a, const PixEnd& b, const float* line, int16_t colour) {
  int16_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  char flag = 'O';
  PIXSEG(a, b, line, c1, r1, c2, r2, flag);
  if (flag == 'I') QDASH(5, c1, r1, c2, r2, colour);
}

void draw_point(const Eva& eva, int16_t colour) {
  float x = point_x(eva), y = point_y(eva), z = point_z(eva);
  TRNS(x, y, z);
  const float px = (x - CURSTAT.XORIG) * CURSTAT.SCLPIXX;
  const float py = (y - CURSTAT.YORIG) * CURSTAT.YSCLPIXX;
  if (!(px >= 2.0f && px <= CONFIG.IHORRES - 2.0f && py >= 2.0f && py <= CONFIG.IVERRES - 2.0f)) return;
  const int16_t c = static_cast<int16_t>(fld::nint16(px) + CURMODE.IXMENADD);
  const int16_t r = fld::nint16(py);
  DRWLIN(static_cast<int16_t>(c - 2), static_cast<int16_t>(r - 2), static_cast<int16_t>(c + 2),
         static_cast<int16_t>(r + 2), colour);
  DRWLIN(static_cast<int16_t>(c - 2), static_cast<int16_t>(r + 2), static_cast<int16_t>(c + 2),
         static_cast<int16_t>(r - 2), colour);
}

int16_t px16(double v) { return fld::nint16(v); }

// A line of display width w: a band with round ends, filled in 7 and bordered in 14; erased
// (colour 0 or less) the whole band goes. A figure drawn by exclusive-or shows such a line as
// a plain line (the caller's choice): the band's overlapping parts would not flip back alike.
void draw_wide(int16_t c1, int16_t r1, int16_t c2, int16_t r2, float w, int16_t colour) {
  const int16_t fill = colour > 0 ? int16_t{7} : int16_t{0}, border = colour > 0 ? int16_t{14} : int16_t{0};
  const double pi = PI_D();
  const double h = static_cast<double>(w) * CURSTAT.SCLPIXX / 2.0;
  double dx = c2 - c1, dy = r2 - r1;
  double l = std::hypot(dx, dy);
  if (l <= 0.00001) l = 1.0;
  dx /= l;
  dy /= l;
  double a;
  if (dx == 0.0)
    a = dy <= 0.0 ? -pi / 2 : pi / 2;
  else
    a = std::atan2(dy, dx);
  int16_t xs[10], ys[10];
  for (int k = 0; k < 10; ++k) {
    const double t = a + pi / 2 + k * pi / 9;
    xs[k] = px16(c1 + h * std::cos(t));
    ys[k] = px16(r1 + h * std::sin(t));
  }
  QPAINT(xs, ys, 10, fill, border);
  const int16_t nx = px16(h * -dy), ny = px16(h * dx);
  int16_t bx[4] = {static_cast<int16_t>(c1 + nx), static_cast<int16_t>(c1 - nx),
                   static_cast<int16_t>(c2 - nx), static_cast<int16_t>(c2 + nx)};
  int16_t by[4] = {static_cast<int16_t>(r1 + ny), static_cast<int16_t>(r1 - ny),
                   static_cast<int16_t>(r2 - ny), static_cast<int16_t>(r2 + ny)};
  QPAINT(bx, by, 4, fill, border);
  DRWLIN(bx[0], by[0], bx[1], by[1], fill);
  for (int k = 0; k < 10; ++k) {
    const double t = a - pi / 2 + k * pi / 9;
    xs[k] = px16(c2 + h * std::cos(t));
    ys[k] = px16(r2 + h * std::sin(t));
  }
  QPAINT(xs, ys, 10, fill, border);
  DRWLIN(xs[0], ys[0], xs[9], ys[9], fill);
}

void draw_line(const Eva& eva, int16_t colour) {
  int16_t c1 = 0, r1 = 0, c2 = 0, r2 = 0, spare = 0;
  char flag = 'O';
  LINPIX(eva.data(), c1, r1, c2, r2, flag, spare);
  if (flag == 'O') return;
  const float style = line_style(eva);
  if (style == 2.0f)
    QDASH(5, c1, r1, c2, r2, colour);
  else if (style == 3.0f)
    QDASH(2, c1, r1, c2, r2, colour);
  else if (hercules())
    HGCLINE(c1, r1, c2, r2, colour);
  else if (line_width(eva) > 0.0f && colour < 128)
    draw_wide(c1, r1, c2, r2, line_width(eva), colour);
  else
    DRWLIN(c1, r1, c2, r2, colour);
}

void draw_arc(const Eva& eva, int16_t colour) {
  Mat4 m;
  MATINI(m);
  const bool tilted = arc_rotx(eva) != 0.0f || arc_roty(eva) != 0.0f;
  if (tilted) MATROT(m, Vec3{arc_rotx(eva), arc_roty(eva), 0.0f});
  m[12] = arc_cx(eva);
  m[13] = arc_cy(eva);
  m[14] = arc_cz(eva);
  const double cx = arc_cx(eva), cy = arc_cy(eva);
  const double r = arc_radius(eva);
  const double sweep = static_cast<double>(arc_end(eva)) - arc_start(eva);
  const int16_t n = arc_chord_count(static_cast<double>(CURSTAT.SCLPIXX) * r, sweep, 0.45);
  const double step = sweep / n;
  const bool dashed = line_style(eva) == 2.0f;
  float seg[6];
  PixEnd prev, cur;
  LineChain chain(colour);
  // cos and sin of the start angle + i step by the angle-sum rule: in doubles over at most 90
  // steps it agrees with direct evaluation far below the 32-bit precision of the chord points.
  const double a0 = arc_start(eva);
  const double cs = std::cos(step), ss = std::sin(step);
  double ca = std::cos(a0), sa = std::sin(a0);
  for (int i = 0; i <= n; ++i) {
    if (i > 0) {
      const double nc = ca * cs - sa * ss;
      sa = sa * cs + ca * ss;
      ca = nc;
    }
    const Vec3 local{static_cast<float>(r * ca), static_cast<float>(r * sa), 0.0f};
    Vec3 q;
    if (tilted) {
      MATVEC(q, m, local);
    } else {
      // The unit rotation of MATVEC, without its multiplications: the same sums.
      q = Vec3{static_cast<float>(cx + local[0]), static_cast<float>(cy + local[1]), arc_cz(eva)};
    }
    seg[3] = q[0];
    seg[4] = q[1];
    seg[5] = q[2];
    PIXEND(q[0], q[1], q[2], cur);
    if (i > 0) {
      if (dashed)
        put_dashed(prev, cur, seg, colour);
      else
        chain.add(prev, cur, seg);
    }
    seg[0] = q[0];
    seg[1] = q[1];
    seg[2] = q[2];
    prev = cur;
  }
  chain.flush();
}

void draw_text(const Eva& eva, int16_t colour) {
  // An index outside the table (a damaged or foreign record) draws nothing.
  const int16_t n = fld::nint16(text_index(eva));
  if (n < 1 || n > MAXTXT) return;
  const auto& s = TXTDAT.TXTSTR[static_cast<std::size_t>(n - 1)];
  TXTENT(eva, std::string_view(s.data(), s.size()), colour);
}

Eva line_record(float x1, float y1, float x2, float y2, float style, int16_t colour) {
  Eva e = make_line(x1, y1, 0.0f, x2, y2, 0.0f);
  line_style(e) = style;
  colour_no(e) = colour;
  return e;
}

int16_t trunc_px(double v) { return fld::trunc16(v); }
}  // namespace

int16_t display_type(const Eva& eva) {
  int16_t t = type_nearest(eva);
  t = static_cast<int16_t>(t < 0 ? -t : t);
  if (t >= 20) t = static_cast<int16_t>(t - 20);
  if (t >= 10) t = static_cast<int16_t>(t - 10);
  return t;
}

int16_t entity_colour(const Eva& eva, int16_t mode) {
  // A record stored in an exclusive-or colour (the milling tool marker) is drawn by
  // exclusive-or on every screen, or its erasing would leave its pixels behind.
  const bool xor_record = mode == 1 && fld::nint16(colour_no(eva)) >= 128;
  if (hercules()) return xor_record ? int16_t{129} : mode;
  int16_t colour = mode;
  if (mode == 2) {
    colour = CURMODE.IPICKCLR;
  } else if (mode == 1) {
    colour = fld::nint16(colour_no(eva));
    if (colour == 0) colour = 7;
  }
  // The two-colour screen draws everything in colour 1; an exclusive-or colour stays one, or a
  // dragged figure could never be taken off again.
  if (CONFIG.ISCRN == scr::MODE_CGA && mode > 0) colour = colour >= 128 || xor_record ? int16_t{129} : int16_t{1};
  return colour;
}

void DRAWENT(const Eva& eva, int16_t mode) {
  const int16_t colour = entity_colour(eva, mode);
  switch (display_type(eva)) {
    case ENT_LINE: draw_line(eva, colour); break;
    case ENT_ARC: draw_arc(eva, colour); break;
    case ENT_DIMLIN:
    case ENT_DIMANG:
    case ENT_DIMRAD: DIMDRW(eva, mode); break;
    case ENT_TEXT: draw_text(eva, colour); break;
    case ENT_SPLINE: break;
    default: draw_point(eva, colour); break;
  }
}

void AXARROW(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
             char label) {
  TRNS(x0, y0, z0);
  TRNS(x1, y1, z1);
  auto col = [](float x) {
    return trunc_px(static_cast<double>((x - CURSTAT.XORIG) * CURSTAT.SCLPIXX + CURMODE.IXMENADD));
  };
  auto row = [](float y) { return trunc_px(static_cast<double>((y - CURSTAT.YORIG) * CURSTAT.YSCLPIXX)); };
  const int16_t sc = col(x0), sr = row(y0), tc = col(x1), tr = row(y1);
  DRWLIN(sc, sr, tc, tr, CURMODE.IMENCLR);
  const double hx = std::trunc((tc - sc) / 5.0 + 0.5), hy = std::trunc((tr - sr) / 5.0 + 0.5);
  const double c = std::sqrt(2.0) / 2.0;
  int16_t xs[3] = {tc, trunc_px(tc - c * (hx + hy)), trunc_px(tc - c * (hx - hy))};
  int16_t ys[3] = {tr, trunc_px(tr - c * (hy - hx)), trunc_px(tr - c * (hx + hy))};
  QPAINT(xs, ys, 3, CURMODE.IMENCLR, CURMODE.IMENCLR);
  TRNS(x2, y2, z2);
  const int16_t lc = col(x2), lr = row(y2);
  const int top = CONFIG.ISCRN == scr::MODE_VGA ? 29 : 24;
  const int width = CONFIG.IHORRES + CURMODE.IXMENADD;
  const int16_t tcol = width > 0 ? fld::trunc16(static_cast<double>(lc) * 80.0 / width) : int16_t{0};
  const int16_t trow =
      CONFIG.IVERRES > 0 ? static_cast<int16_t>(((top + 1) * lr) / CONFIG.IVERRES) : int16_t{0};
  write_tripod_label(tcol, trow, label);
}

// The pixels (columns or rows, below `bound`) of the grid's lines along one axis: lines from
// `first` every `g` drawing units over `extent`, `pixel` placing one. Lines closer than a pixel
// fall on every pixel from the first line's to the last one's, which is where the dots of the
// billions of lines a fine grid can have would all go: they are set once each.
static std::vector<int16_t> grid_pixels(float first, float g, double extent,
                                        const std::function<int16_t(float)>& pixel, int16_t bound) {
  std::vector<int16_t> out;
  const double n = std::floor((extent + g) / g);
  if (!(n >= 1.0)) return out;
  const auto keep = [&](int32_t p) { return p >= 0 && p < bound; };
  if (n <= 4.0 * (bound + 2)) {
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) {
      const int16_t p = pixel(first + static_cast<float>(i) * g);
      if (keep(p)) out.push_back(p);
    }
    return out;
  }
  int32_t a = pixel(first), b = pixel(static_cast<float>(first + (n - 1.0) * g));
  if (a > b) std::swap(a, b);
  for (int32_t p = std::max<int32_t>(a, 0); p <= b && p < bound; ++p) out.push_back(static_cast<int16_t>(p));
  return out;
}

void REDRAW(int16_t) {
  // The tracking arrow is switched off: what it drew goes with the old screen.
  CURTRACK(0.0f, 0.0f, 0);
  CURSTAT.SCLPIXX = CURSTAT.PIXPMM / CURSTAT.SCALE;
  CURSTAT.YSCLPIXX = CURSTAT.SCLPIXX / CURSTAT.ASPRAT;
  CURSTAT.XUR = CURSTAT.XORIG + CONFIG.IHORRES * CURSTAT.SCALE / CURSTAT.PIXPMM;
  CURSTAT.YUR = CURSTAT.YORIG + CONFIG.IVERRES * CURSTAT.SCALE / CURSTAT.PIXPMM * CURSTAT.ASPRAT;
  {
    float a = CURSTAT.XORIG, b = CURSTAT.YORIG, c = CURSTAT.XUR, d = CURSTAT.YUR;
    int16_t iret = 0;
    CLPLIN(1, a, b, c, d, iret);
  }
  if (hercules()) {
    // The monochrome page the direct line writer draws on.
    QSMODE(scr::MODE_HERC);
  } else {
    QSMODE(CONFIG.ISCRN);
    QCOLOR(CURMODE.IBCKCLR, 0);
    if (CURMODE.IBLCKWHT == 1) {
      QSHADE(33.3f, 33.3f, 33.3f);
      QHUE(0, 1.0f, 1.0f, 1.0f, 1.0f);
      CURMODE.IMENCLR = CURMODE.ICURCLR = CURMODE.IPICKCLR = CURMODE.IHICOLR = 1;
    }
  }
  if (CURMODE.IMENU > 0) {
    const int16_t top = CONFIG.ISCRN == scr::MODE_CGA ? 192 : (CONFIG.ISCRN == scr::MODE_VGA ? 466 : 336);
    for (int16_t c = static_cast<int16_t>(CURMODE.IXMENADD - 2); c <= CURMODE.IXMENADD - 1; ++c)
      DRWLIN(c, 1, c, top, CURMODE.IMENCLR);
  }
  const double xw = static_cast<double>(CURSTAT.XUR) - CURSTAT.XORIG;
  const double yw = static_cast<double>(CURSTAT.YUR) - CURSTAT.YORIG;
  if (CURMODE.IXYAXIS == 1) {
    const bool inch = CONFIG.IMMINCH != 0;
    const float s = inch ? 1.0f : 10.0f;
    const float t = inch ? CURSTAT.SCALE / 25.0f : CURSTAT.SCALE;
    DRAWENT(line_record(0, CURSTAT.YORIG, 0, CURSTAT.YUR, 3, CURMODE.IMENCLR), 1);
    DRAWENT(line_record(CURSTAT.XORIG, 0, CURSTAT.XUR, 0, 3, CURMODE.IMENCLR), 1);
    // Ticks closer than 2 pixels would only smear the axis, and their count grows without
    // bound as the view widens: they are left out then.
    if (static_cast<double>(s) * CURSTAT.SCLPIXX >= 2.0) {
      const float x0 = s * static_cast<float>(fld::trunc32(CURSTAT.XORIG / s));
      const int32_t nx = fld::trunc32(s + xw) / static_cast<int32_t>(s);
      for (int32_t k = 0; k < nx; ++k) {
        const float x = x0 + static_cast<float>(k) * s;
        DRAWENT(line_record(x, -t, x, t, 1, CURMODE.IMENCLR), 1);
      }
    }
    if (static_cast<double>(s) * CURSTAT.YSCLPIXX >= 2.0) {
      const float y0 = s * static_cast<float>(fld::trunc32(CURSTAT.YORIG / s));
      const int32_t ny = fld::trunc32(s + yw) / static_cast<int32_t>(s);
      for (int32_t k = 0; k < ny; ++k) {
        const float y = y0 + static_cast<float>(k) * s;
        DRAWENT(line_record(-t, y, t, y, 1, CURMODE.IMENCLR), 1);
      }
    }
  }
  const float g = CURMODE.GRIDDIST;
  if (CURMODE.IGRID == 1 && g >= 0.001f) {
    const float gx0 = g * static_cast<float>(fld::trunc32(CURSTAT.XORIG / g));
    const float gy0 = g * static_cast<float>(fld::trunc32(CURSTAT.YORIG / g));
    const auto column = [](float x) {
      int16_t c = 0, r = 0;
      WTOPIX(x, 0.0f, c, r);
      return c;
    };
    const auto row = [](float y) {
      int16_t c = 0, r = 0;
      WTOPIX(0.0f, y, c, r);
      return r;
    };
    const std::vector<int16_t> cols =
        grid_pixels(gx0, g, xw, column, static_cast<int16_t>(CONFIG.IHORRES + CURMODE.IXMENADD));
    const std::vector<int16_t> rows = grid_pixels(gy0, g, yw, row, CONFIG.IVERRES);
    for (const int16_t r : rows)
      for (const int16_t c : cols) QSPNT(c, r, CURMODE.IMENCLR);
  }
  if (CURSTAT.I3DSW != 0) {
    float s = 30.0f * CURSTAT.SCALE;
    if (CONFIG.IMMINCH == 1) s /= 25.4f;
    float ox = CURSTAT.XUR - s, oy = CURSTAT.YUR - s, oz = 0.0f;
    VIEWBCK(ox, oy, oz);
    const float h = s / 2.0f, l = 0.6f * s;
    AXARROW(ox, oy, oz, ox + h, oy, oz, ox + l, oy, oz, 'X');
    AXARROW(ox, oy, oz, ox, oy + h, oz, ox, oy + l, oz, 'Y');
    AXARROW(ox, oy, oz, ox, oy, oz + h, ox, oy, oz + l, 'Z');
  }
  for (int16_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    Eva e;
    GETENT(i, e);
    const int16_t t = type_whole(e);
    if (t < 1 || t > 9) continue;
    DRAWENT(e, pick_mark(e) != 0.0f ? int16_t{2} : int16_t{1});
  }
  // What the subsystems above draw over the drawing (the milling menus' tool icon and lathe tool).
  if (g_redraw_extra != nullptr) g_redraw_extra();
  // The view, scale and layer read-out at the foot of the menu column, cleared with the rest of
  // the screen above.
  SHOWSTAT();
}

void ERRMARK(float X, float Y) {
  float s = CURSTAT.SCALE;
  if (CONFIG.IMMINCH == 1) s /= 25.4f;
  TXTDRW("ERROR", X + 15 * s, Y + 8 * s, 0.0f, 0.4f * s, 12);
  Eva e = make_line(X + 3 * s, Y + 2 * s, X + 13 * s, Y + 7 * s);
  line_style(e) = 1;
  colour_no(e) = CONFIG.ISCRN == 20 ? 1 : 12;
  DRAWENT(e, 1);
}
