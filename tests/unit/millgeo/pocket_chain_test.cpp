// A pocket's path as one chain: small paths laid as the linking lays them, made one chain, then
// stored in several orders and cut by CHAINNXT from the path's first piece, as the chain cut in
// auto mode runs, with its marks. Every piece must be taken once, whatever the order.
#include "toolpath/pocket_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "core/chain.h"
#include "geo_fixture.h"
#include "machining/pocket_command.h"

using namespace geotest;

namespace {
constexpr float PI = 3.14159265f;

Eva solid(float x1, float y1, float x2, float y2) { return line(x1, y1, x2, y2); }
Eva jump(float x1, float y1, float x2, float y2) { return line(x1, y1, x2, y2, 2.0f); }

struct LaidCase {
  const char* what;
  std::vector<Eva> laid;  // in path order, each turned along the path
  std::size_t added;      // jumps the chain adds
};

const LaidCase kLaid[] = {
    // Two rows joined at both ends, and a loop back to (0, 2): four pieces end there. Stored
    // A B C D E F G H the cut took D at (0, 2), met A and stopped: E to H were never cut.
    {"eight lines through one point",
     {solid(0, 0, 10, 0), solid(10, 0, 10, 2), solid(10, 2, 0, 2), solid(0, 2, 0, 4), solid(0, 4, 10, 4),
      solid(10, 4, 5, 3), solid(5, 3, 0, 2), solid(0, 2, 0, 0)},
     1},
    // A ring cut as a run of its own: the jump arrives where the ring starts and leaves where it
    // closes.
    {"a ring between two jumps",
     {solid(0, 0, 10, 0), jump(10, 0, 20, 0), solid(20, 0, 30, 0), solid(30, 0, 30, 10), solid(30, 10, 20, 0),
      jump(20, 0, 40, -20), solid(40, -20, 50, -20)},
     0},
    // A whole circle between two jumps.
    {"a circle between two jumps",
     {solid(0, 0, 10, 0), jump(10, 0, 25, 0), arc(20, 0, 5, 0, 2 * PI), jump(25, 0, 40, 0), solid(40, 0, 50, 0)},
     0},
    // Two jumps meeting at a point the path passed.
    {"two jumps at a point passed before",
     {solid(0, 0, 10, 0), solid(10, 0, 10, 5), solid(10, 5, 0, 5), jump(0, 5, 10, 0), jump(10, 0, 20, 10),
      solid(20, 10, 30, 10)},
     0},
    // A path that closes on its first point keeps it.
    {"a closed zigzag",
     {solid(0, 0, 10, 0), solid(10, 0, 10, 5), solid(10, 5, 0, 5), solid(0, 5, 0, 0)},
     0},
    // The row y = 0 cut from (0, 0) to (10, 0), where the path jumps to the next line, (20, 0) to
    // (30, 0), and on up a side to the row y = 5; a run of its own, an arc under the row, comes
    // last from (30, 0) back to (10, 0).
    {"a run of its own ends where the path jumps",
     {solid(0, 0, 10, 0), jump(10, 0, 20, 0), solid(20, 0, 30, 0), solid(30, 0, 30, 5), solid(30, 5, 20, 5),
      jump(20, 5, 30, 0), arc(20, 0, 10, PI, 2 * PI, -1.0f)},
     0},
    // As above, and the path goes on from the arc's end by a jump to a last line, up and away.
    {"a run of its own ends where the path jumps, and a jump leaves there",
     {solid(0, 0, 10, 0), jump(10, 0, 20, 0), solid(20, 0, 30, 0), solid(30, 0, 30, 5), solid(30, 5, 20, 5),
      jump(20, 5, 30, 0), arc(20, 0, 10, PI, 2 * PI, -1.0f), jump(10, 0, 40, 10), solid(40, 10, 50, 10)},
     0},
    // A run of its own through the point (10, 0) where the row ends and the path jumps.
    {"a run of its own passes where the path jumps",
     {solid(0, 0, 10, 0), jump(10, 0, 20, 0), solid(20, 0, 30, 0), jump(30, 0, 5, -5), solid(5, -5, 10, 0),
      solid(10, 0, 15, -5)},
     1},
    {"a plain zigzag",
     {solid(0, 0, 10, 0), solid(10, 0, 10, 5), solid(10, 5, 0, 5), solid(0, 5, 0, 10), solid(0, 10, 10, 10)},
     0},
};

class PocketChain : public GeoTest {
 protected:
  void SetUp() override {
    GeoTest::SetUp();
    int16_t none = 0;
    PICKLIST(PL_CLEAR, none, 0.0f, 0.0f);
  }
};

TEST_F(PocketChain, IsCutWholeInEveryOrderOfItsRecords) {
  for (const LaidCase& c : kLaid) {
    SCOPED_TRACE(c.what);
    const pocket::Chain ch = pocket::one_chain(c.laid, CURMODE.CHAINGAP, 100);
    ASSERT_EQ(ch.fault, pocket::ChainFault::none);
    EXPECT_EQ(ch.added, c.added);
    std::vector<Eva> v;
    for (const pocket::ChainPiece& p : ch.pieces) v.push_back(p.e);
    EXPECT_TRUE(pocket::is_one_chain(v, CURMODE.CHAINGAP));
    std::mt19937_64 rng(32);
    for (int order = 0; order < 12; ++order) {
      std::vector<std::size_t> at(v.size());
      for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
      if (order == 1) std::reverse(at.begin(), at.end());
      if (order == 2) std::sort(at.begin(), at.end(), [&](std::size_t a, std::size_t b) {
          return std::make_pair(line_style(v[a]), a) > std::make_pair(line_style(v[b]), b);
        });
      if (order > 2) std::shuffle(at.begin(), at.end(), rng);
      std::vector<Eva> stored(v.size());
      int16_t first = 0;
      for (std::size_t i = 0; i < at.size(); ++i) {
        stored[i] = v[at[i]];
        if (at[i] == 0) first = static_cast<int16_t>(i + 1);
      }
      draw(stored);
      const std::vector<int16_t> cut = chain_cut_order(first);
      std::vector<int16_t> sorted = cut;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(cut.size(), v.size()) << "order " << order;
      EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "order " << order;
    }
    // No two lines of the path share a stretch: a pick on one would find the other.
    for (std::size_t i = 0; i < v.size(); ++i)
      for (std::size_t j = i + 1; j < v.size(); ++j) {
        if (type_of(v[i]) != ENT_LINE || type_of(v[j]) != ENT_LINE) continue;
        const End a = ends(v[i]), b = ends(v[j]);
        const double dx = a.ex - a.sx, dy = a.ey - a.sy, len = std::hypot(dx, dy);
        auto across = [&](double x, double y) { return ((x - a.sx) * dy - (y - a.sy) * dx) / len; };
        auto along = [&](double x, double y) { return ((x - a.sx) * dx + (y - a.sy) * dy) / len; };
        if (std::fabs(across(b.sx, b.sy)) > 1e-4 || std::fabs(across(b.ex, b.ey)) > 1e-4) continue;
        const double lo = std::max(0.0, std::min(along(b.sx, b.sy), along(b.ex, b.ey)));
        const double hi = std::min(len, std::max(along(b.sx, b.sy), along(b.ex, b.ey)));
        EXPECT_LE(hi - lo, 1e-4) << "pieces " << i + 1 << " and " << j + 1 << " lie one over the other";
      }
  }
}

// The pieces are as laid but for a step aside at a point the path comes back to: no piece is
// shortened by more than three steps, and the ends kept are those of the first visit.
TEST_F(PocketChain, StepsAsideOnlyWhereThePathComesBack) {
  const float gap = CURMODE.CHAINGAP, step = pocket::step_aside(gap);
  EXPECT_GT(step, 4.0f * gap);
  for (const LaidCase& c : kLaid) {
    SCOPED_TRACE(c.what);
    const pocket::Chain ch = pocket::one_chain(c.laid, gap, 100);
    ASSERT_EQ(ch.fault, pocket::ChainFault::none);
    for (const pocket::ChainPiece& p : ch.pieces) {
      if (p.from == pocket::ChainPiece::npos) {
        EXPECT_EQ(line_style(p.e), 2.0f);
        continue;
      }
      const End a = ends(p.e), b = ends(c.laid[p.from]);
      EXPECT_LE(std::hypot(a.sx - b.sx, a.sy - b.sy), 3.0 * step + 1e-4);
      EXPECT_LE(std::hypot(a.ex - b.ex, a.ey - b.ey), 3.0 * step + 1e-4);
    }
    const End first = ends(ch.pieces.front().e), laid0 = ends(c.laid.front());
    EXPECT_EQ(first.sx, laid0.sx);
    EXPECT_EQ(first.sy, laid0.sy);
  }
}

// A path whose pieces do not follow on, or that needs more jumps than the store has room for, is
// refused as laid.
TEST_F(PocketChain, RefusesWhatItCannotMakeWhole) {
  const std::vector<Eva> broken = {solid(0, 0, 10, 0), solid(20, 0, 30, 0)};
  EXPECT_EQ(pocket::one_chain(broken, CURMODE.CHAINGAP, 100).fault, pocket::ChainFault::broken);
  const pocket::Chain full = pocket::one_chain(kLaid[0].laid, CURMODE.CHAINGAP, 0);
  EXPECT_EQ(full.fault, pocket::ChainFault::no_room);
  EXPECT_EQ(full.pieces.size(), kLaid[0].laid.size());
}

// A wall's line up to a scan line that crosses an island's ring 0.0077 beside it, within the
// chain gap 0.01, the path going on round the ring from there: the chain cut starts the arc from
// where the tool stands, so the arc came out with its ends at radii 0.0077 apart. The line (or a
// jump) ends on the arc's start, where the line so moved keeps out of the ring: not where the
// ring touches the wall below the scan line, the cusp opening away from the line's start.
TEST_F(PocketChain, APieceArrivingAtAnArcWithinTheGapEndsOnItsStart) {
  CURMODE.CHAINGAP = 0.01f;
  const float dy = 0.35f, th = std::asin(dy / 8.0f);
  struct Case {
    const char* what;
    float cy;        // the ring's centre, (18, cy), radius 8: it touches the wall's line x = 10 at y = cy
    bool dashed_in;  // a jump arrives at the arc, not the wall's line
    bool met;        // the piece arriving ends on the arc's start
  };
  const Case cases[] = {
      {"the touch above the scan line", 4.65f + dy, false, true},
      {"the touch below the scan line: the line moved would run into the ring, the two meet at the touch", 4.65f - dy,
       false, false},
      {"a jump arriving, the touch below", 4.65f - dy, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool above = c.cy > 4.65f;
    // The arc from the scan line away from the touch: down round the ring, or up it.
    const Eva ring = above ? arc(18, c.cy, 8, PI + th, PI + 0.5f) : arc(18, c.cy, 8, PI - 0.5f, PI - th, -1.0f);
    const Eva in = c.dashed_in ? jump(0, 4.65f, 10, 4.65f) : solid(10, 0, 10, 4.65f);
    std::vector<Eva> laid = {solid(0, 0, 10, 0)};
    if (c.dashed_in) laid.push_back(solid(10, 0, 0, 4.65f));
    laid.push_back(in);
    laid.push_back(ring);
    const End r = ends(ring);
    laid.push_back(jump(static_cast<float>(r.ex), static_cast<float>(r.ey), 40, 40));
    const pocket::Chain ch = pocket::one_chain(laid, CURMODE.CHAINGAP, 100);
    ASSERT_EQ(ch.fault, pocket::ChainFault::none);
    ASSERT_EQ(ch.pieces.size(), laid.size());
    const std::size_t k = laid.size() - 3;
    const End a = ends(ch.pieces[k].e), b = ends(ch.pieces[k + 1].e);
    ASSERT_LT(std::hypot(a.ex - b.sx, a.ey - b.sy), 0.01);
    if (c.met) {
      EXPECT_EQ(a.ex, b.sx);
      EXPECT_EQ(a.ey, b.sy);
    } else {
      // The wall's line cut back to the touch, and the arc turned along its circle to start there.
      EXPECT_NEAR(a.ex, 10.0, 1e-4);
      EXPECT_NEAR(a.ey, c.cy, 1e-4);
      EXPECT_NEAR(b.sx, 10.0, 1e-4);
      EXPECT_NEAR(b.sy, c.cy, 1e-4);
    }
  }
}
// The other way round: the path coming round the island's ring to the scan line 0.0077 beside
// the wall's line, then up the wall from the scan line. The chain cut starts the line from where
// the tool stands, on the ring: so started, the line ran slant across the cusp and into the ring's
// clearance by a few thousandths where the ring touches the wall above the scan line. The two
// meet at the touch instead, the arc turned along its circle to it and the line cut back to it;
// where the touch lies below the scan line the line so started keeps out of the ring and stays.
TEST_F(PocketChain, AnArcLeftForALineWithinTheGapMeetsItOnTheCircle) {
  CURMODE.CHAINGAP = 0.01f;
  const float dy = 0.35f, th = std::asin(dy / 8.0f);
  for (const bool above : {true, false}) {
    SCOPED_TRACE(above ? "the touch above the scan line" : "the touch below the scan line");
    const float cy = above ? 4.65f + dy : 4.65f - dy;
    // Round the ring up (or down) to the scan line y = 4.65, from the side away from the touch.
    const Eva ring = above ? arc(18, cy, 8, PI + th, PI + 0.5f, -1.0f) : arc(18, cy, 8, PI - 0.5f, PI - th);
    const End r = ends(ring);
    const std::vector<Eva> laid = {solid(0, -10, static_cast<float>(r.sx), static_cast<float>(r.sy)), ring,
                                   solid(10, 4.65f, 10, 12), solid(10, 12, 0, 12)};
    const pocket::Chain ch = pocket::one_chain(laid, CURMODE.CHAINGAP, 100);
    ASSERT_EQ(ch.fault, pocket::ChainFault::none);
    ASSERT_EQ(ch.pieces.size(), laid.size());
    const End a = ends(ch.pieces[1].e), b = ends(ch.pieces[2].e);
    if (above) {
      EXPECT_NEAR(a.ex, 10.0, 1e-4);
      EXPECT_NEAR(a.ey, cy, 1e-4);
      EXPECT_NEAR(b.sx, 10.0, 1e-4);
      EXPECT_NEAR(b.sy, cy, 1e-4);
      EXPECT_NEAR(std::hypot(a.ex - 18.0, a.ey - cy), 8.0, 1e-4);
    } else {
      EXPECT_NEAR(a.ex, 10.0077, 1e-3);
      EXPECT_FLOAT_EQ(a.ey, 4.65f);
      EXPECT_EQ(b.sx, 10.0);
      EXPECT_FLOAT_EQ(b.sy, 4.65f);
    }
  }
}

}  // namespace
