// The word-format writer: each move becomes short numbered lines, one per changed axis (or the
// arc's centre and sweep), each appended to the job as it is made; the move is drawn here too.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "ncout/nc.h"
#include "machining/ncconv.h"
#include "platform/fields.h"

namespace {
constexpr double kDeg = 57.29578;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kEps = 0.00008;
// The values of the previous move. Each axis is NaN until a line has stated it, so that the
// first move of a program says where the tool is to be, the height before the plane.
std::array<float, 10> g_last{};
bool g_write_failed = false;
const char* const kOneAxis = "THIS FORMAT CUTS ONE AXIS A LINE: NO DIAGONALS";
const char* const kNotInFormat = "THIS MOVE CANNOT BE WRITTEN IN THIS NC FORMAT";

// Columns 10-16 of a value line: |value| with the decimals in 7 columns; empty when it does
// not fit (the move is refused then, never written with asterisks).
std::string magnitude(double v, int decimals) {
  std::string s = fld::fmt_f(std::fabs(v), 7, decimals);
  return s.find('*') == std::string::npos ? s : std::string();
}

// A value line: the label from column lcol, the sign in column 9, the number in 10-16.
std::string value_line(const std::string& label, int lcol, double v, bool minus, int decimals) {
  std::string num = magnitude(v, decimals);
  if (num.empty()) return {};
  std::string l(16, ' ');
  l.replace(static_cast<std::size_t>(lcol - 1), label.size(), label);
  if (minus) l[8] = '-';
  l.replace(9, 7, num);
  return l;
}

void append_line(const std::string& text) {
  nc::set_line(text);
  NCBLKNUM();
}
}  // namespace

void NCBLKNUM() {
  NCFILE.ICURLN += 1;
  std::string num = std::to_string(NCFILE.ICURLN);
  if (num.size() < 3) num = std::string(3 - num.size(), '0') + num;
  std::string line = nc::full(NCFILE.STRING);
  // Numbers of more than three digits keep a blank before the text from column 5.
  if (num.size() <= 3)
    line = num + line.substr(3);
  else
    line = num + " " + line.substr(4);
  nc::set_line(fld::rtrim(line));
  NCSTATE.NUMREC += 1;
  nc::show_line(nc::line());
  int32_t n = 0;
  int16_t ir = 0;
  TPRECIO("W1", n, ir);
  if (ir != 0) {
    NCSTATE.NUMREC -= 1;
    g_write_failed = true;
  }
}

void NCCONV(int16_t& IRETCOD) {
  MovDataRec& V = MOVDATA;
  if (IRETCOD == ST_FAILED) {
    V.MOVVAL.fill(0.0f);
    g_last.fill(0.0f);
    // Nothing is stated yet: the first move writes every axis, the height first.
    g_last[0] = g_last[1] = g_last[2] = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  IRETCOD = ST_DONE;
  NCFILE.STRING.fill(' ');
  const Eva ent = ENTDAT.ED;
  const int code = V.ICODE;
  const bool inc = NCMOD.IABINC == 0;
  auto val = [&](int k) { return static_cast<double>(V.MOVVAL[static_cast<std::size_t>(k - 1)]); };
  auto last = [&](int k) { return static_cast<double>(g_last[static_cast<std::size_t>(k - 1)]); };
  std::vector<std::string> lines;
  Eva shown{};
  double ex = DISPLAY.XLSTSHW, ey = DISPLAY.YLSTSHW, ez = DISPLAY.ZLSTSHW;
  if (code == 0 || code == 1) {
    // Program values back to drawing coordinates for the drawn move.
    const double ox = NCMOD.XABSOR - NCMOD.XTOOLDIS, oy = NCMOD.YABSOR - NCMOD.YTOOLDIS, oz = -NCMOD.ZTOOLDIS;
    const double sx = NCMOD.XSCLFACT < 0.01f ? 1.0 : NCMOD.XSCLFACT;
    const double sy = NCMOD.YSCLFACT < 0.01f ? 1.0 : NCMOD.YSCLFACT;
    const double sz = NCMOD.ZSCLFACT < 0.01f ? 1.0 : NCMOD.ZSCLFACT;
    double x0, y0, z0;
    if (inc) {
      x0 = DISPLAY.XLSTSHW, y0 = DISPLAY.YLSTSHW, z0 = DISPLAY.ZLSTSHW;
      ex = x0 + val(1) / sx, ey = y0 + val(2) / sy, ez = z0 + val(3) / sz;
    } else {
      x0 = std::isnan(last(1)) ? DISPLAY.XLSTSHW : last(1) / sx + ox;
      y0 = std::isnan(last(2)) ? DISPLAY.YLSTSHW : last(2) / sy + oy;
      z0 = std::isnan(last(3)) ? DISPLAY.ZLSTSHW : last(3) / sz + oz;
      ex = val(1) / sx + ox, ey = val(2) / sy + oy, ez = val(3) / sz + oz;
    }
    set_type(shown, ENT_LINE);
    line_x1(shown) = static_cast<float>(x0);
    line_y1(shown) = static_cast<float>(y0);
    line_z1(shown) = static_cast<float>(z0);
    line_x2(shown) = static_cast<float>(ex);
    line_y2(shown) = static_cast<float>(ey);
    line_z2(shown) = static_cast<float>(ez);
    line_style(shown) = code == 0 ? 2.0f : 1.0f;
    colour_no(shown) = 11.0f;
    const char axis[3] = {'X', 'Y', 'Z'};
    auto changes = [&](int k) {
      const double v = val(k);
      return inc ? std::fabs(v) > kEps : std::isnan(last(k)) || std::fabs(v - last(k)) > kEps;
    };
    // The control runs one axis a line: a cut that moves more than one axis would come out
    // as a staircase, not the drawn line. A height not stated yet is stated first, not cut.
    const int moved = changes(1) + changes(2) + (changes(3) && !std::isnan(last(3)));
    if (code == 1 && moved > 1) {
      nc::refuse(kOneAxis, IRETCOD);
      return;
    }
    // A rapid that rises (or goes to a height not stated yet) lifts the tool first; one that
    // goes down moves in the plane first, above the part.
    const bool rises = inc ? val(3) > kEps : std::isnan(last(3)) || val(3) > last(3) + kEps;
    const int order_up[3] = {3, 1, 2}, order_down[3] = {1, 2, 3};
    for (const int k : rises ? order_up : order_down) {
      const double v = val(k);
      if (!changes(k) || (nc::height_word_only() && k != 3)) continue;
      std::string l = value_line(std::string(code == 1 ? "GO " : "GOf") + axis[k - 1], 5, v, v < -0.00005, 4);
      if (l.empty()) {
        IRETCOD = ST_FAILED;
        return;
      }
      lines.push_back(l);
    }
  } else if (code == 2 || code == 3) {
    // The centre in program coordinates, as the axis lines are.
    const double sx = NCMOD.XSCLFACT < 0.01f ? 1.0 : NCMOD.XSCLFACT;
    const double sy = NCMOD.YSCLFACT < 0.01f ? 1.0 : NCMOD.YSCLFACT;
    const double cx = (arc_cx(ent) - NCMOD.XABSOR + NCMOD.XTOOLDIS) * sx;
    const double cy = (arc_cy(ent) - NCMOD.YABSOR + NCMOD.YTOOLDIS) * sy;
    double a0 = arc_start(ent), a1 = arc_end(ent);
    if (std::isfinite(a0) && std::isfinite(a1) && std::fabs(a1 - a0) < 1.0e6) {
      while (a1 <= a0) a1 += kTwoPi;
    }
    const double sweep = (a1 - a0) * kDeg;
    lines.push_back("    ARC");
    const std::string xc = value_line("XC=", 6, cx, cx < -0.00005, 4);
    const std::string yc = value_line("YC=", 6, cy, cy < -0.00005, 4);
    const std::string an = value_line("A=", 7, sweep, travels_backwards(ent), 3);
    if (xc.empty() || yc.empty() || an.empty()) {
      IRETCOD = ST_FAILED;
      return;
    }
    lines.push_back(xc);
    lines.push_back(yc);
    lines.push_back(an);
    shown = ent;
    colour_no(shown) = 11.0f;
    const float z = NCSTATE.IZ3D == 1 ? arc_cz(ent) : NCMOD.ZCURRENT;
    arc_cz(shown) = z;
    V.MOVVAL[2] = z;
    float xs, ys, zs, xe, ye, ze;
    ENTEND(ent, xs, ys, zs, xe, ye, ze);
    ex = xe, ey = ye, ez = z;
  } else {
    nc::refuse(kNotInFormat, IRETCOD);
    return;
  }
  // The move stands: record its end, then its lines.
  DISPLAY.XLSTSHW = static_cast<float>(ex);
  DISPLAY.YLSTSHW = static_cast<float>(ey);
  DISPLAY.ZLSTSHW = static_cast<float>(ez);
  g_write_failed = false;
  for (const std::string& l : lines) {
    append_line(l);
    if (g_write_failed) break;
  }
  nc::set_line("");
  if (ENTTYP(shown) == 2 || ENTTYP(shown) == 3) DRAWENT(shown, 1);
  // An axis the move did not write keeps what the control was last told.
  if (nc::height_word_only())
    g_last[2] = V.MOVVAL[2];
  else
    g_last = V.MOVVAL;
  if (g_write_failed) nc::refuse(nc::kWriteError, IRETCOD);
}
