// The clipper: region pairs, the order of the returned crossing points, merged duplicates, the
// cases where a segment with one end inside runs almost along the edge it leaves through, and
// the pixel mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "core/clip.h"
#include "tests/support/generated.h"
#include "tests/unit/geometry/support.h"

namespace {
// Each test starts with the clip window stored as (0,0) to (10,10) and the plan view, so every
// expected point below is measured against that square.
class Clip : public ::testing::Test {
 protected:
  void SetUp() override {
    float a = 0, b = 0, c = 10, d = 10;
    int16_t iret = 0;
    // A first argument of 1 stores the four values as the window; 0 clips a segment in place and
    // -1 reads the window back.
    CLPLIN(1, a, b, c, d, iret);
    gt::plan_view();
  }
};

// The start and end that CLPLIN takes by reference and rewrites when it clips.
struct Seg {
  float xs, ys, xe, ye;
};
}  // namespace

TEST_F(Clip, SegmentsAgainstTheWindow) {
  struct Case {
    const char* what;
    Seg in;
    int16_t iret;
    Seg out;
  };
  // An iret of 0 leaves an inside segment as it is, 1 moves ends onto the border, and 2 leaves
  // invisible segments unchanged. For the steep case (5,-5) to (6,15), x grows by 1/20 per unit of
  // y, giving x = 5.25 at y = 0 and 5.75 at y = 10. For the almost horizontal one, y rises 0.001
  // over 0.5 across, so reaching y = 10 takes a tenth of the run: x = 5.05.
  const Case cases[] = {
      {"inside", {1, 1, 9, 9}, 0, {1, 1, 9, 9}},
      {"both ends on the border", {0, 0, 10, 10}, 0, {0, 0, 10, 10}},
      {"beyond the same edge", {-5, 1, -1, 9}, 2, {-5, 1, -1, 9}},
      {"region 2 to 6 missing the corner", {8, 13, 13, 8}, 2, {8, 13, 13, 8}},
      {"4 to 6 left to right", {-5, 5, 15, 5}, 1, {0, 5, 10, 5}},
      {"4 to 6 right to left: start still on the left edge", {15, 5, -5, 5}, 1, {0, 5, 10, 5}},
      {"inside to outside keeps the start", {5, 5, 15, 5}, 1, {5, 5, 10, 5}},
      {"outside to inside moves the start", {5, 15, 5, 5}, 1, {5, 10, 5, 5}},
      {"steep 8 to 2: bottom then top", {5, -5, 6, 15}, 1, {5.25f, 0, 5.75f, 10}},
      {"through a corner from outside to inside", {-1, -1, 5, 5}, 1, {0, 0, 5, 5}},
      {"touching only a corner, both ends outside", {-1, 1, 1, -1}, 2, {-1, 1, 1, -1}},
      {"leaving through the top, almost horizontal",
       {5, 9.9999f, 5.5f, 10.0009f},
       1,
       {5, 9.9999f, 5.05f, 10}},
      {"entering through the top, almost horizontal",
       {5.5f, 10.0009f, 5, 9.9999f},
       1,
       {5.05f, 10, 5, 9.9999f}},
      {"leaving through the side, almost vertical", {9.9999f, 5, 10.0009f, 5.5f}, 1, {9.9999f, 5, 10, 5.05f}},
      {"huge far end", {5, 5, 1e30f, 5}, 1, {5, 5, 10, 5}},
  };
  for (const auto& c : cases) {
    Seg s = c.in;
    // A value CLPLIN never returns, so a call that leaves iret unset fails the check.
    int16_t iret = -7;
    CLPLIN(0, s.xs, s.ys, s.xe, s.ye, iret);
    ASSERT_EQ(iret, c.iret) << c.what;
    // The tolerance allows for float rounding where the segment almost runs along the edge it
    // crosses.
    EXPECT_NEAR(s.xs, c.out.xs, 2e-4) << c.what;
    EXPECT_NEAR(s.ys, c.out.ys, 2e-4) << c.what;
    EXPECT_NEAR(s.xe, c.out.xe, 2e-4) << c.what;
    EXPECT_NEAR(s.ye, c.out.ye, 2e-4) << c.what;
  }
}

TEST_F(Clip, NonFiniteSegmentsAreInvisible) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Seg segs[] = {{nan, 5, 5, 5}, {5, 5, 5, nan}, {inf, 5, 5, 5}, {-inf, -inf, inf, inf}};
  for (Seg s : segs) {
    int16_t iret = 0;
    CLPLIN(0, s.xs, s.ys, s.xe, s.ye, iret);
    // Any NaN or infinite coordinate counts as invisible, with no clipped ends produced.
    EXPECT_EQ(iret, 2);
  }
}

TEST_F(Clip, WindowStoreAndRecall) {
  float a = -3.5f, b = 2, c = 8, d = 9.25f;
  int16_t iret = 42;
  CLPLIN(1, a, b, c, d, iret);
  // Storing a window leaves iret as it was.
  EXPECT_EQ(iret, 42);
  float w, x, y, z;
  CLPLIN(-1, w, x, y, z, iret);
  EXPECT_EQ(iret, 42);
  // The window comes back exactly, with no rounding.
  EXPECT_EQ(w, a);
  EXPECT_EQ(x, b);
  EXPECT_EQ(y, c);
  EXPECT_EQ(z, d);
}

// With the origin at 0, 10 pixels per unit and a menu offset of 100, (0.25, 0.25) maps to column
// 100 + 2.5, rounded to 103, and row 3. Huge values saturate at the int16_t limits, and a NaN x
// gives the column of x = 0.
TEST_F(Clip, PixelMapping) {
  CURSTAT.XORIG = 0;
  CURSTAT.YORIG = 0;
  CURSTAT.SCLPIXX = 10;
  CURSTAT.YSCLPIXX = 10;
  CURMODE.IXMENADD = 100;
  struct Case {
    float x, y;
    int16_t c, r;
  };
  const Case cases[] = {
      {0, 0, 100, 0},
      {0.25f, 0.25f, 103, 3},
      {-0.25f, -0.25f, 97, -3},
      {1e30f, -1e30f, 32767, -32768},
      {std::numeric_limits<float>::quiet_NaN(), 5, 100, 50},
  };
  for (const auto& k : cases) {
    int16_t c = 0, r = 0;
    WTOPIX(k.x, k.y, c, r);
    EXPECT_EQ(c, k.c) << k.x;
    EXPECT_EQ(r, k.r) << k.y;
  }

  const float in[6] = {1, 1, 0, 20, 1, 0};
  int16_t c1 = -1, r1 = -1, c2 = -1, r2 = -1, spare = 9;
  char flag = '?';
  // The line (1,1)-(20,1) is cut at x = 10, so the end column is 100 + 10 * 10 = 200. A visible
  // line sets the flag to 'I' and zeroes spare.
  LINPIX(in, c1, r1, c2, r2, flag, spare);
  EXPECT_EQ(flag, 'I');
  EXPECT_EQ(spare, 0);
  EXPECT_EQ(c1, 110);
  EXPECT_EQ(c2, 200);
  EXPECT_EQ(r2, 10);
  const float out[6] = {20, 20, 0, 30, 30, 0};
  c1 = r1 = c2 = r2 = -1;
  // A line wholly outside the window sets 'O' and leaves the pixel outputs untouched.
  LINPIX(out, c1, r1, c2, r2, flag, spare);
  EXPECT_EQ(flag, 'O');
  EXPECT_EQ(c1, -1);
  EXPECT_EQ(r2, -1);

  // Under the 3-D view the line is projected before it is clipped.
  gt::default_3d_view();
  const float up[6] = {5, 5, 0, 5, 5, 1};
  LINPIX(up, c1, r1, c2, r2, flag, spare);
  ASSERT_EQ(flag, 'I');
  float px = 5, py = 5, pz = 1;
  TRNS(px, py, pz);
  int16_t ec = 0, er = 0;
  WTOPIX(px, py, ec, er);
  // Under the 3-D view, the upright segment's end equals WTOPIX of the TRNS-projected point, and
  // its z moves the row away from 50.
  EXPECT_EQ(c2, ec);
  EXPECT_EQ(r2, er);
  EXPECT_NE(r2, 50);
  // CURSTAT and CURMODE are shared globals, so the view and menu offset are reset for the tests
  // that follow.
  gt::plan_view();
  CURMODE.IXMENADD = 0;
}

// A chain's points mapped once each give every segment the pixels LINPIX gives it: segments
// inside, crossing and outside the window, in the plan view and under the 3-D view.
TEST_F(Clip, GeneratedChainEndsMapAsLinpix) {
  const int cases = testsupport::generated_cases(20000, 2000);
  const uint64_t seed = testsupport::generated_seed(20261221);
  std::mt19937_64 rng(seed);
  // Coordinates from -4 to 14 straddle the 0..10 window, so segments fall inside, across and
  // outside it.
  std::uniform_real_distribution<float> coord(-4.0f, 14.0f);
  // An uneven origin and scales make any rounding difference between PIXSEG and LINPIX show.
  CURSTAT.XORIG = 0.5f;
  CURSTAT.YORIG = -0.25f;
  CURSTAT.SCLPIXX = 37.3f;
  CURSTAT.YSCLPIXX = 29.1f;
  CURMODE.IXMENADD = 96;
  for (int view = 0; view < 2; ++view) {
    if (view == 1) gt::default_3d_view();
    float prev[3] = {coord(rng), coord(rng), coord(rng)};
    PixEnd a;
    // Each point is mapped once by PIXEND, and b is reused as the next segment's start, as a chain
    // is drawn.
    PIXEND(prev[0], prev[1], prev[2], a);
    for (int k = 0; k < cases; ++k) {
      const float next[3] = {coord(rng), coord(rng), coord(rng)};
      PixEnd b;
      PIXEND(next[0], next[1], next[2], b);
      const float line[6] = {prev[0], prev[1], prev[2], next[0], next[1], next[2]};
      int16_t c1 = -1, r1 = -1, c2 = -1, r2 = -1, spare = 0, d1 = -1, s1 = -1, d2 = -1, s2 = -1;
      char want = '?', got = '?';
      LINPIX(line, c1, r1, c2, r2, want, spare);
      PIXSEG(a, b, line, d1, s1, d2, s2, got);
      ASSERT_EQ(got, want) << "seed " << seed << " view " << view << " case " << k;
      // Pixels are compared only for visible segments, because 'O' leaves them unset.
      if (want == 'I') {
        ASSERT_EQ(d1, c1) << "seed " << seed << " view " << view << " case " << k;
        ASSERT_EQ(s1, r1) << "seed " << seed << " view " << view << " case " << k;
        ASSERT_EQ(d2, c2) << "seed " << seed << " view " << view << " case " << k;
        ASSERT_EQ(s2, r2) << "seed " << seed << " view " << view << " case " << k;
      }
      std::copy(next, next + 3, prev);
      a = b;
    }
  }
  gt::plan_view();
  CURMODE.IXMENADD = 0;
}
