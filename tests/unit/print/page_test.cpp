// The print page (unit, paper, origin, dots per unit) and the entity printer: which records
// print, and the dots of points, lines, arcs and the 3-D view.
#include <cmath>

#include "core/entfields.h"
#include "fixture.h"

using namespace printtest;

namespace {
struct PageCase {
  const char* name;
  int16_t imminch, option, paper;
  float xrat, rnewscl;
  float pscl, pxorig, pyorig, prxur, pryur;
};

class Page : public WorkDir, public ::testing::WithParamInterface<PageCase> {};

TEST_P(Page, Setup) {
  const PageCase& c = GetParam();
  CONFIG.IMMINCH = c.imminch;
  put_table({line(2, 3, 10, 7)});
  CURSTAT.XORIG = -4.0f;
  CURSTAT.YORIG = -6.0f;
  PRNTSTAT.PSCL = c.xrat;
  prnt::page_setup(c.option, c.paper, c.rnewscl);
  EXPECT_FLOAT_EQ(PRNTSTAT.PSCL, c.pscl);
  EXPECT_FLOAT_EQ(PRNTSTAT.PXORIG, c.pxorig);
  EXPECT_FLOAT_EQ(PRNTSTAT.PYORIG, c.pyorig);
  EXPECT_FLOAT_EQ(PRNTSTAT.PRXUR, c.prxur);
  EXPECT_FLOAT_EQ(PRNTSTAT.PRYUR, c.pryur);
}

const PageCase kPages[] = {
    // One inch is 72 dots; the margin half an inch below and left of the extents.
    {"inch_1to1", 1, 1, 1, 1.0f, 1.0f, 72.0f, 1.5f, 2.5f, 51.5f, 10.5f},
    {"mm_1to1", 0, 1, 1, 1.0f, 1.0f, 72.0f / 25.4f, -10.7f, -9.7f, 1259.3f, 193.5f},
    {"inch_wide_paper", 1, 1, 2, 1.0f, 1.0f, 72.0f, 1.5f, 2.5f, 101.5f, 13.5f},
    {"inch_calibrated_typed_scale", 1, 4, 1, 1.2f, 2.0f, 172.8f, 1.5f, 2.5f, 26.5f, 6.5f},
    // The filed view: its origin, the scale 1 / SCALE passed in.
    {"mm_filed_view", 0, 2, 1, 1.0f, 0.5f, 0.5f * 72.0f / 25.4f, -4.0f, -6.0f, 2536.0f, 400.4f},
};
INSTANTIATE_TEST_SUITE_P(Print, Page, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, InchDrawingAtFullScale) {
  // One drawing unit becomes 72 dots along the paper and 72 x 1.66666 across it.
  CONFIG.IMMINCH = 1;
  put_table({line(0, 0, 1, 1)});
  PRNTSTAT.PSCL = 1.0f;
  PRNTSTAT.PRASPRAT = 1.66666f;
  DINIT("DUMPFILE.TMP");
  int16_t st = -1;
  PRNTSUB(1, 1, st);
  DFINIS();
  EXPECT_EQ(st, 0);
  EXPECT_EQ(body(dump_records()), (Recs{{-36, 60}, {108, 180}, {138, 10}}));
}

TEST_F(WorkDir, FullScalePageHoldsAWholeCircle) {
  // The page origin lies half an inch left of and below the circle, not of its start point.
  CONFIG.IMMINCH = 1;
  put_table({rec(3, {{1, 5}, {2, 3}, {4, 1}, {5, 0}, {6, static_cast<float>(2 * PI_D())}, {9, 1}})});
  PRNTSTAT.PSCL = 1.0f;
  prnt::page_setup(1, 1, 1.0f);
  EXPECT_NEAR(PRNTSTAT.PXORIG, 3.5f, 0.001f);
  EXPECT_NEAR(PRNTSTAT.PYORIG, 1.5f, 0.001f);
  EXPECT_FLOAT_EQ(CURSTAT.SCLPIXX, 0.0f);
}

struct ArcPageCase {
  const char* name;
  float a1, a2, tilt;  // sweep, and the turn of its plane about X (field 11)
  bool rotated_view;   // the 3-D view turned a quarter about Z
  float pxorig, pyorig;
};
class ArcPage : public WorkDir, public ::testing::WithParamInterface<ArcPageCase> {};

TEST_P(ArcPage, OriginHoldsTheWholeArc) {
  // Centre (5, 3), radius 1 inch: the origin lies half an inch below and left of the arc's
  // lowest X and Y, wherever in the sweep they fall.
  const ArcPageCase& c = GetParam();
  CONFIG.IMMINCH = 1;
  put_table({rec(3, {{1, 5}, {2, 3}, {4, 1}, {5, c.a1}, {6, c.a2}, {9, 1}, {11, c.tilt}})});
  if (c.rotated_view) {
    CURSTAT.I3DSW = 1;
    MATINI(CURSTAT.MAT3D);
    CURSTAT.MAT3D[0] = 0.0f;  // x' = -y
    CURSTAT.MAT3D[4] = -1.0f;
    CURSTAT.MAT3D[1] = 1.0f;  // y' = x
    CURSTAT.MAT3D[5] = 0.0f;
  }
  PRNTSTAT.PSCL = 1.0f;
  prnt::page_setup(1, 1, 1.0f);
  EXPECT_NEAR(PRNTSTAT.PXORIG, c.pxorig, 1e-5f);
  EXPECT_NEAR(PRNTSTAT.PYORIG, c.pyorig, 1e-5f);
}

const ArcPageCase kArcPages[] = {
    {"most_of_a_circle", 0.3f, 5.9f, 0.0f, false, 3.5f, 1.5f},
    {"quarter_from_the_left", 3.1415927f, 4.712389f, 0.0f, false, 3.5f, 1.5f},
    // From 0 to 1 radian the lowest X and Y are the ends.
    {"first_radian", 0.0f, 1.0f, 0.0f, false, 4.5f + std::cos(1.0f), 2.5f},
    // Stood upright about X, the arc shows in plan as a line at Y 3 from X 4 to 6.
    {"upright", 0.3f, 5.9f, 1.5707964f, false, 3.5f, 2.5f},
    // Seen turned a quarter: X' = -Y lowest at -4, Y' = X lowest at 4.
    {"turned_view", 0.3f, 5.9f, 0.0f, true, -4.5f, 3.5f},
};
INSTANTIATE_TEST_SUITE_P(Print, ArcPage, ::testing::ValuesIn(kArcPages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, LargestCalibrationKeepsDotsInTheirFields) {
  // 60 times the dots of an inch drawing: a line 20 inches long runs far past the 32767 a dot
  // field can hold and is cut at the printer's window instead of wrapping round.
  CONFIG.IMMINCH = 1;
  put_table({line(0, 0, 20, 0.01f)});
  PRNTSTAT.PSCL = 60.0f;
  PRNTSTAT.PRASPRAT = 1.66666f;
  DINIT("DUMPFILE.TMP");
  int16_t st = -1;
  PRNTSUB(1, 1, st);
  DFINIS();
  const Recs r = body(dump_records());
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0], Rec(-2160, 3600));
  EXPECT_EQ(r[1].first, 32000);
  EXPECT_GT(r[1].second, 3600);
  EXPECT_LT(r[1].second, 3600 + 60);
}

TEST_F(WorkDir, TypedScaleOfZeroOrBelowIsAskedAgain) {
  CONFIG.IMMINCH = 1;
  put_table({line(0, 0, 1, 1)});
  PRNTSTAT.PSCL = 1.0f;
  PRNTSTAT.PRASPRAT = 1.0f;
  const int before = testsupport::beeps_logged();
  // -2. and 0 are refused, "x" is no number; 5 without a period is 0.00005, below the least
  // scale; 2. is taken.
  testsupport::feed(
      "type -2.\nkey enter\ntype 0\nkey enter\ntype x\nkey enter\ntype 5\nkey enter\n"
      "type 2.\nkey enter\n");
  DINIT("DUMPFILE.TMP");
  int16_t st = -1;
  PRNTSUB(4, 1, st);
  DFINIS();
  EXPECT_EQ(testsupport::beeps_logged() - before, 4);
  EXPECT_TRUE(script::queue().empty());
  EXPECT_FLOAT_EQ(PRNTSTAT.PSCL, 144.0f);
}

TEST_F(WorkDir, FiledScaleThatNoViewCanTakePrintsFullScale) {
  CONFIG.IMMINCH = 1;
  put_table({line(0, 0, 1, 1)});
  CURSTAT.XORIG = 100.0f;
  CURSTAT.SCALE = 0.0f;
  PRNTSTAT.PSCL = 1.0f;
  PRNTSTAT.PRASPRAT = 1.0f;
  DINIT("DUMPFILE.TMP");
  int16_t st = -1;
  PRNTSUB(2, 1, st);
  DFINIS();
  EXPECT_EQ(body(dump_records()), (Recs{{-36, 36}, {108, 108}, {138, 10}}));
}

struct ShownCase {
  const char* name;
  float type;
  bool printed;
};
class Shown : public WorkDir, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(Shown, ByTypeCode) {
  Eva e = line(1, 1, 2, 2);
  type_code(e) = GetParam().type;
  put_table({e});
  PRNTSTAT.PSCL = 1.0f;
  PRNTSTAT.PRASPRAT = 1.0f;
  DINIT("DUMPFILE.TMP");
  int16_t st = 0;
  PRNTSUB(1, 1, st);
  DFINIS();
  EXPECT_EQ(body(dump_records()).size(), GetParam().printed ? 3u : 1u);
}

const ShownCase kShown[] = {
    {"line", 2.0f, true},          {"stored_without_drawing", 22.0f, true},
    {"fraction_kept", 2.7f, true}, {"deleted", -2.0f, false},
    {"blanked", 12.0f, false},     {"placing", 32.0f, false},
};
INSTANTIATE_TEST_SUITE_P(Print, Shown, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, PointsAreCrossesInsideTheirDotRange) {
  page(0, 0, 1);
  const Recs r = print_records({rec(1, {{1, 100}, {2, 200}}), rec(1, {{1, 1000}, {2, 200}}),
                                rec(1, {{1, 960}, {2, 3000}}), rec(1, {{1, 500}, {2, 3001}})});
  EXPECT_EQ(r, (Recs{{-97, 197},
                     {103, 203},
                     {-97, 203},
                     {103, 197},
                     {-957, 2997},
                     {963, 3003},
                     {-957, 3003},
                     {963, 2997},
                     {993, 10}}));
}

TEST_F(WorkDir, FullCircleOfOneInchHas45Chords) {
  page(-2, -2, 72);
  const Recs r = print_records({rec(3, {{4, 1}, {5, 0}, {6, static_cast<float>(2 * PI_D())}, {9, 1}})});
  ASSERT_EQ(r.size(), 2u * 45 + 1);
  EXPECT_EQ(r[0], Rec(-216, 144));          // (1, 0) from (-2, -2)
  EXPECT_EQ(r[2 * 45 - 1], Rec(216, 144));  // back at the start
}

TEST_F(WorkDir, ArcChordsStayWithin8And90) {
  page(-1, -1, 10);
  // A tiny arc still gets 8 chords, a huge one 90; a dashed arc three records a chord.
  EXPECT_EQ(print_records({rec(3, {{4, 0.01f}, {5, 0}, {6, 1}, {9, 1}})}).size(), 2u * 8 + 1);
  page(-1000, -1000, 1);
  EXPECT_EQ(print_records({rec(3, {{4, 500}, {5, 0}, {6, 3}, {9, 2}})}).size(), 3u * 90 + 1);
}

TEST_F(WorkDir, ArcInItsPlane) {
  page(-10, -10, 10);
  // Turned about X by pi/2 the arc stands upright: seen in plan its points lie on one line.
  const Recs r = print_records({rec(
      3, {{4, 5}, {5, 0}, {6, static_cast<float>(PI_D())}, {9, 1}, {11, static_cast<float>(PI_D() / 2)}})});
  for (std::size_t k = 0; k + 1 < r.size(); ++k) EXPECT_EQ(std::abs(r[k].second), 100) << k;
}

TEST_F(WorkDir, LinesAreClippedToThePage) {
  page(0, 0, 10);
  PRNTSTAT.PRXUR = 50.0f;
  PRNTSTAT.PRYUR = 20.0f;
  const Recs r = print_records({line(10, 10, 100, 10), line(10, -5, 40, -5), line(10, 5, 20, 5, 2)});
  EXPECT_EQ(r, (Recs{{-100, 100}, {500, 100}, {-100, -50}, {200, 50}, {10, 3}, {530, 10}}));
}

TEST_F(WorkDir, ThreeDViewAppliesToLinesNotPoints) {
  page(-10, -10, 10);
  CURSTAT.I3DSW = 1;
  // X turns into Y.
  CURSTAT.MAT3D = Mat4{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const Recs r = print_records({line(0, 0, 5, 0), rec(1, {{1, 5}, {2, 0}})});
  EXPECT_EQ(r, (Recs{{-100, 100}, {100, 150}, {-147, 97}, {153, 103}, {-147, 103}, {153, 97}, {183, 10}}));
}
}  // namespace
