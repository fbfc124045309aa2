// The cursor's feedback figures. Every figure is drawn by exclusive-or, and each routine keeps
// exactly what it drew (pixel lines or records), so that erasing repeats the drawing call for
// call and the screen comes back as it was.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/clip.h"
#include "core/cursor.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/xform.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

int16_t xor_colour() { return static_cast<int16_t>(CURMODE.IHICOLR + 128); }

// A figure made of pixel lines.
struct PixelFigure {
  struct Seg {
    int16_t c1, r1, c2, r2;
  };
  std::vector<Seg> segs;
  bool drawn = false;
  int16_t colour = 0;

  void paint() const {
    for (const Seg& s : segs) DRWLIN(s.c1, s.r1, s.c2, s.r2, colour);
  }
  void erase() {
    if (drawn) paint();
    drawn = false;
    segs.clear();
  }
  void show() {
    colour = xor_colour();
    keep_to_drawing_area();
    paint();
    drawn = true;
  }

 private:
  // The lines are cut to the drawing area, as the records' lines are by the view window: over
  // the menu column the read-out is written again at every move, and a glyph written over
  // flipped pixels would come back flipped when the figure goes. The cut segments are the ones
  // kept, so that erasing repeats the very same lines.
  void keep_to_drawing_area() {
    const double xmin = CURMODE.IXMENADD, xmax = scr::width() - 1, ymin = 0.0, ymax = scr::height() - 1;
    std::vector<Seg> kept;
    for (const Seg& s : segs) {
      const double x1 = s.c1, y1 = s.r1, dx = s.c2 - x1, dy = s.r2 - y1;
      double t0 = 0.0, t1 = 1.0;
      bool visible = true;
      // Liang-Barsky: each side narrows the part of the segment inside it.
      auto side = [&](double p, double q) {
        if (p == 0.0) {
          if (q < 0.0) visible = false;
          return;
        }
        const double t = q / p;
        if (p < 0.0) {
          if (t > t1) visible = false;
          if (t > t0) t0 = t;
        } else {
          if (t < t0) visible = false;
          if (t < t1) t1 = t;
        }
      };
      side(-dx, x1 - xmin);
      side(dx, xmax - x1);
      side(-dy, y1 - ymin);
      side(dy, ymax - y1);
      if (!visible) continue;
      auto at = [](double v, double lo, double hi) { return fld::nint16(std::clamp(v, lo, hi)); };
      kept.push_back({at(x1 + t0 * dx, xmin, xmax), at(y1 + t0 * dy, ymin, ymax), at(x1 + t1 * dx, xmin, xmax),
                      at(y1 + t1 * dy, ymin, ymax)});
    }
    segs = std::move(kept);
  }
};

// A figure made of records drawn through the display, optionally with the 3-D view off.
struct RecordFigure {
  std::vector<Eva> recs;
  bool drawn = false;
  bool flat = false;  // drawn with the 3-D view switched off
  int16_t colour = 0;

  void paint() const {
    const int16_t keep = CURSTAT.I3DSW;
    if (flat) CURSTAT.I3DSW = 0;
    for (const Eva& e : recs) DRAWENT(e, colour);
    CURSTAT.I3DSW = keep;
  }
  void erase() {
    if (drawn) paint();
    drawn = false;
    recs.clear();
  }
  void show() {
    colour = xor_colour();
    paint();
    drawn = true;
  }
};

Eva line_rec(float x1, float y1, float x2, float y2) {
  Eva e = make_line(x1, y1, 0.0f, x2, y2, 0.0f);
  line_style(e) = 1.0f;
  return e;
}

// The kind of a selected record without its tens, from the nearest integer of its code. Unlike
// base_kind the sign is dropped: a deleted record's negative code still gives its kind.
int16_t selected_kind(const Eva& e) { return static_cast<int16_t>(std::abs(type_nearest(e)) % 10); }

// Where the view ray through the view point (x, y) meets the model plane Z = 0.
void ray_on_ground(float x, float y, float& gx, float& gy) {
  float x1 = x, y1 = y, z1 = 0.0f, x2 = x, y2 = y, z2 = 10.0f;
  VIEWBCK(x1, y1, z1);
  VIEWBCK(x2, y2, z2);
  if (std::fabs(static_cast<double>(z1) - z2) <= 0.001) {
    gx = x1;
    gy = y1;
    return;
  }
  const double t = z1 / (static_cast<double>(z1) - z2);
  gx = static_cast<float>(x1 + (static_cast<double>(x2) - x1) * t);
  gy = static_cast<float>(y1 + (static_cast<double>(y2) - y1) * t);
}

PixelFigure band, arrow;
RecordFigure cross, viewbox, rubent, drag;
float drag_x = 0.0f, drag_y = 0.0f;  // cursor point of the last drag step

}  // namespace

void RUBBAND(float XA, float YA, int16_t IPX, int16_t IPY, int16_t MODE) {
  if (MODE == 0 || MODE == 2) band.erase();
  if (MODE != 1 && MODE != 2) return;
  band.segs.clear();
  int16_t ac, ar;
  WTOPIX(XA, YA, ac, ar);
  switch (CURMODE.IBOX) {
    case BOX_RECT:
      band.segs = {{ac, ar, IPX, ar}, {IPX, ar, IPX, IPY}, {IPX, IPY, ac, IPY}, {ac, IPY, ac, ar}};
      break;
    case BOX_LINE: band.segs = {{ac, ar, IPX, IPY}}; break;
    case BOX_ORTHO:
      if (std::abs(IPX - ac) > std::abs(IPY - ar))
        band.segs = {{ac, ar, IPX, ar}};
      else
        band.segs = {{ac, ar, ac, IPY}};
      break;
    default: break;
  }
  band.show();
}

void CURCROSS(float X, float Y, int16_t MODE) {
  if (MODE == 0 || MODE == 2) cross.erase();
  if (MODE != 1 && MODE != 2) return;
  const float h = std::fmin(CURSTAT.XUR - CURSTAT.XORIG, CURSTAT.YUR - CURSTAT.YORIG) / 8.0f;
  cross.flat = true;
  cross.recs = {line_rec(X - h, Y, X + h, Y), line_rec(X, Y - h, X, Y + h)};
  cross.show();
}

void DRAGBOX(float X, float Y, int16_t MODE) {
  if (MODE == 0 || MODE == 2) viewbox.erase();
  if (MODE != 1 && MODE != 2) return;
  const float w = (CURSTAT.XUR - CURSTAT.XORIG) / 2.0f, h = (CURSTAT.YUR - CURSTAT.YORIG) / 2.0f;
  const float x1 = X - w, x2 = X + w, y1 = Y - h, y2 = Y + h;
  viewbox.flat = true;
  viewbox.recs = {line_rec(x1, y1, x2, y1), line_rec(x2, y1, x2, y2), line_rec(x2, y2, x1, y2),
                  line_rec(x1, y2, x1, y1), line_rec(x1, y1, x2, y2), line_rec(x1, y2, x2, y1)};
  viewbox.show();
}

void RUBENT(float X, float Y, int16_t MODE) {
  if (MODE == 0 || MODE == 2) rubent.erase();
  if (MODE != 1 && MODE != 2) return;
  const int16_t n = SLCTPTR.ICURSLCT;
  Eva e;
  GETENT(n, e);
  const int16_t t = selected_kind(e);
  if (t == ENT_ARC) {
    float mx = X, my = Y, mz = 0.0f;
    VIEWBCK(mx, my, mz);
    arc_cx(e) = mx;
    arc_cy(e) = my;
    arc_cz(e) = mz;
  } else {
    // A dimension's third point or a text's position: the same fields 5 and 6.
    float gx, gy;
    ray_on_ground(X, Y, gx, gy);
    dim_x3(e) = gx;
    dim_y3(e) = gy;
    if (t == ENT_DIMRAD) {
      // The arrow point turns about the centre to face the text, at the same radius; the text
      // angle follows, turned half a turn where it would read upside down.
      const double cx = dim_x1(e), cy = dim_y1(e);
      const double r = std::hypot(dim_x2(e) - cx, dim_y2(e) - cy);
      double a = std::atan2(gy - cy, gx - cx);
      dim_x2(e) = static_cast<float>(cx + r * std::cos(a));
      dim_y2(e) = static_cast<float>(cy + r * std::sin(a));
      const double two_pi = 8.0 * std::atan(1.0), pi = two_pi / 2.0;
      while (a < 0.0) a += two_pi;
      while (a >= two_pi) a -= two_pi;
      if (a > pi / 2.0 + 0.01 && a < 1.5 * pi) a -= pi;
      dim_text_angle(e) = static_cast<float>(a);
    }
  }
  SETENT(n, e);
  rubent.flat = false;
  rubent.recs = {e};
  rubent.show();
}

void CURDRAG(float X, float Y, int16_t MODE) {
  if (MODE == 0 || MODE == 2) drag.erase();
  if (MODE != 1 && MODE != 2) return;
  const int count = std::min<int>(SLCTPTR.NUMPTR, static_cast<int>(SLCTPTR.IPTRS.size()));
  drag.flat = false;
  drag.recs.clear();
  if (MODE == 2) {
    // The displacement since the last step, taken into the model.
    float dx = X - drag_x, dy = Y - drag_y, dz = 0.0f, ox = 0.0f, oy = 0.0f, oz = 0.0f;
    VIEWBCK(dx, dy, dz);
    VIEWBCK(ox, oy, oz);
    Mat4 m;
    MATINI(m);
    MEL(m, 1, 4) = dx - ox;
    MEL(m, 2, 4) = dy - oy;
    MEL(m, 3, 4) = dz - oz;
    const Vec3 no_turn{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < count; ++k) {
      const int16_t i = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
      Eva e;
      GETENT(i, e);
      const int16_t t = selected_kind(e);
      set_type(e, t);
      int16_t code = 0;
      TRNENT(no_turn, 1.0f, m, e, code);
      set_type(e, t + ENT_HIDDEN);
      SETENT(i, e);
      drag.recs.push_back(e);
    }
  } else {
    for (int k = 0; k < count; ++k) {
      Eva e;
      GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
      set_type(e, selected_kind(e));
      drag.recs.push_back(e);
    }
  }
  drag_x = X;
  drag_y = Y;
  drag.show();
}

void CURTRACK(float X, float Y, int16_t MODE) {
  if (MODE == 0 || MODE == 2) arrow.erase();
  if (MODE != 1 && MODE != 2) return;
  const int16_t n = SLCTPTR.ICURSLCT;
  Eva e;
  GETENT(n, e);
  const int16_t t = selected_kind(e);
  if (t != ENT_LINE && t != ENT_ARC) return;
  float xn, yn, zn, xf, yf, zf;
  ENDSORT(e, 1, X, Y, 0.0f, xn, yn, zn, xf, yf, zf);
  float dx, dy, dz;
  ENTDIR(e, dx, dy, dz);
  if (t == ENT_ARC && CURSTAT.I3DSW != 1) {
    const double cx = arc_cx(e), cy = arc_cy(e);
    if (std::hypot(X - cx, Y - cy) <= 0.0002) return;
    const double two_pi = 8.0 * std::atan(1.0);
    const double phi = std::atan2(Y - cy, X - cx);
    const double mid = (static_cast<double>(arc_start(e)) + arc_end(e)) / 2.0;
    const double off = std::fmod(std::fmod(phi - mid, two_pi) + two_pi, two_pi);
    if (off < two_pi / 2.0) {
      direction(e) = 1.0f;
      dx = static_cast<float>(-std::sin(phi));
      dy = static_cast<float>(std::cos(phi));
    } else {
      direction(e) = -1.0f;
      dx = static_cast<float>(std::sin(phi));
      dy = static_cast<float>(-std::cos(phi));
    }
    dz = 0.0f;
  }
  SETENT(n, e);
  // The direction as the screen shows it.
  float x0 = 0.0f, y0 = 0.0f, z0 = 0.0f, x1 = dx, y1 = dy, z1 = dz;
  TRNS(x0, y0, z0);
  TRNS(x1, y1, z1);
  const double ux = (static_cast<double>(x1) - x0) * CURSTAT.SCLPIXX;
  const double uy = (static_cast<double>(y1) - y0) * CURSTAT.YSCLPIXX;
  const double len = std::hypot(ux, uy);
  if (!(len > 0.0)) return;
  const double th = std::atan2(uy, ux);
  int16_t tc, tr;
  WTOPIX(X, Y, tc, tr);
  auto at = [&](double dist, double ang, int16_t& c, int16_t& r) {
    c = fld::nint16(tc - dist * std::cos(ang));
    r = fld::nint16(tr - dist * std::sin(ang));
  };
  int16_t c1, r1, c2, r2, c3, r3, c4, r4;
  at(10.0, th + 0.5, c1, r1);
  at(10.0, th - 0.5, c2, r2);
  at(10.0, th, c3, r3);
  at(25.0, th, c4, r4);
  arrow.segs = {{tc, tr, c1, r1}, {tc, tr, c2, r2}, {c1, r1, c2, r2}, {c3, r3, c4, r4}};
  arrow.show();
}
