// Markers of the machining direction on the drawing: arrow heads at the end of the entity
// being cut, arrows along a direction and the NC editor's direction marker.
#include <cmath>

#include "core/display.h"
#include "core/ends.h"
#include "core/clip.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/font.h"
#include "ncout/nc.h"

namespace {
// The head ENTARROW drew last, kept so that the next call can draw it again with mode 0 before it
// draws the new head with mode 1.
struct Arrow {
  bool shown = false;
  float x = 0, y = 0, dx = 0, dy = 0, dz = 0;
};
Arrow g_arrow;

// The direction marker's pixel and its three segments. DIRMARK draws the stored segments a second
// time when it takes the marker off.
struct Marker {
  bool shown = false;
  int16_t col = 0, row = 0;
  std::array<int16_t, 12> seg{};  // three segments: c1, r1, c2, r2 each
};
Marker g_marker;

// A zero SCALE falls back to 1 pixel per unit.
float pixels_per_unit() { return CURSTAT.SCALE != 0.0f ? CURSTAT.PIXPMM / CURSTAT.SCALE : 1.0f; }

void draw_line(float x0, float y0, float x1, float y1, int16_t colour, int16_t mode) {
  Eva e = make_line(x0, y0, x1, y1);
  line_style(e) = 1;
  colour_no(e) = colour;
  DRAWENT(e, mode);
}

void xor_segments(const Marker& m) {
  for (int s = 0; s < 3; ++s) {
    const auto* p = &m.seg[static_cast<std::size_t>(s * 4)];
    DRWLIN(p[0], p[1], p[2], p[3], static_cast<int16_t>(CURMODE.IHICOLR + 128));
  }
}
}  // namespace

// The shaft is 25 pixels long. With k = 2 and a direction of (3, 4), len is 5 and back is 2.5, so
// the shaft spans (7.5, 10) units, which is 12.5 units or 25 pixels.
void DIRARROW(int16_t HEADONLY, float X, float Y, float DX, float DY, float DZ, int16_t MODE) {
  (void)DZ;
  Mat4 unit{};
  MATINI(unit);
  float x = X, y = Y;
  SCRMODL(x, y, unit);
  const float k = pixels_per_unit();
  if (HEADONLY == 0) {
    const float len = std::sqrt(DX * DX + DY * DY);
    if (len > 0.0f) {
      const float back = 25.0f / k / len;
      draw_line(x - DX * back, y - DY * back, x, y, CURMODE.IPICKCLR, MODE);
    }
  }
  // A direction under 0.001 in both parts gives no angle, so no head is drawn.
  if (std::fabs(DX) < 0.001f && std::fabs(DY) < 0.001f) return;
  // The barbs lie 0.5 rad to either side of the reversed direction and are 10 pixels long.
  const double a = std::atan2(-DY, -DX);
  const double barb = 10.0 / k;
  for (double side : {0.5, -0.5}) {
    draw_line(x, y, static_cast<float>(x + barb * std::cos(a + side)),
              static_cast<float>(y + barb * std::sin(a + side)), CURMODE.IPICKCLR, MODE);
  }
}

void ENTARROW(const Eva& EVA) {
  if (g_arrow.shown) DIRARROW(1, g_arrow.x, g_arrow.y, g_arrow.dx, g_arrow.dy, g_arrow.dz, 0);
  float xs, ys, zs, xe, ye, ze;
  ENTEND(EVA, xs, ys, zs, xe, ye, ze);
  // Only the end point is transformed; the direction from ENTDIR stays as it is.
  TRNS(xe, ye, ze);
  float dx, dy, dz;
  ENTDIR(EVA, dx, dy, dz);
  DIRARROW(1, xe, ye, dx, dy, dz, 1);
  g_arrow = {true, xe, ye, dx, dy, dz};
}

void DIRMARK(int16_t FIXED, float X, float Y, float Z, int16_t MODE) {
  float x = X, y = Y, z = Z;
  TRNS(x, y, z);
  int16_t col = 0, row = 0;
  WTOPIX(x, y, col, row);
  // Mode 2 at the same pixel keeps the marker, mode 0 only removes it, and mode 2 at another pixel
  // moves it.
  if (MODE == 2 && g_marker.shown && g_marker.col == col && g_marker.row == row) return;
  if ((MODE == 0 || MODE == 2) && g_marker.shown) {
    xor_segments(g_marker);
    g_marker.shown = false;
    if (MODE == 0) return;
  }
  if (MODE == 0) return;
  // The direction along the current entity is the NC editor's to supply; the fixed direction
  // stands in for it until then.
  (void)FIXED;
  const double dx = -1.0, dy = -0.7;
  const double a = std::atan2(-dy, -dx);
  Marker m;
  m.col = col;
  m.row = row;
  const int16_t c1 = static_cast<int16_t>(col + std::lround(10 * std::cos(a + 0.5)));
  const int16_t r1 = static_cast<int16_t>(row + std::lround(10 * std::sin(a + 0.5)));
  const int16_t c2 = static_cast<int16_t>(col + std::lround(10 * std::cos(a - 0.5)));
  const int16_t r2 = static_cast<int16_t>(row + std::lround(10 * std::sin(a - 0.5)));
  // With a of about 0.611, the barb tips fall at (col+4, row+9) and (col+10, row+1). The third
  // segment joins the two tips, closing the triangle.
  m.seg = {col, row, c1, r1, col, row, c2, r2, c1, r1, c2, r2};
  xor_segments(m);
  m.shown = true;
  g_marker = m;
}
