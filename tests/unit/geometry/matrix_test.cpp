// The matrix kit: products in place, rotations, the arc-plane decomposition, the angle
// normaliser with its wrap thresholds, and the view transforms.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "core/matrix.h"
#include "tests/unit/geometry/support.h"

using gt::PI;

namespace {
void expect_mat_near(const Mat4& a, const Mat4& b, double tol) {
  for (int n = 0; n < 16; ++n) EXPECT_NEAR(a[n], b[n], tol) << "element " << n + 1;
}
Mat4 sample_rigid() {
  Mat4 m = gt::rot(0.3f, -0.7f, 1.1f);
  m[12] = 4.0f;
  m[13] = -2.0f;
  m[14] = 7.5f;
  return m;
}
}  // namespace

TEST(MatrixKit, ProductsMayOverwriteAnOperand) {
  const Mat4 b = sample_rigid(), c = gt::rot(1.0f, 0.2f, -0.4f);
  Mat4 sep;
  MATMUL(sep, b, c);
  Mat4 a1 = c;
  MATMUL(a1, b, a1);
  Mat4 a2 = b;
  MATMUL(a2, a2, c);
  EXPECT_EQ(a1, sep);
  EXPECT_EQ(a2, sep);

  const Vec3 v{1.5f, -2.0f, 3.0f};
  Vec3 r1, r2, in1 = v, in2 = v;
  MATVEC(r1, b, v);
  MATVEC(in1, b, in1);
  EXPECT_EQ(in1, r1);
  MATTVEC(r2, b, v);
  MATTVEC(in2, b, in2);
  EXPECT_EQ(in2, r2);
}

TEST(MatrixKit, RotationsAreRightHandedAndAppliedXFirst) {
  const float a = 0.6f;
  const Mat4 rx = gt::rot(a, 0, 0);
  EXPECT_NEAR(MEL(rx, 2, 2), std::cos(a), 1e-7);
  EXPECT_NEAR(MEL(rx, 2, 3), -std::sin(a), 1e-7);
  EXPECT_NEAR(MEL(rx, 3, 2), std::sin(a), 1e-7);
  Vec3 p;
  MATVEC(p, gt::rot(static_cast<float>(PI / 2), 0, 0), Vec3{0, 1, 0});
  EXPECT_NEAR(p[0], 0, 1e-7);
  EXPECT_NEAR(p[1], 0, 1e-7);
  EXPECT_NEAR(p[2], 1, 1e-7);
  // X first, then Y: (0, 1, 0) goes to Z by X, then Z to X by Y.
  MATVEC(p, gt::rot(static_cast<float>(PI / 2), static_cast<float>(PI / 2), 0), Vec3{0, 1, 0});
  EXPECT_NEAR(p[0], 1, 1e-6);
  EXPECT_NEAR(p[2], 0, 1e-6);
}

TEST(MatrixKit, InverseAndTransposedApplication) {
  const Mat4 q = sample_rigid();
  Mat4 p;
  MATINV(p, q, q);
  expect_mat_near(p, gt::unit(), 1e-6);

  const Vec3 v{3, -4, 5};
  Vec3 w, back;
  MATVEC(w, q, v);
  MATTVEC(back, q, w);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], v[i], 1e-5);
  Mat4 s = q;
  MATSCL(s, 2.0f);
  MATVEC(w, s, v);
  MATTVEC(back, s, w);
  EXPECT_GT(std::fabs(back[0] - v[0]) + std::fabs(back[1] - v[1]) + std::fabs(back[2] - v[2]), 1.0);
}

TEST(MatrixKit, DefaultViewIsAPureRotation) {
  Mat4 m;
  MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, m);
  float d;
  DET3(m, d);
  EXPECT_NEAR(d, 1.0, 1e-6);
  EXPECT_NEAR(MEL(m, 1, 1), 3 / std::sqrt(11.0), 1e-7);
  EXPECT_EQ(m[12], 0.0f);
  // Degenerate input gives no NaN.
  MAT2VEC(Vec3{0, 0, 0}, Vec3{1, 0, 0}, m);
  for (float v : m) EXPECT_TRUE(std::isfinite(v));
}

TEST(MatrixKit, DecomposesArcPlaneRotations) {
  struct Case {
    float ax, ay;
  };
  const Case cases[] = {{0.3f, 0.0f}, {0.0f, 0.4f}, {0.5f, 1.2f}, {1.5f, 0.1f}, {0.01f, 1.5f}};
  for (const auto& c : cases) {
    Vec3 ang;
    MATANG(gt::rot(c.ax, c.ay, 0), ang);
    EXPECT_NEAR(ang[0], 0.0, 2e-3) << c.ax << "," << c.ay;
    EXPECT_NEAR(ang[1], c.ax, 2e-3) << c.ax << "," << c.ay;
    EXPECT_NEAR(ang[2], c.ay, 2e-3) << c.ax << "," << c.ay;
    // A uniform scale does not change the angles.
    Mat4 s = gt::rot(c.ax, c.ay, 0);
    MATSCL(s, 2.0f);
    Vec3 as;
    MATANG(s, as);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(as[i], ang[i], 1e-4);
  }
}

TEST(MatrixKit, DecomposesTurnsWithinThePlane) {
  struct Case {
    double theta, expect;
  };
  // A turn within a few ten-thousandths of none or of a half turn is read as closely as any
  // other: its cosine, a float, is 1 or -1 to within its rounding.
  const Case cases[] = {{0.5, 0.5},
                        {3.0, 3.0},
                        {-1.0, 2 * PI - 1.0},
                        {4.0, 4.0},
                        {PI - 2.5e-4, PI - 2.5e-4},
                        {3.0e-4, 3.0e-4},
                        {-3.0e-4, 2 * PI - 3.0e-4},
                        {PI + 1.0e-4, PI + 1.0e-4}};
  for (const auto& c : cases) {
    Vec3 ang;
    MATANG(gt::rot(0, 0, static_cast<float>(c.theta)), ang);
    EXPECT_NEAR(ang[0], c.expect, 2e-6) << c.theta;
    EXPECT_EQ(ang[1], 0.0f);
    EXPECT_EQ(ang[2], 0.0f);
    // Flipped plane: Ry(pi) Rz(theta).
    Mat4 f = gt::rot(0, 0, static_cast<float>(c.theta));
    MATMUL(f, gt::rot(0, static_cast<float>(PI), 0), f);
    MATANG(f, ang);
    // The turn read is the half turn less the first column's angle, which is the half turn
    // less theta: theta again, within a whole turn.
    EXPECT_NEAR(std::remainder(ang[0] - c.theta, 2 * PI), 0.0, 2e-6) << c.theta;
    EXPECT_NEAR(ang[2], PI, 1e-6);
  }
}

TEST(MatrixKit, DecompositionClampsCosinesPushedPastOne) {
  // Determinant within the scale tolerance of 1, so nothing is rescaled, but M11 is above 1.
  Mat4 m = gt::unit();
  MEL(m, 1, 1) = 1.0005f;
  MEL(m, 2, 2) = 0.9995f;
  Vec3 ang;
  MATANG(m, ang);
  for (float a : ang) EXPECT_TRUE(std::isfinite(a));
  EXPECT_EQ(ang[0], 0.0f);
  // Tilted: -M23 slightly beyond 1.
  Mat4 t = gt::rot(static_cast<float>(PI / 2), 0, 0);
  MEL(t, 2, 3) = -1.0004f;
  MATANG(t, ang);
  for (float a : ang) EXPECT_TRUE(std::isfinite(a));
}

TEST(AngleNormaliser, PairsAndSingles) {
  struct Case {
    int16_t num;
    double a1, a2, r1, r2;
  };
  const double tp = 2 * PI;
  const Case cases[] = {
      {2, 0.0, tp, 0.0, tp},
      {2, 1.0, 1.0, 1.0, 1.0 + tp},
      {2, -PI / 2, PI / 2, 3 * PI / 2, 5 * PI / 2},
      {2, -0.0005, 1.0, -0.0005, 1.0},
      {2, -0.001, 1.0, tp - 0.001, 1.0 + tp},  // -0.001 itself is wrapped
      {2, 1.0, 1.00005, 1.0, 1.00005 + tp},    // sweep within 0.0001 becomes a full turn
      {2, 1.0, 1.0002, 1.0, 1.0002},
      {1, 7.0, 99.0, 7.0 - tp, 0.0},
      {1, tp - 0.000005, 5.0, -0.000005, 0.0},  // just below 2 pi turns slightly negative
      {1, -20.0, 0.0, -20.0 + 4 * tp, 0.0},
  };
  for (const auto& c : cases) {
    float a1 = static_cast<float>(c.a1), a2 = static_cast<float>(c.a2);
    PCRTANG(c.num, a1, a2);
    EXPECT_NEAR(a1, c.r1, 2e-6) << c.num << " " << c.a1 << " " << c.a2;
    EXPECT_NEAR(a2, c.r2, 2e-6) << c.num << " " << c.a1 << " " << c.a2;
  }
}

TEST(AngleNormaliser, HugeAndNonFiniteAnglesEndPromptly) {
  const auto t0 = std::chrono::steady_clock::now();
  const float huge[] = {1e17f, -3e20f, 3.4e38f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()};
  for (float h : huge) {
    float a = h, b = 0.0f;
    PCRTANG(2, a, b);
    if (std::isfinite(h)) {
      EXPECT_GT(a, -0.001f) << h;
      EXPECT_LT(a, 2 * PI) << h;
      EXPECT_GT(b, a) << h;
    } else {
      EXPECT_TRUE(std::isnan(a)) << h;
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST(MatrixKit, VectorHelpers) {
  Vec3 z{0, 0, 0};
  VNORM(z);
  EXPECT_EQ(z, (Vec3{0, 0, 0}));
  Vec3 w;
  VCROSS(w, Vec3{1, 0, 0}, Vec3{0, 1, 0});
  EXPECT_EQ(w, (Vec3{0, 0, 1}));
  float l;
  VLENG(Vec3{3, 4, 12}, l);
  EXPECT_FLOAT_EQ(l, 13.0f);
}

TEST(MatrixKit, ArcPointAndAngleRoundTrip) {
  const Eva arcs[] = {gt::arc(1, 2, 3, 5, 0, PI), gt::arc(-4, 0, 1, 2.5f, 1, 3, 0.7f, 0.0f),
                      gt::arc(0, 0, 0, 1, 0, 1, 0.4f, 1.1f)};
  for (const Eva& e : arcs)
    for (double phi : {0.0, 0.5, 2.0, 3.5, 6.0, -1.0, 7.0}) {
      float x, y, z, a;
      ARCPT(e, static_cast<float>(phi), x, y, z);
      ARCANG(e, x, y, z, a);
      float expect = static_cast<float>(phi), dummy;
      PCRTANG(1, expect, dummy);
      EXPECT_NEAR(a, expect, 2e-5) << phi;
    }
}

TEST(ViewTransforms, ProjectionAndBackProjection) {
  gt::plan_view();
  float x = 1, y = 2, z = 3;
  TRNS(x, y, z);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(z, 0.0f);
  x = 1;
  y = 2;
  z = 3;
  VIEWFWD(x, y, z);
  EXPECT_EQ(z, 3.0f);

  gt::default_3d_view();
  float px = 1, py = 2, pz = 3;
  TRNS(px, py, pz);
  float fx = 1, fy = 2, fz = 3;
  VIEWFWD(fx, fy, fz);
  EXPECT_EQ(px, fx);
  EXPECT_EQ(py, fy);
  EXPECT_EQ(pz, 0.0f);
  VIEWBCK(fx, fy, fz);
  EXPECT_NEAR(fx, 1, 1e-5);
  EXPECT_NEAR(fy, 2, 1e-5);
  EXPECT_NEAR(fz, 3, 1e-5);

  // Plan view, the XZ plane: the view ray runs within it, so the divisor is 0.001.
  gt::plan_view();
  Mat4 xz = gt::rot(static_cast<float>(PI / 2), 0, 0);
  float sx = 2, sy = 3;
  SCRMODL(sx, sy, xz);
  EXPECT_TRUE(std::isfinite(sx));
  EXPECT_TRUE(std::isfinite(sy));
  // A plane parallel to the screen, moved up: the screen point lands on its own position.
  Mat4 up = gt::unit();
  up[14] = 5.0f;
  up[12] = 1.0f;
  sx = 2;
  sy = 3;
  SCRMODL(sx, sy, up);
  EXPECT_NEAR(sx, 1.0, 1e-6);
  EXPECT_NEAR(sy, 3.0, 1e-6);
  gt::plan_view();
}
