// Clean circle and spiral thread: the spiral of half arcs inside a circle and its end point, the
// step checks, runs that would never end on fine steps, and the thread's line counts and depth.
#include "drafting/cleancir.h"

#include <cmath>

#include "core/ends.h"
#include "core/entfields.h"
#include "tests/unit/curves/curves_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

class CleanCircle : public CurvesTest {};

TEST_F(CleanCircle, RadiusTenStepTwo) {
  add(circle(0, 0, 10, 1.5f));
  feed("type 2\nkey enter\ntype 5\nkey space\n");
  int16_t st = 7;
  CLNCIRC(st);
  EXPECT_EQ(st, 0);
  const auto made = from(2);
  ASSERT_EQ(made.size(), 8u);  // the first arc, six half arcs, the end point
  const float radii[7] = {8, 7, 6, 5, 4, 3, 2};
  for (int i = 0; i < 7; ++i) {
    const Eva& a = made[static_cast<std::size_t>(i)];
    EXPECT_EQ(type_code(a), 3.0f) << i;
    EXPECT_FLOAT_EQ(arc_radius(a), radii[i]) << i;
    EXPECT_FLOAT_EQ(arc_cx(a), 0.0f) << i;
    EXPECT_FLOAT_EQ(arc_cy(a), i % 2 == 1 ? -1.0f : 0.0f) << i;
    EXPECT_FLOAT_EQ(arc_cz(a), 1.5f) << i;
  }
  EXPECT_NEAR(arc_start(made[0]), 1.5 * kPi, 1e-5);
  EXPECT_NEAR(arc_end(made[0]), 3.49 * kPi, 1e-5);
  // Each half arc ends where the arc made before it starts: one spiral from the inside out.
  for (std::size_t i = 1; i < 7; ++i) {
    float xs, ys, zs, xe, ye, ze, px, py, pz, qx, qy, qz;
    ENTEND(made[i], xs, ys, zs, xe, ye, ze);
    ENTEND(made[i - 1], px, py, pz, qx, qy, qz);
    EXPECT_NEAR(xe, px, 1e-4) << i;
    EXPECT_NEAR(ye, py, 1e-4) << i;
  }
  // The point at the inner end: the start of the last half arc, radius 2 about the centre.
  const Eva& p = made[7];
  EXPECT_EQ(type_code(p), 1.0f);
  EXPECT_NEAR(point_x(p), 0.0f, 1e-5);
  EXPECT_NEAR(point_y(p), -2.0f, 1e-5);
  EXPECT_FLOAT_EQ(point_z(p), 1.5f);
}

TEST_F(CleanCircle, StepAsLargeAsTheRadiusLeavesOnlyThePoint) {
  add(circle(20, 5, 4));
  feed("type 4\nkey enter\ntype 5\nkey space\n");
  int16_t st = 0;
  CLNCIRC(st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  const Eva p = get(2);
  EXPECT_EQ(type_code(p), 1.0f);
  EXPECT_NEAR(point_x(p), 20.0f, 1e-5);
  EXPECT_NEAR(point_y(p), 5.0f, 1e-5);
}

TEST_F(CleanCircle, TinyStepBeepsAndCancelEndsTheCommand) {
  add(circle(0, 0, 10));
  feed("type 0.00005\nkey enter\nkey esc\n");
  int16_t st = 0;
  CLNCIRC(st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
}

TEST_F(CleanCircle, FineStepsEndWhenNothingMoreCanBeMade) {
  // 200000 passes asked for: the table takes what it can (its warnings and the full message are
  // answered) and the command ends.
  add(circle(0, 0, 10));
  feed("type 0.0001\nkey enter\ntype 5\nkey space\nkey enter\nkey enter\nkey enter\n");
  int16_t st = 0;
  CLNCIRC(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ENTDAT.NUMENT, CONFIG.MAXENT);
  // A radius so large that half a step does not change it: the spiral stops at once.
  ENTDAT.NUMENT = 0;
  add(circle(0, 0, 5000));
  feed("type 0.0001\nkey enter\ntype 5\nkey space\n");
  CLNCIRC(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 3);  // the first arc and the point
}

class Thread : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    SPIRALMEM = SpiralMemRec{};
  }
  static std::string values(const char* a, const char* b, const char* c, const char* d, const char* e) {
    std::string s;
    for (const char* x : {a, b, c, d, e}) s += std::string("type ") + x + "\nkey enter\n";
    return s;
  }
};

TEST_F(Thread, LineCountsDepthAndRadii) {
  struct Case {
    const char* turns;
    const char* per_turn;
    int lines;
    double last_depth;  // below the point
    double last_angle;  // degrees
  } cases[] = {
      {"2", "7.5", 15, 4.0, 720.0},
      {"2.5", "5", 12, 4.0 * 12 / 12.5, 864.0},  // 12.5 truncated: short of the full depth
      {"1", "3", 5, 4.0, 360.0},                 // fewer than 5 lines per turn count as 5
  };
  for (const auto& c : cases) {
    ENTDAT.NUMENT = 0;
    add(point(10, 20, 3));
    feed(values("5", "7", "4", c.turns, c.per_turn) + "type 5\nkey space\n");
    int16_t st = 9;
    SPIRAL(st);
    EXPECT_EQ(st, 0);
    const auto made = from(2);
    ASSERT_EQ(static_cast<int>(made.size()), c.lines) << c.turns;
    EXPECT_FLOAT_EQ(line_x1(made[0]), 15.0f);
    EXPECT_FLOAT_EQ(line_y1(made[0]), 20.0f);
    EXPECT_FLOAT_EQ(line_z1(made[0]), 3.0f);
    for (std::size_t i = 1; i < made.size(); ++i) {
      EXPECT_EQ(line_x1(made[i]), line_x2(made[i - 1]));
      EXPECT_LT(line_z2(made[i]), line_z1(made[i]));  // always downward
    }
    const Eva& l = made.back();
    EXPECT_NEAR(line_z2(l), 3.0 - c.last_depth, 1e-4) << c.turns;
    const double r = 5.0 + 2.0 * c.lines / (std::atof(c.turns) * std::max(5.0, std::atof(c.per_turn)));
    const double a = c.last_angle * kPi / 180.0;
    EXPECT_NEAR(line_x2(l), 10 + r * std::cos(a), 1e-3) << c.turns;
    EXPECT_NEAR(line_y2(l), 20 + r * std::sin(a), 1e-3) << c.turns;
  }
  EXPECT_FLOAT_EQ(SPIRALMEM.LINES, 5.0f);
}

TEST_F(Thread, OutOfRangeValuesBeepAndAreAskedAgain) {
  add(point(0, 0));
  // An end radius below 0, then fewer than one turn; each beeps, then Esc leaves.
  feed(values("5", "-1", "4", "2", "8") + values("5", "1", "4", "0.5", "8") + "key esc\n");
  int16_t st = 0;
  SPIRAL(st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_FLOAT_EQ(SPIRALMEM.TURNS, 0.5f);  // what was entered is offered again
}

TEST_F(Thread, NothingToDrawEndsAtTheFirstRefusedLine) {
  // No radius and no depth: every line would have no length; a huge count ends at once.
  add(point(0, 0));
  feed(values("0", "0", "0", "99999", "100") + "type 5\nkey space\n");
  int16_t st = 0;
  SPIRAL(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
}

TEST_F(Thread, HugeCountsStopWhenTheTableIsFull) {
  add(point(0, 0));
  feed(values("5", "7", "4", "99999", "100") + "type 5\nkey space\nkey enter\nkey enter\nkey enter\n");
  int16_t st = 0;
  SPIRAL(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ENTDAT.NUMENT, CONFIG.MAXENT);
}

}  // namespace
