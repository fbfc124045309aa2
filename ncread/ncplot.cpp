// The plotter of NC program moves: one parsed line (its motion code and values) as the line or
// arc it draws from the last point shown, in the program's own units, origin, scale and plane.
// Reads the NC format's records and the last point shown; stores nothing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/entfields.h"
#include "core/geom.h"
#include "core/ncrecords.h"
#include "core/records.h"
#include "ncread/ncread.h"

namespace {
constexpr double kDeg = 57.29578;
constexpr double kTwoPi = 6.283185307179586;
// How far a radius may fall short of half the chord (rounding of the words), and how far an
// arc's end may lie off the circle through its start, before the arc is refused.
constexpr double kRadiusSlack = 0.002;
constexpr double kEndSlack = 0.01;
}  // namespace

namespace {
// The plane of an arc of G18 (XZ) or G19 (YZ) and the record's plane angles for it: the arc's
// angles run from U towards V, counter-clockwise about the plane's normal as G03 turns (+Y for
// XZ, +X for YZ), so that both planes are taken as XY is.
struct ArcPlane {
  int u, v, w;       // the axes (0 X, 1 Y, 2 Z) of the plane's first and second direction, normal
  double su, sv;     // the sign of each direction along its axis
  float rotx, roty;  // the record's plane angles (fields 11 and 12)
};
ArcPlane arc_plane_of(int plane) {
  // XZ: U = +X, V = -Z, normal +Y; YZ: U = +Z, V = -Y, normal +X.
  if (plane == 18) return {0, 2, 1, 1.0, -1.0, static_cast<float>(-kTwoPi / 4), 0.0f};
  return {2, 1, 0, 1.0, -1.0, static_cast<float>(kTwoPi / 2), static_cast<float>(-kTwoPi / 4)};
}

// An arc of G18 or G19 from the last point L to the end E: its centre from I and K (XZ) or J
// and K (YZ), as offsets from L or as absolute words as the format says, or from R. False when it
// cannot be drawn: a format that gives arcs otherwise (centre and angle words, fixed centres), or
// a centre on its start or end.
bool upright_arc(const std::array<float, 10>& W, int code, double D, int plane, double ox, double oy,
                 double oz, double lx, double ly, double lz, double ex, double ey, double ez, Eva& r) {
  const NcModRec& M = NCMOD;
  const std::string prog = nc::trimmed(NCFILE.CAMFILE);
  if (M.ICIRCL == 1 || (prog.rfind("TESKAR", 0) == 0 && M.IQUART == 2) || NCMOD2.IPOSTVIJ == 1) return false;
  const ArcPlane ap = arc_plane_of(plane);
  const double last[3] = {lx, ly, lz}, end[3] = {ex, ey, ez}, orig[3] = {ox, oy, oz};
  const double scl[3] = {M.XSCLFACT, M.YSCLFACT, M.ZSCLFACT};
  // The centre words of each axis: I (slot 4) for X, J (5) for Y, K (7) for Z.
  const int slot[3] = {4, 5, 7};
  auto word = [&](int axis) { return static_cast<double>(W[static_cast<std::size_t>(slot[axis] - 1)]); };
  auto pu = [&](const double* p) { return ap.su * p[ap.u]; };
  auto pv = [&](const double* p) { return ap.sv * p[ap.v]; };
  double q[3];
  q[ap.w] = end[ap.w];
  const bool radius_form = DISPLAY.IXYA == 1 || M.ICIRCL == 3;
  if (radius_form) {
    float cu = 0, cv = 0;
    int16_t cc = 0;
    float rad = static_cast<float>(W[3] / D);
    const bool longway = rad < 0.0f;
    if (longway) rad = -rad;
    if (std::hypot(pu(end) - pu(last), pv(end) - pv(last)) / 2.0 - rad > kRadiusSlack) return false;
    const bool from_end = (code == 2) != longway;
    const double* a = from_end ? end : last;
    const double* b = from_end ? last : end;
    CENRAD(static_cast<float>(pu(a)), static_cast<float>(pv(a)), static_cast<float>(pu(b)),
           static_cast<float>(pv(b)), rad, cu, cv, cc);
    q[ap.u] = cu / ap.su;
    q[ap.v] = cv / ap.sv;
  } else {
    for (int axis : {ap.u, ap.v})
      q[axis] = word(axis) / D / scl[axis] + (M.ICIRAI == 0 ? last[axis] : orig[axis]);
  }
  const double t = 0.00001;
  const double lu = pu(last) - pu(q), lv = pv(last) - pv(q), eu = pu(end) - pu(q), ev = pv(end) - pv(q);
  if ((std::fabs(lu) < t && std::fabs(lv) < t) || (std::fabs(eu) < t && std::fabs(ev) < t)) return false;
  if (!radius_form && std::fabs(std::hypot(eu, ev) - std::hypot(lu, lv)) > kEndSlack) return false;
  const double a1 = std::atan2(lv, lu);
  double a2 = std::atan2(ev, eu);
  if (std::fabs(eu - lu) < t && std::fabs(ev - lv) < t) {
    if (radius_form) return false;
    a2 = code == 2 ? a1 - kTwoPi : a1 + kTwoPi;
  }
  set_type(r, ENT_ARC);
  arc_cx(r) = static_cast<float>(q[0]);
  arc_cy(r) = static_cast<float>(q[1]);
  arc_cz(r) = static_cast<float>(q[2]);
  arc_radius(r) = static_cast<float>(std::hypot(lu, lv));
  arc_start(r) = static_cast<float>(code == 2 ? a2 : a1);
  arc_end(r) = static_cast<float>(code == 2 ? a1 : a2);
  arc_rotx(r) = ap.rotx;
  arc_roty(r) = ap.roty;
  direction(r) = code == 2 ? -1.0f : 1.0f;
  return true;
}
}  // namespace

namespace ncread {
namespace {
// Where the words of a move are measured from: the last point shown (IABINC 0) or the absolute
// origin less the tool's offset; for G53 and G92 the machine's own zero less that offset.
void word_origin(const NcModRec& M, int code, double& ox, double& oy, double& oz) {
  if (M.IABINC == 0) {
    ox = DISPLAY.XLSTSHW, oy = DISPLAY.YLSTSHW, oz = DISPLAY.ZLSTSHW;
  } else {
    ox = static_cast<double>(M.XABSOR) - M.XTOOLDIS;
    oy = static_cast<double>(M.YABSOR) - M.YTOOLDIS;
    oz = static_cast<double>(M.ZABSOR) - M.ZTOOLDIS;
  }
  if (code == 53 || code == 92) ox = -M.XTOOLDIS, oy = -M.YTOOLDIS, oz = -M.ZTOOLDIS;
}

// The words as drawn: a copy, for lathe programs exchanged to the drawing's axes and halved where
// they are diameters, for a mill's program in diameter mode its X halved.
std::array<float, 10> drawing_words(const std::array<float, 10>& V, int diameter) {
  // Lathe programs: machine X (a diameter or radius) runs along drawing Y. The exchange works on
  // a copy: in absolute programs the values stay from line to line, and exchanging them in place
  // would swap them back on every other line.
  std::array<float, 10> W = V;
  if (NCACTION.ILATHE == 1) {
    std::swap(W[0], W[1]);
    if (diameter == 1 || (diameter < 0 && (NCMOD2.IXIDIAM == 2 || NCMOD2.IXIDIAM == 3))) W[1] /= 2.0f;
    std::swap(W[3], W[4]);
    if (NCMOD2.IXIDIAM == 3) W[4] /= 2.0f;
  } else if (diameter == 1) {
    // A program in diameter mode (G7) read as a mill's: X is a diameter, its centre words radii.
    W[0] /= 2.0f;
  }
  return W;
}

// A straight move (feed, rapid, drilling cycle, point) from the last point L to the end E as a
// line, dashed for a rapid; for four axes its start holds the U and V point and its ends W and Z.
void straight_move(Eva& r, int code, bool four, const std::array<float, 10>& W, float D, double lx, double ly,
                   double lz, double ex, double ey, double ez) {
  auto w = [&](int k) { return static_cast<double>(W[static_cast<std::size_t>(k - 1)]); };
  set_type(r, ENT_LINE);
  line_x1(r) = static_cast<float>(lx);
  line_y1(r) = static_cast<float>(ly);
  line_z1(r) = static_cast<float>(lz);
  line_x2(r) = static_cast<float>(ex);
  line_y2(r) = static_cast<float>(ey);
  line_z2(r) = static_cast<float>(ez);
  direction(r) = 1.0f;
  const bool dashed = code == 0 || code == 5 || code == 10 || code == 32 || code == 33 || code == 73 ||
                      code == 53 || code == 92 || (code >= 80 && code <= 89);
  if (dashed) line_style(r) = 2.0f;
  if (four) {
    if (NCACTION.IAGIE == 1) {
      line_x1(r) = MOVDATA.UWORLD;
      line_y1(r) = MOVDATA.VWORLD;
    } else {
      line_x1(r) = static_cast<float>(w(5) / D + ex);
      line_y1(r) = static_cast<float>(w(6) / D + ey);
    }
    line_z1(r) = MOVDATA.WWORLD;
    line_z2(r) = MOVDATA.ZWORLD;
  }
}

// An arc of G17 (or of a lathe) from the last point L to the end E, its centre from the centre
// words (offsets from L or from the origin, as the format says), from R, or fixed by the format,
// or from centre and sweep words (the end then comes from them). False when the controller
// would refuse it: a radius that cannot reach the end, a centre on its start or end, an end off
// the circle through the start, a whole circle given by a radius.
bool plane_arc(std::array<float, 10>& V, const std::array<float, 10>& W, int code, float D, double ox,
               double oy, double oz, double lx, double ly, double& ex, double& ey, double& ez, Eva& r) {
  const NcModRec& M = NCMOD;
  const double t = 0.00001;
  auto w = [&](int k) { return static_cast<double>(W[static_cast<std::size_t>(k - 1)]); };
  double qx = 0, qy = 0, qz = 0, rad = 0;
  const int circl = M.ICIRCL;
  bool radius_form = false;
  if (circl != 1) {
    if (DISPLAY.IXYA == 1 || circl == 3) {
      radius_form = true;
      rad = w(4) / D;
      // A negative radius asks for the long way round: the centre lies on the other side.
      const bool longway = rad < 0.0;
      if (longway) rad = -rad;
      // The controller refuses a radius that cannot reach the end point.
      if (std::hypot(ex - lx, ey - ly) / 2.0 - rad > kRadiusSlack) return false;
      float cx = 0, cy = 0;
      int16_t cc = 0;
      if ((code == 2) != longway)
        CENRAD(static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(lx),
               static_cast<float>(ly), static_cast<float>(rad), cx, cy, cc);
      else
        CENRAD(static_cast<float>(lx), static_cast<float>(ly), static_cast<float>(ex),
               static_cast<float>(ey), static_cast<float>(rad), cx, cy, cc);
      qx = cx, qy = cy;
    } else {
      qx = w(4) / D / M.XSCLFACT + ox;
      qy = w(5) / D / M.YSCLFACT + oy;
      if (M.ICIRAI == 0) {
        qx = w(4) / D / M.XSCLFACT + lx;
        qy = w(5) / D / M.YSCLFACT + ly;
        V[3] = V[4] = 0.0f;
      }
    }
    const std::string prog = nc::trimmed(NCFILE.CAMFILE);
    if ((prog.rfind("TESKAR", 0) == 0 && M.IQUART == 2) || NCMOD2.IPOSTVIJ == 1) {
      qx = MOVDATA.ILAST;
      qy = MOVDATA.JLAST;
    }
    qz = ez;
  } else {
    qx = w(1) / D / M.XSCLFACT + ox;
    qy = w(2) / D / M.YSCLFACT + oy;
    qz = w(3) / D / M.ZSCLFACT + oz;
  }
  if (std::fabs(lx - qx) < t && std::fabs(ly - qy) < t) return false;
  const double a1 = std::atan2(ly - qy, lx - qx);
  double a2 = 0;
  if (circl != 1) {
    if (std::fabs(ex - qx) < t && std::fabs(ey - qy) < t) return false;
    a2 = std::atan2(ey - qy, ex - qx);
    if (circl == 0 || circl == 2) {
      rad = std::hypot(lx - qx, ly - qy);
      // An end off the circle through the start is no arc the controller runs.
      if (!radius_form && std::fabs(std::hypot(ex - qx, ey - qy) - rad) > kEndSlack) return false;
    }
    // An arc that ends where it starts, about a centre off its start, is a whole circle (a
    // radius alone names no centre for it).
    if (std::fabs(ex - lx) < t && std::fabs(ey - ly) < t) {
      if (radius_form) return false;
      a2 = code == 2 ? a1 - kTwoPi : a1 + kTwoPi;
    }
  } else {
    rad = w(4) / D;
    const double sweep = w(5) / (D * kDeg);
    a2 = code == 2 ? a1 - sweep : a1 + sweep;
    ex = qx + rad * std::cos(a2);
    ey = qy + rad * std::sin(a2);
    ez = 0.0;
  }
  set_type(r, ENT_ARC);
  arc_cx(r) = static_cast<float>(qx);
  arc_cy(r) = static_cast<float>(qy);
  arc_cz(r) = static_cast<float>(qz);
  arc_radius(r) = static_cast<float>(rad);
  arc_start(r) = static_cast<float>(code == 2 ? a2 : a1);
  arc_end(r) = static_cast<float>(code == 2 ? a1 : a2);
  direction(r) = code == 2 ? -1.0f : 1.0f;
  return true;
}

// The circle of a G32 or G33 move about its end, its radius the Z word.
void move_circle(PlotOut& out, const std::array<float, 10>& W, float D) {
  auto w = [&](int k) { return static_cast<double>(W[static_cast<std::size_t>(k - 1)]); };
  out.circle = true;
  Eva& c = out.circ;
  set_type(c, ENT_ARC);
  arc_cx(c) = out.ex;
  arc_cy(c) = out.ey;
  arc_cz(c) = out.ez;
  arc_radius(c) = static_cast<float>(std::fabs(w(3) / D));
  arc_start(c) = 0.0f;
  arc_end(c) = static_cast<float>(kTwoPi);
  line_style(c) = 1.0f;
  direction(c) = 1.0f;
}
}  // namespace
bool plot_geometry(std::array<float, 10>& V, int code, float D, PlotOut& out, int plane, int diameter) {
  out = PlotOut{};
  NcModRec& M = NCMOD;
  if (M.XSCLFACT < 0.01f) M.XSCLFACT = 1.0f;
  if (M.YSCLFACT < 0.01f) M.YSCLFACT = 1.0f;
  if (M.ZSCLFACT < 0.01f) M.ZSCLFACT = 1.0f;
  D = usable_divisor(D);
  double ox, oy, oz;
  word_origin(M, code, ox, oy, oz);
  const std::array<float, 10> W = drawing_words(V, diameter);
  auto w = [&](int k) { return static_cast<double>(W[static_cast<std::size_t>(k - 1)]); };
  const double lx = DISPLAY.XLSTSHW, ly = DISPLAY.YLSTSHW, lz = DISPLAY.ZLSTSHW;
  const bool four = NCACTION.I4AXIS == 1;
  out.four = four;
  double ex = w(1) / D / M.XSCLFACT + ox, ey = w(2) / D / M.YSCLFACT + oy, ez = w(3) / D / M.ZSCLFACT + oz;
  Eva& r = out.rec;
  const bool straight = (code >= 0 && code <= 1) || code == 4 || code == 5 || code == 10 || code == 11 ||
                        code == 32 || code == 33 || code == 73 || code == 53 || code == 92 ||
                        (code >= 80 && code <= 89);
  if (straight) {
    straight_move(r, code, four, W, D, lx, ly, lz, ex, ey, ez);
  } else if ((code == 2 || code == 3) && (plane == 17 || NCACTION.ILATHE == 1)) {
    if (!plane_arc(V, W, code, D, ox, oy, oz, lx, ly, ex, ey, ez, r)) return false;
  } else if (code == 2 || code == 3) {
    // Centre offsets hold for their own line only.
    const std::array<float, 10> words = W;
    if (M.ICIRAI == 0) V[3] = V[4] = V[6] = 0.0f;
    if (!upright_arc(words, code, D, plane, ox, oy, oz, lx, ly, lz, ex, ey, ez, r)) return false;
  } else {
    return false;
  }
  out.made = true;
  out.ex = static_cast<float>(ex);
  out.ey = static_cast<float>(ey);
  out.ez = static_cast<float>(ez);
  out.point = code == 73 || code == 53 || code == 92 || (code >= 80 && code <= 89);
  if (code == 32 || code == 33) {
    move_circle(out, W, D);
  }
  return true;
}
}  // namespace ncread
