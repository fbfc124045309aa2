#include "core/matrix.h"

#include <cmath>

#include "core/entfields.h"
#include "core/records.h"

namespace {
using DMat = std::array<double, 16>;

double clamp1(double v) { return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v); }

// Elementary rotation about axis 1 (X), 2 (Y) or 3 (Z).
Mat4 rotation(int axis, double t) {
  Mat4 r;
  MATINI(r);
  const float c = static_cast<float>(std::cos(t));
  const float s = static_cast<float>(std::sin(t));
  switch (axis) {
    case 1:
      MEL(r, 2, 2) = c;
      MEL(r, 2, 3) = -s;
      MEL(r, 3, 2) = s;
      MEL(r, 3, 3) = c;
      break;
    case 2:
      MEL(r, 1, 1) = c;
      MEL(r, 1, 3) = s;
      MEL(r, 3, 1) = -s;
      MEL(r, 3, 3) = c;
      break;
    default:
      MEL(r, 1, 1) = c;
      MEL(r, 1, 2) = -s;
      MEL(r, 2, 1) = s;
      MEL(r, 2, 2) = c;
      break;
  }
  return r;
}
}  // namespace

double PI_D() { return 4.0 * std::atan(1.0); }

void MATINI(Mat4& a) {
  a.fill(0.0f);
  a[0] = a[5] = a[10] = a[15] = 1.0f;
}

void MATMUL(Mat4& a, const Mat4& b, const Mat4& c) {
  DMat sum{};
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      double acc = 0.0;
      for (int k = 1; k <= 4; ++k)
        acc += static_cast<double>(MEL(b, i, k)) * static_cast<double>(MEL(c, k, j));
      sum[static_cast<std::size_t>((j - 1) * 4 + (i - 1))] = acc;
    }
  for (std::size_t n = 0; n < 16; ++n) a[n] = static_cast<float>(sum[n]);
}

void MATROT(Mat4& a, const Vec3& angs) {
  // A turn through no angle leaves the matrix as it is (but for the sign of a zero element):
  // an arc of the drawing plane, the most common kind, pays for no product at each of its
  // points and directions.
  for (int axis = 1; axis <= 3; ++axis) {
    const float t = angs[static_cast<std::size_t>(axis - 1)];
    if (t != 0.0f) MATMUL(a, rotation(axis, t), a);
  }
}

void MATSCL(Mat4& a, float s) {
  Mat4 d;
  MATINI(d);
  MEL(d, 1, 1) = MEL(d, 2, 2) = MEL(d, 3, 3) = s;
  MATMUL(a, d, a);
}

void MATARC(const Eva& eva, Mat4& mat) {
  MATROT(mat, Vec3{arc_rotx(eva), arc_roty(eva), 0.0f});
  mat[12] = arc_cx(eva);
  mat[13] = arc_cy(eva);
  mat[14] = arc_cz(eva);
}

Mat4 arc_plane(const Eva& eva) {
  Mat4 m;
  MATINI(m);
  MATARC(eva, m);
  return m;
}

void MATVEC(Vec3& v1, const Mat4& mat, const Vec3& v2) {
  double r[3];
  for (int i = 1; i <= 3; ++i) {
    double acc = MEL(mat, i, 4);
    for (int k = 1; k <= 3; ++k)
      acc += static_cast<double>(MEL(mat, i, k)) * static_cast<double>(v2[static_cast<std::size_t>(k - 1)]);
    r[i - 1] = acc;
  }
  for (int i = 0; i < 3; ++i) v1[static_cast<std::size_t>(i)] = static_cast<float>(r[i]);
}

void MATTVEC(Vec3& v1, const Mat4& mat, const Vec3& v2) {
  double d[3];
  for (int k = 1; k <= 3; ++k)
    d[k - 1] = static_cast<double>(v2[static_cast<std::size_t>(k - 1)]) - static_cast<double>(MEL(mat, k, 4));
  double r[3];
  for (int i = 1; i <= 3; ++i) {
    double acc = 0.0;
    for (int k = 1; k <= 3; ++k) acc += static_cast<double>(MEL(mat, k, i)) * d[k - 1];
    r[i - 1] = acc;
  }
  for (int i = 0; i < 3; ++i) v1[static_cast<std::size_t>(i)] = static_cast<float>(r[i]);
}

void DET3(const Mat4& m, float& d) {
  const double m11 = MEL(m, 1, 1), m12 = MEL(m, 1, 2), m13 = MEL(m, 1, 3);
  const double m21 = MEL(m, 2, 1), m22 = MEL(m, 2, 2), m23 = MEL(m, 2, 3);
  const double m31 = MEL(m, 3, 1), m32 = MEL(m, 3, 2), m33 = MEL(m, 3, 3);
  d = static_cast<float>(m11 * (m22 * m33 - m23 * m32) - m12 * (m21 * m33 - m23 * m31) +
                         m13 * (m21 * m32 - m22 * m31));
}

void MATINV(Mat4& p, const Mat4& q, const Mat4& r) {
  Mat4 inv;
  MATINI(inv);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) MEL(inv, i, j) = MEL(q, j, i);
  Vec3 t{MEL(q, 1, 4), MEL(q, 2, 4), MEL(q, 3, 4)};
  Vec3 rt;
  MATVEC(rt, inv, t);
  MEL(inv, 1, 4) = -rt[0];
  MEL(inv, 2, 4) = -rt[1];
  MEL(inv, 3, 4) = -rt[2];
  MATMUL(p, inv, r);
}

void MAT2VEC(const Vec3& u, const Vec3& v, Mat4& m) {
  const double ux = u[0], uy = u[1], uz = u[2];
  const double vx = v[0], vy = v[1], vz = v[2];
  double col[3][3] = {{ux, uy, uz}, {vx, vy, vz}, {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx}};
  Mat4 r;
  MATINI(r);
  for (int j = 0; j < 3; ++j) {
    const double len = std::sqrt(col[j][0] * col[j][0] + col[j][1] * col[j][1] + col[j][2] * col[j][2]);
    // A zero or parallel input leaves that column unscaled rather than filling it with NaN.
    const double f = len > 0.0 ? 1.0 / len : 1.0;
    for (int i = 0; i < 3; ++i) MEL(r, i + 1, j + 1) = static_cast<float>(col[j][i] * f);
  }
  m = r;
}

void MATANG(const Mat4& mat, Vec3& angs) {
  const double pi = PI_D();
  float df;
  DET3(mat, df);
  const double d = std::fabs(static_cast<double>(df));
  Mat4 m = mat;
  if (std::fabs(d - 1.0) > 0.001) {
    const double s = std::pow(d, static_cast<double>(0.33333334f));
    MATSCL(m, static_cast<float>(1.0 / s));
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) MEL(m, i, j) = static_cast<float>(clamp1(MEL(m, i, j)));
  }
  const double m11 = MEL(m, 1, 1), m13 = MEL(m, 1, 3), m21 = MEL(m, 2, 1), m22 = MEL(m, 2, 2);
  const double m23 = MEL(m, 2, 3), m31 = MEL(m, 3, 1), m33 = MEL(m, 3, 3);
  double a, b, g;
  // The arguments of acos and asin are always clamped: rounding can put a cosine a hair past 1.
  if (std::fabs(std::fabs(m33) - 1.0) < 0.0001) {
    // The turn read from both elements of the first column: taken from its cosine alone, a
    // turn within a few ten-thousandths of none or of a half turn is lost to the rounding of
    // that cosine as a float (its arccosine moves by the root of it), and an arc brought into
    // a plane so and back no longer meets the lines beside it.
    a = std::atan2(m21, m11);
    if (a < 0.0) a += 2.0 * pi;
    a += 0.0;  // no negative zero
    if (m33 >= 0.0) {
      angs = Vec3{static_cast<float>(a), 0.0f, 0.0f};
    } else {
      angs = Vec3{static_cast<float>(pi - a), 0.0f, static_cast<float>(pi)};
    }
    return;
  }
  b = std::asin(clamp1(-m23));
  if (b < -0.00001) b += 2.0 * pi;
  const double c = std::cos(b);
  if (std::fabs(c) < 0.001) {
    angs = Vec3{0.0f, static_cast<float>(b), static_cast<float>(std::atan2(-m31, m11))};
    return;
  }
  a = std::asin(clamp1(m21 / c));
  if (std::fabs(std::cos(a) * c - m22) > 0.001) a = pi - a;
  if (a < -0.00001) a += 2.0 * pi;
  g = std::asin(clamp1(m13 / c));
  if (std::fabs(std::cos(g) * c - m33) > 0.001) g = pi - g;
  if (g < -0.00001) g += 2.0 * pi;
  if (std::fabs(std::sin(b) * std::sin(a) * std::cos(g) - std::sin(g) * std::cos(a) - m31) > 0.001) {
    a = pi - a;
    b = pi - b;
    g = pi - g;
  }
  angs = Vec3{static_cast<float>(a), static_cast<float>(b), static_cast<float>(g)};
}

void VNORM(Vec3& v) {
  const double x = v[0], y = v[1], z = v[2];
  const double l = std::sqrt(x * x + y * y + z * z);
  if (l > 0.0) v = Vec3{static_cast<float>(x / l), static_cast<float>(y / l), static_cast<float>(z / l)};
}

void VCROSS(Vec3& w, const Vec3& u, const Vec3& v) {
  const double u1 = u[0], u2 = u[1], u3 = u[2], v1 = v[0], v2 = v[1], v3 = v[2];
  w = Vec3{static_cast<float>(u2 * v3 - u3 * v2), static_cast<float>(u3 * v1 - u1 * v3),
           static_cast<float>(u1 * v2 - u2 * v1)};
}

void VLENG(const Vec3& v, float& l) {
  const double x = v[0], y = v[1], z = v[2];
  l = static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

void PCRTANG(int16_t num, float& ang1, float& ang2) {
  const double twopi = 8.0 * std::atan(1.0);
  if (num == 1) ang2 = 0.0f;
  double a[2] = {ang1, ang2};
  for (int k = 0; k < num && k < 2; ++k) {
    // fmod first: adding or subtracting 2 pi one turn at a time never ends for huge angles.
    // Non-finite angles come out as NaN, which no loop below acts on.
    if (std::fabs(a[k]) >= twopi) a[k] = std::fmod(a[k], twopi);
    while (a[k] <= -0.001) a[k] += twopi;
    while (a[k] >= twopi - 0.00001) a[k] -= twopi;
  }
  if (num == 2 && a[1] - a[0] <= 0.0001) a[1] += twopi;
  ang1 = static_cast<float>(a[0]);
  if (num == 2) ang2 = static_cast<float>(a[1]);
}

void ARCPT(const Eva& eva, float fi, float& xval, float& yval, float& zval) {
  const Mat4 m = arc_plane(eva);
  const double r = arc_radius(eva);
  const Vec3 p{static_cast<float>(r * std::cos(static_cast<double>(fi))),
               static_cast<float>(r * std::sin(static_cast<double>(fi))), 0.0f};
  Vec3 q;
  MATVEC(q, m, p);
  xval = q[0];
  yval = q[1];
  zval = q[2];
}

void ARCANG(const Eva& eva, float x, float y, float z, float& ang) {
  const Mat4 m = arc_plane(eva);
  Vec3 l;
  MATTVEC(l, m, Vec3{x, y, z});
  float a = static_cast<float>(std::atan2(static_cast<double>(l[1]), static_cast<double>(l[0])));
  float dummy = 0.0f;
  PCRTANG(1, a, dummy);
  ang = a;
}

void TRNS(float& x, float& y, float& z) {
  if (CURSTAT.I3DSW == 1) {
    const Mat4& m = CURSTAT.MAT3D;
    const double px = x, py = y, pz = z;
    const double nx = MEL(m, 1, 4) + MEL(m, 1, 1) * px + MEL(m, 1, 2) * py + MEL(m, 1, 3) * pz;
    const double ny = MEL(m, 2, 4) + MEL(m, 2, 1) * px + MEL(m, 2, 2) * py + MEL(m, 2, 3) * pz;
    x = static_cast<float>(nx);
    y = static_cast<float>(ny);
  }
  z = 0.0f;
}

void VIEWFWD(float& x, float& y, float& z) {
  if (CURSTAT.I3DSW != 1) return;
  Vec3 v;
  MATVEC(v, CURSTAT.MAT3D, Vec3{x, y, z});
  x = v[0];
  y = v[1];
  z = v[2];
}

void VIEWBCK(float& x, float& y, float& z) {
  if (CURSTAT.I3DSW != 1) return;
  Vec3 v;
  MATTVEC(v, CURSTAT.MAT3D, Vec3{x, y, z});
  x = v[0];
  y = v[1];
  z = v[2];
}

void SCRMODL(float& x, float& y, const Mat4& m) {
  Vec3 p1{x, y, 0.0f}, p2{x, y, 1.0f};
  VIEWBCK(p1[0], p1[1], p1[2]);
  VIEWBCK(p2[0], p2[1], p2[2]);
  MATTVEC(p1, m, p1);
  MATTVEC(p2, m, p2);
  double d = static_cast<double>(p2[2]) - static_cast<double>(p1[2]);
  if (d == 0.0) d = 0.001;
  const double t = p2[2] / d;
  x = static_cast<float>(p2[0] - (static_cast<double>(p2[0]) - p1[0]) * t);
  y = static_cast<float>(p2[1] - (static_cast<double>(p2[1]) - p1[1]) * t);
}
