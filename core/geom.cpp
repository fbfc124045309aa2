/*
 * Computes the drawing core's plane and spatial geometry in double precision and writes results
 * back as floats: distances, the nearest point on a line or circle, span tests, line and circle
 * intersections, circle centres from points, and the window box test. Entity fields are read
 * through the accessor functions. Arcs are worked in their own plane frame, with the centre as the
 * frame's origin: MATTVEC brings a world point in and MATVEC takes a local point out. INTENT
 * flattens two lines and reuses INTENT3, INTENT3 finds a line's foot with PNPNT3, and WINTEST
 * clips through CLPLIN with the window saved around each test.
 */
#include "core/geom.h"

#include <cmath>

#include "core/clip.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "platform/fields.h"

namespace {

// A root of a difference that rounding may push below zero.
double root0(double v) { return v > 0.0 ? std::sqrt(v) : 0.0; }

// Double-precision working vector: float fields are widened on reading and only narrowed again
// when set_out writes the results.
struct D3 {
  double x, y, z;
};
D3 sub(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(D3 a) { return std::sqrt(dot(a, a)); }
D3 start_of(const Eva& e) { return {line_x1(e), line_y1(e), line_z1(e)}; }
D3 end_of(const Eva& e) { return {line_x2(e), line_y2(e), line_z2(e)}; }
D3 centre_of(const Eva& e) { return {arc_cx(e), arc_cy(e), arc_cz(e)}; }

void set_out(float& x, float& y, float& z, double px, double py, double pz) {
  x = static_cast<float>(px);
  y = static_cast<float>(py);
  z = static_cast<float>(pz);
}

// Clip test of a segment against a box, with the view window saved and put back.
bool segment_touches_box(float x1, float y1, float x2, float y2, float xmin, float ymin, float xmax,
                         float ymax) {
  float wx1, wy1, wx2, wy2;
  int16_t iret = 2;
  // Mode -1 reads the current window into wx1..wy2 and mode 1 makes the box the window; the saved
  // window is set back at the end, so callers find it as it was.
  CLPLIN(-1, wx1, wy1, wx2, wy2, iret);
  CLPLIN(1, xmin, ymin, xmax, ymax, iret);
  // Reset to 2 so that only the clip call decides; a 2 left in iret after it counts as no part of
  // the segment in the box.
  iret = 2;
  CLPLIN(0, x1, y1, x2, y2, iret);
  CLPLIN(1, wx1, wy1, wx2, wy2, iret);
  return iret != 2;
}
}  // namespace

int16_t arc_chord_count(double rp, double sweep, double maxdev) {
  // d is the angle of a chord whose sagitta is maxdev on radius rp, since the sagitta is rp(1 -
  // cos(d/2)); radii of a pixel or less get 6 radians. Example: rp 100, maxdev 1 gives acos(0.99)
  // = 0.1415, d = 0.283, so a full turn of 6.283 takes 22 chords.
  const double d = rp > 1.0 ? 2.0 * std::acos(1.0 - maxdev / rp) : 6.0;
  // Adding 0.5 before truncating rounds a positive count; a vanishing angle asks for 10000, which
  // the clamp cuts to 90, and a zero or negative sweep ends at 1.
  int16_t n = d < 0.00001 ? int16_t{10000} : fld::trunc16(sweep / d + 0.5);
  if (n < 1) n = 1;
  if (n > 90) n = 90;
  return n;
}

void DIST3(float x1, float y1, float z1, float x2, float y2, float z2, float& d) {
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1,
               dz = static_cast<double>(z2) - z1;
  d = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void PNPNT3(const Eva& eva, float xsrc, float ysrc, float zsrc, float& xnp, float& ynp, float& znp) {
  // Only lines and arcs are handled; for any other whole type the outputs are left untouched.
  const int16_t t = type_whole(eva);
  if (t == ENT_LINE) {
    const D3 s = start_of(eva);
    D3 u = sub(end_of(eva), s);
    const double l = len(u);
    if (l > 0.0002) u = {u.x / l, u.y / l, u.z / l};
    // k is the signed distance from the start to the source's projection, so the foot may lie
    // beyond either end.
    const double k = dot(sub(D3{xsrc, ysrc, zsrc}, s), u);
    set_out(xnp, ynp, znp, s.x + k * u.x, s.y + k * u.y, s.z + k * u.z);
  } else if (t == ENT_ARC) {
    float a;
    // At the centre every point of the circle is equally near, so the middle of the arc's angle
    // range is taken; only x and y are compared.
    if (xsrc == arc_cx(eva) && ysrc == arc_cy(eva)) {
      a = static_cast<float>((static_cast<double>(arc_start(eva)) + arc_end(eva)) / 2.0);
    } else {
      Vec3 l;
      // In the arc's frame, atan2 of the source's local x and y is the angle of the nearest circle
      // point, whatever the source's height above the plane.
      MATTVEC(l, arc_plane(eva), Vec3{xsrc, ysrc, zsrc});
      a = static_cast<float>(std::atan2(static_cast<double>(l[1]), static_cast<double>(l[0])));
    }
    ARCPT(eva, a, xnp, ynp, znp);
  }
}

void PNPNT(const Eva& eva, float xsrc, float ysrc, float& xnp, float& ynp) {
  // The Z result is dropped; the source is taken on the Z = 0 plane.
  float z = 0.0f;
  PNPNT3(eva, xsrc, ysrc, 0.0f, xnp, ynp, z);
}

void ONENT(float x, float y, float z, Eva& eva, int16_t& result) {
  result = -1;
  if (base_kind(eva) == ENT_LINE) {
    const D3 s = start_of(eva), e = end_of(eva), p{x, y, z};
    const double l = len(sub(e, s));
    // The slack is the smaller of 1% of the length and 0.0001: a 5-unit line accepts points within
    // 5.0001 of both ends, a 0.005-unit line within 0.00505. For a point on the line, being that
    // close to both ends puts it between them.
    const double limit = l + std::fmin(0.01 * l, 0.0001);
    if (len(sub(p, s)) <= limit && len(sub(p, e)) <= limit) result = 1;
    return;
  }
  // Anything that is not a line is taken as an arc here.
  float a;
  ARCANG(eva, x, y, z, a);
  // A point within 0.0001 radians of the start angle is on the arc with no further test.
  if (std::fabs(static_cast<double>(a) - arc_start(eva)) < 0.0001) {
    result = 1;
    return;
  }
  // PCRTANG (mode 2) puts the point's angle in step with the start, which the record keeps
  // normalised; the point is then on the arc when it does not pass the end by more than 0.0001.
  PCRTANG(2, arc_start(eva), a);
  if (static_cast<double>(a) <= static_cast<double>(arc_end(eva)) + 0.0001) result = 1;
}

void ONENT2(float x, float y, const Eva& eva, int16_t& result) {
  // A copy, since ONENT may normalise an arc's start angle in place and eva is const here.
  Eva c = eva;
  // Flat on Z = 0: a line's start and an arc's centre are both field 3.
  line_z1(c) = 0.0f;
  if (base_kind(c) == ENT_LINE) line_z2(c) = 0.0f;
  ONENT(x, y, 0.0f, c, result);
}

void INTENT(const Eva& e1, const Eva& e2, float& x1, float& y1, float& x2, float& y2, int16_t& count) {
  constexpr double EPS = 0.000095;
  count = -1;
  const int16_t t1 = base_kind(e1), t2 = base_kind(e2);
  if (t1 == ENT_LINE && t2 == ENT_LINE) {
    Eva a = e1, b = e2;
    // Both lines are flattened so that INTENT3's skew test, which rejects lines passing each other
    // in Z, cannot refuse a crossing in plan; the Z outputs and the second point are dropped.
    line_z1(a) = line_z2(a) = line_z1(b) = line_z2(b) = 0.0f;
    float z1, z2, xx, yy;
    INTENT3(a, b, x1, y1, z1, xx, yy, z2, count);
    return;
  }
  if (t1 == ENT_ARC && t2 == ENT_ARC) {
    // The larger circle becomes c1, so the containment tests and the chord distance a are measured
    // from it.
    const bool swap = arc_radius(e2) > arc_radius(e1);
    const Eva& c1 = swap ? e2 : e1;
    const Eva& c2 = swap ? e1 : e2;
    const double r1 = arc_radius(c1), r2 = arc_radius(c2);
    const double dx = static_cast<double>(arc_cx(c2)) - arc_cx(c1);
    const double dy = static_cast<double>(arc_cy(c2)) - arc_cy(c1);
    const double d = std::sqrt(dx * dx + dy * dy);
    // No crossing for concentric circles, circles farther apart than r1 + r2, or the smaller
    // wholly inside the larger, each beyond EPS.
    if (d < EPS || r1 + r2 + EPS < d || d + r2 + EPS < r1) return;
    // Outer or inner tangency: the one point lies on c1 at r1 toward c2's centre. Example: r1 5 at
    // (0,0) with r2 3 at (8,0), or with r2 2 at (3,0), gives (5,0).
    if (std::fabs(d - r1 - r2) < EPS || std::fabs(r1 - d - r2) < EPS) {
      count = 1;
      x1 = static_cast<float>(arc_cx(c1) + r1 * dx / d);
      y1 = static_cast<float>(arc_cy(c1) + r1 * dy / d);
      return;
    }
    if (d <= r1 && d + r2 <= r1) return;
    // a is the distance from c1's centre to the common chord along the line of centres, h the half
    // chord. Example: r1 = r2 = 5, centres (0,0) and (6,0): a = 36/12 = 3, h = 4, points (3,4)
    // then (3,-4).
    const double a = (d * d - r2 * r2 + r1 * r1) / (2.0 * d);
    const double h = root0(r1 * r1 - a * a);
    // n is the centre direction turned anticlockwise, so the first point lies to the left of the
    // way from the larger centre to the smaller.
    const double ux = dx / d, uy = dy / d, nx = -uy, ny = ux;
    x1 = static_cast<float>(arc_cx(c1) + a * ux + h * nx);
    y1 = static_cast<float>(arc_cy(c1) + a * uy + h * ny);
    x2 = static_cast<float>(arc_cx(c1) + a * ux - h * nx);
    y2 = static_cast<float>(arc_cy(c1) + a * uy - h * ny);
    count = 2;
    return;
  }
  if ((t1 == ENT_LINE && t2 == ENT_ARC) || (t1 == ENT_ARC && t2 == ENT_LINE)) {
    const Eva& circ = t1 == ENT_ARC ? e1 : e2;
    const Eva& line = t1 == ENT_ARC ? e2 : e1;
    // In the XY plane (a sloped line's Z must not shift the foot), in double precision: the
    // crossings are taken along the line, the foot of the perpendicular from the centre plus and
    // minus the half-chord, so that they lie on the line exactly however nearly it touches.
    const double r = arc_radius(circ), cx = arc_cx(circ), cy = arc_cy(circ);
    const double sx = line_x1(line), sy = line_y1(line);
    double ux = static_cast<double>(line_x2(line)) - sx, uy = static_cast<double>(line_y2(line)) - sy;
    const double l = std::hypot(ux, uy);
    if (l > 0.0002) ux /= l, uy /= l;
    // k runs along the line from its start to the foot of the perpendicular from the centre; d is
    // the centre's distance from the line.
    const double k = (cx - sx) * ux + (cy - sy) * uy;
    const double fx = sx + k * ux, fy = sy + k * uy;
    const double d = std::hypot(fx - cx, fy - cy);
    if (std::fabs(d - r) < EPS) {
      count = 1;
      x1 = static_cast<float>(fx);
      y1 = static_cast<float>(fy);
      return;
    }
    if (d > r) return;
    count = 2;
    // The first crossing lies anticlockwise of the radius to the foot; through the centre, ahead
    // along the line.
    double tx = ux, ty = uy;
    // The test is the cross product of the radius to the foot with the line direction. Example: r
    // 5 at the origin, line (-10,3) to (10,3): foot (0,3), d 3, h 4, the test gives -3, the
    // direction flips, points (-4,3) then (4,3).
    if (d >= EPS && (-(fy - cy) * ux + (fx - cx) * uy) < 0.0) tx = -ux, ty = -uy;
    const double h = root0(r * r - d * d);
    x1 = static_cast<float>(fx + h * tx);
    y1 = static_cast<float>(fy + h * ty);
    x2 = static_cast<float>(fx - h * tx);
    y2 = static_cast<float>(fy - h * ty);
  }
}

void INTENT3(const Eva& e1, const Eva& e2, float& x1, float& y1, float& z1, float& x2, float& y2, float& z2,
             int16_t& count) {
  constexpr double EPS = 0.0001;
  count = -1;
  const int16_t t1 = base_kind(e1), t2 = base_kind(e2);
  if (t1 == ENT_LINE && t2 == ENT_LINE) {
    const D3 s1 = start_of(e1), s2 = start_of(e2);
    const D3 u = sub(end_of(e1), s1), v = sub(end_of(e2), s2);
    // w is normal to both lines; nearly zero means parallel lines or a line with no length, and
    // none is given.
    D3 w = cross(u, v);
    const double lw = len(w);
    if (lw < 0.00000001) return;
    w = {w.x / lw, w.y / lw, w.z / lw};
    const D3 q = sub(s2, s1);
    // Once normalised, w·q is the gap between the lines along their common normal: over EPS they
    // pass without meeting.
    if (std::fabs(dot(w, q)) > EPS) return;
    const D3 m = cross(w, u);
    const double s = dot(q, m) / dot(v, m);
    count = 1;
    set_out(x1, y1, z1, s2.x - s * v.x, s2.y - s * v.y, s2.z - s * v.z);
    return;
  }
  if (t1 == ENT_ARC && t2 == ENT_ARC) {
    const bool swap = arc_radius(e2) > arc_radius(e1);
    const Eva& a1 = swap ? e2 : e1;
    const Eva& a2 = swap ? e1 : e2;
    const double r1 = arc_radius(a1), r2 = arc_radius(a2);
    const D3 dd = sub(centre_of(a2), centre_of(a1));
    const double d = len(dd);
    if (d < EPS || r1 + r2 + EPS < d || r2 + EPS + d < r1) return;
    const Mat4 p1 = arc_plane(a1), p2 = arc_plane(a2);
    Mat4 q;
    // q's translation q[12..14] serves as the second centre in the first arc's frame; crossings
    // are sought only when that centre is within 0.001 of the first plane and the second and third
    // MATANG angles are under 0.001.
    MATINV(q, p1, p2);
    Vec3 ang;
    MATANG(q, ang);
    const double qx = q[12], qy = q[13], qz = q[14];
    if (!(std::fabs(qz) < 0.001 && std::fabs(ang[1]) < 0.001 && std::fabs(ang[2]) < 0.001)) return;
    // Tangency is tested only after the plane test, its point found along the world line of
    // centres.
    if (std::fabs(d - r1 - r2) < EPS || std::fabs(r1 - r2 - d) < EPS) {
      count = 1;
      set_out(x1, y1, z1, arc_cx(a1) + r1 * dd.x / d, arc_cy(a1) + r1 * dd.y / d, arc_cz(a1) + r1 * dd.z / d);
      return;
    }
    if (r1 >= d && r2 + d <= r1) return;
    const double a = (r1 * r1 + d * d - r2 * r2) / (2.0 * d);
    const double h = root0(r1 * r1 - a * a);
    // The same chord construction as INTENT in the first arc's frame, first point to the left,
    // then carried to world coordinates.
    Vec3 l1{static_cast<float>(a * qx / d - h * qy / d), static_cast<float>(a * qy / d + h * qx / d), 0.0f};
    Vec3 l2{static_cast<float>(a * qx / d + h * qy / d), static_cast<float>(a * qy / d - h * qx / d), 0.0f};
    MATVEC(l1, p1, l1);
    MATVEC(l2, p1, l2);
    set_out(x1, y1, z1, l1[0], l1[1], l1[2]);
    set_out(x2, y2, z2, l2[0], l2[1], l2[2]);
    count = 2;
    return;
  }
  if ((t1 == ENT_LINE && t2 == ENT_ARC) || (t1 == ENT_ARC && t2 == ENT_LINE)) {
    const Eva& arc = t1 == ENT_ARC ? e1 : e2;
    const Eva& line = t1 == ENT_ARC ? e2 : e1;
    const Mat4 p = arc_plane(arc);
    Vec3 ls, le;
    MATTVEC(ls, p, Vec3{line_x1(line), line_y1(line), line_z1(line)});
    MATTVEC(le, p, Vec3{line_x2(line), line_y2(line), line_z2(line)});
    // With both ends in the arc's frame, the foot from the local origin is the line's nearest
    // point to the centre.
    const Eva loc = make_line(ls[0], ls[1], ls[2], le[0], le[1], le[2]);
    float fx = 0.0f, fy = 0.0f, fz = 0.0f;
    PNPNT3(loc, 0.0f, 0.0f, 0.0f, fx, fy, fz);
    const double r = arc_radius(arc);
    const double d =
        std::sqrt(static_cast<double>(fx) * fx + static_cast<double>(fy) * fy + static_cast<double>(fz) * fz);
    // A foot beyond r returns none before the tangent test, so only a foot within the radius can
    // touch.
    if (d > r) return;
    // The line must lie in the arc's plane: an end 0.001 or more off it gives none, even where the
    // line pierces the circle's disc.
    if (!(std::fabs(ls[2]) < 0.001 && std::fabs(le[2]) < 0.001)) return;
    if (std::fabs(d - r) < EPS) {
      Vec3 f{fx, fy, 0.0f};
      MATVEC(f, p, f);
      count = 1;
      set_out(x1, y1, z1, f[0], f[1], f[2]);
      return;
    }
    count = 2;
    double pa, pb;
    // Through the centre the points lie along the line's own direction, both ways.
    if (d < EPS) {
      pa = std::atan2(static_cast<double>(le[1]) - ls[1], static_cast<double>(le[0]) - ls[0]);
      pb = pa + PI_D();
    } else {
      const double p0 = std::atan2(static_cast<double>(fy), static_cast<double>(fx));
      // delta is half the angle the chord subtends, acos(d/r) clamped against rounding, or
      // atan2(r, d) below 0.01, which agrees to first order. Example: r 5, foot (3,0): p0 0, delta
      // 0.927, points (3,4) then (3,-4).
      const double delta = d < 0.01 ? std::atan2(r, d) : std::acos(std::fmin(1.0, d / r));
      pa = p0 + delta;
      pb = p0 - delta;
    }
    Vec3 q1{static_cast<float>(r * std::cos(pa)), static_cast<float>(r * std::sin(pa)), 0.0f};
    Vec3 q2{static_cast<float>(r * std::cos(pb)), static_cast<float>(r * std::sin(pb)), 0.0f};
    MATVEC(q1, p, q1);
    MATVEC(q2, p, q2);
    set_out(x1, y1, z1, q1[0], q1[1], q1[2]);
    set_out(x2, y2, z2, q2[0], q2[1], q2[2]);
  }
}

void CIRC3P(float x1, float y1, float x2, float y2, float x3, float y3, float& xc, float& yc) {
  const double X1 = x1, Y1 = y1, X2 = x2, Y2 = y2, X3 = x3, Y3 = y3;
  // Each row a x + b y + c = 0 is the perpendicular bisector of P1P2 or P1P3; the centre is where
  // they meet.
  const double a1 = X2 - X1, b1 = Y2 - Y1, c1 = (X1 * X1 + Y1 * Y1 - X2 * X2 - Y2 * Y2) / 2.0;
  const double a2 = X3 - X1, b2 = Y3 - Y1, c2 = (X1 * X1 + Y1 * Y1 - X3 * X3 - Y3 * Y3) / 2.0;
  double x, y;
  // P2 and P3 on P1's vertical, or on P1: no circle passes, and P2 is returned.
  if (a1 == 0.0 && a2 == 0.0) {
    x = X2;
    y = Y2;
  } else if (a1 == 0.0 && b1 == 0.0) {
    x = (X2 + X3) / 2.0;
    y = (Y2 + Y3) / 2.0;
  } else if (a1 == 0.0) {
    y = -c1 / b1;
    x = -(y * b2 + c2) / a2;
  } else if (a2 == 0.0 && b2 == 0.0) {
    x = (X1 + X2) / 2.0;
    y = (Y1 + Y2) / 2.0;
  } else if (a2 == 0.0) {
    // Example: (0,0), (2,0), (0,2) give a1 2, b1 0, c1 -2, b2 2, c2 -2, so y = 1, x = 1.
    y = -c2 / b2;
    x = -(y * b1 + c1) / a1;
  } else {
    const double l1 = std::sqrt(a1 * a1 + b1 * b1), l2 = std::sqrt(a2 * a2 + b2 * b2);
    // Unit directions nearly parallel (sine under 0.00001) mean collinear points: P2 is returned.
    if (std::fabs((b1 / l1) * (a2 / l2) - (a1 / l1) * (b2 / l2)) < 0.00001) {
      x = X2;
      y = Y2;
    } else {
      // Cramer's rule for the two bisectors.
      y = (a1 * c2 - a2 * c1) / (a2 * b1 - a1 * b2);
      x = -(y * b1 + c1) / a1;
    }
  }
  xc = static_cast<float>(x);
  yc = static_cast<float>(y);
}

void ARC3PT(const float* x, const float* y, const float*, Eva& eva, int16_t& code) {
  code = 0;
  float xc, yc;
  CIRC3P(x[0], y[0], x[1], y[1], x[2], y[2], xc, yc);
  arc_cx(eva) = xc;
  arc_cy(eva) = yc;
  // The radius is the distance to the first point; the start angle points at the first point and
  // the end at the third, the second only fixing the circle.
  DIST3(x[0], y[0], 0.0f, xc, yc, 0.0f, arc_radius(eva));
  // Written as a negation so that a NaN radius fails too; on failure the centre and radius are
  // already written but the type is not set.
  if (!(arc_radius(eva) >= 0.00001f)) {
    code = -1;
    return;
  }
  arc_start(eva) =
      static_cast<float>(std::atan2(static_cast<double>(y[0]) - yc, static_cast<double>(x[0]) - xc));
  arc_end(eva) =
      static_cast<float>(std::atan2(static_cast<double>(y[2]) - yc, static_cast<double>(x[2]) - xc));
  set_type(eva, ENT_ARC);
}

void CENRAD(float x1, float y1, float x2, float y2, float r, float& xc, float& yc, int16_t& code) {
  code = 0;
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double d = std::sqrt(dx * dx + dy * dy), h = d / 2.0;
  // Coincident points: the centre is the first point; code stays 0 in every case.
  if (d == 0.0) {
    xc = x1;
    yc = y1;
    return;
  }
  // A radius no more than half the chord gives the midpoint, centre of the smallest circle through
  // both.
  if (r <= h) {
    xc = static_cast<float>(x1 + dx / 2.0);
    yc = static_cast<float>(y1 + dy / 2.0);
    return;
  }
  // The centre lies s to the left of the way from the first point to the second. Example: (0,0),
  // (6,0), r 5: h 3, s 4, centre (3,4).
  const double ux = dx / d, uy = dy / d, s = root0(static_cast<double>(r) * r - h * h);
  xc = static_cast<float>(x1 + h * ux - s * uy);
  yc = static_cast<float>(y1 + h * uy + s * ux);
}

void WINTEST(const Eva& eva, float xmin, float ymin, float xmax, float ymax, char& answer) {
  answer = 'O';
  // The offsets of 10 and 20 on the nearest type are stripped back to the base type.
  int16_t t = type_nearest(eva);
  if (t >= 20)
    t = static_cast<int16_t>(t - 20);
  else if (t >= 10)
    t = static_cast<int16_t>(t - 10);
  auto inside = [&](float x, float y) { return xmin <= x && x <= xmax && ymin <= y && y <= ymax; };
  if (t == ENT_POINT || (t >= ENT_DIMLIN && t <= ENT_TEXT)) {
    // Dimensions are placed by their third point, which shares fields 5 and 6 with a text's.
    float x = t == ENT_POINT ? point_x(eva) : text_x(eva);
    float y = t == ENT_POINT ? point_y(eva) : text_y(eva);
    float z = t == ENT_POINT ? point_z(eva) : 0.0f;
    // Each point goes through TRNS before the comparison, so the box is in TRNS's output
    // coordinates.
    TRNS(x, y, z);
    if (inside(x, y)) answer = 'I';
  } else if (t == ENT_LINE) {
    float xa = line_x1(eva), ya = line_y1(eva), za = line_z1(eva);
    float xb = line_x2(eva), yb = line_y2(eva), zb = line_z2(eva);
    TRNS(xa, ya, za);
    TRNS(xb, yb, zb);
    if (segment_touches_box(xa, ya, xb, yb, xmin, ymin, xmax, ymax)) answer = 'I';
  } else if (t == ENT_ARC) {
    float x = arc_cx(eva), y = arc_cy(eva), z = arc_cz(eva);
    TRNS(x, y, z);
    const float r = arc_radius(eva);
    // When the square around the circle misses the box, the answer stays 'O'.
    if (x - xmax > r || xmin - x > r || y - ymax > r || ymin - y > r) return;
    const float m1 = std::fmin(std::fmin(x - xmin, xmax - x), std::fmin(y - ymin, ymax - y));
    const float m2 = std::fmin(arc_cy(eva) - ymin, ymax - arc_cy(eva));
    // With the radius under both margins, the whole circle, and so the arc, lies inside.
    if (r < m1 && r < m2) {
      answer = 'I';
      return;
    }
    const double sweep = static_cast<double>(arc_end(eva)) - arc_start(eva);
    // The arc is then walked as chords, the radius times CURSTAT.SCLPIXX standing as pixels at
    // 1-pixel deviation. Example: rp 100 and a half turn: d 0.283, 11 chords, 12 points.
    const int16_t n = arc_chord_count(static_cast<double>(CURSTAT.SCLPIXX) * r, sweep, 1.0);
    const double step = sweep / n;
    const Mat4 p = arc_plane(eva);
    float px = 0.0f, py = 0.0f;
    for (int i = 0; i <= n; ++i) {
      const double a = arc_start(eva) + i * step;
      Vec3 q{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f};
      MATVEC(q, p, q);
      TRNS(q[0], q[1], q[2]);
      // The first chord touching the box answers 'I'; if none does, 'O' stands.
      if (i > 0 && segment_touches_box(px, py, q[0], q[1], xmin, ymin, xmax, ymax)) {
        answer = 'I';
        return;
      }
      px = q[0];
      py = q[1];
    }
  }
}
