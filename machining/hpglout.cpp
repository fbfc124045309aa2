// The plotter rewrite: each move becomes an absolute or relative coordinate command or an arc
// command; every 51st move is preceded by the queue control lines.
#include <cmath>
#include <string>

#include "core/menu.h"
#include "ncout/nc.h"
#include "machining/ncconv.h"
#include "platform/fields.h"

namespace {
int g_count = 0;

// Nearest whole number; a fraction of exactly one half is dropped.
long long nearest(double v) {
  const double a = std::fabs(v);
  double w = std::floor(a);
  if (a - w > 0.5) w += 1.0;
  return static_cast<long long>(v < 0 ? -w : w);
}

bool fits(const std::string& s) { return s.find('*') == std::string::npos; }

bool queue_line(const char* text) {
  nc::set_line(text);
  NCSTATE.NUMREC += 1;
  int32_t n = 0;
  int16_t ir = 0;
  TPRECIO("W1", n, ir);
  if (ir != 0) {
    NCSTATE.NUMREC -= 1;
    return false;
  }
  nc::show_line(text);
  return true;
}
}  // namespace

namespace nc {
void plotter_restart() { g_count = 0; }
}  // namespace nc

void HPGLOUT(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (NCACTION.IHPGL != 1) return;
  const int code = MOVDATA.ICODE;
  // The move line stays in STRING while the queue lines go ahead of it.
  if (++g_count > 50) {
    g_count = 0;
    const std::string kept = nc::current_line();
    if (!queue_line("q_end") || !queue_line("q_go") || !queue_line("q_begin")) {
      nc::refuse(nc::kWriteError, IRETCOD);
      return;
    }
    nc::set_line(kept);
  }
  auto val = [&](int k) { return static_cast<double>(MOVDATA.MOVVAL[static_cast<std::size_t>(k - 1)]); };
  // Only values within the range of whole numbers are written.
  for (int k = 1; k <= 4; ++k)
    if (!(std::fabs(val(k)) < 1.0e15)) {
      nc::refuse(nc::kTooLong, IRETCOD);
      return;
    }
  std::string out;
  if (code == 0 || code == 1) {
    if (NCMOD.IABINC == 0 && std::fabs(val(1)) < 0.001 && std::fabs(val(2)) < 0.001 &&
        std::fabs(val(3)) < 0.001) {
      nc::set_line("");
      return;
    }
    out = NCMOD.IABINC == 0 ? "PR " : "PA ";
    for (int k = 1; k <= 3; ++k) {
      const std::string f = fld::fmt_i(nearest(val(k)), 10);
      if (!fits(f)) {
        nc::refuse(nc::kTooLong, IRETCOD);
        return;
      }
      out += f;
      if (k < 3) out += ',';
    }
  } else if (code == 2 || code == 3) {
    out = fld::pad(code == 2 ? "arc_to_point:cw," : "arc_to_point:ccw,", 17);
    out += SWAPAXIS.SWAPUNIT[1][0];
    out += ',';
    const int order[4] = {3, 1, 4, 2};
    for (int i = 0; i < 4; ++i) {
      // Rounded as the coordinate commands are: a value cut to its whole part lands a step
      // short (799 for 800 held as 799.99994).
      const std::string f = fld::fmt_i(nearest(val(order[i])), 8);
      if (!fits(f)) {
        nc::refuse(nc::kTooLong, IRETCOD);
        return;
      }
      out += f;
      if (i < 3) out += ',';
      if (i == 1) {
        out += SWAPAXIS.SWAPUNIT[1][1];
        out += ',';
      }
    }
  } else {
    return;
  }
  nc::set_line(out);
  int16_t ir = 0;
  NCOUTBLK(ir);
  if (ir != 0) nc::refuse(nc::kTooLong, IRETCOD);
}
