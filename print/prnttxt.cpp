// Texts and dimensions on the page: the screen's stroke font and dimension construction, with
// every stroke a drawing-unit segment through the page clipper.
#include <cmath>

#include "core/dimdraw.h"
#include "core/entfields.h"
#include "core/font.h"
#include "print/print.h"
#include "platform/fields.h"

namespace {
void stroke(float x1, float y1, float x2, float y2) {
  Eva l = make_line(x1, y1, x2, y2);
  int16_t ret = 0;
  PRCLIPR(l, ret);
}

void dim_line(void*, double x1, double y1, double x2, double y2) {
  stroke(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

// Barbs of 1.5 mm, both always printed: the page clipper decides what shows.
void dim_arrow(void* ctx, double x, double y, double b1, double b2, double sign) {
  const double bl = 1.5 * *static_cast<double*>(ctx);
  dim_line(ctx, x, y, x + sign * bl * std::cos(b1), y + sign * bl * std::sin(b1));
  dim_line(ctx, x, y, x + sign * bl * std::cos(b2), y + sign * bl * std::sin(b2));
}

// The dimension arc is always solid: its field 9 is a line style here, never the value text's
// character size.
void dim_arc(void*, const Eva& arc) {
  Eva solid = arc;
  line_style(solid) = 1.0f;
  PRINTEN(solid, 1);
}

void dim_text(void*, const char* str, float x, float y, float ang, float size) {
  PRNTREAL(str, x, y, ang, size, 1);
}
}  // namespace

void PRNTTXT(const Eva& VAL, int16_t IDRWDEL) {
  // A text whose index names no string of the drawing prints nothing.
  const int16_t k = fld::nint16(text_index(VAL));
  if (k < 1 || k > TXTDAT.NUMTXT || k > MAXTXT) return;
  const auto& s = TXTDAT.TXTSTR[static_cast<std::size_t>(k - 1)];
  PRNTREAL(std::string_view(s.data(), s.size()), text_x(VAL), text_y(VAL), text_angle(VAL), char_size(VAL),
           IDRWDEL);
}

void PRNTREAL(std::string_view INSTR, float XC, float YC, float ORNT, float CHRSZE, int16_t IDRWDEL) {
  (void)IDRWDEL;
  TXTSTROKE(
      INSTR, XC, YC, ORNT, CHRSZE, [](void*, float a, float b, float c, float d) { stroke(a, b, c, d); },
      nullptr);
}

void PRNTDIM(const Eva& VAL, int16_t IPEN) {
  (void)IPEN;
  double u = CONFIG.IMMINCH == 1 ? 1.0 / 25.4 : 1.0;
  dim_construct(VAL, u, DimSink{&u, dim_line, dim_arrow, dim_arc, dim_text});
}
