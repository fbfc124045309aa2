/*
 * Builds the pieces of a dimension record (extension lines, a dimension line, leader or angle arc,
 * arrowheads and the value text) and hands them to a DimSink, so one construction can feed any
 * output. DIMDRW fills a ScreenDim, which holds a Ctx of scale, colour and screen kind plus the
 * DRAWENT mode, and passes it as the sink's context; the screen callbacks cast it back. Lines in
 * drawing units go through LINPIX, while arrowheads are laid out in pixels from their rounded tip.
 * Record types other than the three dimension kinds produce nothing.
 */
#include "core/dimdraw.h"

#include <cmath>
#include <string>

#include "core/clip.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/font.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
struct Ctx {
  double u;       // one millimetre in drawing units
  double hs, vs;  // pixels per drawing unit, horizontally and vertically
  int16_t colour;
  bool herc;
};

// Nothing is drawn when LINPIX leaves the flag at 'O'; the Hercules screen uses its own line
// writer.
void world_line(const Ctx& c, double x1, double y1, double x2, double y2) {
  const float line[6] = {static_cast<float>(x1), static_cast<float>(y1), 0.0f,
                         static_cast<float>(x2), static_cast<float>(y2), 0.0f};
  int16_t c1 = 0, r1 = 0, c2 = 0, r2 = 0, spare = 0;
  char flag = 'O';
  LINPIX(line, c1, r1, c2, r2, flag, spare);
  if (flag == 'O') return;
  if (c.herc)
    HGCLINE(c1, r1, c2, r2, c.colour);
  else
    DRWLIN(c1, r1, c2, r2, c.colour);
}

// Coordinates are relative to the drawing area; IXMENADD shifts columns past the menu column, and
// each end is rounded.
void pixel_line(const Ctx& c, double x1, double y1, double x2, double y2) {
  const int16_t a = fld::nint16(x1 + CURMODE.IXMENADD), b = fld::nint16(y1);
  const int16_t d = fld::nint16(x2 + CURMODE.IXMENADD), e = fld::nint16(y2);
  if (c.herc)
    HGCLINE(a, b, d, e, c.colour);
  else
    QLINE(a, b, d, e, c.colour);
}

// A NaN compares false against every bound, so the isfinite checks are what reject it; finite
// pixels must lie at least 6 pixels inside the area.
bool well_inside(double x, double y) {
  return !(x < 6.0 || y < 6.0 || x > CONFIG.IHORRES - 6.0 || y > CONFIG.IVERRES - 6.0) && std::isfinite(x) &&
         std::isfinite(y);
}

// Arrowhead with its tip at the world point: barbs of 1.8 mm at angles b1 and b2 (times sign);
// the first is always drawn, the second only when its end lies well inside the area.
void arrowhead(const Ctx& c, double x, double y, double b1, double b2, double sign) {
  // The tip is rounded so both barbs start on one pixel; a tip not well inside drops the whole
  // arrowhead.
  const double tx = std::round((x - CURSTAT.XORIG) * c.hs);
  const double ty = std::round((y - CURSTAT.YORIG) * c.vs);
  if (!well_inside(tx, ty)) return;
  const double bl = 1.8 * c.u;
  const double e1x = tx + sign * bl * c.hs * std::cos(b1);
  const double e1y = ty + sign * bl * c.vs * std::sin(b1);
  const double e2x = tx + sign * bl * c.hs * std::cos(b2);
  const double e2y = ty + sign * bl * c.vs * std::sin(b2);
  pixel_line(c, tx, ty, e1x, e1y);
  if (well_inside(std::round(e2x), std::round(e2y))) pixel_line(c, tx, ty, e2x, e2y);
}

}  // namespace

namespace {
struct ScreenDim {
  Ctx c;
  int16_t mode;
};

void screen_line(void* p, double x1, double y1, double x2, double y2) {
  world_line(static_cast<ScreenDim*>(p)->c, x1, y1, x2, y2);
}
void screen_arrow(void* p, double x, double y, double b1, double b2, double sign) {
  arrowhead(static_cast<ScreenDim*>(p)->c, x, y, b1, b2, sign);
}
void screen_arc(void* p, const Eva& arc) { DRAWENT(arc, static_cast<ScreenDim*>(p)->mode); }
void screen_text(void* p, const char* str, float x, float y, float ang, float size) {
  TXTDRW(str, x, y, ang, size, static_cast<ScreenDim*>(p)->c.colour);
}
}  // namespace

void DIMDRW(const Eva& eva, int16_t mode) {
  ScreenDim d{};
  // An inch drawing (IMMINCH 1) gives u = 1/25.4; vs divides by the aspect ratio so the pixel
  // scale differs across and down.
  d.c.u = CONFIG.IMMINCH == 1 ? 1.0 / 25.4 : 1.0;
  d.c.hs = static_cast<double>(CURSTAT.PIXPMM) / CURSTAT.SCALE;
  d.c.vs = d.c.hs / CURSTAT.ASPRAT;
  d.c.colour = entity_colour(eva, mode);
  d.c.herc = CONFIG.ISCRN == scr::MODE_HERC;
  d.mode = mode;
  dim_construct(eva, d.c.u, DimSink{&d, screen_line, screen_arrow, screen_arc, screen_text});
}

void dim_construct(const Eva& eva, double u, const DimSink& sink) {
  const double pi = PI_D();
  const int16_t t = display_type(eva);

  const double p1x = dim_x1(eva), p1y = dim_y1(eva), p2x = dim_x2(eva), p2y = dim_y2(eva);
  const double p3x = dim_x3(eva), p3y = dim_y3(eva);
  double text_ang = dim_text_angle(eva);
  // Runs from 2 mm past the picked point to 1 mm beyond the foot: p (0,0), f (0,10), u 1 gives
  // (0,2) to (0,11). Equal ends are skipped so l is never zero.
  auto extension = [&](double px, double py, double fx, double fy) {
    if (px == fx && py == fy) return;
    const double dx = fx - px, dy = fy - py, l = std::hypot(dx, dy);
    const double ux = dx / l, uy = dy / l;
    sink.line(sink.ctx, px + 2.0 * u * ux, py + 2.0 * u * uy, fx + u * ux, fy + u * uy);
  };

  if (t == ENT_DIMRAD) {
    const double ar = std::atan2(p3y - p1y, p3x - p1x);
    const double d3 = (p3x - p1x) * (p3x - p1x) + (p3y - p1y) * (p3y - p1y);
    const double d2 = (p2x - p1x) * (p2x - p1x) + (p2y - p1y) * (p2y - p1y);
    // Squared distances from p1: when p3 is nearer than p2 the leader ends at p2, otherwise it
    // runs 3 mm past p3 on the same bearing.
    if (d3 < d2)
      sink.line(sink.ctx, p1x, p1y, p2x, p2y);
    else
      sink.line(sink.ctx, p1x, p1y, p3x + 3.0 * u * std::cos(ar), p3y + 3.0 * u * std::sin(ar));
    // Sign -1 turns both barbs back toward p1.
    sink.arrow(sink.ctx, p2x, p2y, ar - 0.3, ar + 0.3, -1.0);
  } else if (t == ENT_DIMLIN || t == ENT_DIMANG) {
    double f1x, f1y, f2x, f2y, dir1, dir2;
    double a1 = 0.0, a2 = 0.0;
    if (t == ENT_DIMLIN) {
      const double a = dim_line_angle(eva);
      double ex, ey;  // direction of the extension lines
      // Within 1e-4 of 0 or ±pi/2, exact axis directions are used so that sin and cos rounding
      // cannot tilt the extension lines.
      if (std::fabs(a) < 1.0e-4) {
        ex = 0.0;
        ey = 1.0;
      } else if (std::fabs(a - pi / 2) < 1.0e-4 || std::fabs(a + pi / 2) < 1.0e-4) {
        ex = 1.0;
        ey = 0.0;
      } else {
        ex = -std::sin(a);
        ey = std::cos(a);
      }
      auto foot = [&](double px, double py, double& fx, double& fy) {
        const Eva l = make_line(static_cast<float>(px), static_cast<float>(py),
                                static_cast<float>(px + 10.0 * ex), static_cast<float>(py + 10.0 * ey));
        float x, y;
        PNPNT(l, static_cast<float>(p3x), static_cast<float>(p3y), x, y);
        fx = x;
        fy = y;
      };
      // The feet are PNPNT's points for p3 on the line through each picked point in the extension
      // direction; the dimension line joins them.
      foot(p1x, p1y, f1x, f1y);
      foot(p2x, p2y, f2x, f2y);
      extension(p1x, p1y, f1x, f1y);
      extension(p2x, p2y, f2x, f2y);
      sink.line(sink.ctx, f1x, f1y, f2x, f2y);
      // Coinciding feet would make atan2(0,0); the dimension angle is used instead.
      if (std::fabs(f2x - f1x) < 1.0e-4 && std::fabs(f2y - f1y) < 1.0e-4)
        dir1 = a;
      else
        dir1 = std::atan2(f2y - f1y, f2x - f1x);
      dir2 = dir1;
    } else {
      const double vx = dim_vertex_x(eva), vy = dim_vertex_y(eva);
      const double r = std::hypot(p3x - vx, p3y - vy);
      a1 = std::atan2(p1y - vy, p1x - vx);
      a2 = std::atan2(p2y - vy, p2x - vx);
      // Both feet lie on the circle about the vertex through p3, at the bearings of p1 and p2.
      f1x = vx + r * std::cos(a1);
      f1y = vy + r * std::sin(a1);
      f2x = vx + r * std::cos(a2);
      f2y = vy + r * std::sin(a2);
      extension(p1x, p1y, f1x, f1y);
      extension(p2x, p2y, f2x, f2y);
      float n1 = static_cast<float>(a1), n2 = static_cast<float>(a2);
      // The arc and both arrow directions use the angles as PCRTANG(2) leaves them.
      PCRTANG(2, n1, n2);
      Eva arc{};
      arc_cx(arc) = static_cast<float>(vx);
      arc_cy(arc) = static_cast<float>(vy);
      arc_radius(arc) = static_cast<float>(r);
      arc_start(arc) = n1;
      arc_end(arc) = n2;
      set_type(arc, ENT_ARC);
      colour_no(arc) = colour_no(eva);
      sink.arc(sink.ctx, arc);
      dir1 = n1 + pi / 2;
      dir2 = n2 + pi / 2;
      text_ang = std::atan2(p3y - vy, p3x - vx) - pi / 2;
    }
    sink.arrow(sink.ctx, f1x, f1y, dir1 + 0.3, dir1 - 0.3, 1.0);
    // dir2-pi-0.3 equals dir2+pi-0.3 less 2pi, so the second pair is ±0.3 about the reversed
    // direction.
    sink.arrow(sink.ctx, f2x, f2y, dir2 + pi + 0.3, dir2 - pi - 0.3, 1.0);
  } else {
    return;
  }

  const int16_t nd = fld::trunc16(dim_decimals(eva));
  // A truncated 2.7 shows 2 decimals; 5 or -1 fall outside 0..3 and show 4. The value fills 9
  // columns plus a trailing space.
  const int dec = nd >= 0 && nd <= 3 ? nd : 4;
  const std::string digits = fld::fmt_f(dim_value(eva), 9, dec) + " ";
  // The text sits 1 mm off p3 along the left normal of its angle.
  const double tx = p3x + u * std::cos(text_ang + pi / 2);
  const double ty = p3y + u * std::sin(text_ang + pi / 2);
  sink.text(sink.ctx, digits.c_str(), static_cast<float>(tx), static_cast<float>(ty),
            static_cast<float>(text_ang), char_size(eva));
}
