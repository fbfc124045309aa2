// Splines: the fit (natural and given ends), its evaluation, the conversion into a chain of lines
// within the resolution, and the SPLINE menu with picked points along X or along Y.
#include "drafting/spline.h"

#include <cmath>

#include "core/entfields.h"
#include "tests/unit/curves/curves_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

Eva params(int n, double res_deg, double a1 = spline::AUTOMATIC, double a2 = spline::AUTOMATIC) {
  Eva e{};
  spline_points(e) = static_cast<float>(n);
  spline_start(e) = static_cast<float>(a1);
  spline_end(e) = static_cast<float>(a2);
  set_type(e, ENT_SPLINE);
  spline_axis(e) = 1.0f;
  spline_resolution(e) = static_cast<float>(res_deg / 57.2957763671875);
  return e;
}

// The chain is joined end to end, from the first knot to the last, and each line turns from the
// one before by little more than the resolution.
void expect_chain(const std::vector<spline::Seg>& segs, float x0, float y0, float xn, float yn) {
  ASSERT_FALSE(segs.empty());
  EXPECT_FLOAT_EQ(segs.front().x1, x0);
  EXPECT_FLOAT_EQ(segs.front().y1, y0);
  EXPECT_FLOAT_EQ(segs.back().x2, xn);
  EXPECT_FLOAT_EQ(segs.back().y2, yn);
  for (std::size_t i = 1; i < segs.size(); ++i) {
    EXPECT_EQ(segs[i].x1, segs[i - 1].x2) << i;
    EXPECT_EQ(segs[i].y1, segs[i - 1].y2) << i;
  }
}

TEST(SplineFit, NaturalEndsAndKnownSecondDerivatives) {
  // (0,0), (1,1), (2,0) with natural ends: 4 M1 = 6 (-1 - 1), so M1 = -3.
  const float x[3] = {0, 1, 2}, y[3] = {0, 1, 0};
  float m[3];
  spline::second_derivatives(3, x, y, spline::AUTOMATIC, spline::AUTOMATIC, m);
  EXPECT_FLOAT_EQ(m[0], 0.0f);
  EXPECT_NEAR(m[1], -3.0f, 1e-6);
  EXPECT_FLOAT_EQ(m[2], 0.0f);
  // Points on a straight line stay straight whatever the ends, when the given slopes match it.
  const float lx[4] = {0, 1, 3, 4}, ly[4] = {1, 3, 7, 9};
  float lm[4];
  spline::second_derivatives(4, lx, ly, 2.0, 2.0, lm);
  for (float v : lm) EXPECT_NEAR(v, 0.0f, 1e-5);
}

TEST(SplineFit, EvaluationHitsTheKnotsAndRefusesAnEmptyInterval) {
  const float x[3] = {0, 1, 2}, y[3] = {0, 1, 0};
  float m[3];
  spline::second_derivatives(3, x, y, spline::AUTOMATIC, spline::AUTOMATIC, m);
  struct Case {
    float at, value;
  } cases[] = {{0, 0}, {1, 1}, {2, 0}, {0.5f, 0.6875f}, {1.5f, 0.6875f}};
  for (const auto& c : cases) {
    float v = -7;
    int16_t st = 5;
    SPLEVAL(x, y, m, 3, c.at, v, st);
    EXPECT_NEAR(v, c.value, 1e-6) << c.at;
    EXPECT_EQ(st, 5) << "the status is left alone";
  }
  const float dx[2] = {1, 1}, dy[2] = {0, 5}, dm[2] = {0, 0};
  float v = -7;
  int16_t st = 0;
  SPLEVAL(dx, dy, dm, 2, 1.0f, v, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(v, -7.0f);
}

TEST(SplineLines, ThreePointsGiveAChainThroughTheMiddleNeighbourhood) {
  const float x[3] = {0, 10, 20}, y[3] = {0, 10, 0};
  const auto segs = spline::lines(3, x, y, params(3, 2.0));
  expect_chain(segs, 0, 0, 20, 0);
  ASSERT_GT(segs.size(), 5u);
  // The middle knot lies on the curve; some vertex is near it.
  double best = 1e9;
  for (const auto& s : segs) best = std::min(best, std::hypot(s.x2 - 10.0, s.y2 - 10.0));
  EXPECT_LT(best, 0.5);
  for (std::size_t i = 1; i + 1 < segs.size(); ++i) {
    const double a = std::atan2(segs[i].y2 - segs[i].y1, segs[i].x2 - segs[i].x1);
    const double b = std::atan2(segs[i - 1].y2 - segs[i - 1].y1, segs[i - 1].x2 - segs[i - 1].x1);
    EXPECT_LT(std::fabs(a - b), 3.0 / 57.3) << i;  // the resolution and one sample's turning
  }
}

TEST(SplineLines, SmallerResolutionGivesMoreShorterLines) {
  const float x[4] = {0, 5, 12, 20}, y[4] = {0, 6, -3, 2};
  std::size_t before = 0;
  for (double res : {8.0, 4.0, 2.0, 1.0, 0.5}) {
    const auto segs = spline::lines(4, x, y, params(4, res));
    expect_chain(segs, 0, 0, 20, 2);
    EXPECT_GT(segs.size(), before) << res;
    before = segs.size();
  }
}

TEST(SplineLines, GivenEndAnglesAreDirections) {
  // A start at 45 degrees and an end at -45: the first and last lines leave and arrive at those
  // angles, which needs the angles taken as directions (slope tan a), not as slopes.
  const float x[3] = {0, 10, 20}, y[3] = {0, 2, 0};
  const auto segs = spline::lines(3, x, y, params(3, 2.0, kPi / 4, -kPi / 4));
  expect_chain(segs, 0, 0, 20, 0);
  const auto& f = segs.front();
  const auto& l = segs.back();
  EXPECT_NEAR(std::atan2(f.y2 - f.y1, f.x2 - f.x1), kPi / 4, 2.0 / 57.3);
  EXPECT_NEAR(std::atan2(l.y2 - l.y1, l.x2 - l.x1), -kPi / 4, 2.0 / 57.3);
}

TEST(SplineLines, OrderRuleOfThePoints) {
  struct Case {
    std::vector<float> x, y;
    int axis;
  } cases[] = {
      {{0, 1, 2}, {5, 0, 9}, 0},   // X increases
      {{3, 2, 4}, {0, 1, 2}, 1},   // X goes back, Y increases: fitted along Y
      {{0, 1, 1}, {0, 1, 0}, -1},  // X stands still, Y goes back
      {{0, 0}, {0, 0}, -1},        // the same point twice
  };
  for (const auto& c : cases)
    EXPECT_EQ(spline::axis_of(c.x.data(), c.y.data(), static_cast<int>(c.x.size())), c.axis);
}

class SplineMenu : public CurvesTest {
 protected:
  // Points at growing distances from the cursor's rest point, so that repeated picks there take
  // them in list order.
  void add_points(const std::vector<std::pair<float, float>>& offsets) {
    float cx, cy;
    centre(cx, cy);
    for (const auto& [dx, dy] : offsets) add(point(cx + dx, cy + dy));
  }
  static std::string picks(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "type 5\nkey space\n";
    return s;
  }
};

TEST_F(SplineMenu, PointsAlongXMakeLinesFromFirstToLast) {
  add_points({{1, 0}, {12, 8}, {23, 0}});
  feed("type 1\n" + picks(3) + "key esc\nkey esc\n");
  int16_t st = 0;
  SPLINMEN(st);
  EXPECT_EQ(st, 27);
  const auto made = from(4);
  ASSERT_GT(made.size(), 3u);
  const Eva a = get(1), c = get(3);
  EXPECT_FLOAT_EQ(line_x1(made.front()), point_x(a));
  EXPECT_FLOAT_EQ(line_y1(made.front()), point_y(a));
  EXPECT_FLOAT_EQ(line_x2(made.back()), point_x(c));
  EXPECT_FLOAT_EQ(line_y2(made.back()), point_y(c));
  for (const Eva& e : made) {
    EXPECT_EQ(type_code(e), 2.0f);
    EXPECT_EQ(line_z1(e), 0.0f);
    EXPECT_EQ(layer_no(e), 1.0f);  // the current layer
  }
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
}

TEST_F(SplineMenu, DecreasingXWithIncreasingYIsFittedAlongY) {
  add_points({{0, 1}, {-6, 10}, {-1, 20}});
  feed("type 1\n" + picks(3) + "key esc\nkey esc\n");
  int16_t st = 0;
  SPLINMEN(st);
  const auto made = from(4);
  ASSERT_GT(made.size(), 3u);
  const Eva a = get(1), c = get(3);
  EXPECT_NEAR(line_x1(made.front()), point_x(a), 1e-4);
  EXPECT_NEAR(line_y1(made.front()), point_y(a), 1e-4);
  EXPECT_NEAR(line_x2(made.back()), point_x(c), 1e-4);
  EXPECT_NEAR(line_y2(made.back()), point_y(c), 1e-4);
  // Upwards all the way, bulging to the left of the straight line between the ends.
  float minx = 1e9f;
  for (const Eva& e : made) {
    EXPECT_GT(line_y2(e), line_y1(e));
    minx = std::min(minx, line_x2(e));
  }
  EXPECT_LT(minx, point_x(a) - 4.0f);
}

TEST_F(SplineMenu, PointsGoingBackBothWaysAreRefused) {
  add_points({{1, 1}, {4, 4}, {-6, -6}});
  // The third point goes back in X and Y: the message, the menu again, nothing drawn.
  feed("type 1\n" + picks(3) + "key enter\nkey esc\n");
  int16_t st = 0;
  SPLINMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
}

TEST_F(SplineMenu, EscAtTheFirstPointLeavesAndAfterOnePointReturnsToTheMenu) {
  add_points({{1, 0}, {5, 2}});
  feed("type 1\nkey esc\n");
  int16_t st = 0;
  SPLINMEN(st);
  EXPECT_EQ(st, 13);
  feed("type 1\n" + picks(1) + "key esc\nkey esc\n");
  SPLINMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 2);
}

TEST_F(SplineMenu, ResolutionBelowATenthBeepsAndKeepsTheSetting) {
  add_points({{1, 0}, {8, 6}, {16, 0}});
  feed("type 1\n" + picks(3) + "key esc\nkey esc\n");
  int16_t st = 0;
  SPLINMEN(st);
  const int16_t first = static_cast<int16_t>(ENTDAT.NUMENT - 3);
  // 0.05 beeps and is asked again, where Esc keeps the old value: the same curve once more.
  feed("type 2\ntype .05\nkey enter\nkey esc\ntype 1\n" + picks(3) + "key esc\nkey esc\n");
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  SPLINMEN(st);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(ENTDAT.NUMENT - 3 - first, first);
  // A finer resolution gives more lines; it stays for the run, so it is set back afterwards.
  const int16_t before = ENTDAT.NUMENT;
  feed("type 2\ntype 0.5\nkey enter\ntype 1\n" + picks(3) + "key esc\nkey esc\n");
  SPLINMEN(st);
  EXPECT_GT(ENTDAT.NUMENT - before, first);
  feed("type 2\ntype 2\nkey enter\nkey esc\n");
  SPLINMEN(st);
}

TEST_F(SplineMenu, HundredAndFirstPointBeepsAndIsNotTaken) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 101; ++i)
    pts.push_back({1.0f + 0.5f * static_cast<float>(i), 0.05f * static_cast<float>(i)});
  add_points(pts);
  feed("type 1\n" + picks(101) + "key esc\nkey esc\n");
  const int before = testsupport::beeps_logged();
  int16_t st = 0;
  SPLINMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(testsupport::beeps_logged(), before + 1);
  ASSERT_GT(ENTDAT.NUMENT, 101);
  // The curve ends on the hundredth point.
  const Eva last = get(ENTDAT.NUMENT), p100 = get(100);
  EXPECT_FLOAT_EQ(line_x2(last), point_x(p100));
  EXPECT_FLOAT_EQ(line_y2(last), point_y(p100));
}

}  // namespace
