#include "core/xform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/ends.h"
#include "platform/fields.h"

namespace {
int16_t base_type(const Eva& e) {
  int16_t t = fld::trunc16(EV(e, 7));
  if (t > 0) t = static_cast<int16_t>(t % 10);
  return t;
}

void xf_point(const Mat4& mat, float& x, float& y, float& z) {
  Vec3 v;
  MATVEC(v, mat, Vec3{x, y, z});
  x = v[0]; y = v[1]; z = v[2];
}

void xf_point2(const Mat4& mat, float& x, float& y) {
  Vec3 v;
  MATVEC(v, mat, Vec3{x, y, 0.0f});
  x = v[0]; y = v[1];
}

void into_plane(const Mat4& mat, float& x, float& y, float& z) {
  Vec3 v;
  MATTVEC(v, mat, Vec3{x, y, z});
  x = v[0]; y = v[1]; z = v[2];
}

// The arc's rotation, without its centre.
Mat4 arc_rotation(const Eva& eva) {
  Mat4 r;
  MATINI(r);
  MATROT(r, Vec3{EV(eva, 11), EV(eva, 12), 0.0f});
  return r;
}

bool is_pi_multiple(double th, const double* values, int n) {
  for (int k = 0; k < n; ++k)
    if (th == values[k]) return true;
  return false;
}
}  // namespace

void TRNENT(const Vec3& angs, float s, const Mat4& mat, Eva& eva, int16_t& code) {
  code = 0;
  const int16_t t = fld::nint16(EV(eva, 7));
  if (t <= ENT_ARC) xf_point(mat, EV(eva, 1), EV(eva, 2), EV(eva, 3));
  if (t == ENT_LINE) xf_point(mat, EV(eva, 4), EV(eva, 5), EV(eva, 6));
  if (t == ENT_ARC) {
    Mat4 p = arc_rotation(eva);
    MATMUL(p, mat, p);
    Vec3 ang;
    MATANG(p, ang);
    EV(eva, 11) = ang[1];
    EV(eva, 12) = ang[2];
    EV(eva, 4) = s * EV(eva, 4);
    EV(eva, 5) = EV(eva, 5) + ang[0];
    EV(eva, 6) = EV(eva, 6) + ang[0];
    PCRTANG(2, EV(eva, 5), EV(eva, 6));
  } else if (t >= ENT_DIMLIN && t <= ENT_DIMRAD) {
    xf_point2(mat, EV(eva, 1), EV(eva, 2));
    xf_point2(mat, EV(eva, 3), EV(eva, 4));
    xf_point2(mat, EV(eva, 5), EV(eva, 6));
    if (t == ENT_DIMANG) {
      xf_point2(mat, EV(eva, 10), EV(eva, 13));
    } else {
      EV(eva, 10) = EV(eva, 10) + angs[2];
      EV(eva, 11) = s * EV(eva, 11);
    }
    EV(eva, 9) = s * EV(eva, 9);
  } else if (t == ENT_TEXT) {
    xf_point2(mat, EV(eva, 5), EV(eva, 6));
    EV(eva, 7) = 7.0f;
    EV(eva, 9) = s * EV(eva, 9);
    EV(eva, 10) = EV(eva, 10) + angs[2];
    float dummy = 0.0f;
    PCRTANG(1, EV(eva, 10), dummy);
  }
}

void TRNLIST(const int16_t* list, int16_t count, const Mat4& mat) {
  Vec3 angs;
  MATANG(mat, angs);
  for (int16_t k = 0; k < count; ++k) {
    Eva e;
    GETENT(list[k], e);
    const int16_t t = static_cast<int16_t>(fld::trunc16(EV(e, 7)) % 10);
    if (t < 1 || t > 3) continue;
    int16_t code = 0;
    TRNENT(angs, 1.0f, mat, e, code);
    SETENT(list[k], e);
  }
}

void MIRENT(float x1, float y1, float x2, float y2, Eva& eva, int16_t& code) {
  code = 0;
  const double pi = PI_D();
  const double th = std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1);
  const int16_t t = fld::trunc16(EV(eva, 7));
  const bool line = t == ENT_LINE, arc = t == ENT_ARC;
  // A text's point is its position: field 1 holds its string's index, which must not move.
  const int fx = t == ENT_TEXT ? 5 : 1, fy = fx + 1;
  const double horiz[] = {0.0, pi, -pi};
  const double vert[] = {pi / 2.0, -pi / 2.0, 1.5 * pi};
  if (is_pi_multiple(th, horiz, 3)) {
    EV(eva, fy) = static_cast<float>(2.0 * y1 - EV(eva, fy));
    if (line) EV(eva, 5) = static_cast<float>(2.0 * y1 - EV(eva, 5));
    if (arc) {
      const float s = EV(eva, 5), e = EV(eva, 6);
      EV(eva, 5) = -e;
      EV(eva, 6) = -s;
    }
  } else if (is_pi_multiple(th, vert, 3)) {
    EV(eva, fx) = static_cast<float>(2.0 * x1 - EV(eva, fx));
    if (line) EV(eva, 4) = static_cast<float>(2.0 * x1 - EV(eva, 4));
    if (arc) {
      const double s = EV(eva, 5), e = EV(eva, 6);
      EV(eva, 5) = static_cast<float>(pi - e);
      EV(eva, 6) = static_cast<float>(pi - s);
    }
  } else {
    const double c = std::cos(th), s = std::sin(th);
    auto mirror = [&](float& x, float& y) {
      const double dx = static_cast<double>(x) - x1, dy = static_cast<double>(y) - y1;
      const double u = dx * c + dy * s, v = dx * s - dy * c;
      x = static_cast<float>(x1 + c * u - s * v);
      y = static_cast<float>(y1 + s * u + c * v);
    };
    mirror(EV(eva, fx), EV(eva, fy));
    if (line) mirror(EV(eva, 4), EV(eva, 5));
    if (arc) {
      const double a = EV(eva, 5), b = EV(eva, 6);
      EV(eva, 5) = static_cast<float>(2.0 * th - b);
      EV(eva, 6) = static_cast<float>(2.0 * th - a);
    }
  }
  if (arc) PCRTANG(2, EV(eva, 5), EV(eva, 6));
}

void OFFENT(const Eva& eva, Eva& result, float xs, float ys, float d, int16_t& code) {
  code = 0;
  const int16_t t = fld::nint16(EV(eva, 7));
  if (t == ENT_LINE) {
    const double dx = static_cast<double>(EV(eva, 4)) - EV(eva, 1);
    const double dy = static_cast<double>(EV(eva, 5)) - EV(eva, 2);
    const double l = std::sqrt(dx * dx + dy * dy);
    if (!(l > 0.0)) {
      code = -1;
      return;
    }
    double nx = dy / l, ny = -dx / l;
    const double sx = EV(eva, 1), sy = EV(eva, 2);
    const double dp = (sx + nx - xs) * (sx + nx - xs) + (sy + ny - ys) * (sy + ny - ys);
    const double dm = (sx - nx - xs) * (sx - nx - xs) + (sy - ny - ys) * (sy - ny - ys);
    if (dm < dp) {
      nx = -nx;
      ny = -ny;
    }
    EV(result, 1) = static_cast<float>(sx + d * nx);
    EV(result, 2) = static_cast<float>(sy + d * ny);
    EV(result, 3) = EV(eva, 3);
    EV(result, 4) = static_cast<float>(EV(eva, 4) + d * nx);
    EV(result, 5) = static_cast<float>(EV(eva, 5) + d * ny);
    EV(result, 6) = EV(eva, 6);
    EV(result, 7) = 2.0f;
  } else if (t == ENT_ARC) {
    for (int n = 1; n <= 7; ++n) EV(result, n) = EV(eva, n);
    const double r = EV(eva, 4);
    const double ds = std::hypot(static_cast<double>(xs) - EV(eva, 1), static_cast<double>(ys) - EV(eva, 2));
    double nr = ds < r ? r - d : r + d;
    if (nr < 0.0) {
      code = -2;
      nr = -nr;
      const double pi = PI_D();
      double a = EV(eva, 5) + pi, b = EV(eva, 6) + pi;
      if (b > 2.0 * pi) {
        a -= 2.0 * pi;
        b -= 2.0 * pi;
      }
      EV(result, 5) = static_cast<float>(a);
      EV(result, 6) = static_cast<float>(b);
    }
    EV(result, 4) = static_cast<float>(nr);
    if (std::fabs(nr) < 0.0001) code = -1;
  }
}

void ARCPLN(Eva& eva, const Mat4& mat) {
  const int16_t t = base_type(eva);
  if (t == ENT_POINT) {
    into_plane(mat, EV(eva, 1), EV(eva, 2), EV(eva, 3));
  } else if (t == ENT_LINE) {
    into_plane(mat, EV(eva, 1), EV(eva, 2), EV(eva, 3));
    into_plane(mat, EV(eva, 4), EV(eva, 5), EV(eva, 6));
  } else if (t == ENT_ARC) {
    Mat4 l;
    MATINV(l, mat, arc_plane(eva));
    Vec3 ang;
    MATANG(l, ang);
    EV(eva, 11) = ang[1];
    EV(eva, 12) = ang[2];
    EV(eva, 5) = EV(eva, 5) + ang[0];
    EV(eva, 6) = EV(eva, 6) + ang[0];
    if (MEL(l, 3, 3) < -0.999f) {
      const double pi = PI_D();
      EV(eva, 5) = static_cast<float>(pi - EV(eva, 5));
      EV(eva, 6) = static_cast<float>(pi - EV(eva, 6));
      EV(eva, 12) = 0.0f;
    }
    if (EV(eva, 6) < EV(eva, 5)) {
      std::swap(EV(eva, 5), EV(eva, 6));
      // Reversed travel: any word but -1 means forward, so the new word is set, not negated.
      EV(eva, 10) = travels_backwards(eva) ? 1.0f : -1.0f;
    }
    PCRTANG(2, EV(eva, 5), EV(eva, 6));
    into_plane(mat, EV(eva, 1), EV(eva, 2), EV(eva, 3));
  }
}

void PLNLIST(const int16_t* list, int16_t count, const Mat4& mat) {
  for (int16_t k = 0; k < count; ++k) {
    Eva e;
    GETENT(list[k], e);
    ARCPLN(e, mat);
    SETENT(list[k], e);
  }
}

void ENTPLN(const int16_t* list, int16_t count, Mat4& mat, int16_t& flag) {
  MATINI(mat);
  flag = 0;
  if (count <= 0) return;
  // Visit order: the first entity, then outward from the middle of the list.
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(count));
  order.push_back(1);
  const int m = (count + 1) / 2;
  for (int k = 0; static_cast<int>(order.size()) < count; ++k) {
    int cand[2] = {m + k, m - k};
    for (int j = 0; j < (k == 0 ? 1 : 2) && static_cast<int>(order.size()) < count; ++j) {
      int pos = cand[j];
      if (pos < 2) pos = count;
      if (pos > count) pos = count;
      order.push_back(pos);
    }
  }
  Vec3 pts[3];
  int npts = 0;
  bool found = false;
  Mat4 plane;
  MATINI(plane);
  for (int pos : order) {
    if (found) break;
    Eva e;
    GETENT(list[pos - 1], e);
    const int16_t t = base_type(e);
    Vec3 cand[3];
    int nc = 0;
    if (t == ENT_POINT) {
      cand[nc++] = Vec3{EV(e, 1), EV(e, 2), EV(e, 3)};
    } else if (t == ENT_LINE) {
      Vec3 s, f;
      ENTEND(e, s[0], s[1], s[2], f[0], f[1], f[2]);
      cand[nc++] = s;
      cand[nc++] = f;
    } else if (t == ENT_ARC) {
      Vec3 a, b;
      ARCPT(e, 0.0f, a[0], a[1], a[2]);
      ARCPT(e, 1.5f, b[0], b[1], b[2]);
      cand[nc++] = a;
      cand[nc++] = b;
      cand[nc++] = Vec3{EV(e, 1), EV(e, 2), EV(e, 3)};
    }
    for (int c = 0; c < nc && !found; ++c) {
      bool fresh = true;
      for (int k = 0; k < npts && fresh; ++k) {
        float d;
        VLENG(Vec3{cand[c][0] - pts[k][0], cand[c][1] - pts[k][1], cand[c][2] - pts[k][2]}, d);
        if (d < 0.001f) fresh = false;
      }
      if (!fresh) continue;
      pts[npts++] = cand[c];
      if (npts < 3) continue;
      Vec3 a{pts[1][0] - pts[0][0], pts[1][1] - pts[0][1], pts[1][2] - pts[0][2]};
      Vec3 b{pts[2][0] - pts[0][0], pts[2][1] - pts[0][1], pts[2][2] - pts[0][2]};
      VNORM(a);
      VNORM(b);
      Vec3 n;
      VCROSS(n, a, b);
      float ln;
      VLENG(n, ln);
      if (ln <= 0.001f) {
        npts = 2;
        continue;
      }
      VCROSS(b, n, a);
      MAT2VEC(a, b, plane);
      Mat4 view = plane;
      if (CURSTAT.I3DSW == 1) MATMUL(view, CURSTAT.MAT3D, plane);
      if (MEL(view, 3, 3) < 0.0f) b = Vec3{-b[0], -b[1], -b[2]};
      MAT2VEC(a, b, plane);
      plane[12] = pts[0][0];
      plane[13] = pts[0][1];
      plane[14] = pts[0][2];
      found = true;
    }
  }
  if (!found) return;
  mat = plane;
  for (int16_t k = 0; k < count; ++k) {
    Eva e;
    GETENT(list[k], e);
    const int16_t t = base_type(e);
    bool ok = true;
    if (t == ENT_POINT || t == ENT_LINE) {
      Vec3 v;
      MATTVEC(v, plane, Vec3{EV(e, 1), EV(e, 2), EV(e, 3)});
      ok = std::fabs(v[2]) <= 0.001f;
      if (ok && t == ENT_LINE) {
        MATTVEC(v, plane, Vec3{EV(e, 4), EV(e, 5), EV(e, 6)});
        ok = std::fabs(v[2]) <= 0.001f;
      }
    } else if (t == ENT_ARC) {
      Mat4 l;
      MATINV(l, plane, arc_plane(e));
      Vec3 v;
      MATTVEC(v, plane, Vec3{EV(e, 1), EV(e, 2), EV(e, 3)});
      ok = std::fabs(std::fabs(MEL(l, 3, 3)) - 1.0f) <= 0.0001f && std::fabs(v[2]) <= 0.001f;
    }
    if (!ok) return;
  }
  flag = 1;
}

void PLNENT(const int16_t* list, int16_t count, Mat4& mat, int16_t& flag) {
  ENTPLN(list, count, mat, flag);
  if (flag == 1) PLNLIST(list, count, mat);
}
