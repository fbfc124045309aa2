// Move preparation: an entity to follow (point, line or arc) becomes the motion code and the
// NC word values of one move, in program coordinates, absolute or incremental, scaled.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/entfields.h"
#include "core/menu.h"
#include "ncout/nc.h"
#include "platform/fields.h"

namespace {
constexpr double kDeg = 57.29578;
constexpr double kTwoPi = 6.283185307179586;

bool lathe_mode() { return NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1; }

// End angle greater than start, both within one turn of each other.
void norm_angles(double& a0, double& a1) {
  while (a1 <= a0) a1 += kTwoPi;
  while (a1 - a0 > kTwoPi + 1e-4) a1 -= kTwoPi;
}
}  // namespace

void ENT2MOVE(const Eva& EVA, int16_t IPARLL, int16_t& IRETCOD) {
  (void)IPARLL;
  NcModRec& M = NCMOD;
  MovDataRec& V = MOVDATA;
  IRETCOD = ST_DONE;
  NCMOD2.IDEPTH = 0;
  const int t = type_nearest(EVA);
  const int d = fld::nint16(direction(EVA));
  auto val = [&](int k) -> float& { return V.MOVVAL[static_cast<std::size_t>(k - 1)]; };
  const float sx = M.XSCLFACT < 0.01f ? 1.0f : M.XSCLFACT;
  const float sy = M.YSCLFACT < 0.01f ? 1.0f : M.YSCLFACT;
  const float sz = M.ZSCLFACT < 0.01f ? 1.0f : M.ZSCLFACT;

  // The routing machine's rapid blocks always carry their Z word. A tool already at the cut
  // depth stays there; one above it keeps its height, so that a rapid to the start of a cut
  // never runs at depth through the panel.
  // An incremental program states it as the step it is (zero where the height stays): a far
  // height to count from would be a step no field holds.
  bool force_z = false;
  if (NCACTION.IMORBID == 1 && M.ISPEED == 0) {
    if (V.ZLAST <= M.ZCUT + 0.0005f) M.ZCURRENT = M.ZCUT;
    if (M.IABINC == 0)
      force_z = true;
    else
      V.ZLAST = -50000.0f;
  }
  if (t == 1 || t == 21) {
    const double x = point_x(EVA), y = point_y(EVA);
    if (NCSTATE.IZ3D == 1) M.ZCURRENT = point_z(EVA);
    if (M.IABINC == 0) {
      val(1) = static_cast<float>(x - V.XLAST);
      val(2) = static_cast<float>(y - V.YLAST);
      val(3) = M.ZCURRENT - V.ZLAST;
    } else {
      val(1) = static_cast<float>(x - M.XABSOR + M.XTOOLDIS);
      val(2) = static_cast<float>(y - M.YABSOR + M.YTOOLDIS);
      val(3) = M.ZCURRENT + M.ZTOOLDIS;
    }
    val(1) *= sx;
    val(2) *= sy;
    val(3) *= sz;
    if (NCACTION.IMILLATH == 1) {
      if ((std::fabs(x) < 0.001 && std::fabs(y) < 0.001) ||
          (std::fabs(V.XLAST) < 0.001f && std::fabs(V.YLAST) < 0.001f)) {
        IRETCOD = ST_FAILED;
        return;
      }
      double a0 = std::atan2(static_cast<double>(V.YLAST), static_cast<double>(V.XLAST));
      double a1 = std::atan2(y, x);
      norm_angles(a0, a1);
      val(1) = static_cast<float>((a1 - a0) * kDeg);
      val(2) = static_cast<float>(std::sqrt(x * x + y * y));
    }
    V.NUMVAL = 2;
    if ((M.ZCURRENT != V.ZLAST || force_z) && !lathe_mode()) V.NUMVAL = 3;
    V.TCODE = 'G';
    V.ICODE = M.ISPEED;
  } else if (t == 2 || t == 22) {
    const bool fwd = d == 1;
    const double tx = fwd ? line_x2(EVA) : line_x1(EVA);
    const double ty = fwd ? line_y2(EVA) : line_y1(EVA);
    const double tz = fwd ? line_z2(EVA) : line_z1(EVA);
    const bool dashed = fld::nint16(line_style(EVA)) == 2;
    if (NCSTATE.IZ3D == 1 && !dashed) M.ZCURRENT = static_cast<float>(tz);
    V.TCODE = 'G';
    V.ICODE = dashed ? 0 : M.ISPEED;
    V.NUMVAL = 2;
    if (M.ZCURRENT != V.ZLAST) {
      NCMOD2.IDEPTH = 1;
      if (!lathe_mode()) V.NUMVAL = 3;
    }
    if (force_z && !lathe_mode()) V.NUMVAL = 3;
    if (M.IABINC == 1) {
      val(1) = static_cast<float>(tx - M.XABSOR + M.XTOOLDIS);
      val(2) = static_cast<float>(ty - M.YABSOR + M.YTOOLDIS);
      val(3) = M.ZCURRENT + M.ZTOOLDIS;
    } else {
      val(1) = static_cast<float>(tx - V.XLAST);
      val(2) = static_cast<float>(ty - V.YLAST);
      val(3) = M.ZCURRENT - V.ZLAST;
    }
    val(1) *= sx;
    val(2) *= sy;
    val(3) *= sz;
    V.DMOVLST[0] = static_cast<float>(tx - V.XLAST);
    V.DMOVLST[1] = static_cast<float>(ty - V.YLAST);
  } else if (t == 3 || t == 23) {
    double a0 = arc_start(EVA), a1 = arc_end(EVA);
    norm_angles(a0, a1);
    const double cx = arc_cx(EVA), cy = arc_cy(EVA), r = arc_radius(EVA);
    if (NCSTATE.IZ3D == 1) M.ZCURRENT = arc_cz(EVA);
    const bool ccw = d == 1;
    V.ICODE = ccw ? 3 : 2;
    const double ta = ccw ? a1 : a0;
    const double tx = cx + r * std::cos(ta), ty = cy + r * std::sin(ta);
    V.TCODE = 'G';
    V.NUMVAL = 4;
    if (M.IABINC == 1) {
      val(1) = static_cast<float>(tx - M.XABSOR + M.XTOOLDIS);
      val(2) = static_cast<float>(ty - M.YABSOR + M.YTOOLDIS);
      val(3) = static_cast<float>(cx - M.XABSOR + M.XTOOLDIS);
      val(4) = static_cast<float>(cy - M.YABSOR + M.YTOOLDIS);
      if (M.ICIRAI == 0) {
        val(3) = static_cast<float>(cx - V.XLAST);
        val(4) = static_cast<float>(cy - V.YLAST);
      }
    } else {
      val(1) = static_cast<float>(tx - V.XLAST);
      val(2) = static_cast<float>(ty - V.YLAST);
      val(3) = static_cast<float>(cx - V.XLAST);
      val(4) = static_cast<float>(cy - V.YLAST);
    }
    V.DMOVLST[0] = static_cast<float>(tx - V.XLAST);
    V.DMOVLST[1] = static_cast<float>(ty - V.YLAST);
    V.DMOVLST[2] = static_cast<float>(cx - V.XLAST);
    V.DMOVLST[3] = static_cast<float>(cy - V.YLAST);
    const double sweep = (a1 - a0) * kDeg;
    // The sweep is an angle and R a length along X: scale factors never touch the sweep.
    bool has_sweep = false;
    if (M.ICIRCL == 1) {
      val(1) = val(3);
      val(2) = val(4);
      val(3) = static_cast<float>(r);
      val(4) = static_cast<float>(sweep);
      has_sweep = true;
    }
    if (nc::agie15()) {
      double b0 = std::fmod(a0, kTwoPi), b1 = std::fmod(a1, kTwoPi);
      if (b0 < 0) b0 += kTwoPi;
      if (b1 < 0) b1 += kTwoPi;
      val(1) = static_cast<float>(r);
      val(2) = static_cast<float>(r);
      val(4) = static_cast<float>(sweep);
      val(3) = static_cast<float>(ccw ? b0 * kDeg : 360.0 - b1 * kDeg);
      has_sweep = true;
    }
    val(1) *= sx;
    val(2) *= sy;
    val(3) *= sx;
    if (!has_sweep) val(4) *= sy;
    if (M.ZCURRENT != V.ZLAST) {
      NCMOD2.IDEPTH = 1;
      val(5) = val(4);
      val(4) = val(3);
      val(3) = (M.IABINC == 1 ? M.ZCURRENT + M.ZTOOLDIS : M.ZCURRENT - V.ZLAST) * sz;
      if (!lathe_mode()) V.NUMVAL = 5;
    }
    if (M.ICIRCL == 2 || M.ICIRCL == 3) {
      V.NUMVAL += 1;
      val(V.NUMVAL) = static_cast<float>(r * sx);
    }
  }
  V.ITYPLST = static_cast<int16_t>(t);
}

namespace nc {
std::vector<Eva> split_arc(const Eva& EVA, double max_sweep, double min_len) {
  double a0 = arc_start(EVA), a1 = arc_end(EVA);
  norm_angles(a0, a1);
  const double turns = std::floor(a0 / kTwoPi);
  a0 -= turns * kTwoPi;
  a1 -= turns * kTwoPi;
  const double r = std::fabs(static_cast<double>(arc_radius(EVA)));
  // The shortest piece: a few hundredths of a degree, and never so short that its ends round to
  // one point (a controller reads such a block as a full circle).
  const double min_ang = std::max(1e-4, r > 0 ? min_len / r : 1e-4);
  std::vector<double> cuts{a0};
  if (max_sweep > 0 && max_sweep < kTwoPi - 1e-9) {
    // Cut where the quadrants (or half circles) begin, as the controllers of such formats count.
    for (double c = (std::floor(a0 / max_sweep) + 1) * max_sweep; c < a1 - 1e-12; c += max_sweep) {
      cuts.push_back(c);
    }
  }
  cuts.push_back(a1);
  // A piece too short at either end goes into its neighbour; if that makes the neighbour longer
  // than a piece may be, the two share the span equally.
  std::vector<std::pair<double, double>> spans;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) spans.emplace_back(cuts[i], cuts[i + 1]);
  auto merge = [&](std::size_t keep, std::size_t drop) {
    const double s = std::min(spans[keep].first, spans[drop].first);
    const double e = std::max(spans[keep].second, spans[drop].second);
    const std::size_t lo = std::min(keep, drop);
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(lo), spans.begin() + static_cast<std::ptrdiff_t>(lo) + 2);
    if (e - s > max_sweep + 1e-4) {
      const double m = 0.5 * (s + e);
      spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(lo), {{s, m}, {m, e}});
    } else {
      spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(lo), {s, e});
    }
  };
  if (spans.size() > 1 && spans.front().second - spans.front().first < min_ang) merge(1, 0);
  if (spans.size() > 1 && spans.back().second - spans.back().first < min_ang) merge(spans.size() - 2, spans.size() - 1);
  std::vector<Eva> pieces;
  for (const auto& sp : spans) {
    Eva p = EVA;
    arc_start(p) = static_cast<float>(sp.first);
    arc_end(p) = static_cast<float>(sp.second);
    pieces.push_back(p);
  }
  // Clockwise travel runs from the end angle back to the start.
  if (fld::nint16(direction(EVA)) != 1) std::reverse(pieces.begin(), pieces.end());
  return pieces;
}
}  // namespace nc

void ARCQUAD(const Eva& EVA, int16_t& N, std::array<Eva, 6>& PIECES, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  for (auto& p : PIECES) p = EVA;
  const auto pieces = nc::split_arc(EVA, kTwoPi / 4, 0.0);
  N = static_cast<int16_t>(std::min<std::size_t>(pieces.size(), PIECES.size()));
  for (int16_t i = 0; i < N; ++i) PIECES[static_cast<std::size_t>(i)] = pieces[static_cast<std::size_t>(i)];
}
