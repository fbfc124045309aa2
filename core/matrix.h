// The 4x4 transform matrix kit, 3-vectors, the arc-plane angles, the angle normaliser and the
// 3-D view transforms. Every routine forms its whole result in temporaries before storing it, so
// a result argument may be the same storage as an input. Sums that feed stored geometry are
// formed in doubles; stored results are 32-bit floats.
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"

using Vec3 = std::array<float, 3>;

// Element (i, j), 1-based, of a column-order matrix.
inline float& MEL(Mat4& m, int i, int j) { return m[static_cast<std::size_t>((j - 1) * 4 + (i - 1))]; }
inline float MEL(const Mat4& m, int i, int j) { return m[static_cast<std::size_t>((j - 1) * 4 + (i - 1))]; }

double PI_D();  // 4 atan(1)

void MATINI(Mat4& a);
void MATMUL(Mat4& a, const Mat4& b, const Mat4& c);       // a := b c
void MATROT(Mat4& a, const Vec3& angs);                   // a := Rz(angs3) Ry(angs2) Rx(angs1) a
void MATSCL(Mat4& a, float s);                            // a := diag(s, s, s, 1) a
void MATARC(const Eva& eva, Mat4& mat);                   // mat := Ry(f12) Rx(f11) mat, centre as translation
void MATVEC(Vec3& v1, const Mat4& mat, const Vec3& v2);   // v1 := mat (v2, 1)
void MATTVEC(Vec3& v1, const Mat4& mat, const Vec3& v2);  // v1 := R^T (v2 - t)
void DET3(const Mat4& m, float& d);
void MATINV(Mat4& p, const Mat4& q, const Mat4& r);  // p := inverse(q) r for a rigid q
void MAT2VEC(const Vec3& u, const Vec3& v, Mat4& m);
void MATANG(const Mat4& mat, Vec3& angs);  // rotation = Ry(angs3) Rx(angs2) Rz(angs1)
void VNORM(Vec3& v);
void VCROSS(Vec3& w, const Vec3& u, const Vec3& v);
void VLENG(const Vec3& v, float& l);
void PCRTANG(int16_t num, float& ang1, float& ang2);
void ARCPT(const Eva& eva, float fi, float& xval, float& yval, float& zval);
void ARCANG(const Eva& eva, float x, float y, float z, float& ang);
void TRNS(float& x, float& y, float& z);
void VIEWFWD(float& x, float& y, float& z);
void VIEWBCK(float& x, float& y, float& z);
void SCRMODL(float& x, float& y, const Mat4& m);

// The plane matrix of an arc record: unit matrix through MATARC.
Mat4 arc_plane(const Eva& eva);
