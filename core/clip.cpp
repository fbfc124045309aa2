/*
 * Clips segments against a window kept in four file-scope floats and maps points of the current
 * view to screen pixels. CLPLIN stores the window in mode 1; otherwise it passes segments wholly
 * inside, rejects by region code those beyond one side, and cuts the rest at their edge crossings.
 * LINPIX chains the optional 3-D view, CLPLIN and WTOPIX for one line; PIXEND tests and maps a
 * single point the same way. All four bounds start at zero until mode 1 runs.
 */
#include "core/clip.h"

#include <cmath>
#include <cstdlib>

#include "core/matrix.h"
#include "core/records.h"
#include "platform/fields.h"

namespace {
// Lower-left (WXL, WYL) and upper-right (WXU, WYU) corners, written only by CLPLIN mode 1.
float WXL = 0.0f, WYL = 0.0f, WXU = 0.0f, WYU = 0.0f;  // the clip window

// Keypad layout read from the top: 1 2 3 above, 4 5 6 level, 7 8 9 below.
int region(double x, double y) {
  // A point on an edge counts as inside; a point left of and above the window gives col 0, row 0,
  // region 1.
  const int col = x < WXL ? 0 : (x > WXU ? 2 : 1);
  const int row = y > WYU ? 0 : (y < WYL ? 2 : 1);
  return row * 3 + col + 1;
}

int pair_class(int i, int j) {
  if (i == 5 && j == 5) return 2;
  const int ri = (i - 1) / 3, ci = (i - 1) % 3, rj = (j - 1) / 3, cj = (j - 1) % 3;
  // Both ends beyond the same side means the segment cannot reach the window, e.g. regions 1 and 7
  // share column 0.
  if ((ci == 0 && cj == 0) || (ci == 2 && cj == 2) || (ri == 0 && rj == 0) || (ri == 2 && rj == 2)) return 0;
  return 1;
}

// Visible part of a segment by its parameter range; used where the edge candidates of a segment
// with one end inside miss its crossing (it runs almost along the edge it leaves through).
bool param_clip(double& xs, double& ys, double& xe, double& ye) {
  const double dx = xe - xs, dy = ye - ys;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {xs - WXL, WXU - xs, ys - WYL, WYU - ys};
  // Entering sides (p < 0) raise t0 and leaving sides lower t1; a side the segment parallels (p =
  // 0) rejects it only when it lies beyond that side.
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const double nxs = xs + t0 * dx, nys = ys + t0 * dy, nxe = xs + t1 * dx, nye = ys + t1 * dy;
  xs = nxs;
  ys = nys;
  xe = nxe;
  ye = nye;
  return true;
}

// Both ends inside the window, the common case of a redraw (NaN fails these tests).
inline bool inside_window(float xs, float ys, float xe, float ye) {
  return xs >= WXL && xs <= WXU && xe >= WXL && xe <= WXU && ys >= WYL && ys <= WYU && ye >= WYL && ye <= WYU;
}

// The int16 clamp makes a far point give -32768 or 32767 rather than wrap.
inline int16_t pixel_column(float x) {
  const float px = (x - CURSTAT.XORIG) * CURSTAT.SCLPIXX;
  const int64_t c = static_cast<int64_t>(fld::nint32(px)) + CURMODE.IXMENADD;
  return static_cast<int16_t>(c < -32768 ? -32768 : (c > 32767 ? 32767 : c));
}
inline int16_t pixel_row(float y) {
  const float py = (y - CURSTAT.YORIG) * CURSTAT.YSCLPIXX;
  return fld::nint16(py);
}
}  // namespace

void CLPLIN(int16_t imode, float& xs, float& ys, float& xe, float& ye, int16_t& iret) {
  if (imode == 1) {
    WXL = xs;
    WYL = ys;
    WXU = xe;
    WYU = ye;
    return;
  }
  if (imode == -1) {
    xs = WXL;
    ys = WYL;
    xe = WXU;
    ye = WYU;
    return;
  }
  if (inside_window(xs, ys, xe, ye)) {
    iret = 0;
    return;
  }
  // Invisible, with the ends unchanged, unless a visible part is found below.
  iret = 2;
  // A non-finite coordinate has no place on the screen.
  if (!std::isfinite(xs) || !std::isfinite(ys) || !std::isfinite(xe) || !std::isfinite(ye)) return;
  const double XS = xs, YS = ys, XE = xe, YE = ye;
  const int ri = region(XS, YS), rj = region(XE, YE);
  const int t = pair_class(ri, rj);
  if (t == 0) return;
  if (t == 2) {
    iret = 0;
    return;
  }
  // The line is DY*x - DX*y = C; each candidate solves it at an edge, skipping the edges a nearly
  // level or upright segment would divide by almost zero.
  const double DX = XE - XS, DY = YE - YS, C = DY * XS - DX * YS;
  double cx[4], cy[4];
  int n = 0;
  if (std::fabs(DY) > 0.001) {
    const double xb = (DX * WYL + C) / DY;
    if (WXL <= xb && xb <= WXU) {
      cx[n] = xb;
      cy[n] = WYL;
      ++n;
    }
    const double xt = (DX * WYU + C) / DY;
    if (WXL <= xt && xt <= WXU) {
      cx[n] = xt;
      cy[n] = WYU;
      ++n;
    }
  }
  if (std::fabs(DX) > 0.001) {
    const double yl = (DY * WXL - C) / DX;
    if (WYL <= yl && yl <= WYU) {
      cx[n] = WXL;
      cy[n] = yl;
      ++n;
    }
    const double yr = (DY * WXU - C) / DX;
    if (WYL <= yr && yr <= WYU) {
      cx[n] = WXU;
      cy[n] = yr;
      ++n;
    }
  }
  const double len2 = DX * DX + DY * DY;
  int i = 0;
  while (i < n) {
    // tt is the crossing's projection scaled by len2, so 0 to len2 lies between the ends; a
    // near-duplicate, such as a corner found on two edges, is also dropped, the last candidate
    // taking its place.
    const double tt = (cx[i] - XS) * DX + (cy[i] - YS) * DY;
    bool drop = !(tt >= 0.0 && tt <= len2);
    for (int k = 0; !drop && k < i; ++k)
      if (std::fabs(cx[k] - cx[i]) + std::fabs(cy[k] - cy[i]) < 0.001) drop = true;
    if (drop) {
      cx[i] = cx[n - 1];
      cy[i] = cy[n - 1];
      --n;
    } else {
      ++i;
    }
  }
  const bool s_in = ri == 5, e_in = rj == 5;
  // The crossings are taken in the order found, which need not follow the segment's direction.
  if (n == 2) {
    xs = static_cast<float>(cx[0]);
    ys = static_cast<float>(cy[0]);
    xe = static_cast<float>(cx[1]);
    ye = static_cast<float>(cy[1]);
    iret = 1;
  } else if (n == 1 && (s_in || e_in)) {
    if (s_in) {
      xe = static_cast<float>(cx[0]);
      ye = static_cast<float>(cy[0]);
    } else {
      xs = static_cast<float>(cx[0]);
      ys = static_cast<float>(cy[0]);
    }
    iret = 1;
  } else if (s_in != e_in) {
    // One end inside: something of the segment is always visible.
    double a = XS, b = YS, c = XE, d = YE;
    // When nothing survives, the segment shrinks to its inside end, still reported visible.
    if (param_clip(a, b, c, d)) {
      xs = static_cast<float>(a);
      ys = static_cast<float>(b);
      xe = static_cast<float>(c);
      ye = static_cast<float>(d);
    } else if (s_in) {
      xe = xs;
      ye = ys;
    } else {
      xs = xe;
      ys = ye;
    }
    iret = 1;
  }
  // Both ends outside with fewer than two crossings (a corner touched at most): invisible.
}

void WTOPIX(float x, float y, int16_t& column, int16_t& row) {
  column = pixel_column(x);
  row = pixel_row(y);
}

void LINPIX(const float* line, int16_t& c1, int16_t& r1, int16_t& c2, int16_t& r2, char& flag,
            int16_t& spare) {
  spare = 0;
  float x1 = line[0], y1 = line[1], z1 = line[2], x2 = line[3], y2 = line[4], z2 = line[5];
  if (CURSTAT.I3DSW == 1) {
    TRNS(x1, y1, z1);
    TRNS(x2, y2, z2);
  }
  int16_t iret = 0;
  // Mode 0 selects clipping; iret stays 0 when CLPLIN is skipped.
  if (!inside_window(x1, y1, x2, y2)) CLPLIN(0, x1, y1, x2, y2, iret);
  if (iret == 2) {
    flag = 'O';
    return;
  }
  flag = 'I';
  WTOPIX(x1, y1, c1, r1);
  WTOPIX(x2, y2, c2, r2);
}

void PIXEND(float x, float y, float z, PixEnd& end) {
  if (CURSTAT.I3DSW == 1) TRNS(x, y, z);
  // Same bounds as inside_window; c and r keep their old values when outside.
  end.inside = x >= WXL && x <= WXU && y >= WYL && y <= WYU;
  if (end.inside) {
    end.c = pixel_column(x);
    end.r = pixel_row(y);
  }
}
