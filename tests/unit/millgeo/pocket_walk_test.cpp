// A pocket's path as the chain cut walks it from its first line: small paths laid as the pocket
// lays them (pieces turned along the path, dashed jumps between its runs), judged by the chain
// cut's continuation itself, CHAINNXT called as the cut calls it, with its marks.
#include "tests/support/chain_walk.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/chain.h"
#include "core/store.h"
#include "geo_fixture.h"
#include "machining/pocket_command.h"
#include "tests/geocheck/shapes.h"
#include "tests/support/generated.h"

using namespace geotest;

namespace {
constexpr float PI = 3.14159265f;

Eva on_path(Eva e) {
  layer_no(e) = pocket::LAYER_PATH;
  return e;
}
Eva solid(float x1, float y1, float x2, float y2) { return on_path(line(x1, y1, x2, y2)); }
Eva jump(float x1, float y1, float x2, float y2) { return on_path(line(x1, y1, x2, y2, 2.0f)); }

struct PathCase {
  const char* what;
  std::vector<Eva> recs;  // record 1 is the first parallel line
  bool stops_short;       // the chain cut leaves pieces of the path as laid
};

// The row y = 0 cut from (0, 0) to (10, 0), where the path jumps to the next line, (20, 0) to
// (30, 0), and on up a side to the row y = 5; a run of its own, an arc under the row, comes last
// from (30, 0) back to (10, 0).
std::vector<Eva> run_ending_where_the_path_jumps() {
  return {solid(0, 0, 10, 0),
          solid(20, 0, 30, 0),
          solid(30, 0, 30, 5),
          solid(30, 5, 20, 5),
          on_path(arc(20, 0, 10, PI, 2 * PI, -1.0f)),
          jump(10, 0, 20, 0),
          jump(20, 5, 30, 0)};
}

// As above, and the path goes on from the arc's end by a jump to a last line, up and away.
std::vector<Eva> run_ending_where_the_path_jumps_then_more() {
  return {solid(0, 0, 10, 0),
          solid(20, 0, 30, 0),
          solid(30, 0, 30, 5),
          solid(30, 5, 20, 5),
          on_path(arc(20, 0, 10, PI, 2 * PI, -1.0f)),
          solid(40, 10, 50, 10),
          jump(10, 0, 20, 0),
          jump(20, 5, 30, 0),
          jump(10, 0, 40, 10)};
}

// A run of its own through the point (10, 0) where the row ends and the path jumps: the cut
// goes round it in another order but takes every piece.
std::vector<Eva> run_through_where_the_path_jumps() {
  return {solid(0, 0, 10, 0),   solid(20, 0, 30, 0), solid(5, -5, 10, 0),
          solid(10, 0, 15, -5), jump(10, 0, 20, 0),  jump(30, 0, 5, -5)};
}

// A zigzag of three rows, and a jump between two of its corners that the cut never comes to: it
// goes, for no chain cut takes it.
std::vector<Eva> jump_the_cut_never_takes() {
  return {solid(0, 0, 10, 0), solid(10, 0, 10, 5),  solid(10, 5, 0, 5),
          solid(0, 5, 0, 10), solid(0, 10, 10, 10), jump(10, 0, 0, 10)};
}

// A plain zigzag of three rows.
std::vector<Eva> zigzag() {
  return {solid(0, 0, 10, 0), solid(10, 5, 0, 5), solid(0, 10, 10, 10), solid(10, 0, 10, 5),
          solid(0, 5, 0, 10)};
}

class PocketWalk : public GeoTest {
 protected:
  void SetUp() override {
    GeoTest::SetUp();
    int16_t none = 0;
    PICKLIST(PL_CLEAR, none, 0.0f, 0.0f);
  }
  static std::vector<int16_t> cut_by_chain(int16_t first = 1) { return chain_cut_order(first); }
};

const PathCase kCases[] = {
    {"a run of its own ends where the path jumps", run_ending_where_the_path_jumps(), true},
    {"a run of its own ends where the path jumps, and a jump leaves there",
     run_ending_where_the_path_jumps_then_more(), true},
    {"a run of its own passes where the path jumps", run_through_where_the_path_jumps(), false},
    {"a jump the cut never takes", jump_the_cut_never_takes(), true},
    {"a zigzag", zigzag(), false},
};

// The walk judged here is the chain cut's own: on the path as laid it takes what CHAINNXT takes,
// in the same order.
TEST_F(PocketWalk, TakesWhatTheChainCutTakes) {
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.what);
    draw(c.recs);
    const testsupport::Walked w = testsupport::chain_walk(1);
    draw(c.recs);
    const std::vector<int16_t> cut = cut_by_chain();
    EXPECT_EQ(w.order, cut);
    EXPECT_EQ(cut.size() < c.recs.size(), c.stops_short);
  }
}

// On generated AUTO pockets the walk takes what the chain cut takes from any piece of the path,
// the store's index of ends and the walk's own reading of them alike.
TEST_F(PocketWalk, OnGeneratedPocketsTakesWhatTheChainCutTakes) {
  ASSERT_TRUE(shapes::hold_records(8000));
  const int cases = testsupport::generated_cases(10, 2);
  const std::uint64_t seed0 = testsupport::generated_seed(1357270);
  int pockets = 0, walks = 0;
  for (int k = 0; k < cases; ++k) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(k);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const shapes::Shape s = shapes::make(shapes::family_of(seed), seed);
    ENTDAT.NUMENT = 0;
    SLCTPTR.NUMPTR = 0;
    draw(s.drawn);
    std::vector<std::vector<Eva>> chains = {s.outer};
    chains.insert(chains.end(), s.islands.begin(), s.islands.end());
    for (Eva e : pocket::clear_region(chains, s.tool / 2.0f + s.stock)) {
      ASSERT_TRUE(ADDENT(e));
      pick::append_ptr(ENTDAT.NUMENT);
    }
    SLCTPTR.CLOSYN = 'Y';
    if (SLCTPTR.NUMPTR == 0 || !pocket::cut_path(s.tool * s.step_pct / 100.0f)) continue;
    ++pockets;
    const int16_t n0 = static_cast<int16_t>(s.drawn.size() + 1);
    for (int16_t n = n0; n <= ENTDAT.NUMENT; n = static_cast<int16_t>(n + 1 + (ENTDAT.NUMENT - n0) / 7)) {
      const testsupport::Walked w = testsupport::chain_walk(n);
      EXPECT_EQ(w.order, cut_by_chain(n)) << "from record " << n;
      ++walks;
    }
  }
  std::printf("generated pocket walks: %d cases from seed %llu, %d pockets, %d walks\n", cases,
              static_cast<unsigned long long>(seed0), pockets, walks);
}
}  // namespace
