/*
 * Asks for five gear values, kept in a static memory so that the next call offers them again, and
 * then draws one tooth. The prompt loop refuses a tiny resolution or degenerate values. It then
 * derives the pitch, base, outside and root radii, the involute function tan p − p and the
 * half-tooth angle. The flank is walked by roll angle in steps of res degrees. Each step fits an
 * arc through three involute points and mirrors it about the Y axis for the other flank, until a
 * point passes the outside radius or 45/res steps are done.
 */
#include "drafting/gear.h"

#include <cmath>

#include "core/entfields.h"
#include "core/geom.h"
#include "core/menu.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/screen.h"

namespace {

constexpr double kDegPerRad = 57.29577;
constexpr double kPi = 3.1415927;

struct GearMem {
  MenuVals vals{};  // every slot of the prompt, offered again
};
GearMem& mem() {
  static GearMem m;
  return m;
}

// Appends the kept record as the given entity with its own line style.
void append(Eva& eva, float style) {
  line_style(eva) = style;
  pick_mark(eva) = 0.0f;
  ADDENT(eva);
}

void arc(Eva& eva, double r, double from, double to, float style) {
  eva.fill(0.0f);
  arc_radius(eva) = static_cast<float>(r);
  arc_start(eva) = static_cast<float>(from);
  arc_end(eva) = static_cast<float>(to);
  set_type(eva, ENT_ARC);
  append(eva, style);
}

}  // namespace

void GEAR(int16_t& IRETCOD) {
  static Eva eva{};
  MenuVals& v = mem().vals;
  // Only zero slots take these defaults, so values typed before stay.
  const float defaults[5] = {10.0f, 1.0f, 20.0f, 1.1f, 5.0f};
  for (int i = 0; i < 5; ++i)
    if (v[static_cast<std::size_t>(i)] == 0.0f) v[static_cast<std::size_t>(i)] = defaults[i];
  double n = 0, rp = 0, p = 0, rb = 0, ro = 0, res = 0;
  for (;;) {
    const char* labels[5] = {"# TEETH   =", "PITCH DIAM=", "PRESS. ANG=", "OUT DIAM  =", "RES. ANGLE="};
    for (std::size_t i = 0; i < 10; ++i) MENUBLK.MENVAL[i] = v[i];
    float shown[5];
    for (int i = 0; i < 5; ++i) shown[i] = v[static_cast<std::size_t>(i)];
    IRETCOD = cmdmenu::ask_values(MK_VALSHOWN, "INVOLUTE GEAR: ENTER VALUES", labels, 5, shown);
    if (IRETCOD != ST_DONE) return;
    for (std::size_t i = 0; i < 10; ++i) v[i] = MENUBLK.MENVAL[i];
    n = v[0];
    rp = v[1] / 2.0;
    p = v[2] / kDegPerRad;
    rb = rp * std::cos(p);
    ro = v[3] / 2.0;
    res = v[4];
    int16_t ignored = 0;
    if (res < 0.2) {
      ERRMSG("RESOLUTION LESS THAN 0.1 DEGREES. TOO SMALL", ignored);
      continue;
    }
    // A count of 1 or less, a pitch radius below 0.001 or a pressure angle below 0.01 rad beeps
    // and asks again.
    if (n <= 1.0 || rp < 0.001 || p < 0.01) {
      QBEEP();
      continue;
    }
    if (res < 1.0) ERRMSG("WARNING: RESOLUTION LESS THAN 1 DEGREE POSSIBLY TOO SMALL", ignored);
    break;
  }
  // Root radius: n = 10 and rp = 5 give 3.75.
  const double rr = (1.0 - 2.5 / n) * rp;
  // At 20° (0.349 rad) this is 0.364 − 0.349 ≈ 0.0149.
  const double inv = std::tan(p) - p;
  // h is a quarter of the angular pitch g: for n = 10, g ≈ 0.628 and h ≈ 0.157, so the tooth spans
  // 2h, half the pitch.
  const double h = kPi / (2.0 * n);
  const double g = 2.0 * kPi / n;
  // With res = 5 there are 9 steps, each rolling d ≈ 0.0873 rad.
  const int steps = static_cast<int>(45.0 / res);
  const double d = res / kDegPerRad;
  const int16_t colour = CURMODE.ICURCLR;

  // Both circle pieces run from 70° to 110°, 20° either side of the +Y axis.
  arc(eva, rp, 1.2217305, 1.91987, 2.0f);
  arc(eva, ro, 1.2217305, 1.91987, 1.0f);
  // The root arcs cover the spaces either side of the tooth, between g/4 and g/2 off the +Y axis.
  arc(eva, rr, kPi / 2.0 - g / 2.0, kPi / 2.0 - g / 4.0, 1.0f);
  arc(eva, rr, kPi / 2.0 + g / 4.0, kPi / 2.0 + g / 2.0, 1.0f);
  eva.fill(0.0f);
  set_type(eva, ENT_POINT);
  append(eva, 1.0f);

  IRETCOD = ST_DONE;
  int fitted = 0;
  for (int k = 1; k <= steps; ++k) {
    const double t0 = (k - 1) * d;
    // The end, middle and start of one roll step are the three points ARC3PT fits through.
    const double roll[3] = {t0 + d, t0 + d / 2.0, t0};
    float x[3], y[3];
    const float z[3] = {0.0f, 0.0f, 0.0f};
    bool last = false;
    for (int j = 0; j < 3; ++j) {
      const double t = roll[j];
      const float ix = static_cast<float>(rb * (std::sin(t) - t * std::cos(t)));
      const float iy = static_cast<float>(rb * (std::cos(t) + t * std::sin(t)));
      float r = 0.0f;
      DIST3(0.0f, 0.0f, 0.0f, ix, iy, 0.0f, r);
      // The involute's polar angle is π/2 − inv(t); adding h + inv(p) makes the flank cross the
      // pitch circle at π/2 + h, half a tooth from the +Y axis.
      const double a = std::atan2(static_cast<double>(iy), static_cast<double>(ix)) + h + inv;
      x[j] = static_cast<float>(r * std::cos(a));
      y[j] = static_cast<float>(r * std::sin(a));
      // The step that reaches past the outside radius is still drawn and is the last.
      if (r > ro) last = true;
    }
    eva.fill(0.0f);
    int16_t code = 0;
    ARC3PT(x, y, z, eva, code);
    // IRETCOD keeps the status of the latest fit.
    IRETCOD = code;
    if (code == 0) {
      ++fitted;
      // Odd-numbered fitted arcs take colour 10 and even ones the current colour, which is
      // restored after the loop.
      CURMODE.ICURCLR = fitted % 2 == 1 ? int16_t{10} : colour;
      append(eva, 1.0f);
      // Negating x mirrors the arc about the Y axis; the reversed order keeps the points running
      // the same way round.
      const float mx[3] = {-x[2], -x[1], -x[0]}, my[3] = {y[2], y[1], y[0]};
      eva.fill(0.0f);
      ARC3PT(mx, my, z, eva, code);
      IRETCOD = code;
      if (code == 0) append(eva, 1.0f);
    }
    if (last) break;
  }
  CURMODE.ICURCLR = colour;
}
