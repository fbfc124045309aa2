// Entity transforms, mirror, offsets, the common plane of entities and taking entities into a
// plane, including tilted planes and flipped normals.
#include <gtest/gtest.h>

#include <cmath>

#include "core/entfields.h"
#include "core/xform.h"
#include "tests/unit/geometry/support.h"

using gt::PI;

namespace {
// Compares the arc's start and end angle fields. The tolerance is loosened where the angles pass
// through more trigonometry.
void expect_angles(const Eva& e, double a5, double a6, double tol = 1e-5) {
  EXPECT_NEAR(arc_start(e), a5, tol);
  EXPECT_NEAR(arc_end(e), a6, tol);
}
}  // namespace

// TRNENT takes the angle triple, a size factor and a point matrix separately. The code starts at 5
// so that the test shows it being set to 0.
TEST(EntityTransform, RotatesArcsAndScalesSizes) {
  const Vec3 angs{0, 0, static_cast<float>(PI / 2)};
  const Mat4 m = gt::rot(0, 0, static_cast<float>(PI / 2));
  int16_t code = 5;
  // A quarter turn about Z moves the centre (1,0) to (0,1) and shifts both angles by pi/2, from
  // 0..pi/2 to pi/2..pi.
  Eva a = gt::arc(1, 0, 0, 2, 0, PI / 2);
  TRNENT(angs, 1.0f, m, a, code);
  EXPECT_EQ(code, 0);
  expect_angles(a, PI / 2, PI);
  EXPECT_NEAR(arc_cx(a), 0, 1e-6);
  EXPECT_NEAR(arc_cy(a), 1, 1e-6);
  EXPECT_EQ(arc_rotx(a), 0.0f);
  EXPECT_EQ(arc_roty(a), 0.0f);

  // The scale argument moves radii and sizes, the matrix moves points.
  Mat4 s2 = gt::unit();
  MATSCL(s2, 2.0f);
  const Vec3 none{0, 0, 0};
  Eva b = gt::arc(0, 0, 0, 3, 0, 1);
  TRNENT(none, 2.0f, s2, b, code);
  EXPECT_FLOAT_EQ(arc_radius(b), 6.0f);
  Eva l = gt::line(0, 0, 0, 1, 0, 0);
  // With a unit matrix, a size factor of 2 leaves line end points where they were: points follow
  // only the matrix.
  TRNENT(none, 2.0f, gt::unit(), l, code);
  EXPECT_EQ(line_x2(l), 1.0f);
  Eva t{};
  text_x(t) = 1;
  text_y(t) = 0;
  set_type(t, ENT_TEXT);
  char_size(t) = 0.5f;
  // 7pi/4 plus the quarter turn is 9pi/4, which wraps to pi/4. The character size 0.5 doubles to
  // 1, and the type code stays 7.
  text_angle(t) = static_cast<float>(7 * PI / 4);
  TRNENT(angs, 2.0f, m, t, code);
  EXPECT_NEAR(text_x(t), 0, 1e-6);
  EXPECT_NEAR(text_y(t), 1, 1e-6);
  EXPECT_EQ(type_code(t), 7.0f);
  EXPECT_FLOAT_EQ(char_size(t), 1.0f);
  EXPECT_NEAR(text_angle(t), PI / 4, 1e-5);

  // Dimensions: linear angle and value follow, angle vertex moves as a point.
  Eva d{};
  dim_x1(d) = 1;
  dim_x2(d) = 2;
  dim_x3(d) = 3;
  set_type(d, ENT_DIMLIN);
  char_size(d) = 0.3f;
  dim_line_angle(d) = 0;
  dim_value(d) = 10;
  // The first point (1,0) turns to y = 1. The dimension angle gains pi/2, and the value 10 doubles
  // to 20.
  TRNENT(angs, 2.0f, m, d, code);
  EXPECT_NEAR(dim_y1(d), 1, 1e-6);
  EXPECT_NEAR(dim_line_angle(d), PI / 2, 1e-6);
  EXPECT_FLOAT_EQ(dim_value(d), 20.0f);
  Eva g{};
  set_type(g, ENT_DIMANG);
  dim_vertex_x(g) = 1;
  dim_vertex_y(g) = 0;
  dim_value(g) = 0.7f;
  TRNENT(angs, 2.0f, m, g, code);
  EXPECT_NEAR(dim_vertex_x(g), 0, 1e-6);
  EXPECT_NEAR(dim_vertex_y(g), 1, 1e-6);
  EXPECT_FLOAT_EQ(dim_value(g), 0.7f);  // an angle keeps its value
}

TEST(EntityTransform, TiltsArcPlanes) {
  // Turning an XY arc about X gives plane angle X and leaves the turn within the plane.
  const Mat4 m = gt::rot(0.6f, 0, 0);
  Eva a = gt::arc(0, 0, 0, 1, 0.2, 1.0);
  int16_t code;
  // Tilting the XY plane by 0.6 about X maps the in-plane sine component s to (s cos 0.6, s sin
  // 0.6) in y and z, which the two checks below trace at angle 0.2.
  TRNENT(Vec3{0.6f, 0, 0}, 1.0f, m, a, code);
  EXPECT_NEAR(arc_rotx(a), 0.6, 1e-5);
  EXPECT_NEAR(arc_roty(a), 0, 1e-5);
  expect_angles(a, 0.2, 1.0);
  float x, y, z;
  ARCPT(a, 0.2f, x, y, z);
  EXPECT_NEAR(y, std::sin(0.2) * std::cos(0.6), 1e-5);
  EXPECT_NEAR(z, std::sin(0.2) * std::sin(0.6), 1e-5);
}

TEST(EntityMirror, AboutAxesAndSlantedLines) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2;
    Eva e;
    float f1, f2;
    double a5, a6;
  };
  // Each case gives the mirror line, the arc, and the expected centre and angles. Mirroring about
  // the X axis sends angle t to -t and swaps the ends, so 0..pi/2 becomes -pi/2..0, stored as
  // 3pi/2..2pi. About x = 2 the centre 0 goes to 4 and the angles become pi - t. About the
  // diagonal, (1,0) goes to (0,1) and the angles become pi/2 - t.
  const Case cases[] = {
      {"arc about the X axis", 0, 0, 1, 0, gt::arc(0, 0, 0, 1, 0, PI / 2), 0, 0, 3 * PI / 2, 2 * PI},
      {"arc about the X axis reversed", 1, 0, 0, 0, gt::arc(0, 3, 0, 1, 0, PI / 2), 0, -3, 3 * PI / 2,
       2 * PI},
      {"arc about a vertical", 2, 0, 2, 1, gt::arc(0, 0, 0, 1, 0, PI / 2), 4, 0, PI / 2, PI},
      {"arc about the diagonal", 0, 0, 1, 1, gt::arc(1, 0, 0, 1, 0, PI / 2), 0, 1, 0, PI / 2},
  };
  for (const auto& c : cases) {
    Eva e = c.e;
    int16_t code = 3;
    MIRENT(c.x1, c.y1, c.x2, c.y2, e, code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(arc_cx(e), c.f1, 1e-5) << c.what;
    EXPECT_NEAR(arc_cy(e), c.f2, 1e-5) << c.what;
    expect_angles(e, c.a5, c.a6);
  }
  Eva l = gt::line(1, 2, 5, 3, 0, 7);
  int16_t code;
  // Mirroring about the diagonal swaps x and y, so (1,2) becomes (2,1) and (3,0) becomes (0,3),
  // while z is left alone.
  MIRENT(0, 0, 1, 1, l, code);
  EXPECT_NEAR(line_x1(l), 2, 1e-6);
  EXPECT_NEAR(line_y1(l), 1, 1e-6);
  EXPECT_NEAR(line_x2(l), 0, 1e-6);
  EXPECT_NEAR(line_y2(l), 3, 1e-6);
  EXPECT_EQ(line_z1(l), 5.0f);
  EXPECT_EQ(line_z2(l), 7.0f);

  // A text moves its position and keeps its string index, about any line.
  struct TCase {
    float x1, y1, x2, y2, x, y;
  };
  // The text at (4,3) goes to (4,-3) about X, to (-4,3) about Y and to (3,4) about the diagonal.
  // Its index and field 2 are unchanged.
  for (const auto& c : {TCase{0, 0, 1, 0, 4, -3}, TCase{0, 0, 0, 1, -4, 3}, TCase{0, 0, 1, 1, 3, 4}}) {
    Eva t{};
    text_index(t) = 3;
    text_x(t) = 4;
    text_y(t) = 3;
    set_type(t, ENT_TEXT);
    MIRENT(c.x1, c.y1, c.x2, c.y2, t, code);
    EXPECT_EQ(text_index(t), 3.0f);
    EXPECT_EQ(EV(t, 2), 0.0f);
    EXPECT_NEAR(text_x(t), c.x, 1e-5);
    EXPECT_NEAR(text_y(t), c.y, 1e-5);
  }
}

TEST(EntityOffset, LinesAndArcs) {
  struct LCase {
    float xs, ys;
    float y;
  };
  for (const auto& c : {LCase{5, 3, 1}, LCase{5, -3, -1}}) {
    Eva r{};
    layer_no(r) = 42;
    int16_t code = 9;
    // The side point's y sign chooses which side to offset to: (5,3) puts the copy at y = 1 and
    // (5,-3) at y = -1, each 1 unit away. The result record is filled in beforehand to show that
    // the layer field survives.
    OFFENT(gt::line(0, 0, 0, 10, 0, 0), r, c.xs, c.ys, 1.0f, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(line_x1(r), 0.0f);
    EXPECT_EQ(line_y1(r), c.y);
    EXPECT_EQ(line_x2(r), 10.0f);
    EXPECT_EQ(line_y2(r), c.y);
    EXPECT_EQ(type_code(r), 2.0f);
    EXPECT_EQ(layer_no(r), 42.0f);  // fields 8-15 are not written
  }
  Eva r{};
  int16_t code = 0;
  // A line whose two ends coincide cannot be offset and reports -1.
  OFFENT(gt::line(1, 1, 0, 1, 1, 0), r, 0, 0, 1, code);
  EXPECT_EQ(code, -1);

  struct ACase {
    const char* what;
    float xs, d;
    int16_t code;
    float r;
    double a5, a6;
  };
  // The arc has radius 2. A side point at x = 5 lies outside and adds 1, giving 3. A side point at
  // 0.5 lies inside and takes 1 away, giving 1. Going inward by 3 passes the centre and comes out
  // at radius 1 with the angles half a turn around, code -2. Going inward by exactly 2 leaves
  // radius 0 and code -1.
  const ACase arcs[] = {
      {"outward", 5, 1, 0, 3, 0, 2 * PI},
      {"inward", 0.5f, 1, 0, 1, 0, 2 * PI},
      {"inside out", 0.5f, 3, -2, 1, -PI, PI},
      {"to nothing", 0.5f, 2, -1, 0, 0, 2 * PI},
  };
  for (const auto& c : arcs) {
    Eva res{};
    OFFENT(gt::arc(0, 0, 0, 2, 0, 2 * PI), res, c.xs, 0, c.d, code);
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_NEAR(arc_radius(res), c.r, 1e-6) << c.what;
    expect_angles(res, c.a5, c.a6);
  }
}

// Taking the arc into a plane turned half a turn about X sends 0..pi/2 to 3pi/2..2pi. A direction
// word of 1 or 0 comes out as -1, and -1 comes out as 1.
TEST(EntityPlanes, IntoAFlippedPlane) {
  const Mat4 m = gt::rot(static_cast<float>(PI), 0, 0);
  for (float word : {1.0f, 0.0f}) {
    Eva a = gt::arc(0, 0, 0, 1, 0, PI / 2, 0, 0, word);
    ARCPLN(a, m);
    expect_angles(a, 3 * PI / 2, 2 * PI, 1e-4);
    EXPECT_NEAR(arc_rotx(a), 0, 1e-5);
    EXPECT_EQ(arc_roty(a), 0.0f);
    EXPECT_EQ(direction(a), -1.0f) << "word " << word;
  }
  Eva a = gt::arc(0, 0, 0, 1, 0, PI / 2, 0, 0, -1);
  ARCPLN(a, m);
  EXPECT_EQ(direction(a), 1.0f);
  Eva l = gt::line(1, 2, 3, 4, 5, 6);
  // The same half turn negates a line's y and z, so (1,2,3) becomes (1,-2,-3).
  ARCPLN(l, m);
  EXPECT_NEAR(line_y1(l), -2, 1e-5);
  EXPECT_NEAR(line_z1(l), -3, 1e-5);
}

namespace {
// Keeps the entity count and the view as they were, so entities stored by one test do not leak
// into the count seen by others.
class PlaneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ENTDAT.NUMENT;
    gt::plan_view();
  }
  void TearDown() override {
    ENTDAT.NUMENT = saved_;
    gt::plan_view();
  }
  void put(int16_t i, const Eva& e) { SETENT(i, e); }
  int16_t saved_ = 0;
};
}  // namespace

TEST_F(PlaneFixture, CollinearLinesHaveNoPlane) {
  put(1, gt::line(0, 0, 0, 1, 1, 1));
  put(2, gt::line(1, 1, 1, 2, 2, 2));
  put(3, gt::line(2, 2, 2, 5, 5, 5));
  const int16_t list[] = {1, 2, 3};
  Mat4 m;
  // The matrix is filled with 3s so that the check shows ENTPLN overwrites it with the unit matrix
  // when it finds no plane.
  m.fill(3.0f);
  int16_t flag = 7;
  ENTPLN(list, 3, m, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(m, gt::unit());
  // An empty list also finds no plane.
  ENTPLN(list, 0, m, flag);
  EXPECT_EQ(flag, 0);
}

TEST_F(PlaneFixture, TiltedRectangleFacesTheViewer) {
  // A rectangle in a plane tilted about X by 0.5, so that its normal points up and back.
  const Mat4 tilt = gt::rot(0.5f, 0, 0);
  auto tp = [&](float x, float y) {
    Vec3 v;
    MATVEC(v, tilt, Vec3{x, y, 0});
    return v;
  };
  const Vec3 c[4] = {tp(0, 0), tp(4, 0), tp(4, 3), tp(0, 3)};
  for (int k = 0; k < 4; ++k) {
    const Vec3& a = c[k];
    const Vec3& b = c[(k + 1) % 4];
    // Drawn clockwise as seen from above, so the first normal found points down.
    put(static_cast<int16_t>(4 - k), gt::line(b[0], b[1], b[2], a[0], a[1], a[2]));
  }
  // The circle is centred on the rectangle's middle, (2,1.5), and carries the same 0.5 tilt about
  // X, so it lies in the rectangle's plane.
  put(5, gt::arc(tp(2, 1.5f)[0], tp(2, 1.5f)[1], tp(2, 1.5f)[2], 1, 0, 2 * PI, 0.5f, 0));
  const int16_t list[] = {1, 2, 3, 4, 5};
  Mat4 m;
  int16_t flag = 0;
  ENTPLN(list, 5, m, flag);
  EXPECT_EQ(flag, 1);
  // Even though the edges first give a downward normal, the plane returned faces up toward the
  // viewer. Its normal leans by the tilt, so |M23| is sin 0.5, about 0.479.
  EXPECT_GT(MEL(m, 3, 3), 0.0f);  // the normal faces the plan-view viewer
  EXPECT_NEAR(std::fabs(MEL(m, 2, 3)), std::sin(0.5), 1e-5);

  // A point off the plane spoils it.
  put(6, gt::point(0, 0, 1));
  const int16_t list2[] = {1, 2, 3, 4, 5, 6};
  ENTPLN(list2, 6, m, flag);
  EXPECT_EQ(flag, 0);

  // Into the plane: everything ends up flat.
  PLNENT(list, 5, m, flag);
  ASSERT_EQ(flag, 1);
  for (int16_t i = 1; i <= 4; ++i) {
    Eva e;
    GETENT(i, e);
    EXPECT_NEAR(line_z1(e), 0, 1e-4);
    EXPECT_NEAR(line_z2(e), 0, 1e-4);
  }
  Eva a;
  GETENT(5, a);
  EXPECT_NEAR(arc_cz(a), 0, 1e-4);
  EXPECT_NEAR(arc_rotx(a), 0, 1e-3);
  EXPECT_NEAR(arc_roty(a), 0, 1e-3);
}

TEST_F(PlaneFixture, ListTransformSkipsOtherTypes) {
  put(1, gt::line(0, 0, 0, 1, 0, 0));
  Eva t{};
  text_x(t) = 1;
  set_type(t, ENT_TEXT);
  put(2, t);
  Eva del = gt::point(1, 1, 1);
  set_type(del, -ENT_POINT);
  put(3, del);
  Mat4 m = gt::unit();
  // A translation of 10 along X. The line moves from 0..1 to 10..11, while the text and the
  // deleted point keep their x of 1.
  m[12] = 10;
  const int16_t list[] = {1, 2, 3};
  TRNLIST(list, 3, m);
  Eva e;
  GETENT(1, e);
  EXPECT_EQ(line_x1(e), 10.0f);
  EXPECT_EQ(line_x2(e), 11.0f);
  GETENT(2, e);
  EXPECT_EQ(text_x(e), 1.0f);
  GETENT(3, e);
  EXPECT_EQ(point_x(e), 1.0f);
}
