/*
 * Reads the centre, axis lengths, slope and arc count, shows a message and asks again when the
 * values are unusable, then samples points around the rotated ellipse by incremental rotation. A
 * three-point arc is fitted through each run of three consecutive samples, and every arc that fits
 * is appended. Consecutive arcs share their end sample, and the first and last samples coincide,
 * so the chain closes.
 */
#include "drafting/ellipse.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/entfields.h"
#include "core/geom.h"
#include "core/menu.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace ellipse {

int32_t sample_count(float arcs) {
  // Example: 4 arcs gives 8, rounded up to 9, which is odd, so 9 points and 4 arcs; 5 arcs gives
  // 10, then 12, which is even, so 15 points and 7 arcs.
  int64_t n = fld::trunc32(2.0 * static_cast<double>(arcs));
  const int64_t rest = ((n % 3) + 3) % 3;
  if (rest != 0) n += 3 - rest;
  if (n % 2 == 0) n += 3;
  return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

}  // namespace ellipse

void ELLIPSE(int16_t& IRETCOD) {
  // Kept for the run; its style and pick mark are cleared before each append, so that every
  // arc takes the style that stands when it is drawn.
  static Eva eva{};
  for (;;) {
    const char* labels[6] = {
        "X-CENTER  =", "Y-CENTER  =", "X LENGTH  =", "Y LENGTH  =", "SLOPE     =", "# OF ARCS ="};
    float v[6];
    for (int i = 0; i < 6; ++i) v[i] = MENUBLK.MENVAL[i];
    IRETCOD = cmdmenu::ask_values(MK_VALUES, "ELLIPSE: ENTER VALUES", labels, 6, v);
    if (IRETCOD != ST_DONE) return;
    const double xc = v[0], yc = v[1];
    const double a = v[2] / 2.0f, b = v[3] / 2.0f;
    const double slope = v[4] / 57.29577f;
    const int32_t n = ellipse::sample_count(v[5]);
    const char* problem = nullptr;
    // q is the axis ratio, at most 1.
    const double q = a < b ? a / b : b / a;
    if (!(a > 0.0) || !(b > 0.0)) {
      problem = "Neither axis can equal 0, or have negative length";
    } else if (n > 501) {
      problem = "Too many intervals.  Must be 501 or less.";
    } else if (a == b) {
      problem = "Major and Minor axis are equal.  Use Circle";
    } else if (n * q < std::round(q) + 6.0) {
      problem = "Not enough Arcs to draw ellipse accurately.";
    }
    if (problem != nullptr) {
      int16_t ignored = 0;
      ERRMSG(problem, ignored);
      continue;
    }
    // n points take n - 1 steps of 2π/(n - 1), so the last sample lands back on the first.
    const double d = 6.2831855 / (n - 1);
    const double cs = std::cos(slope), ss = std::sin(slope);
    const double cd = std::cos(d), sd = std::sin(d);
    double c = 1.0, s = 0.0;
    auto sample = [&](float& x, float& y) {
      const double xa = a * c, ya = b * s;
      x = static_cast<float>(xa * cs - ya * ss + xc);
      y = static_cast<float>(xa * ss + ya * cs + yc);
      // Angle addition advances (c, s) by d for the next call, so four trig calls serve all the
      // samples.
      const double c2 = c * cd - s * sd;
      s = s * cd + c * sd;
      c = c2;
    };
    float px[3], py[3];
    const float pz[3] = {0.0f, 0.0f, 0.0f};
    sample(px[0], py[0]);
    IRETCOD = ST_DONE;
    for (int32_t i = 1; i <= (n - 1) / 2; ++i) {
      sample(px[1], py[1]);
      sample(px[2], py[2]);
      eva.fill(0.0f);
      int16_t code = 0;
      ARC3PT(px, py, pz, eva, code);
      IRETCOD = code;
      // A failed fit beeps and leaves a gap while the loop goes on; IRETCOD ends as the code of
      // the last fit.
      if (code != 0) {
        QBEEP();
      } else {
        arc_cz(eva) = 0.0f;
        cmdmenu::append_fresh(eva);
      }
      px[0] = px[2], py[0] = py[2];
    }
    return;
  }
}
