/*
 * Fits an interpolating cubic spline through points picked in the SPLINE menu and stores it as a
 * chain of lines. SPLINMEN keeps the resolution and end angles in g_set, and pick_points gathers
 * the points, packs the settings into a parameter record and calls SPLFIT. SPLFIT turns the points
 * into the fitting frame when y is the ascending axis. lines then samples the curve through
 * second_derivatives and SPLEVAL, and each segment is turned back and appended until the entity
 * table is full.
 */
#include "drafting/spline.h"

#include <cmath>
#include <string>

#include "core/chain.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace spline {

namespace {
bool automatic(double v) { return v > 9.9e29; }
}  // namespace

// Solves the tridiagonal system for the knot second derivatives. A forward sweep keeps elimination
// factors in q and reduced right sides in u, then back substitution overwrites q with the results.
// Every step divides by x differences, so x must ascend strictly. An n of 0 writes nothing, and an
// n of 1 writes 0.
void second_derivatives(int n, const float* x, const float* y, double start, double end, float* m) {
  if (n < 2) {
    if (n == 1) m[0] = 0.0f;
    return;
  }
  std::vector<double> u(static_cast<std::size_t>(n), 0.0);
  std::vector<double> q(static_cast<std::size_t>(n), 0.0);
  auto X = [&](int i) { return static_cast<double>(x[i]); };
  auto Y = [&](int i) { return static_cast<double>(y[i]); };
  // An automatic start leaves q[0] and u[0] at 0, which makes the first second derivative 0, a
  // natural end; the end below is handled the same way.
  if (!automatic(start)) {
    const double h = X(1) - X(0);
    q[0] = -0.5;
    u[0] = (3.0 / h) * ((Y(1) - Y(0)) / h - start);
  }
  for (int i = 1; i < n - 1; ++i) {
    const double sig = (X(i) - X(i - 1)) / (X(i + 1) - X(i - 1));
    const double p = sig * q[static_cast<std::size_t>(i - 1)] + 2.0;
    q[static_cast<std::size_t>(i)] = (sig - 1.0) / p;
    const double d = (Y(i + 1) - Y(i)) / (X(i + 1) - X(i)) - (Y(i) - Y(i - 1)) / (X(i) - X(i - 1));
    u[static_cast<std::size_t>(i)] =
        (6.0 * d / (X(i + 1) - X(i - 1)) - sig * u[static_cast<std::size_t>(i - 1)]) / p;
  }
  double qn = 0.0, un = 0.0;
  if (!automatic(end)) {
    const double h = X(n - 1) - X(n - 2);
    qn = 0.5;
    un = (3.0 / h) * (end - (Y(n - 1) - Y(n - 2)) / h);
  }
  const std::size_t last = static_cast<std::size_t>(n - 1);
  q[last] = (un - qn * u[last - 1]) / (qn * q[last - 1] + 1.0);
  for (int k = n - 2; k >= 0; --k) {
    const std::size_t i = static_cast<std::size_t>(k);
    q[i] = q[i] * q[i + 1] + u[i];
  }
  for (int i = 0; i < n; ++i) m[i] = static_cast<float>(q[static_cast<std::size_t>(i)]);
}

// Samples each knot interval at 100 equal x steps and sums the absolute direction changes between
// samples; once the sum reaches the resolution, the previous sample becomes a vertex. With the
// default 2 degrees (about 0.035 rad), a straight run of any length gives one line, while a bend
// closes a line once its turning adds up to 0.035.
std::vector<Seg> lines(int n, const float* x, const float* y, const Eva& eva) {
  std::vector<Seg> out;
  if (n < 2) return out;
  const double a1 = spline_start(eva), a2 = spline_end(eva);
  // A given end angle is a direction; the fit wants the slope of that direction.
  const double s1 = automatic(a1) ? AUTOMATIC : std::tan(a1);
  const double s2 = automatic(a2) ? AUTOMATIC : std::tan(a2);
  std::vector<float> m(static_cast<std::size_t>(n));
  second_derivatives(n, x, y, s1, s2, m.data());
  const double res = spline_resolution(eva);

  auto eval = [&](double at) {
    float v = 0.0f;
    int16_t st = 0;
    SPLEVAL(x, y, m.data(), static_cast<int16_t>(n), static_cast<float>(at), v, st);
    return v;
  };
  float vx = x[0], vy = y[0];  // the last vertex
  float px = x[0], py = y[0];  // the previous sample
  // The first sample's turn is measured against the chord to a probe 1/100 into the first
  // interval, or against the given start angle.
  double dir = 0.0;
  {
    const float probe_x = static_cast<float>(x[0] + (static_cast<double>(x[1]) - x[0]) / 100.0);
    const float probe_y = eval(probe_x);
    dir = std::atan2(static_cast<double>(probe_y) - y[0], static_cast<double>(probe_x) - x[0]);
    if (!automatic(a1)) dir = a1;
  }
  double turn = 0.0;
  // dir becomes the direction of the emitted chord, so later turning is measured from the line
  // drawn, not from the last sample.
  auto emit = [&](float ex, float ey) {
    if (ex == vx && ey == vy) return false;
    out.push_back({vx, vy, ex, ey});
    dir = std::atan2(static_cast<double>(ey) - vy, static_cast<double>(ex) - vx);
    vx = ex, vy = ey;
    return true;
  };
  for (int i = 0; i + 1 < n; ++i) {
    const double xa = x[i], step = (static_cast<double>(x[i + 1]) - x[i]) / 100.0;
    for (int j = 1; j <= 100; ++j) {
      // The final sample is the last knot itself, so the chain ends on the picked point despite
      // rounding in xa + j*step.
      const bool last = i + 2 == n && j == 100;
      float sx = static_cast<float>(xa + j * step);
      float sy = last ? y[n - 1] : eval(sx);
      if (last) sx = x[n - 1];
      const double dx = static_cast<double>(sx) - px, dy = static_cast<double>(sy) - py;
      // A sample equal to the previous one ends the fit at once, returning the lines so far
      // without the closing line to the last knot.
      if (dx == 0.0 && dy == 0.0) return out;
      const double d = std::atan2(dy, dx);
      turn += std::fabs(d - dir);
      dir = d;
      if (turn >= res) {
        // Right at the first vertex there is nothing to emit yet: the sample only turns.
        emit(px, py);
        turn = 0.0;
      }
      px = sx, py = sy;
      if (last) emit(sx, sy);
    }
  }
  return out;
}

// !(a > b) counts equal and NaN neighbours as not ascending. Ascending x wins even when y ascends
// too, and fewer than two points give 0. Example: x 0,1,1 with y 0,2,3 gives 1.
int axis_of(const float* x, const float* y, int n) {
  bool xback = false, yback = false;
  for (int i = 1; i < n; ++i) {
    if (!(y[i] > y[i - 1])) yback = true;
    if (!(x[i] > x[i - 1])) xback = true;
  }
  if (xback && yback) return -1;
  return xback ? 1 : 0;
}

}  // namespace spline

void SPLEVAL(const float* XA, const float* YA, const float* Y2A, int16_t N, float X, float& Y,
             int16_t& IRETCOD) {
  if (N < 2) {
    IRETCOD = ST_FAILED;
    return;
  }
  int lo = 1, hi = N;
  while (hi - lo > 1) {
    const int k = (hi + lo) / 2;
    if (XA[k - 1] > X)
      hi = k;
    else
      lo = k;
  }
  const double h = static_cast<double>(XA[hi - 1]) - XA[lo - 1];
  if (h == 0.0) {
    IRETCOD = ST_FAILED;
    return;
  }
  const double a = (XA[hi - 1] - static_cast<double>(X)) / h;
  const double b = (static_cast<double>(X) - XA[lo - 1]) / h;
  Y = static_cast<float>(a * YA[lo - 1] + b * YA[hi - 1] +
                         ((a * a * a - a) * Y2A[lo - 1] + (b * b * b - b) * Y2A[hi - 1]) * h * h / 6.0);
}

void SPLFIT(int16_t N, float* X, float* Y, const Eva& EVA) {
  const int n = std::min<int>(N, spline::MAXPTS);
  const bool along_y = fld::nint16(spline_axis(EVA)) == 2;
  if (along_y) {
    for (int i = 0; i < n; ++i) {
      const float x = X[i];
      X[i] = Y[i];
      Y[i] = -x;
    }
  }
  for (const auto& s : spline::lines(n, X, Y, EVA)) {
    // X = -Y', Y = X' undoes the quarter turn applied above.
    Eva e = along_y ? make_line(-s.y1, s.x1, -s.y2, s.x2) : make_line(s.x1, s.y1, s.x2, s.y2);
    ADDENT(e);
    // A full table takes no more lines: the rest of the curve is not tried.
    if (ENTDAT.NUMENT >= CONFIG.MAXENT) return;
  }
}

namespace {

constexpr double kDegPerRad = 57.2957763671875;

// The angles are held in radians and reset by SPLINMEN on each entry; the resolution, in degrees,
// keeps its last value for the whole run.
struct Settings {
  float resolution = 2.0f;  // degrees, kept for the run
  float start = static_cast<float>(spline::AUTOMATIC);
  float end = static_cast<float>(spline::AUTOMATIC);
};
Settings g_set;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

int16_t message(std::string_view text) {
  int16_t st = 0;
  fld::set_text(MENUBLK.MENMSG, text);
  ERRMSG(MENUBLK.MENMSG, st);
  return st;
}

// Status of one run of the point loop: 0 back to the menu, 13 leave the command, or a status
// above 13.
int16_t pick_points() {
  float xs[spline::MAXPTS], ys[spline::MAXPTS];
  int n = 0;
  for (;;) {
    float px = 0.0f, py = 0.0f;
    int16_t num = 0, key = 0;
    Eva e{};
    PICKENT(fld::pad("SELECT SPLINE INPUT POINTS", 40), px, py, "1      ", num, e, key, 1);
    if (key == 0) {
      if (n == spline::MAXPTS) {
        // The list is full: this point is not taken, the curve can still be made with Esc.
        chain::unpick(num);
        QBEEP();
        continue;
      }
      xs[n] = point_x(e);
      ys[n] = point_y(e);
      ++n;
      if (spline::axis_of(xs, ys, n) < 0) {
        const int16_t st = message("ALL X OR ALL Y COORDINATES OF POINTS MUST INCREASE");
        return st > ST_BACK ? st : 0;
      }
      continue;
    }
    // Any other key ends the command, giving a status above ST_BACK or else ST_DONE. ST_BACK with
    // no point leaves the menu, with one point returns to it, and with more makes the curve.
    if (key != ST_BACK) return key > ST_BACK ? key : int16_t{ST_DONE};
    if (n == 0) return ST_BACK;
    if (n == 1) return 0;
    Eva rec{};
    const bool along_y = spline::axis_of(xs, ys, n) == 1;
    // Angles go into the fitting frame X' = Y, Y' = -X by subtracting a quarter turn: a start
    // angle of 90 degrees, straight up, becomes 0, which is slope 0 along X'.
    const double shift = along_y ? 1.5707963267948966 : 0.0;
    const bool given1 = g_set.start < 9.9e29f, given2 = g_set.end < 9.9e29f;
    spline_points(rec) = static_cast<float>(n);
    spline_start_mode(rec) = given1 ? 1.0f : 2.0f;
    spline_end_mode(rec) = given2 ? 1.0f : 2.0f;
    spline_start(rec) = given1 ? static_cast<float>(g_set.start - shift) : g_set.start;
    spline_end(rec) = given2 ? static_cast<float>(g_set.end - shift) : g_set.end;
    set_type(rec, ENT_SPLINE);
    spline_axis(rec) = along_y ? 2.0f : 1.0f;
    spline_resolution(rec) = static_cast<float>(g_set.resolution / kDegPerRad);
    SPLFIT(static_cast<int16_t>(n), xs, ys, rec);
    return 0;
  }
}

// Asks until a finite value of at least 0.1 degree is typed, beeping otherwise; a non-zero menu
// status returns at once and keeps the old value.
int16_t resolution() {
  for (;;) {
    std::string title = "MAX. ANGLE BETWEEN SEGMENTS = " + fld::fmt_f(g_set.resolution, 5, 1);
    const char* labels[1] = {"NEW ANGLE="};
    float v[1] = {0.0f};
    const int16_t st = cmdmenu::ask_values(MK_VALUES, title, labels, 1, v);
    if (st != 0) return st;
    if (std::isfinite(v[0]) && v[0] >= 0.1f) {
      g_set.resolution = v[0];
      return 0;
    }
    QBEEP();
  }
}

int16_t end_angle(const char* title, float& angle) {
  const char* labels[1] = {"ANGLE   ="};
  float v[1] = {0.0f};
  const int16_t st = cmdmenu::ask_values(MK_VALUES, title, labels, 1, v);
  if (st != 0 || !std::isfinite(v[0])) {
    angle = static_cast<float>(spline::AUTOMATIC);
    return st;
  }
  angle = static_cast<float>(v[0] / kDegPerRad);
  return 0;
}

}  // namespace

// ST_BACK ends the menu only when it comes from the point loop; from the three setting items it
// returns to the menu. Picks are cleared after every item.
void SPLINMEN(int16_t& IRETCOD) {
  g_set.start = g_set.end = static_cast<float>(spline::AUTOMATIC);
  for (;;) {
    cmdmenu::set_help("SPLINE");
    const char* items[4] = {"1.SPLINE", "2.RESOLUTION", "3.STRT ANGLE", "4.END ANGLE"};
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "SPLINE MENU", items, 4);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    if (r < 1 || r > 4) continue;
    int16_t st = 0;
    switch (r) {
      case 1: st = pick_points(); break;
      case 2: st = resolution(); break;
      case 3: st = end_angle("SET START ANGLE (RETURN FOR AUTOMATIC)", g_set.start); break;
      case 4: st = end_angle("SET END ANGLE (RETURN SETS TO AUTOMATIC)", g_set.end); break;
      default: break;
    }
    clear_picks();
    if (r == 1 && st == ST_BACK) {
      IRETCOD = ST_BACK;
      return;
    }
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}
