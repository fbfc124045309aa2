// The 3-D menu's geometry: chords of arcs, planes for Z, profiles and cross-section lines; the
// surfaces' division of curves, ruled surfaces between curves and the dot product.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/entfields.h"
#include "core/picklist.h"
#include "core/records.h"
#include "drafting/surface.h"
#include "drafting/threed.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/headless.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Eva line(float x1, float y1, float z1, float x2, float y2, float z2) {
  Eva e{};
  EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 3) = z1, EV(e, 4) = x2, EV(e, 5) = y2, EV(e, 6) = z2, EV(e, 7) = 2;
  EV(e, 8) = 1, EV(e, 14) = 7;
  return e;
}
Eva arc(float x, float y, float r, float a0, float a1) {
  Eva e{};
  EV(e, 1) = x, EV(e, 2) = y, EV(e, 4) = r, EV(e, 5) = a0, EV(e, 6) = a1, EV(e, 7) = 3, EV(e, 8) = 1,
        EV(e, 14) = 7;
  return e;
}

class Drawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_dims"); }
  void SetUp() override {
    testsupport::start_up_view();
    QSMODE(CONFIG.ISCRN);
    CURSTAT.ICURLAY = 1;
    CURSTAT.ICURFNT = 1;
  }
  static Eva rec(int16_t n) {
    Eva e;
    GETENT(n, e);
    return e;
  }
  static void add(const Eva& e) {
    ++ENTDAT.NUMENT;
    SETENT(ENTDAT.NUMENT, e);
  }
};

TEST(ArcChords, QuarterArcAtTheChordTolerance) {
  std::vector<Eva> out;
  threed::arc_chords(arc(0, 0, 10, 0, static_cast<float>(kPi / 2)), 0.1, false, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_NEAR(line_x1(out.front()), 10.0f, 1e-4);
  EXPECT_NEAR(line_y2(out.back()), 10.0f, 1e-4);
  out.clear();
  threed::arc_chords(arc(0, 0, 10, 0, static_cast<float>(kPi / 2)), 0.1, true, out);
  EXPECT_NEAR(line_y1(out.front()), 10.0f, 1e-4);  // backwards: from the end angle
  EXPECT_NEAR(line_x2(out.back()), 10.0f, 1e-4);
  out.clear();
  // A radius below the tolerance still gives chords; a huge one does not spin without end.
  threed::arc_chords(arc(0, 0, 0.05f, 0, static_cast<float>(kPi)), 0.1, false, out);
  EXPECT_EQ(out.size(), 1u);
  out.clear();
  threed::arc_chords(arc(0, 0, 1e30f, 0, 1), 0.1, false, out);
  EXPECT_LE(out.size(), static_cast<std::size_t>(MAXENT_LIMIT));
}

TEST(PlaneZ, ThreePointsAndTheModes) {
  // Through (0,0,0), (10,10,0), (10,0,10): u x v = (100, -100, -100), d 0.
  const double plane[4] = {100, -100, -100, 0};
  double z = 0;
  ASSERT_TRUE(threed::plane_z(plane, 5, 2, z));
  EXPECT_NEAR(z, 3.0, 1e-9);
  // Vertical, nearly vertical and the zero normal of collinear points give no Z.
  const double refused[][4] = {{1, 0, 0, 5}, {1, 0, 1e-7, 5}, {0, -3e5, 0.2, 1}, {0, 0, 0, 0}};
  for (const auto& p : refused)
    EXPECT_FALSE(threed::plane_z(p, 0, 0, z)) << p[0] << " " << p[1] << " " << p[2];
  const double steep[4] = {1, 0, 2e-6, 0};
  EXPECT_TRUE(threed::plane_z(steep, 0, 0, z));

  const double at5[4] = {0, 0, 1, 5};
  Eva l = line(0, 0, 0, 10, 0, 2);
  threed::apply_plane(at5, true, l);
  EXPECT_FLOAT_EQ(line_z1(l), 5.0f);
  EXPECT_FLOAT_EQ(line_z2(l), 5.0f);
  l = line(0, 0, 0, 10, 0, 2);
  threed::apply_plane(at5, false, l);
  EXPECT_FLOAT_EQ(line_z1(l), 5.0f);
  EXPECT_FLOAT_EQ(line_z2(l), 7.0f);
  Eva a = arc(1, 1, 3, 0, 1);
  arc_rotx(a) = 0.5f;
  threed::apply_plane(at5, true, a);
  EXPECT_FLOAT_EQ(arc_cz(a), 5.0f);
  EXPECT_FLOAT_EQ(arc_radius(a), 3.0f);  // the radius is no Z
  EXPECT_FLOAT_EQ(arc_rotx(a), 0.5f);    // nor the plane angles
}

TEST(Profile, DrawnEitherWayGivesTheSameProfile) {
  const std::vector<Eva> forward = {line(0, 0, 0, 5, 2, 0), line(5, 2, 0, 10, 0, 0)};
  std::vector<Eva> backward = {line(10, 0, 0, 5, 2, 0), line(5, 2, 0, 0, 0, 0)};
  std::vector<Eva> a, b;
  threed::profile_of(forward, 1, 0.1, a);
  threed::profile_of(backward, 1, 0.1, b);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k)
    for (int f = 1; f <= 6; ++f) EXPECT_FLOAT_EQ(EV(a[k], f), EV(b[k], f)) << k << " " << f;
  // A line stored against its travel is taken in travel order.
  Eva rev = line(10, 0, 0, 0, 0, 0);
  direction(rev) = -1;
  threed::profile_of({rev}, 1, 0.1, a);
  EXPECT_FLOAT_EQ(line_x1(a[0]), 0.0f);
  // The side view swaps X and Y.
  threed::profile_of({line(0, 1, 0, 0, 9, 0)}, 2, 0.1, a);
  EXPECT_FLOAT_EQ(line_x1(a[0]), 1.0f);
  EXPECT_FLOAT_EQ(line_x2(a[0]), 9.0f);
}

TEST_F(Drawing, SectionOfALineUnderARisingProfile) {
  const Eva profile[1] = {line(0, 0, 0, 10, 10, 0)};
  SECTCLIP(1, 1, line(0, 0, 0, 10, 0, 0), profile, 1);
  ASSERT_EQ(ENTDAT.NUMENT, 1);
  const Eva e = rec(1);
  const float want[6] = {0, 0, 0, 10, 0, 10};
  for (int f = 1; f <= 6; ++f) EXPECT_NEAR(EV(e, f), want[f - 1], 1e-5) << f;
  // Relative mode adds the shape's own Z; a shape beyond the profile gives nothing.
  SECTCLIP(0, 1, line(2, 3, 1, 6, 3, 1), profile, 1);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_NEAR(line_z1(rec(2)), 3.0f, 1e-5);
  EXPECT_NEAR(line_z2(rec(2)), 7.0f, 1e-5);
  EXPECT_NEAR(line_y1(rec(2)), 3.0f, 1e-5);
  SECTCLIP(1, 1, line(5, 0, 0, 20, 0, 0), profile, 1);
  EXPECT_EQ(ENTDAT.NUMENT, 2);
}

TEST_F(Drawing, SectionAcrossTwoProfileLinesInTheSideView) {
  // In the side view the shape runs along Y; the profile, drawn in X-Y, is swapped before use.
  const std::vector<Eva> chain = {line(0, 0, 0, 4, 5, 0), line(4, 5, 0, 0, 10, 0)};
  std::vector<Eva> prof;
  threed::profile_of(chain, 2, 0.1, prof);
  Eva shape = line(3, 2, 0, 3, 8, 0);
  std::swap(line_x1(shape), line_y1(shape));
  std::swap(line_x2(shape), line_y2(shape));
  SECTCLIP(1, 2, shape, prof.data(), static_cast<int16_t>(prof.size()));
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  const Eva a = rec(1), b = rec(2);
  EXPECT_NEAR(line_x1(a), 3.0f, 1e-5);
  EXPECT_NEAR(line_y1(a), 2.0f, 1e-5);
  EXPECT_NEAR(line_z1(a), 1.6f, 1e-5);
  EXPECT_NEAR(line_y2(a), 5.0f, 1e-5);
  EXPECT_NEAR(line_z2(a), 4.0f, 1e-5);
  EXPECT_NEAR(line_y2(b), 8.0f, 1e-5);
  EXPECT_NEAR(line_z2(b), 1.6f, 1e-5);
}

TEST(Division, PiecesOfArcsAndLines) {
  IntSetRec set;
  EXPECT_EQ(surface::arc_pieces(10, kPi / 2, set), 10);  // the accuracy alone would give 2
  set.DIVISIONS = 1;
  EXPECT_EQ(surface::arc_pieces(10, kPi / 2, set), 2);
  set = IntSetRec{};
  set.MAXLENGTH = 5;
  EXPECT_EQ(surface::line_pieces(100, set), 20);
  set = IntSetRec{};
  set.DIVISIONS = 1;
  EXPECT_EQ(surface::line_pieces(100, set), 1);
  set.MAXLENGTH = 0;  // no length can pass: bounded all the same
  EXPECT_LE(surface::arc_pieces(10, kPi, set), MAXENT_LIMIT);

  std::vector<Eva> out;
  Eva back = line(10, 0, 0, 0, 0, 0);
  direction(back) = -1;
  surface::divide(back, IntSetRec{}, out);
  ASSERT_EQ(out.size(), 10u);
  EXPECT_FLOAT_EQ(line_x1(out[0]), 0.0f);  // travel order: from the stored end
  EXPECT_FLOAT_EQ(line_x2(out[9]), 10.0f);
  EXPECT_FLOAT_EQ(direction(out[0]), 1.0f);
  out.clear();
  set = IntSetRec{};
  set.DIVISIONS = 1;
  surface::divide(line(0, 0, 0, 10, 0, 0), set, out);
  EXPECT_TRUE(out.empty());
}

TEST(Dot3, SumsInDouble) {
  const float a[3] = {1e8f, 1, 0}, b[3] = {1, 1, 0};
  float r = 0;
  DOT3(a, b, r);
  EXPECT_FLOAT_EQ(r, 1e8f + 1);
  const float c[3] = {0, 0, 1}, d[3] = {0.7071f, 0, 0.7071f};
  DOT3(c, d, r);
  EXPECT_NEAR(r, 0.7071f, 1e-6);
}

TEST_F(Drawing, RuledSurfaceBetweenTwoCurvesOfTenLines) {
  for (int k = 0; k < 10; ++k) add(line(k, 0, 0, k + 1, 0, 0));
  for (int k = 0; k < 10; ++k) add(line(k, 5, 2, k + 1, 5, 2));
  SLCTPTR.NUMPTR = 0;
  for (int16_t n = 1; n <= 20; ++n) pick::append_ptr(n);
  int16_t st = 0;
  RULSURF("AUTO    ", 10, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(ENTDAT.NUMENT, 31);  // ten start rungs and the end rung of the last row
  const Eva first = rec(21), last = rec(31);
  EXPECT_FLOAT_EQ(line_y1(first), 0.0f);
  EXPECT_FLOAT_EQ(line_y2(first), 5.0f);
  EXPECT_FLOAT_EQ(line_z2(first), 2.0f);
  EXPECT_FLOAT_EQ(line_x1(last), 10.0f);
  // Rows alternate their travel: the first curve's odd rows, the second's even rows.
  EXPECT_FLOAT_EQ(direction(rec(1)), -1.0f);
  EXPECT_FLOAT_EQ(direction(rec(2)), 0.0f);
  EXPECT_FLOAT_EQ(direction(rec(12)), -1.0f);
  EXPECT_EQ(SLCTPTR.NUMPTR, 0);
}

TEST_F(Drawing, RuledSurfaceOfUnequalCurvesUsesTheShorter) {
  for (int k = 0; k < 3; ++k) add(line(k, 0, 0, k + 1, 0, 0));
  for (int k = 0; k < 2; ++k) add(line(k, 5, 0, k + 1, 5, 0));
  SLCTPTR.NUMPTR = 0;
  for (int16_t n = 1; n <= 5; ++n) pick::append_ptr(n);
  int16_t st = 0;
  RULSURF("AUTO", 3, st);
  EXPECT_EQ(ENTDAT.NUMENT, 5 + 3);
}

}  // namespace

namespace {

TEST_F(Drawing, AutomaticInterpolationKeepsALineOfOneDivisionInItsRow) {
  // One division per entity: the line is not divided, yet it goes onto layer 100 and comes back
  // as one new line, so that the curve's new entities are all at the end in chain order.
  add(line(0, 0, 0, 10, 0, 0));
  SLCTPTR.NUMPTR = 0;
  testsupport::feed("type 1\nkey enter\ntype 5\nkey space\ntype 66\nkey space\ntype ]\ntype 1\n");
  int16_t st = 0;
  INTCURV("AUTO1", st);
  EXPECT_TRUE(script::queue().empty());
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(layer_no(rec(1)), 100.0f);
  EXPECT_EQ(type_code(rec(2)), 2.0f);
  EXPECT_FLOAT_EQ(line_x1(rec(2)), 0.0f);
  EXPECT_FLOAT_EQ(line_x2(rec(2)), 10.0f);
}

TEST_F(Drawing, InterpolationWithoutRoomLeavesTheCurveAlone) {
  CONFIG.MAXENT = 5;
  add(line(0, 0, 0, 10, 0, 0));
  SLCTPTR.NUMPTR = 0;
  // Ten divisions; the chain of the one line picked, a direction point, walked and confirmed;
  // ten pieces cannot be stored in the four free records: the message, then nothing changes.
  testsupport::feed("key enter\ntype 5\nkey space\ntype 66\nkey space\ntype ]\ntype 1\nkey enter\n");
  int16_t st = 0;
  INTCURV("AUTO1", st);
  EXPECT_TRUE(script::queue().empty());
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(type_code(rec(1)), 2.0f);
  EXPECT_EQ(layer_no(rec(1)), 1.0f);
}

}  // namespace
