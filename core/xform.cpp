/*
 * Moves, rotates, scales, mirrors and offsets stored entity records, and carries them into the
 * coordinates of a plane. TRNENT and MIRENT change one record in place and TRNLIST applies TRNENT
 * to listed records. OFFENT builds an offset copy of a line or an arc, and ARCPLN maps a point,
 * line or arc into a plane given by a matrix. ENTPLN looks for a plane through three distinct
 * points taken from listed records and checks the whole list against it with lies_in_plane. PLNENT
 * runs ENTPLN and maps the list only when all of it lies in that plane. List routines read each
 * record with GETENT and write it back with SETENT; arc angles are renormalised through PCRTANG
 * after every change.
 */
#include "core/xform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/ends.h"
#include "core/entfields.h"

namespace {

void xf_point(const Mat4& mat, float& x, float& y, float& z) {
  Vec3 v;
  MATVEC(v, mat, Vec3{x, y, z});
  x = v[0];
  y = v[1];
  z = v[2];
}

void xf_point2(const Mat4& mat, float& x, float& y) {
  Vec3 v;
  MATVEC(v, mat, Vec3{x, y, 0.0f});
  x = v[0];
  y = v[1];
}

// Like xf_point, but through MATTVEC.
void into_plane(const Mat4& mat, float& x, float& y, float& z) {
  Vec3 v;
  MATTVEC(v, mat, Vec3{x, y, z});
  x = v[0];
  y = v[1];
  z = v[2];
}

// The arc's rotation, without its centre.
Mat4 arc_rotation(const Eva& eva) {
  Mat4 r;
  MATINI(r);
  MATROT(r, Vec3{arc_rotx(eva), arc_roty(eva), 0.0f});
  return r;
}

// Exact equality only; an angle near but not equal to these values takes the general path.
bool is_pi_multiple(double th, const double* values, int n) {
  for (int k = 0; k < n; ++k)
    if (th == values[k]) return true;
  return false;
}
}  // namespace

void TRNENT(const Vec3& angs, float s, const Mat4& mat, Eva& eva, int16_t& code) {
  code = 0;
  const int16_t t = type_nearest(eva);
  // A point's position, a line's start and an arc's centre are the same fields.
  if (t <= ENT_ARC) xf_point(mat, point_x(eva), point_y(eva), point_z(eva));
  if (t == ENT_LINE) xf_point(mat, line_x2(eva), line_y2(eva), line_z2(eva));
  // The arc's tilt is composed with mat and split back into angles: ang[0] turns start and end,
  // ang[1] and ang[2] are the new tilts.
  if (t == ENT_ARC) {
    Mat4 p = arc_rotation(eva);
    MATMUL(p, mat, p);
    Vec3 ang;
    MATANG(p, ang);
    arc_rotx(eva) = ang[1];
    arc_roty(eva) = ang[2];
    arc_radius(eva) = s * arc_radius(eva);
    arc_start(eva) = arc_start(eva) + ang[0];
    arc_end(eva) = arc_end(eva) + ang[0];
    PCRTANG(2, arc_start(eva), arc_end(eva));
  } else if (t >= ENT_DIMLIN && t <= ENT_DIMRAD) {
    xf_point2(mat, dim_x1(eva), dim_y1(eva));
    xf_point2(mat, dim_x2(eva), dim_y2(eva));
    xf_point2(mat, dim_x3(eva), dim_y3(eva));
    if (t == ENT_DIMANG) {
      xf_point2(mat, dim_vertex_x(eva), dim_vertex_y(eva));
    } else {
      // Dimensions other than angular ones rotate their text by the Z angle and scale their value.
      dim_text_angle(eva) = dim_text_angle(eva) + angs[2];
      dim_value(eva) = s * dim_value(eva);
    }
    char_size(eva) = s * char_size(eva);
  } else if (t == ENT_TEXT) {
    xf_point2(mat, text_x(eva), text_y(eva));
    set_type(eva, ENT_TEXT);
    char_size(eva) = s * char_size(eva);
    text_angle(eva) = text_angle(eva) + angs[2];
    float dummy = 0.0f;
    // The second argument is unused by the one-angle call.
    PCRTANG(1, text_angle(eva), dummy);
  }
}

void TRNLIST(const int16_t* list, int16_t count, const Mat4& mat) {
  Vec3 angs;
  // The angles are taken once for the whole list; only base kinds 1 to 3 are moved, at scale 1.
  MATANG(mat, angs);
  for (int16_t k = 0; k < count; ++k) {
    Eva e;
    GETENT(list[k], e);
    const int16_t t = base_kind(e);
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
  const int16_t t = type_whole(eva);
  const bool line = t == ENT_LINE, arc = t == ENT_ARC;
  // A text's point is its position: field 1 holds its string's index, which must not move.
  // Every other kind moves its first point (a point's position, a line's start, a centre).
  float& px = t == ENT_TEXT ? text_x(eva) : point_x(eva);
  float& py = t == ENT_TEXT ? text_y(eva) : point_y(eva);
  // Exactly horizontal or vertical mirror lines reflect one coordinate directly, without
  // trigonometry. For example, horizontally an arc 0..π/2 becomes −π/2..0.
  const double horiz[] = {0.0, pi, -pi};
  const double vert[] = {pi / 2.0, -pi / 2.0, 1.5 * pi};
  if (is_pi_multiple(th, horiz, 3)) {
    py = static_cast<float>(2.0 * y1 - py);
    if (line) line_y2(eva) = static_cast<float>(2.0 * y1 - line_y2(eva));
    if (arc) {
      const float s = arc_start(eva), e = arc_end(eva);
      arc_start(eva) = -e;
      arc_end(eva) = -s;
    }
  } else if (is_pi_multiple(th, vert, 3)) {
    px = static_cast<float>(2.0 * x1 - px);
    if (line) line_x2(eva) = static_cast<float>(2.0 * x1 - line_x2(eva));
    if (arc) {
      const double s = arc_start(eva), e = arc_end(eva);
      arc_start(eva) = static_cast<float>(pi - e);
      arc_end(eva) = static_cast<float>(pi - s);
    }
  } else {
    const double c = std::cos(th), s = std::sin(th);
    auto mirror = [&](float& x, float& y) {
      const double dx = static_cast<double>(x) - x1, dy = static_cast<double>(y) - y1;
      // u is the distance along the mirror line and v the distance across it; the result keeps u
      // and negates v.
      const double u = dx * c + dy * s, v = dx * s - dy * c;
      x = static_cast<float>(x1 + c * u - s * v);
      y = static_cast<float>(y1 + s * u + c * v);
    };
    mirror(px, py);
    if (line) mirror(line_x2(eva), line_y2(eva));
    if (arc) {
      const double a = arc_start(eva), b = arc_end(eva);
      // The arc's angles reflect about the line angle and swap, so the sweep stays positive.
      arc_start(eva) = static_cast<float>(2.0 * th - b);
      arc_end(eva) = static_cast<float>(2.0 * th - a);
    }
  }
  if (arc) PCRTANG(2, arc_start(eva), arc_end(eva));
}

void OFFENT(const Eva& eva, Eva& result, float xs, float ys, float d, int16_t& code) {
  code = 0;
  const int16_t t = type_nearest(eva);
  if (t == ENT_LINE) {
    const double dx = static_cast<double>(line_x2(eva)) - line_x1(eva);
    const double dy = static_cast<double>(line_y2(eva)) - line_y1(eva);
    const double l = std::sqrt(dx * dx + dy * dy);
    // A zero or NaN length returns code −1 with the result untouched.
    if (!(l > 0.0)) {
      code = -1;
      return;
    }
    double nx = dy / l, ny = -dx / l;
    const double sx = line_x1(eva), sy = line_y1(eva);
    const double dp = (sx + nx - xs) * (sx + nx - xs) + (sy + ny - ys) * (sy + ny - ys);
    const double dm = (sx - nx - xs) * (sx - nx - xs) + (sy - ny - ys) * (sy - ny - ys);
    // The side whose unit offset point lies nearer to (xs, ys) is used. Example: line (0,0)-(10,0)
    // with pick (5,3) gives normal (0,1); d 2 moves the line to y = 2.
    if (dm < dp) {
      nx = -nx;
      ny = -ny;
    }
    line_x1(result) = static_cast<float>(sx + d * nx);
    line_y1(result) = static_cast<float>(sy + d * ny);
    line_z1(result) = line_z1(eva);
    line_x2(result) = static_cast<float>(line_x2(eva) + d * nx);
    line_y2(result) = static_cast<float>(line_y2(eva) + d * ny);
    line_z2(result) = line_z2(eva);
    set_type(result, ENT_LINE);
  } else if (t == ENT_ARC) {
    // Centre, radius, angles and type (fields 1 to 7) copied; the rest stays as the caller gave it.
    for (int n = 1; n <= 7; ++n) EV(result, n) = EV(eva, n);
    const double r = arc_radius(eva);
    const double ds =
        std::hypot(static_cast<double>(xs) - arc_cx(eva), static_cast<double>(ys) - arc_cy(eva));
    // A pick inside the arc shrinks the radius; a pick outside grows it.
    double nr = ds < r ? r - d : r + d;
    // Example: r 1 and d 3 picked inside give −2, so the radius becomes 2 with angles turned by π
    // and code −2.
    if (nr < 0.0) {
      code = -2;
      nr = -nr;
      const double pi = PI_D();
      double a = arc_start(eva) + pi, b = arc_end(eva) + pi;
      if (b > 2.0 * pi) {
        a -= 2.0 * pi;
        b -= 2.0 * pi;
      }
      arc_start(result) = static_cast<float>(a);
      arc_end(result) = static_cast<float>(b);
    }
    arc_radius(result) = static_cast<float>(nr);
    // A near-zero radius sets code −1, replacing −2.
    if (std::fabs(nr) < 0.0001) code = -1;
  }
}

void ARCPLN(Eva& eva, const Mat4& mat) {
  const int16_t t = base_kind(eva);
  if (t == ENT_POINT) {
    into_plane(mat, point_x(eva), point_y(eva), point_z(eva));
  } else if (t == ENT_LINE) {
    into_plane(mat, line_x1(eva), line_y1(eva), line_z1(eva));
    into_plane(mat, line_x2(eva), line_y2(eva), line_z2(eva));
  } else if (t == ENT_ARC) {
    Mat4 l;
    MATINV(l, mat, arc_plane(eva));
    Vec3 ang;
    MATANG(l, ang);
    arc_rotx(eva) = ang[1];
    arc_roty(eva) = ang[2];
    arc_start(eva) = arc_start(eva) + ang[0];
    arc_end(eva) = arc_end(eva) + ang[0];
    // A (3,3) element below −0.999 means the arc plane is turned over relative to mat, so its
    // angles are mirrored and its Y tilt dropped.
    if (MEL(l, 3, 3) < -0.999f) {
      const double pi = PI_D();
      arc_start(eva) = static_cast<float>(pi - arc_start(eva));
      arc_end(eva) = static_cast<float>(pi - arc_end(eva));
      arc_roty(eva) = 0.0f;
    }
    if (arc_end(eva) < arc_start(eva)) {
      std::swap(arc_start(eva), arc_end(eva));
      // Reversed travel: any word but -1 means forward, so the new word is set, not negated.
      direction(eva) = travels_backwards(eva) ? 1.0f : -1.0f;
    }
    PCRTANG(2, arc_start(eva), arc_end(eva));
    // The centre is mapped after the angles.
    into_plane(mat, arc_cx(eva), arc_cy(eva), arc_cz(eva));
  }
}

void PLNLIST(const int16_t* list, int16_t count, const Mat4& mat) {
  for (int16_t k = 0; k < count; ++k) {
    Eva e;
    GETENT(list[k], e);
    // ARCPLN changes only points, lines and arcs; other kinds are written back as read.
    ARCPLN(e, mat);
    SETENT(list[k], e);
  }
}

void ENTPLN(const int16_t* list, int16_t count, Mat4& mat, int16_t& flag) {
  // When no plane is found, mat stays as the identity and flag stays 0.
  MATINI(mat);
  flag = 0;
  if (count <= 0) return;
  // Visit order: the first entity, then outward from the middle of the list.
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(count));
  order.push_back(1);
  // Example: with count 5 the visiting order is 1, 3, 4, 2, 5. Positions below 2 become count, so
  // the first record is not revisited.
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
    const int16_t t = base_kind(e);
    Vec3 cand[3];
    int nc = 0;
    if (t == ENT_POINT) {
      cand[nc++] = Vec3{point_x(e), point_y(e), point_z(e)};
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
      cand[nc++] = Vec3{arc_cx(e), arc_cy(e), arc_cz(e)};
    }
    for (int c = 0; c < nc && !found; ++c) {
      bool fresh = true;
      for (int k = 0; k < npts && fresh; ++k) {
        float d;
        VLENG(Vec3{cand[c][0] - pts[k][0], cand[c][1] - pts[k][1], cand[c][2] - pts[k][2]}, d);
        // Points within 0.001 of an accepted point are skipped.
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
      // A third point in line with the first two is dropped and the search goes on.
      if (ln <= 0.001f) {
        npts = 2;
        continue;
      }
      // b is rebuilt perpendicular to a within the plane.
      VCROSS(b, n, a);
      MAT2VEC(a, b, plane);
      Mat4 view = plane;
      if (CURSTAT.I3DSW == 1) MATMUL(view, CURSTAT.MAT3D, plane);
      // When the plane's Z axis points away in the current view, which is the 3-D view if I3DSW is
      // 1, b is flipped.
      if (MEL(view, 3, 3) < 0.0f) b = Vec3{-b[0], -b[1], -b[2]};
      MAT2VEC(a, b, plane);
      // Elements 12 to 14 put the plane's origin at the first accepted point.
      plane[12] = pts[0][0];
      plane[13] = pts[0][1];
      plane[14] = pts[0][2];
      found = true;
    }
  }
  if (!found) return;
  mat = plane;
  if (lies_in_plane(list, count, plane)) flag = 1;
}

// Points and lines must lie within 0.001 of the plane. Arcs must have a plane parallel to it and a
// centre on it. Other kinds always pass.
bool lies_in_plane(const int16_t* list, int16_t count, const Mat4& plane) {
  for (int16_t k = 0; k < count; ++k) {
    Eva e;
    GETENT(list[k], e);
    const int16_t t = base_kind(e);
    bool ok = true;
    if (t == ENT_POINT || t == ENT_LINE) {
      // A point's position and a line's start are the same fields.
      Vec3 v;
      MATTVEC(v, plane, Vec3{line_x1(e), line_y1(e), line_z1(e)});
      ok = std::fabs(v[2]) <= 0.001f;
      if (ok && t == ENT_LINE) {
        MATTVEC(v, plane, Vec3{line_x2(e), line_y2(e), line_z2(e)});
        ok = std::fabs(v[2]) <= 0.001f;
      }
    } else if (t == ENT_ARC) {
      Mat4 l;
      MATINV(l, plane, arc_plane(e));
      Vec3 v;
      MATTVEC(v, plane, Vec3{arc_cx(e), arc_cy(e), arc_cz(e)});
      ok = std::fabs(std::fabs(MEL(l, 3, 3)) - 1.0f) <= 0.0001f && std::fabs(v[2]) <= 0.001f;
    }
    if (!ok) return false;
  }
  return true;
}

void PLNENT(const int16_t* list, int16_t count, Mat4& mat, int16_t& flag) {
  ENTPLN(list, count, mat, flag);
  if (flag == 1) PLNLIST(list, count, mat);
}
