// Offset rings of chains (outward with corner arcs, inward trimmed, open ends, narrow slots,
// shapes too small for the distance, degenerate pieces, further rings) and the joining of
// contours, each checked on the records that come out.
#include "drafting/offset.h"

#include <algorithm>

#include "geo_fixture.h"
#include "offset_judge.h"
#include "tests/geocheck/geocheck.h"

using namespace geotest;

namespace {
constexpr float PI = 3.14159265f;

class Offset : public GeoTest {
 protected:
  // A 10 by 10 square travelled counter-clockwise from the origin.
  void square() {
    draw({line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0)});
    chain({1, 2, 3, 4}, 'Y');
  }
  // Every piece keeps at least `dist` from the drawn chain 1..n.
  static void expect_clear(const std::vector<Eva>& v, int n, float dist) {
    for (const Eva& e : v) {
      float mx, my;
      offset::midpoint(e, mx, my);
      for (int k = 1; k <= n; ++k)
        EXPECT_GE(offset::distance_to(mx, my, rec(k)), dist - 0.01) << mx << "," << my;
    }
  }
};

TEST_F(Offset, SquareOutwardGetsCornerArcsInwardMeetsAtCorners) {
  struct Case {
    int16_t side;
    int lines, arcs;
    float lo, hi;  // extent of the ring
  } cases[] = {{-1, 4, 4, -1.0f, 11.0f}, {1, 4, 0, 1.0f, 9.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    square();
    int16_t st = 1;
    OFFCHAIN(1.0f, c.side, st, 0.0f);
    EXPECT_EQ(st, 0);
    const std::vector<Eva> v = live_after(4);
    EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const Eva& e) { return type_of(e) == ENT_LINE; }),
              c.lines);
    EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const Eva& e) { return type_of(e) == ENT_ARC; }), c.arcs);
    expect_joined(v, true);
    for (const Eva& e : v) {
      const End p = ends(e);
      for (double q : {p.sx, p.sy, p.ex, p.ey}) {
        EXPECT_GE(q, c.lo - 1e-4);
        EXPECT_LE(q, c.hi + 1e-4);
      }
      if (type_of(e) == ENT_ARC) { EXPECT_NEAR(EV(e, 4), 1.0f, 1e-5); }
    }
    expect_clear(v, 4, 1.0f);
    // The chain itself is back where it was.
    EXPECT_FLOAT_EQ(EV(rec(2), 1), 10.0f);
    EXPECT_FLOAT_EQ(EV(rec(2), 5), 10.0f);
  }
}

TEST_F(Offset, OpenChainHasNoArcAtItsFreeEnd) {
  draw({line(0, 0, 10, 0), line(10, 0, 10, 10)});
  chain({1, 2}, 'N');
  int16_t st = 1;
  OFFCHAIN(1.0f, -1, st, 0.0f);
  EXPECT_EQ(st, 0);
  const std::vector<Eva> v = live_after(2);
  ASSERT_EQ(v.size(), 3u);  // line, the corner arc, line
  EXPECT_EQ(type_of(v[1]), ENT_ARC);
  expect_joined(v, false);
  EXPECT_NEAR(ends(v[2]).ey, 10.0, 1e-4);
}

TEST_F(Offset, NarrowSlotLoopIsCutAway) {
  // A 30 by 20 block with a slot 2 wide and 10 deep from the top edge.
  draw({line(0, 0, 30, 0), line(30, 0, 30, 20), line(30, 20, 16, 20), line(16, 20, 16, 10),
        line(16, 10, 14, 10), line(14, 10, 14, 20), line(14, 20, 0, 20), line(0, 20, 0, 0)});
  chain({1, 2, 3, 4, 5, 6, 7, 8}, 'Y');
  int16_t st = 1;
  OFFCHAIN(2.0f, 1, st, 0.0f);
  EXPECT_EQ(st, 0);
  const std::vector<Eva> v = live_after(8);
  ASSERT_FALSE(v.empty());
  expect_clear(v, 8, 2.0f);
  for (const Eva& e : v) {
    const End p = ends(e);
    EXPECT_FALSE(p.sy > 8.5 && p.sx > 13.5 && p.sx < 16.5) << "a piece inside the slot";
  }
}

TEST_F(Offset, DistanceTooLargeForTheShapeAddsNothing) {
  square();
  feed("key enter");
  int16_t st = 1;
  OFFCHAIN(6.0f, 1, st, 0.0f);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(ENTDAT.NUMENT, 4);
  EXPECT_EQ(beeps(), 1);
  EXPECT_FLOAT_EQ(EV(rec(3), 1), 10.0f);
}

TEST_F(Offset, DegeneratePiecesAndBadInputMakeNoNaN) {
  // A zero-length line at a corner and an arc swallowed by an inward offset.
  draw({line(0, 0, 10, 0), line(10, 0, 10, 0), line(10, 0, 10, 10), arc(5, 10, 5, 0, PI), line(0, 10, 0, 0)});
  // The arc from (10, 10) to (0, 10) over the top, counter-clockwise.
  chain({1, 2, 3, 4, 5}, 'Y');
  int16_t st = 1;
  OFFCHAIN(1.0f, -1, st, 0.0f);
  EXPECT_EQ(st, 0);
  for (const Eva& e : live_after(5))
    for (float f : e) EXPECT_TRUE(std::isfinite(f));
  expect_joined(live_after(5), true);

  const int16_t n = ENTDAT.NUMENT;
  for (float bad : {NAN, INFINITY}) {
    st = 1;
    OFFCHAIN(bad, 1, st, 0.0f);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(ENTDAT.NUMENT, n);
  }
  st = 1;
  OFFCHAIN(1.0f, 0, st, 0.0f);
  EXPECT_EQ(st, 1);
}

TEST_F(Offset, NegativeDistanceIsTheOtherSideAndZeroACopy) {
  square();
  int16_t st = 1;
  OFFCHAIN(-1.0f, 1, st, 0.0f);  // as 1 to the right: outwards, with corner arcs
  EXPECT_EQ(st, 0);
  std::vector<Eva> v = live_after(4);
  ASSERT_EQ(v.size(), 8u);
  expect_joined(v, true);
  for (const Eva& e : v) {
    if (type_of(e) == ENT_ARC) { EXPECT_NEAR(EV(e, 4), 1.0f, 1e-5); }
  }
  ENTDAT.NUMENT = 4;
  st = 1;
  OFFCHAIN(0.0f, 1, st, 2.5f);  // a copy of the square raised to 2.5
  EXPECT_EQ(st, 0);
  v = live_after(4);
  ASSERT_EQ(v.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    for (int f : {1, 2, 4, 5}) EXPECT_NEAR(EV(v[k], f), EV(rec(static_cast<int>(k + 1)), f), 1e-5);
    EXPECT_FLOAT_EQ(EV(v[k], 3), 2.5f);
  }
}

TEST_F(Offset, ChainOutOfPlaneIsNotOffset) {
  Eva up = line(10, 0, 10, 10);
  EV(up, 6) = 5.0f;
  draw({line(0, 0, 10, 0), up, line(10, 10, 0, 10), line(0, 10, 0, 0)});
  chain({1, 2, 3, 4}, 'Y');
  int16_t st = 1;
  OFFCHAIN(1.0f, 1, st, 0.0f);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ENTDAT.NUMENT, 4);
}

// A ring narrower than a thousandth, as an offset leaves of a shape nearly used up, lying flat
// in the drawing plane (at Z 0 and raised): in one plane though no three of its corners lie a
// thousandth apart. Outward it gets a ring about it; inward nothing is left, which is a refusal
// as too large, not a chain out of one plane.
TEST_F(Offset, SliverRingLiesInTheDrawingPlane) {
  struct Case {
    float z;
    int16_t side;  // the sliver runs counter-clockwise: +1 inward, -1 outward
    int16_t status;
  } cases[] = {{0.0f, -1, 0}, {0.0f, 1, 2}, {3.5f, -1, 0}, {3.5f, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "z " << c.z << ", side " << c.side);
    ENTDAT.NUMENT = 0;
    std::vector<Eva> sliver{line(0, 0, 20, 0), line(20, 0, 20, 0.0008f), line(20, 0.0008f, 0, 0.0008f),
                            line(0, 0.0008f, 0, 0)};
    for (Eva& e : sliver) EV(e, 3) = EV(e, 6) = c.z;
    draw(sliver);
    chain({1, 2, 3, 4}, 'Y');
    if (c.status == 2) feed("key enter");  // for the message
    const int beeped = beeps();
    int16_t st = 1;
    OFFCHAIN(1.0f, c.side, st, 0.0f);
    EXPECT_EQ(st, c.status);
    const std::vector<Eva> v = live_after(4);
    if (c.status == 2) {
      EXPECT_TRUE(v.empty());
      EXPECT_EQ(beeps() - beeped, 1);
      continue;
    }
    ASSERT_FALSE(v.empty());
    expect_joined(v, true);
    expect_clear(v, 4, 1.0f);
    for (const Eva& e : v) {
      EXPECT_NEAR(EV(e, 3), c.z, 1e-4);
      const End p = ends(e);
      for (double y : {p.sy, p.ey}) EXPECT_LE(std::fabs(y - 0.0004), 1.0005);
    }
  }
}

TEST_F(Offset, ContinuingOffsetsTheNewRingAgain) {
  square();
  feed("type 1\ntype 2");
  int16_t st = 0;
  OFFCHAIN(1.0f, -1, st, 0.0f);
  EXPECT_EQ(st, 0);
  const std::vector<Eva> v = live_after(12);
  ASSERT_EQ(v.size(), 8u);
  for (const Eva& e : v) {
    float mx, my;
    offset::midpoint(e, mx, my);
    double d = 1e9;
    for (int k = 1; k <= 4; ++k) d = std::min(d, offset::distance_to(mx, my, rec(k)));
    EXPECT_NEAR(d, 2.0, 1e-3);
  }
  expect_joined(v, true);
}

TEST_F(Offset, SplitRingsFollowEachOtherInTravelOrderAndContinueRingByRing) {
  // Inward, each outline's offset splits into two rings; each is stored whole, in travel order,
  // before the next, so that continuing offsets every ring again: the new rings lie at twice the
  // distance from the outline.
  struct Case {
    const char* name;
    std::vector<Eva> outline;  // counter-clockwise
    float dist;
  } cases[] = {
      {"block notched to 3 above its bottom",
       testsupport::polygon({{0, 0}, {40, 0}, {40, 20}, {21, 20}, {21, 3}, {19, 3}, {19, 20}, {0, 20}}),
       2.0f},
      {"two squares joined by a neck 2 wide",
       testsupport::polygon({{0, 0},
                             {20, 0},
                             {20, 9},
                             {30, 9},
                             {30, 0},
                             {50, 0},
                             {50, 20},
                             {30, 20},
                             {30, 11},
                             {20, 11},
                             {20, 20},
                             {0, 20}}),
       1.5f},
      {"a rounded slot pinched in its middle",
       {line(0, 0, 9, 0), line(9, 0, 10, 3.2f), line(10, 3.2f, 11, 0), line(11, 0, 20, 0),
        arc(20, 5, 5, -PI / 2, PI / 2), line(20, 10, 11, 10), line(11, 10, 10, 6.8f), line(10, 6.8f, 9, 10),
        line(9, 10, 0, 10), arc(0, 5, 5, PI / 2, 1.5f * PI)},
       2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const int n0 = static_cast<int>(c.outline.size());
    draw(c.outline);
    std::vector<int16_t> list;
    for (int k = 1; k <= n0; ++k) list.push_back(static_cast<int16_t>(k));
    chain(list, 'Y');
    feed("type 1\ntype 2");  // go on once
    int16_t st = 0;
    OFFCHAIN(c.dist, 1, st, 0.0f);
    EXPECT_EQ(st, 0);
    const std::vector<geocheck::Seg> outline = geocheck::from_evas(c.outline);
    std::vector<geocheck::Seg> first, second;
    for (const geocheck::Seg& g : geocheck::from_evas(live_after(n0))) {
      const geocheck::Pt m = geocheck::sample(g, 1.0E9)[0];
      (geocheck::distance(outline, m) < 1.5 * c.dist ? first : second).push_back(g);
    }
    for (auto [ring, d] : {std::pair{&first, c.dist}, std::pair{&second, 2.0f * c.dist}}) {
      std::string bad;
      EXPECT_EQ(offjudge::rings_in_order(*ring, bad), 2u) << "at " << d;
      EXPECT_EQ(bad, "") << "at " << d;
      for (const std::string& f : geocheck::check_offset(outline, *ring, d, false))
        ADD_FAILURE() << "at " << d << ": " << f;
    }
  }
}

TEST_F(Offset, SingleEntitiesFromTheMenu) {
  // A line offset by 2 towards (5, 3); then an arc of radius 1 offset 2 towards its centre,
  // which cannot be made: a beep and the menu again; Esc leaves. A distance of 0 is refused.
  draw({line(0, 0, 10, 0), arc(20, 0, 1, 0, PI)});
  feed("type 1\ntype 0\nkey enter");
  feed("type 1\ntype 2\nkey enter");
  pick(5, 0);
  pick(5, 3);
  pick(20, 1);
  pick(20, 0.5f);
  feed("key esc");
  int16_t st = 0;
  OFFSET(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  EXPECT_NEAR(EV(rec(3), 2), 2.0f, 1e-5);
  EXPECT_NEAR(EV(rec(3), 5), 2.0f, 1e-5);
  EXPECT_EQ(beeps(), 2);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
}

TEST_F(Offset, ConnectContoursCutsTheGapAndBridges) {
  // Two horizontal lines 4 apart, picked near their left ends; then an arc picked near its end.
  draw({line(0, 0, 10, 0), line(0, 4, 10, 4), arc(20, 0, 5, 0, PI / 2)});
  pick(1, 0);
  pick(1, 4);
  pick(20.5f, 4.9f);
  feed("key esc");
  int16_t st = 0;
  CONCONT(st);
  EXPECT_EQ(st, 13);
  // Line 1 loses 2 at its left end and a bridge goes from there to (0, 4).
  EXPECT_NEAR(std::min(EV(rec(1), 1), EV(rec(1), 4)), 2.0f, 1e-4);
  ASSERT_EQ(ENTDAT.NUMENT, 5);
  const End b = ends(rec(4));
  EXPECT_NEAR(b.sx, 2.0, 1e-4);
  EXPECT_NEAR(b.sy, 0.0, 1e-4);
  EXPECT_NEAR(b.ex, 0.0, 1e-4);
  EXPECT_NEAR(b.ey, 4.0, 1e-4);
  // Line 2 then loses 2 at the same end and is bridged to the arc's end at (20, 5).
  EXPECT_NEAR(std::min(EV(rec(2), 1), EV(rec(2), 4)), 2.0f, 1e-4);
  const End c = ends(rec(5));
  EXPECT_NEAR(c.sx, 2.0, 1e-4);
  EXPECT_NEAR(c.ex, 20.0, 1e-3);
  EXPECT_NEAR(c.ey, 5.0, 1e-3);
}

}  // namespace
