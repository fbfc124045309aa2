// Hole patterns: the grid between two corners (order of the corners, flat extents, the column and
// row rules), the bolt circle (full turns, sweeps through 0, single holes), and the command with
// typed corners and increments.
#include "drafting/holes.h"

#include <cmath>

#include "core/entfields.h"
#include "tests/unit/curves/curves_fixture.h"

namespace {

using holes::Centre;

// Keeps only x and y, in the order grid gave them, so each case can check the row order in the
// plane without the height.
std::vector<std::pair<float, float>> xy(const std::vector<Centre>& v) {
  std::vector<std::pair<float, float>> out;
  for (const auto& c : v) out.push_back({c.x, c.y});
  return out;
}

// Spacing is the extent over the count less one, e.g. 30/(4-1) = 10 across and 20/(3-1) = 10 up. A
// corner gap of 0.0005 both ways counts as one corner and makes nothing. Equal X ignores the X
// count and spaces the Y count, 10/2 = 5 apart. A Y count of 0 gives one row, except under the
// column rule, where it gives none.
TEST(HoleGrid, CentresRowByRowFromTheSmallestCorner) {
  struct Case {
    const char* what;
    Centre c1, c2;
    int16_t nx, ny;
    bool made;
    std::vector<std::pair<float, float>> centres;
  };
  // X runs fastest: four holes on y = 0, then y = 10, then y = 20, always starting at the smaller
  // corner.
  const std::vector<std::pair<float, float>> twelve = {{0, 0},  {10, 0},  {20, 0},  {30, 0},
                                                       {0, 10}, {10, 10}, {20, 10}, {30, 10},
                                                       {0, 20}, {10, 20}, {20, 20}, {30, 20}};
  const Case cases[] = {
      {"4 x 3", {0, 0, 0}, {30, 20, 0}, 4, 3, true, twelve},
      {"corners swapped", {30, 20, 0}, {0, 0, 0}, 4, 3, true, twelve},
      {"one corner", {5, 5, 0}, {5.0005f, 5.0005f, 0}, 4, 3, false, {}},
      {"equal X: one column", {5, 0, 0}, {5, 10, 0}, 4, 3, true, {{5, 0}, {5, 5}, {5, 10}}},
      {"equal Y: one row", {0, 5, 0}, {20, 5, 0}, 3, 4, true, {{0, 5}, {10, 5}, {20, 5}}},
      {"no Y count under the column rule", {5, 0, 0}, {5, 10, 0}, 1, 0, true, {}},
      {"no Y count otherwise: one row", {0, 0, 0}, {20, 10, 0}, 3, 0, true, {{0, 0}, {10, 0}, {20, 0}}},
      {"one hole each way", {0, 0, 0}, {20, 10, 0}, 1, 1, true, {{0, 0}}},
      {"one column on a flat Y extent: one hole", {0, 0, 0}, {20, 0.0005f, 0}, 1, 4, true, {{0, 0}}},
      {"one column on a flat Y extent, no Y count", {0, 0, 0}, {20, 0.0005f, 0}, 1, 0, true, {}},
  };
  for (const auto& c : cases) {
    std::vector<Centre> out;
    // The 1000 is the limit on holes laid out, far above any count here, so only the corners and
    // counts decide each case.
    EXPECT_EQ(holes::grid(c.c1, c.c2, c.nx, c.ny, 1000, out), c.made) << c.what;
    ASSERT_EQ(out.size(), c.centres.size()) << c.what;
    const auto got = xy(out);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.centres[i].first, 1e-4) << c.what << " " << i;
      EXPECT_NEAR(got[i].second, c.centres[i].second, 1e-4) << c.what << " " << i;
    }
  }
}

// The corners' heights 2 and 6 give every centre z = (2 + 6) / 2 = 4.
TEST(HoleGrid, HeightIsTheMeanOfTheCornersAndTheCountIsBounded) {
  std::vector<Centre> out;
  holes::grid({0, 0, 2}, {10, 10, 6}, 2, 2, 1000, out);
  for (const auto& c : out) EXPECT_FLOAT_EQ(c.z, 4.0f);
  // 32767 x 32767 holes asked: only as many as the limit are laid out.
  holes::grid({0, 0, 0}, {10, 10, 0}, 32767, 32767, 50, out);
  EXPECT_EQ(out.size(), 50u);
}

// The 100 is a diameter: the expected centres lie 50 from (10,20). A full turn of 6 steps 360/6 =
// 60 and does not repeat 360. A part sweep takes both ends, so 0 to 90 with 4 steps 90/3 = 30. 270
// to 90 sweeps through 0 by 180, and 3 holes step 90 to 450. One hole sits at the first angle. A
// count of zero or less gives none.
TEST(BoltCircle, AnglesAndCounts) {
  struct Case {
    const char* what;
    float a1, a2;
    int16_t n;
    std::vector<float> degrees;
  } cases[] = {
      {"full turn 0-360", 0, 360, 6, {0, 60, 120, 180, 240, 300}},
      {"quarter, both ends", 0, 90, 4, {0, 30, 60, 90}},
      {"through 0", 270, 90, 3, {270, 360, 450}},
      {"equal angles: a full turn", 45, 45, 4, {45, 135, 225, 315}},
      {"one hole", 30, 200, 1, {30}},
      {"no holes", 0, 360, 0, {}},
      {"negative count", 0, 360, -3, {}},
  };
  for (const auto& c : cases) {
    std::vector<Centre> out;
    holes::bolt_circle({10, 20, 3}, 100, c.a1, c.a2, c.n, 1000, out);
    ASSERT_EQ(out.size(), c.degrees.size()) << c.what;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double a = c.degrees[i] * 3.141592653589793 / 180.0;
      EXPECT_NEAR(out[i].x, 10 + 50 * std::cos(a), 2e-3) << c.what << " " << i;
      EXPECT_NEAR(out[i].y, 20 + 50 * std::sin(a), 2e-3) << c.what << " " << i;
      // Each centre keeps the height of the circle's centre.
      EXPECT_EQ(out[i].z, 3.0f);
    }
  }
}

class HoleCommand : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    // HOLEMEM keeps the last diameter and counts, so each test starts from an empty record rather
    // than what an earlier test left.
    HOLEMEM = HoleMemRec{};
  }
  // Typed values, one per field.
  static std::string values(std::initializer_list<const char*> v) {
    std::string s;
    // Each value is typed and then confirmed with Enter, as each prompt needs.
    for (const char* x : v) s += std::string("type ") + x + "\nkey enter\n";
    return s;
  }
};

// Grid mode with typed corners (30,20) then (0,0), hole diameter 5 and counts 4 by 3. Each record
// is a full circle (end minus start is 2π) of radius 5/2 = 2.5. Record i sits at x = 10·((i-1) mod
// 4), y = 10·((i-1) div 4), starting from the smaller corner.
TEST_F(HoleCommand, TypedGridCornersMakeCirclesInRowOrder) {
  feed("type 1\ntype 2\n" + values({"30", "20"}) + "type 2\n" + values({"0", "0"}) + values({"5", "4", "3"}) +
       "key esc\n");
  int16_t st = 0;
  HOLEPAT(st);
  // 27 is the Esc that ends the script.
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 12);
  for (int16_t i = 1; i <= 12; ++i) {
    const Eva e = get(i);
    EXPECT_EQ(type_code(e), 3.0f);
    EXPECT_FLOAT_EQ(arc_radius(e), 2.5f);
    EXPECT_FLOAT_EQ(arc_cx(e), 10.0f * ((i - 1) % 4)) << i;
    EXPECT_FLOAT_EQ(arc_cy(e), 10.0f * ((i - 1) / 4)) << i;
    EXPECT_NEAR(arc_end(e) - arc_start(e), 6.2831855f, 1e-5);
    EXPECT_EQ(layer_no(e), 1.0f);
  }
  // The counts typed are remembered for the next use of the command.
  EXPECT_EQ(HOLEMEM.NHOLEX, 4);
  EXPECT_EQ(HOLEMEM.NHOLEY, 3);
}

TEST_F(HoleCommand, IncrementsFromTheFirstCornerAndPointsForDiameterZero) {
  // First corner (10,10), increments (-10,5): the second corner is (0,15). A choice of 0 at the
  // corner menu asks the same menu again.
  feed("type 1\ntype 0\ntype 2\n" + values({"10", "10"}) + "type 4\n" + values({"-10", "5"}) +
       values({"0", "2", "2"}) + "key esc\n");
  int16_t st = 0;
  HOLEPAT(st);
  EXPECT_EQ(st, 27);
  // Counts 2 by 2 from the smaller corner (0,10) give four points. Diameter 0 makes type 1 records
  // instead of circles.
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  const float expect[4][2] = {{0, 10}, {10, 10}, {0, 15}, {10, 15}};
  for (int16_t i = 1; i <= 4; ++i) {
    const Eva e = get(i);
    EXPECT_EQ(type_code(e), 1.0f) << i;
    EXPECT_FLOAT_EQ(point_x(e), expect[i - 1][0]) << i;
    EXPECT_FLOAT_EQ(point_y(e), expect[i - 1][1]) << i;
  }
}

// Both corners at (5,5) make no grid. One beep, no records, yet the diameter and both counts typed
// are kept.
TEST_F(HoleCommand, FlatGridBeepsButKeepsTheValues) {
  feed("type 1\ntype 2\n" + values({"5", "5"}) + "type 2\n" + values({"5", "5"}) + values({"3", "6", "2"}) +
       "key esc\n");
  int16_t st = 0;
  HOLEPAT(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
  EXPECT_EQ(beeps(), 1);
  EXPECT_FLOAT_EQ(HOLEMEM.HOLEDIA, 3.0f);
  EXPECT_EQ(HOLEMEM.NHOLEX, 6);
  EXPECT_EQ(HOLEMEM.NHOLEY, 2);
}

TEST_F(HoleCommand, BoltCircleWithTheFirstDefaults) {
  // Centre (0,0); diameter 100, hole 8, angles kept at 0 and 360, six holes.
  feed("type 2\ntype 2\n" + values({"0", "0"}) + values({"100", "8"}) + "key enter\nkey enter\n" +
       values({"6"}) + "key esc\n");
  int16_t st = 0;
  HOLEPAT(st);
  EXPECT_EQ(st, 27);
  // Six holes step 60 degrees from 0 on radius 100/2 = 50, each of radius 8/2 = 4.
  ASSERT_EQ(ENTDAT.NUMENT, 6);
  for (int16_t i = 1; i <= 6; ++i) {
    const Eva e = get(i);
    const double a = (i - 1) * 3.141592653589793 / 3.0;
    EXPECT_NEAR(arc_cx(e), 50 * std::cos(a), 1e-3) << i;
    EXPECT_NEAR(arc_cy(e), 50 * std::sin(a), 1e-3) << i;
    EXPECT_FLOAT_EQ(arc_radius(e), 4.0f);
  }
}

// Hole counts no 16-bit count holds beep and are asked again; nothing is stored meanwhile.
TEST_F(HoleCommand, CountsOutOfRangeAreAskedAgain) {
  // The grid is asked again after 40000 (above 32767) and after -32769 (below -32768), and 5, 4, 3
  // are then taken. The bolt circle's 40000 beeps again before 6 is taken.
  feed("type 1\ntype 2\n" + values({"30", "20"}) + "type 2\n" + values({"0", "0"}) +
       values({"5", "40000", "3"}) + values({"5", "4", "-32769"}) + values({"5", "4", "3"}) +
       "type 2\ntype 2\n" + values({"0", "0"}) + values({"100", "8"}) + "key enter\nkey enter\n" +
       values({"40000"}) + "key enter\nkey enter\nkey enter\nkey enter\n" + values({"6"}) + "key esc\n");
  int16_t st = 0;
  HOLEPAT(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(beeps(), 3);
  // 12 circles from the 4 by 3 grid plus 6 from the bolt circle. No circles come from a refused
  // count.
  EXPECT_EQ(ENTDAT.NUMENT, 12 + 6);
  EXPECT_EQ(HOLEMEM.NHOLEX, 4);
  EXPECT_EQ(HOLEMEM.NHOLEY, 3);
  EXPECT_EQ(HOLEMEM.NHOLEBC, 6);
}

TEST_F(HoleCommand, BackFromAPromptShowsTheModeMenuAndAJumpLeaves) {
  // Esc in the coordinates (13): the mode menu again; ']' there (93) leaves the command.
  feed("type 2\ntype 2\nkey esc\ntype 1\ntype 1\ntype ]\n");
  int16_t st = 0;
  HOLEPAT(st);
  // 93 passes straight out. Nothing is made and no pick is left in the pick list.
  EXPECT_EQ(st, 93);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
}

}  // namespace
