/*
 * Finds where points, lines and arcs begin and end, which end lies nearer a reference point, and
 * which way travel runs. ENTEND gives the ends in travel order, swapping them when the direction
 * word says backwards. ENTDIR uses those ends for lines and the tangent at the far end for arcs.
 * TURNDIR combines two ENTDIR results into a turning sign. ENDSORT compares the stored ends with a
 * reference point and writes field 10 so that travel finishes at the nearer one; ENDSRT2 and
 * NEARPT call it with projection on and Z 0.
 */
#include "core/ends.h"

#include <cmath>
#include <utility>

#include "core/entfields.h"
#include "core/matrix.h"

// A flat arc is worked out directly in double: centre (0,0,0), radius 2 and angle pi/2 give
// (0,2,0).
void arc_point(const Eva& eva, float a, float& x, float& y, float& z) {
  if (arc_rotx(eva) == 0.0f && arc_roty(eva) == 0.0f) {
    const double r = arc_radius(eva);
    x = static_cast<float>(arc_cx(eva) + r * std::cos(static_cast<double>(a)));
    y = static_cast<float>(arc_cy(eva) + r * std::sin(static_cast<double>(a)));
    z = arc_cz(eva);
  } else {
    ARCPT(eva, a, x, y, z);
  }
}

void ENTEND(const Eva& eva, float& xs, float& ys, float& zs, float& xe, float& ye, float& ze) {
  // base_kind drops the type offsets, so blanked or no-draw codes still give their ends.
  const int16_t t = base_kind(eva);
  if (t == ENT_POINT) {
    xs = xe = point_x(eva);
    ys = ye = point_y(eva);
    zs = ze = point_z(eva);
    return;
  }
  if (t == ENT_LINE) {
    xs = line_x1(eva);
    ys = line_y1(eva);
    zs = line_z1(eva);
    xe = line_x2(eva);
    ye = line_y2(eva);
    ze = line_z2(eva);
  } else if (t == ENT_ARC) {
    arc_point(eva, arc_start(eva), xs, ys, zs);
    arc_point(eva, arc_end(eva), xe, ye, ze);
  } else {
    // No ends to travel by (a deleted record, a text, a dimension): both ends are the origin,
    // so that a caller that asks all the same reads defined figures, the same on every run.
    xs = ys = zs = xe = ye = ze = 0.0f;
    return;
  }
  // Swapping after the read makes (xs,ys,zs) the point where travel begins, whichever way the
  // record is stored.
  if (travels_backwards(eva)) {
    std::swap(xs, xe);
    std::swap(ys, ye);
    std::swap(zs, ze);
  }
}

void ENDSORT(Eva& eva, int16_t option, float xr, float yr, float zr, float& xn, float& yn, float& zn,
             float& xf, float& yf, float& zf) {
  // Any whole type code other than point or line is read as an arc below.
  const int16_t t = type_whole(eva);
  if (t == ENT_POINT) {
    xn = xf = point_x(eva);
    yn = yf = point_y(eva);
    zn = zf = point_z(eva);
    return;
  }
  float p[3], q[3];
  if (t == ENT_LINE) {
    p[0] = line_x1(eva);
    p[1] = line_y1(eva);
    p[2] = line_z1(eva);
    q[0] = line_x2(eva);
    q[1] = line_y2(eva);
    q[2] = line_z2(eva);
  } else {
    const double sweep = static_cast<double>(arc_end(eva)) - arc_start(eva);
    // A full circle's two ends must differ.
    const double delta = std::fabs(sweep - 8.0 * std::atan(1.0)) <= 0.00005 ? 0.00005 : 0.0;
    ARCPT(eva, arc_start(eva), p[0], p[1], p[2]);
    ARCPT(eva, static_cast<float>(arc_end(eva) - delta), q[0], q[1], q[2]);
  }
  float a[3] = {p[0], p[1], p[2]}, b[3] = {q[0], q[1], q[2]};
  // Only the distance test uses the projected copies; N and F are still filled from the
  // unprojected p and q.
  if (option == 1) {
    TRNS(a[0], a[1], a[2]);
    TRNS(b[0], b[1], b[2]);
  }
  auto sq = [&](const float* v) {
    const double dx = static_cast<double>(v[0]) - xr, dy = static_cast<double>(v[1]) - yr,
                 dz = static_cast<double>(v[2]) - zr;
    return dx * dx + dy * dy + dz * dz;
  };
  const double d1 = sq(a), d2 = sq(b);
  const float* n = q;
  const float* f = p;
  // If R is at least as close to the stored start, the word is set to -1, so travel runs backwards
  // and finishes at that start.
  if (d1 <= d2) {
    n = p;
    f = q;
    direction(eva) = -1.0f;
  } else {
    direction(eva) = 1.0f;
  }
  xn = n[0];
  yn = n[1];
  zn = n[2];
  xf = f[0];
  yf = f[1];
  zf = f[2];
}

void ENDSRT2(Eva& eva, float xr, float yr, float& xn, float& yn, float& zn, float& xf, float& yf, float& zf) {
  ENDSORT(eva, 1, xr, yr, 0.0f, xn, yn, zn, xf, yf, zf);
}

void NEARPT(Eva& eva, float xr, float yr, float& xn, float& yn, float& xf, float& yf) {
  float zn, zf;
  ENDSORT(eva, 1, xr, yr, 0.0f, xn, yn, zn, xf, yf, zf);
}

void ENTDIR(const Eva& eva, float& dx, float& dy, float& dz) {
  const int16_t t = base_kind(eva);
  double d[3] = {0.0, 0.0, 0.0};
  if (t == ENT_LINE) {
    float xs, ys, zs, xe, ye, ze;
    ENTEND(eva, xs, ys, zs, xe, ye, ze);
    d[0] = static_cast<double>(xe) - xs;
    d[1] = static_cast<double>(ye) - ys;
    d[2] = static_cast<double>(ze) - zs;
  } else if (t == ENT_ARC) {
    // The tangent is the radius vector turned a quarter turn: end angle plus pi/2 going forward,
    // start angle minus pi/2 going backwards. For a flat arc ending at angle 0, this gives
    // (0,r,0), which normalises to (0,1,0).
    const double hp = 2.0 * std::atan(1.0);
    const bool back = travels_backwards(eva);
    const double a = back ? arc_start(eva) - hp : arc_end(eva) + hp;
    const double r = arc_radius(eva);
    Mat4 rot;
    MATINI(rot);
    MATROT(rot, Vec3{arc_rotx(eva), arc_roty(eva), 0.0f});
    Vec3 v;
    MATVEC(v, rot, Vec3{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f});
    d[0] = v[0];
    d[1] = v[1];
    d[2] = v[2];
  } else {
    // Points and other types have no direction; the result is the zero vector.
  }
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // A zero-length result, such as a degenerate line or a point, stays the zero vector.
  if (l > 0.0) {
    d[0] /= l;
    d[1] /= l;
    d[2] /= l;
  }
  dx = static_cast<float>(d[0]);
  dy = static_cast<float>(d[1]);
  dz = static_cast<float>(d[2]);
}

void TURNDIR(const Eva& e1, const Eva& e2, float& z) {
  float d1x, d1y, d1z;
  ENTDIR(e1, d1x, d1y, d1z);
  // Direction at entity 2's start: its travel reversed, taken at the other end, then turned
  // round. The reversed word is set explicitly, since any word but -1 means forward.
  Eva rev = e2;
  direction(rev) = travels_backwards(e2) ? 1.0f : -1.0f;
  float d2x, d2y, d2z;
  ENTDIR(rev, d2x, d2y, d2z);
  d2x = -d2x;
  d2y = -d2y;
  // This is the Z of the cross product: d1 (1,0) and d2 (0,1) give 1, which is a turn to the left
  // in XY.
  z = static_cast<float>(static_cast<double>(d1x) * d2y - static_cast<double>(d1y) * d2x);
}
