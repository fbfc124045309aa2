// View arithmetic, the 3-D views and the drawing extents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/entfields.h"
#include "core/font.h"
#include "core/matrix.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/view.h"
#include "platform/fields.h"

namespace {

// A screen whose view measures W = 64 by H = 44 drawing units at scale 1.
class ViewTest : public ::testing::Test {
 protected:
  // The view is 192/3 = 64 units wide and 110 × 1.2 / 3 = 44 units high at scale 1. Every test
  // starts at origin (-12, -10), scale 3, with no 3-D, an empty previous view and no entities.
  void SetUp() override {
    CONFIG.IHORRES = 192;
    CONFIG.IVERRES = 110;
    CURSTAT.PIXPMM = 3.0f;
    CURSTAT.ASPRAT = 1.2f;
    CURSTAT.XORIG = -12.0f;
    CURSTAT.YORIG = -10.0f;
    CURSTAT.SCALE = 3.0f;
    CURSTAT.SCLPIXX = 1.0f;
    CURSTAT.YSCLPIXX = 1.0f;
    CURSTAT.I3DSW = 0;
    MATINI(CURSTAT.MAT3D);
    PREVVIEW = PrevViewRec{};
    ENTDAT.NUMENT = 0;
    SLCTPTR.NUMPTR = 0;
  }
  void add(const Eva& e) {
    ENTDAT.NUMENT++;
    SETENT(ENTDAT.NUMENT, e);
  }
};

// Builds a record of the given type, writing each (field number, value) pair and leaving all other
// fields zero.
Eva rec(float type, std::initializer_list<std::pair<int, float>> fields) {
  Eva e{};
  type_code(e) = type;
  for (auto [n, v] : fields) EV(e, n) = v;
  return e;
}

void expect_vec(const Vec3& got, float x, float y, float z) {
  EXPECT_NEAR(got[0], x, 1e-5);
  EXPECT_NEAR(got[1], y, 1e-5);
  EXPECT_NEAR(got[2], z, 1e-5);
}

TEST_F(ViewTest, SizeAndCursorMapping) {
  float w, h;
  view_size(w, h);
  EXPECT_FLOAT_EQ(w, 64.0f);
  EXPECT_FLOAT_EQ(h, 44.0f);
  // A cursor pixel and its drawing point map onto each other.
  float x, y, px, py;
  // Pixel (30, 20) maps to x = 30 × 3 / 3 - 12 = 18 and y = 20 × 3 / 3 × 1.2 - 10 = 14; view_pixel
  // maps that back to the same pixel.
  view_world(30.0f, 20.0f, x, y);
  EXPECT_FLOAT_EQ(x, 30.0f * 3.0f / 3.0f - 12.0f);
  EXPECT_FLOAT_EQ(y, 20.0f * 3.0f / 3.0f * 1.2f - 10.0f);
  view_pixel(x, y, px, py);
  EXPECT_NEAR(px, 30.0f, 1e-4);
  EXPECT_NEAR(py, 20.0f, 1e-4);
}

// A zero, negative, NaN or infinite aspect ratio is replaced by 1.25, so view_pixel still yields
// finite values.
TEST_F(ViewTest, AspectRatioThatWouldDivideByZeroTakesTheStandardOne) {
  for (float bad :
       {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    CURSTAT.ASPRAT = bad;
    EXPECT_FLOAT_EQ(view_asprat(), 1.25f);
    float px, py;
    view_pixel(5.0f, 5.0f, px, py);
    EXPECT_TRUE(std::isfinite(px) && std::isfinite(py)) << bad;
  }
}

TEST_F(ViewTest, ScaleRange) {
  struct Case {
    float s;
    bool ok;
  } cases[] = {{0.0001f, true},
               {1000.0f, true},
               {3.0f, true},
               {0.00009f, false},
               {1000.1f, false},
               {0.0f, false},
               {-3.0f, false},
               {std::numeric_limits<float>::quiet_NaN(), false},
               {std::numeric_limits<float>::infinity(), false}};
  // Only scales from 0.0001 to 1000 inclusive pass, so zero, negatives, NaN and infinity all fail.
  for (const Case& c : cases) EXPECT_EQ(view_scale_ok(c.s), c.ok) << c.s;
}

// The scale is whichever of width/64 and height/44 is larger, and the other direction is centred.
// In case one, 32/64 = 0.5 wins over 11/44, the view is 22 high, and y0 = -(22 - 11)/2 = -5.5. In
// case two the scale is 1 and x0 = -(64 - 10)/2 = -27.
TEST_F(ViewTest, BoxFit) {
  struct Case {
    float xmin, ymin, xmax, ymax, x0, y0, s;
  } cases[] = {
      {0, 0, 32, 11, 0.0f, -5.5f, 0.5f},   // the width rules; centred vertically
      {0, 0, 10, 44, -27.0f, 0.0f, 1.0f},  // the height rules; centred horizontally
      {-64, -44, 64, 44, -64.0f, -44.0f, 2.0f},
  };
  for (const Case& c : cases) {
    float x0, y0, s;
    view_fit_box(c.xmin, c.ymin, c.xmax, c.ymax, x0, y0, s);
    EXPECT_FLOAT_EQ(s, c.s);
    EXPECT_FLOAT_EQ(x0, c.x0);
    EXPECT_FLOAT_EQ(y0, c.y0);
  }
}

// view_set saves the current origin and scale into PREVVIEW before changing them, so calling it
// with PREVVIEW's values swaps the two views each time.
TEST_F(ViewTest, ViewChangeKeepsThePreviousViewAndHoldsTheScale) {
  ASSERT_TRUE(view_set(1.0f, 2.0f, 0.5f));
  EXPECT_FLOAT_EQ(PREVVIEW.XPREV, -12.0f);
  EXPECT_FLOAT_EQ(PREVVIEW.YPREV, -10.0f);
  EXPECT_FLOAT_EQ(PREVVIEW.SCLPREV, 3.0f);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 0.5f);
  // Previous twice switches back and forth.
  ASSERT_TRUE(view_set(PREVVIEW.XPREV, PREVVIEW.YPREV, PREVVIEW.SCLPREV));
  EXPECT_FLOAT_EQ(CURSTAT.XORIG, -12.0f);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
  ASSERT_TRUE(view_set(PREVVIEW.XPREV, PREVVIEW.YPREV, PREVVIEW.SCLPREV));
  EXPECT_FLOAT_EQ(CURSTAT.XORIG, 1.0f);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 0.5f);

  struct Case {
    float s, held;
  } held[] = {{0.00002f, 0.0001f}, {0.0f, 0.0001f}, {-5.0f, 0.0001f}, {5000.0f, 1000.0f}};
  // Scales out of range are held at the nearest limit rather than refused: zero and negatives
  // become 0.0001, and 5000 becomes 1000.
  for (const Case& c : held) {
    ASSERT_TRUE(view_set(0.0f, 0.0f, c.s));
    EXPECT_FLOAT_EQ(CURSTAT.SCALE, c.held) << c.s;
  }
}

TEST_F(ViewTest, ViewThatIsNotANumberIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float x0, y0, s;
  } cases[] = {{nan, 0, 1}, {0, inf, 1}, {0, 0, nan}};
  for (const Case& c : cases) {
    // A NaN or infinite value returns false and changes neither the view nor PREVVIEW, whose scale
    // keeps the 0 set in SetUp.
    EXPECT_FALSE(view_set(c.x0, c.y0, c.s));
    EXPECT_FLOAT_EQ(CURSTAT.XORIG, -12.0f);
    EXPECT_FLOAT_EQ(CURSTAT.YORIG, -10.0f);
    EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
    EXPECT_FLOAT_EQ(PREVVIEW.SCLPREV, 0.0f);
  }
}

TEST_F(ViewTest, ReduceDoublesTheScaleUpToTheLimitAndKeepsTheCentre) {
  struct Case {
    float s, expect;
  } cases[] = {{3.0f, 6.0f}, {600.0f, 1000.0f}, {1000.0f, 1000.0f}};
  for (const Case& c : cases) {
    CURSTAT.SCALE = c.s;
    float x0, y0, s;
    view_reduce(x0, y0, s);
    EXPECT_FLOAT_EQ(s, c.expect);
    // The centre is the origin plus half the view size times the scale. At scale 3 that is (-12 +
    // 96, -10 + 66) = (84, 56).
    const float cx = -12.0f + 64.0f * c.s / 2.0f, cy = -10.0f + 44.0f * c.s / 2.0f;
    // The tolerance grows with the scale, since the float error in the origin grows with it.
    EXPECT_NEAR(x0 + 64.0f * s / 2.0f, cx, 1e-2 * c.s);
    EXPECT_NEAR(y0 + 44.0f * s / 2.0f, cy, 1e-2 * c.s);
  }
}

TEST_F(ViewTest, ZoomAtThePointCentresTheView) {
  // Factor 4 divides the scale, 3 / 4 = 0.75, and puts (5, 7) at the centre. Factor 0.25 takes it
  // back to 3.
  ASSERT_TRUE(view_zoom_at(5.0f, 7.0f, 4.0f));
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 0.75f);
  EXPECT_FLOAT_EQ(CURSTAT.XORIG + 64.0f * 0.75f / 2.0f, 5.0f);
  EXPECT_FLOAT_EQ(CURSTAT.YORIG + 44.0f * 0.75f / 2.0f, 7.0f);
  ASSERT_TRUE(view_zoom_at(5.0f, 7.0f, 0.25f));
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
  // The zoom does not count as a view change for the previous view.
  EXPECT_FLOAT_EQ(PREVVIEW.SCLPREV, 0.0f);
}

TEST_F(ViewTest, ZoomAtThePointStopsAtTheScaleLimits) {
  struct Case {
    float s, factor;
  } cases[] = {{0.0002f, 4.0f}, {300.0f, 0.25f}};
  for (const Case& c : cases) {
    CURSTAT.SCALE = c.s;
    // The zoom is refused rather than clamped when the result would leave the range: 0.0002 / 4 =
    // 0.00005 and 300 / 0.25 = 1200. The view stays as it was.
    EXPECT_FALSE(view_zoom_at(1.0f, 1.0f, c.factor));
    EXPECT_FLOAT_EQ(CURSTAT.SCALE, c.s);
    EXPECT_FLOAT_EQ(CURSTAT.XORIG, -12.0f);
  }
}

// Where each model axis points on the screen in each standard view.
TEST_F(ViewTest, StandardViews) {
  const float r = std::sqrt(0.5f);
  struct Case {
    int16_t item;
    Vec3 x, y, z;
  } cases[] = {
      {1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {2, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {3, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {5, {r, -0.4082f, 0.5774f}, {r, 0.4082f, -0.5774f}, {0.0f, 0.8165f, 0.5774f}},
  };
  for (const Case& c : cases) {
    Mat4 m;
    MATINI(m);
    MEL(m, 1, 4) = 9.0f;  // a translation left by orient is dropped
    view_standard(c.item, m);
    Vec3 v;
    // Multiplying by each unit vector picks out where that model axis lands in the view, which is
    // what each case lists.
    MATVEC(v, m, Vec3{1, 0, 0});
    expect_vec(v, c.x[0], c.x[1], c.x[2]);
    MATVEC(v, m, Vec3{0, 1, 0});
    expect_vec(v, c.y[0], c.y[1], c.y[2]);
    MATVEC(v, m, Vec3{0, 0, 1});
    // The Z axis uses a looser tolerance because the table gives its values to four digits only.
    EXPECT_NEAR(v[0], c.z[0], 1e-3);
    EXPECT_NEAR(v[1], c.z[1], 1e-3);
    EXPECT_NEAR(v[2], c.z[2], 1e-3);
  }
  // The default view is the start-up view matrix.
  Mat4 d, expect;
  // Item 4 must equal, element by element, the matrix that MAT2VEC builds from the two direction
  // vectors.
  view_standard(4, d);
  MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, expect);
  for (int k = 0; k < 16; ++k)
    EXPECT_FLOAT_EQ(d[static_cast<std::size_t>(k)], expect[static_cast<std::size_t>(k)]);
}

TEST_F(ViewTest, RotateScreenTurnsThePictureRotateModelTurnsTheModel) {
  Mat4 screen, model;
  view_standard(2, screen);  // front view: model X right, Z up
  model = screen;
  // Item 7 turns the picture in the screen plane. Item 6 turns the model about its own axis, so
  // the two give different results from the same start.
  view_rotate(7, 0.0f, 0.0f, 90.0f, screen);
  view_rotate(6, 0.0f, 0.0f, 90.0f, model);
  Vec3 v;
  // Turning the screen by 90 degrees moves the model X axis from the right to the top.
  MATVEC(v, screen, Vec3{1, 0, 0});
  expect_vec(v, 0, 1, 0);
  // Turning the model about its Z axis takes its X axis to where Y pointed: into the screen.
  MATVEC(v, model, Vec3{1, 0, 0});
  expect_vec(v, 0, 0, -1);
}

TEST_F(ViewTest, OrientPutsTheOriginAndAxesOnTheScreen) {
  struct Case {
    Vec3 o, a, b;
  } cases[] = {
      {{1, 1, 0}, {3, 1, 0}, {1, 4, 0}},
      {{0, 0, 0}, {0, 0, 5}, {0, 3, 0}},
      {{2, -1, 4}, {3, 0, 4}, {1, 0, 7}},
  };
  for (const Case& c : cases) {
    Mat4 m;
    MATINI(m);
    // The origin maps to zero, A lies on +X, and B lies in the X-Y plane on the +Y side.
    ASSERT_EQ(view_orient(c.o.data(), c.a.data(), c.b.data(), m), ORIENT_DONE);
    Vec3 v;
    MATVEC(v, m, c.o);
    expect_vec(v, 0, 0, 0);
    // A lies on the view's +X axis, B in its X-Y plane on the +Y side.
    MATVEC(v, m, c.a);
    EXPECT_GT(v[0], 0.0f);
    EXPECT_NEAR(v[1], 0.0f, 1e-5);
    EXPECT_NEAR(v[2], 0.0f, 1e-5);
    MATVEC(v, m, c.b);
    EXPECT_GT(v[1], 0.0f);
    EXPECT_NEAR(v[2], 0.0f, 1e-5);
    float d;
    // A determinant of 1 means the matrix turns the model without mirroring or scaling it.
    DET3(m, d);
    EXPECT_NEAR(d, 1.0f, 1e-5);
  }
}

TEST_F(ViewTest, OrientWithoutAPlaneLeavesTheMatrix) {
  struct Case {
    Vec3 o, a, b;
    int16_t result;
  } cases[] = {
      {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, ORIENT_SAME},  // A and B one point
      {{1, 2, 3}, {1, 2, 3}, {4, 0, 0}, ORIENT_SAME},  // A at the origin
      {{1, 2, 3}, {4, 0, 0}, {1, 2, 3}, ORIENT_SAME},  // B at the origin
      {{0, 0, 0}, {1, 1, 0}, {5, 5, 0}, ORIENT_LINE},  // on one line
      {{0, 0, 0}, {1, 0, 0}, {-7, 1e-8f, 0}, ORIENT_LINE},
  };
  // Each start matrix is the standard view 5, so an unchanged matrix shows that a degenerate input
  // wrote nothing. In the last case B lies only 1e-8 off the line through O and A, and it still
  // counts as collinear.
  for (const Case& c : cases) {
    Mat4 m;
    view_standard(5, m);
    const Mat4 before = m;
    EXPECT_EQ(view_orient(c.o.data(), c.a.data(), c.b.data(), m), c.result);
    EXPECT_EQ(m, before);
    for (float f : m) EXPECT_TRUE(std::isfinite(f));
  }
}

// Extents.

TEST_F(ViewTest, ExtentsOfEachKindOfRecord) {
  CHRFONT.NUMCOR['A'][2] = 1000;
  TXTDAT.NUMTXT = 1;
  fld::set_text(TXTDAT.TXTSTR[0], "AAAA");
  struct Case {
    const char* what;
    Eva e;
    float xmin, ymin, xmax, ymax;
  } cases[] = {
      {"point", rec(1, {{1, 5}, {2, 5}}), 5, 5, 5, 5},
      {"line", rec(2, {{1, -1}, {2, 3}, {4, 4}, {5, -2}}), -1, -2, 4, 3},
      {"line to store without drawing", rec(22, {{1, 1}, {2, 1}, {4, 2}, {5, 2}}), 1, 1, 2, 2},
      {"quarter arc", rec(3, {{1, 0}, {2, 0}, {4, 2}, {5, 0}, {6, static_cast<float>(PI_D() / 2)}}), 0, 0, 2,
       2},
      {"linear dimension", rec(4, {{1, 9}, {2, 9}, {5, 1}, {6, -1}}), 1, -1, 1, -1},
      {"radius dimension", rec(6, {{5, 2}, {6, 3}}), 2, 3, 2, 3},
      {"text", rec(7, {{1, 1}, {5, 0}, {6, 0}, {9, 0.25f}, {10, 0}}), -5, 0, 5, 2.5f},
  };
  for (const Case& c : cases) {
    // Each case is reset to a fresh view and holds a single record. The count of text strings is
    // set again each time, so the text case still finds string 0.
    SetUp();
    TXTDAT.NUMTXT = 1;
    add(c.e);
    // The start values are far outside every case, so any field FITALL fails to write shows up.
    float x0 = 1e9f, y0 = 1e9f, x1 = 1e9f, y1 = 1e9f;
    int16_t ir = 0;
    FITALL(x0, y0, x1, y1, ir);
    EXPECT_EQ(ir, 0) << c.what;
    EXPECT_NEAR(x0, c.xmin, 1e-4) << c.what;
    EXPECT_NEAR(y0, c.ymin, 1e-4) << c.what;
    EXPECT_NEAR(x1, c.xmax, 1e-4) << c.what;
    EXPECT_NEAR(y1, c.ymax, 1e-4) << c.what;
  }
}

// None of these records adds to the extents, yet ir is 0 and all four values come back zero.
TEST_F(ViewTest, ExtentsSkipDeletedBlankedAndUnmeasurableRecords) {
  add(rec(-2, {{1, 50}, {4, 60}}));          // deleted line
  add(rec(12, {{1, -50}, {4, -60}}));        // blanked line
  add(rec(37, {{1, 1}, {5, 70}}));           // text being placed
  add(rec(8, {{1, 80}}));                    // spline parameters
  add(rec(7, {{1, 250}, {5, 90}, {9, 1}}));  // text whose string index names no string
  float x0 = 7, y0 = 7, x1 = 7, y1 = 7;
  int16_t ir = 0;
  FITALL(x0, y0, x1, y1, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(x0, 0.0f);
  EXPECT_EQ(y0, 0.0f);
  EXPECT_EQ(x1, 0.0f);
  EXPECT_EQ(y1, 0.0f);
}

TEST_F(ViewTest, ExtentsOfNothingLeaveTheValues) {
  float x0 = 7, y0 = 7, x1 = 7, y1 = 7;
  int16_t ir = 0;
  // With no entities FITALL returns -1 and leaves the inputs untouched. With ir = 1 on entry it
  // measures the selection list instead, and an empty list gives -1 as well.
  FITALL(x0, y0, x1, y1, ir);
  EXPECT_EQ(ir, -1);
  EXPECT_EQ(x0, 7.0f);
  add(rec(1, {{1, 1}}));
  ir = 1;  // the selection list, which is empty
  FITALL(x0, y0, x1, y1, ir);
  EXPECT_EQ(ir, -1);
  EXPECT_EQ(y1, 7.0f);
}

TEST_F(ViewTest, ExtentsStartAtOneHundredThousand) {
  add(rec(1, {{1, 150000}, {2, 200000}}));
  float x0, y0, x1, y1;
  int16_t ir = 0;
  FITALL(x0, y0, x1, y1, ir);
  // The minimum starts at 100000 and can only go down, so a point beyond it leaves the minimum at
  // 100000.
  EXPECT_EQ(x0, 100000.0f);
  EXPECT_EQ(y0, 100000.0f);
  EXPECT_EQ(x1, 150000.0f);
  EXPECT_EQ(y1, 200000.0f);
}

TEST_F(ViewTest, ExtentsOfTheSelectionList) {
  add(rec(1, {{1, 1}, {2, 1}}));
  add(rec(1, {{1, 9}, {2, 9}}));
  add(rec(1, {{1, 4}, {2, -4}}));
  // The list holds entity numbers 3 and 1, so entity 2 at (9, 9) is left out of the extents.
  SLCTPTR.NUMPTR = 2;
  SLCTPTR.IPTRS[0] = 3;
  SLCTPTR.IPTRS[1] = 1;
  float x0, y0, x1, y1;
  int16_t ir = 1;
  FITALL(x0, y0, x1, y1, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(x0, 1.0f);
  EXPECT_EQ(y0, -4.0f);
  EXPECT_EQ(x1, 4.0f);
  EXPECT_EQ(y1, 1.0f);
}

TEST_F(ViewTest, ExtentsAsTheThreeDViewShowsThem) {
  CURSTAT.I3DSW = 1;
  // With 3-D on, each point goes through MAT3D first. In the front view the line (0,0,0)-(2,7,5)
  // spans X 0..2 and model Z 0..5, while its model Y of 7 goes into the depth and does not count.
  view_standard(2, CURSTAT.MAT3D);  // front: model Z is up on the screen
  add(rec(2, {{1, 0}, {2, 0}, {3, 0}, {4, 2}, {5, 7}, {6, 5}}));
  float x0, y0, x1, y1;
  int16_t ir = 0;
  FITALL(x0, y0, x1, y1, ir);
  EXPECT_NEAR(x0, 0.0f, 1e-6);
  EXPECT_NEAR(y0, 0.0f, 1e-6);
  EXPECT_NEAR(x1, 2.0f, 1e-6);
  EXPECT_NEAR(y1, 5.0f, 1e-6);
}

// Arcs are measured at the points the display draws: a circle half a pixel across is one chord,
// both of whose ends lie at its start angle.
TEST_F(ViewTest, ArcExtentsFollowTheDisplayedChords) {
  const float two_pi = static_cast<float>(2 * PI_D());
  struct Case {
    float sclpixx, xmin, ymin, xmax, ymax, tol;
  } cases[] = {
      {0.5f, 1, 0, 1, 0, 1e-5f},       // rp = 0.5
      {100.0f, -1, -1, 1, 1, 0.005f},  // rp = 100: within the chord error
  };
  for (const Case& c : cases) {
    SetUp();
    // SCLPIXX sets how many pixels the unit radius covers. At 0.5 the whole circle is one chord
    // from the start angle back to itself, so the extents are the single point (1, 0). At 100 the
    // chords lie within 0.005 of the true circle.
    CURSTAT.SCLPIXX = c.sclpixx;
    add(rec(3, {{4, 1}, {5, 0}, {6, two_pi}}));
    float x0, y0, x1, y1;
    int16_t ir = 0;
    FITALL(x0, y0, x1, y1, ir);
    EXPECT_NEAR(x0, c.xmin, c.tol);
    EXPECT_NEAR(y0, c.ymin, c.tol);
    EXPECT_NEAR(x1, c.xmax, c.tol);
    EXPECT_NEAR(y1, c.ymax, c.tol);
  }
}

}  // namespace
