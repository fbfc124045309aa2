#include "core/ends.h"

#include <cmath>
#include <utility>

#include "core/matrix.h"
#include "platform/fields.h"

namespace {
int16_t base_type(const Eva& e) {
  int16_t t = fld::trunc16(EV(e, 7));
  if (t > 0) t = static_cast<int16_t>(t % 10);
  return t;
}

void arc_end(const Eva& eva, float a, float& x, float& y, float& z) {
  if (EV(eva, 11) == 0.0f && EV(eva, 12) == 0.0f) {
    const double r = EV(eva, 4);
    x = static_cast<float>(EV(eva, 1) + r * std::cos(static_cast<double>(a)));
    y = static_cast<float>(EV(eva, 2) + r * std::sin(static_cast<double>(a)));
    z = EV(eva, 3);
  } else {
    ARCPT(eva, a, x, y, z);
  }
}
}  // namespace

void ENTEND(const Eva& eva, float& xs, float& ys, float& zs, float& xe, float& ye, float& ze) {
  const int16_t t = base_type(eva);
  if (t == ENT_POINT) {
    xs = xe = EV(eva, 1);
    ys = ye = EV(eva, 2);
    zs = ze = EV(eva, 3);
    return;
  }
  if (t == ENT_LINE) {
    xs = EV(eva, 1); ys = EV(eva, 2); zs = EV(eva, 3);
    xe = EV(eva, 4); ye = EV(eva, 5); ze = EV(eva, 6);
  } else if (t == ENT_ARC) {
    arc_end(eva, EV(eva, 5), xs, ys, zs);
    arc_end(eva, EV(eva, 6), xe, ye, ze);
  } else {
    return;
  }
  if (travels_backwards(eva)) {
    std::swap(xs, xe);
    std::swap(ys, ye);
    std::swap(zs, ze);
  }
}

void ENDSORT(Eva& eva, int16_t option, float xr, float yr, float zr, float& xn, float& yn, float& zn,
             float& xf, float& yf, float& zf) {
  const int16_t t = fld::trunc16(EV(eva, 7));
  if (t == ENT_POINT) {
    xn = xf = EV(eva, 1);
    yn = yf = EV(eva, 2);
    zn = zf = EV(eva, 3);
    return;
  }
  float p[3], q[3];
  if (t == ENT_LINE) {
    p[0] = EV(eva, 1); p[1] = EV(eva, 2); p[2] = EV(eva, 3);
    q[0] = EV(eva, 4); q[1] = EV(eva, 5); q[2] = EV(eva, 6);
  } else {
    const double sweep = static_cast<double>(EV(eva, 6)) - EV(eva, 5);
    // A full circle's two ends must differ.
    const double delta = std::fabs(sweep - 8.0 * std::atan(1.0)) <= 0.00005 ? 0.00005 : 0.0;
    ARCPT(eva, EV(eva, 5), p[0], p[1], p[2]);
    ARCPT(eva, static_cast<float>(EV(eva, 6) - delta), q[0], q[1], q[2]);
  }
  float a[3] = {p[0], p[1], p[2]}, b[3] = {q[0], q[1], q[2]};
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
  if (d1 <= d2) {
    n = p;
    f = q;
    EV(eva, 10) = -1.0f;
  } else {
    EV(eva, 10) = 1.0f;
  }
  xn = n[0]; yn = n[1]; zn = n[2];
  xf = f[0]; yf = f[1]; zf = f[2];
}

void ENDSRT2(Eva& eva, float xr, float yr, float& xn, float& yn, float& zn, float& xf, float& yf,
             float& zf) {
  ENDSORT(eva, 1, xr, yr, 0.0f, xn, yn, zn, xf, yf, zf);
}

void NEARPT(Eva& eva, float xr, float yr, float& xn, float& yn, float& xf, float& yf) {
  float zn, zf;
  ENDSORT(eva, 1, xr, yr, 0.0f, xn, yn, zn, xf, yf, zf);
}

void ENTDIR(const Eva& eva, float& dx, float& dy, float& dz) {
  const int16_t t = base_type(eva);
  double d[3] = {0.0, 0.0, 0.0};
  if (t == ENT_LINE) {
    float xs, ys, zs, xe, ye, ze;
    ENTEND(eva, xs, ys, zs, xe, ye, ze);
    d[0] = static_cast<double>(xe) - xs;
    d[1] = static_cast<double>(ye) - ys;
    d[2] = static_cast<double>(ze) - zs;
  } else if (t == ENT_ARC) {
    const double hp = 2.0 * std::atan(1.0);
    const bool back = travels_backwards(eva);
    const double a = back ? EV(eva, 5) - hp : EV(eva, 6) + hp;
    const double r = EV(eva, 4);
    Mat4 rot;
    MATINI(rot);
    MATROT(rot, Vec3{EV(eva, 11), EV(eva, 12), 0.0f});
    Vec3 v;
    MATVEC(v, rot, Vec3{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f});
    d[0] = v[0]; d[1] = v[1]; d[2] = v[2];
  } else {
    // Points and other types have no direction; the result is the zero vector.
  }
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (l > 0.0) {
    d[0] /= l; d[1] /= l; d[2] /= l;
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
  EV(rev, 10) = travels_backwards(e2) ? 1.0f : -1.0f;
  float d2x, d2y, d2z;
  ENTDIR(rev, d2x, d2y, d2z);
  d2x = -d2x;
  d2y = -d2y;
  z = static_cast<float>(static_cast<double>(d1x) * d2y - static_cast<double>(d1y) * d2x);
}
