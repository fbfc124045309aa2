// Pocketing from scripted picks: the path it leaves (parallel lines joined by boundary pieces
// and dashed jumps, all on the path layer), the AUTO parameters, the parallel lines at tangents
// and corners, and the refusals that leave the drawing as it was.
#include "machining/pocket_command.h"

#include <algorithm>

#include "geo_fixture.h"

using namespace geotest;

namespace {
constexpr float PI = 3.14159265f;

class Pocket : public GeoTest {
 protected:
  // The 100 by 50 rectangle as one chain, bottom edge first.
  void rectangle() {
    draw({line(0, 0, 100, 0), line(100, 0, 100, 50), line(100, 50, 0, 50), line(0, 50, 0, 0)});
  }
  // Picks a chain through the entity at (x, y) and confirms it.
  void pick_chain(float x, float y) {
    pick(x, y);
    feed("type 1");
  }
  // The live records in number order.
  static std::vector<Eva> all() { return live_after(0); }
  // The path walked from (x, y) by touching ends, as the ends of its entities in travel order.
  static std::vector<End> walk(double x, double y, const std::vector<Eva>& recs) {
    std::vector<End> out;
    std::vector<bool> used(recs.size(), false);
    for (;;) {
      bool found = false;
      for (std::size_t i = 0; i < recs.size() && !found; ++i) {
        if (used[i]) continue;
        End e = ends(recs[i]);
        if (std::hypot(e.ex - x, e.ey - y) < 1e-3) std::swap(e.sx, e.ex), std::swap(e.sy, e.ey);
        if (std::hypot(e.sx - x, e.sy - y) < 1e-3) {
          used[i] = true;
          out.push_back(e);
          x = e.ex, y = e.ey;
          found = true;
        }
      }
      if (!found) return out;
    }
  }
};

TEST_F(Pocket, ManualRectangleZigzagsAcrossAndDeletesTheRest) {
  rectangle();
  feed("type 2");
  pick_chain(50, 0);
  feed("key esc\ntype 10\nkey enter");
  int16_t st = 0;
  POCKET(st);
  const std::vector<Eva> v = all();
  ASSERT_EQ(v.size(), 11u);
  for (const Eva& e : v) {
    EXPECT_EQ(EV(e, 8), 1002.0f);
    EXPECT_EQ(EV(e, 9), 1.0f);
  }
  const std::vector<End> path = walk(0, 0, v);
  const double want[11][2] = {{100, 0}, {100, 10}, {0, 10},   {0, 20},   {100, 20}, {100, 30},
                              {0, 30},  {0, 40},   {100, 40}, {100, 50}, {0, 50}};
  ASSERT_EQ(path.size(), 11u);
  for (std::size_t k = 0; k < 11; ++k) {
    EXPECT_NEAR(path[k].ex, want[k][0], 1e-3) << k;
    EXPECT_NEAR(path[k].ey, want[k][1], 1e-3) << k;
  }
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  EXPECT_EQ(SLCTPTR.NUMPTR, 0);
}

TEST_F(Pocket, AutoStepIsAPercentageWhenLargerThanTheTool) {
  struct Case {
    const char* step;
    float want;
  } cases[] = {{"50", 5.0f}, {"4", 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    rectangle();
    feed("type 1");
    pick_chain(50, 0);
    feed(std::string("type 10\nkey enter\ntype ") + c.step + "\nkey enter\ntype 0.5\nkey enter\nkey esc");
    int16_t st = 0;
    POCKET(st);
    EXPECT_EQ(st, 0);
    EXPECT_FLOAT_EQ(NCRUN.TOOLDIAM, 10.0f);
    // The ring lies 5.5 inside; the parallel lines c.want apart from its bottom at y = 5.5.
    std::vector<float> ys;
    for (const Eva& e : all())
      if (type_of(e) == ENT_LINE && EV(e, 8) == 1002.0f && EV(e, 9) == 1.0f &&
          std::fabs(EV(e, 2) - EV(e, 5)) < 1e-4 && std::fabs(EV(e, 1) - EV(e, 4)) > 50.0f)
        ys.push_back(EV(e, 2));
    std::sort(ys.begin(), ys.end());
    ASSERT_GE(ys.size(), 3u);
    EXPECT_NEAR(ys[0], 5.5f, 1e-3);
    EXPECT_NEAR(ys[1] - ys[0], c.want, 1e-3);
    for (const Eva& e : all()) {
      EXPECT_EQ(EV(e, 8) == 1002.0f, EV(e, 8) != 1.0f);
      if (EV(e, 8) != 1002.0f) continue;
      const End p = ends(e);
      for (double q : {p.sx, p.ex}) EXPECT_TRUE(q >= 5.5 - 1e-3 && q <= 94.5 + 1e-3) << q;
      for (double q : {p.sy, p.ey}) EXPECT_TRUE(q >= 5.5 - 1e-3 && q <= 44.5 + 1e-3) << q;
    }
    // The rectangle itself is kept.
    const std::vector<Eva> left = all();
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const Eva& e) { return EV(e, 8) == 1.0f; }), 4);
    ENTDAT.NUMENT = 0;
  }
}

TEST_F(Pocket, IslandIsOffsetAwayFromItsInsideAndAvoided) {
  // A 60 by 40 block with a 10 by 10 island in the middle drawn clockwise.
  draw({line(0, 0, 60, 0), line(60, 0, 60, 40), line(60, 40, 0, 40), line(0, 40, 0, 0), line(25, 15, 25, 25),
        line(25, 25, 35, 25), line(35, 25, 35, 15), line(35, 15, 25, 15)});
  feed("type 1");
  pick_chain(30, 0);
  feed("type 4\nkey enter\ntype 2\nkey enter\ntype 0\nkey enter");
  pick_chain(30, 25);
  feed("key esc");
  int16_t st = 0;
  POCKET(st);
  bool dashed = false;
  for (const Eva& e : all()) {
    if (EV(e, 8) != 1002.0f) continue;
    dashed = dashed || EV(e, 9) == 2.0f;
    if (EV(e, 9) == 2.0f) continue;
    // No cut comes within 2 of the island.
    float mx = (EV(e, 1) + EV(e, 4)) / 2, my = (EV(e, 2) + EV(e, 5)) / 2;
    if (type_of(e) == ENT_LINE) {
      EXPECT_FALSE(mx > 23.0f + 1e-3f && mx < 37.0f - 1e-3f && my > 13.0f + 1e-3f && my < 27.0f - 1e-3f)
          << mx << "," << my;
    }
  }
  EXPECT_TRUE(dashed);  // the island splits the path into runs joined by jumps
}

TEST_F(Pocket, ScanLinesAtTangentsAndCornersAndLonePoints) {
  // A triangle: the corners at the bottom count once each, the apex at the top scan line is a
  // single point and makes no line.
  draw({line(-10, 0, 10, 0), line(10, 0, 0, 20), line(0, 20, -10, 0)});
  chain({1, 2, 3}, 'Y');
  int16_t st = 0;
  POCKZIG(10.0f, st);
  ASSERT_EQ(ENTDAT.NUMENT, 5);
  EXPECT_NEAR(EV(rec(4), 1), -10.0f, 1e-4);
  EXPECT_NEAR(EV(rec(4), 4), 10.0f, 1e-4);
  EXPECT_NEAR(EV(rec(5), 1), -5.0f, 1e-4);
  EXPECT_NEAR(EV(rec(5), 4), 5.0f, 1e-4);

  // A block whose top dips in an arc that the scan line at y = 10 only touches: one line from
  // side to side through the touching point, not two.
  ENTDAT.NUMENT = 0;
  draw({line(-20, 0, 20, 0), line(20, 0, 20, 20), line(20, 20, 10, 20), arc(0, 20, 10, PI, 2 * PI, -1),
        line(-10, 20, -20, 20), line(-20, 20, -20, 0)});
  chain({1, 2, 3, 4, 5, 6}, 'Y');
  POCKZIG(10.0f, st);
  int at10 = 0;
  for (const Eva& e : live_after(6))
    if (std::fabs(EV(e, 2) - 10.0f) < 1e-4) {
      ++at10;
      EXPECT_NEAR(EV(e, 1), -20.0f, 1e-4);
      EXPECT_NEAR(EV(e, 4), 20.0f, 1e-4);
    }
  EXPECT_EQ(at10, 1) << "one line from side to side through the touching points";
}

TEST_F(Pocket, ScanLinesStartOnTheBottomOfTheShapeWhateverTheView) {
  // A circle of radius 12 about (20, 14), its two arcs meeting off its extreme points: the
  // lines lie 3 apart from its bottom at y = 2, at every zoom of the view.
  for (const float pixels : {10.0f, 1.0f, 0.05f}) {
    SCOPED_TRACE("pixels per unit " + std::to_string(pixels));
    ENTDAT.NUMENT = 0;
    CURSTAT.SCLPIXX = pixels;
    CURSTAT.YSCLPIXX = pixels;
    draw({arc(20, 14, 12, 0.3f, 0.3f + PI), arc(20, 14, 12, 0.3f + PI, 0.3f + 2 * PI)});
    chain({1, 2}, 'Y');
    int16_t st = 0;
    POCKZIG(3.0f, st);
    ASSERT_GT(ENTDAT.NUMENT, 2);
    for (const Eva& e : live_after(2)) {
      const double rows = (EV(e, 2) - 2.0) / 3.0;
      EXPECT_NEAR(rows, std::round(rows), 1e-4) << "a line at y " << EV(e, 2);
    }
  }
}

TEST_F(Pocket, EveryLineTakesTheCurrentLayerAndColourAlsoThroughATouch) {
  // The island's lower and upper corners touch the lines at y 10 and 30, which run on through
  // them: those lines are stored like the others.
  draw({line(0, 0, 100, 0), line(100, 0, 100, 50), line(100, 50, 0, 50), line(0, 50, 0, 0),
        line(50, 10, 60, 20), line(60, 20, 50, 30), line(50, 30, 40, 20), line(40, 20, 50, 10)});
  chain({1, 2, 3, 4, 5, 6, 7, 8}, 'Y');
  CURSTAT.ICURLAY = 5;
  CURMODE.ICURCLR = 3;
  int16_t st = 0;
  POCKZIG(10.0f, st);
  const std::vector<Eva> v = live_after(8);
  ASSERT_EQ(v.size(), 7u);
  for (const Eva& e : v) {
    EXPECT_EQ(EV(e, 8), 5.0f);
    EXPECT_EQ(EV(e, 14), 3.0f);
  }
  EXPECT_NEAR(EV(v[1], 1), 0.0f, 1e-4);  // y 10, through the lower corner
  EXPECT_NEAR(EV(v[1], 4), 100.0f, 1e-4);
}

TEST_F(Pocket, RefusalsLeaveTheDrawingAsItWas) {
  struct Case {
    const char* name;
    std::string keys;
    int beeps;
  } cases[] = {
      {"zero from the function menu, then Esc", "type 0\nkey esc", 0},
      {"no shape picked", "type 2\nkey esc", 0},
      {"distance too small for the table", "type 2\n@pick\nkey esc\ntype 0.00001\nkey enter\nkey enter", 1},
      {"tool larger than the pocket",
       "type 1\n@pick\ntype 200\nkey enter\ntype 10\nkey enter\ntype 0\nkey enter\nkey enter", 1},
      {"distance zero asked again", "type 2\n@pick\nkey esc\ntype 0\nkey enter\nkey esc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    rectangle();
    const std::vector<Eva> before = all();
    const int b0 = beeps();
    std::string keys = c.keys;
    const std::size_t at = keys.find("@pick\n");
    if (at != std::string::npos) {
      feed(keys.substr(0, at));
      px_ = CURSDAT.CURPX, py_ = CURSDAT.CURPY;
      pick_chain(50, 0);
      keys = keys.substr(at + 6);
    }
    feed(keys);
    int16_t st = 0;
    POCKET(st);
    EXPECT_TRUE(script::queue().empty());
    script::queue().clear();
    const std::vector<Eva> after = all();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k)
      for (int f = 1; f <= 7; ++f) EXPECT_EQ(EV(after[k], f), EV(before[k], f)) << k << " field " << f;
    EXPECT_EQ(beeps() - b0, c.beeps);
  }
}

TEST_F(Pocket, PartsOfTheAreaNoLineReachesAreCutRound) {
  // A circle the first line only touches at its bottom, and a rectangle lying wholly between two
  // lines beside a larger one: each is cut round as a run of its own.
  struct Case {
    const char* name;
    std::vector<Eva> boundary;
    float box[4];  // the part no line reaches
    std::size_t pieces;
  } cases[] = {
      {"a small circle", {arc(20, 14, 1, 0, PI), arc(20, 14, 1, PI, 2 * PI)}, {19, 13, 21, 15}, 2},
      {"a rectangle between two lines",
       {line(0, 0, 30, 0), line(30, 0, 30, 30), line(30, 30, 0, 30), line(0, 30, 0, 0), line(40, 31.5f, 50, 31.5f),
        line(50, 31.5f, 50, 32.5f), line(50, 32.5f, 40, 32.5f), line(40, 32.5f, 40, 31.5f)},
       {40, 31.5f, 50, 32.5f},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ENTDAT.NUMENT = 0;
    draw(c.boundary);
    std::vector<int16_t> list;
    for (std::size_t k = 1; k <= c.boundary.size(); ++k) list.push_back(static_cast<int16_t>(k));
    chain(list, 'Y');
    ASSERT_TRUE(pocket::cut_path(3.0f));
    // The part's pieces (its ends lie in its box), all path, following each other round.
    std::vector<Eva> run;
    for (const Eva& e : all()) {
      const End en = ends(e);
      if (std::min(en.sy, en.ey) > c.box[1] - 1e-3 && std::max(en.sy, en.ey) < c.box[3] + 1e-3 &&
          std::min(en.sx, en.ex) > c.box[0] - 1e-3 && std::max(en.sx, en.ex) < c.box[2] + 1e-3) {
        EXPECT_EQ(EV(e, 8), pocket::LAYER_PATH);
        run.push_back(e);
      }
    }
    ASSERT_EQ(run.size(), c.pieces);
    EXPECT_EQ(walk(ends(run[0]).sx, ends(run[0]).sy, run).size(), run.size());
  }
}

}  // namespace

// A path the table has too little room for is refused whole, wherever the room runs out: in the
// parallel lines, in the breaking of the boundary or in the jumps the linking lays. The drawing
// stays as it was; a partial path, reported as made, would leave the pocket half cut.
TEST_F(Pocket, APathWithoutRoomInTheTableIsRefusedWhole) {
  auto shape = [&]() {
    draw({line(0, 0, 100, 0), line(100, 0, 100, 50), line(100, 50, 0, 50), line(0, 50, 0, 0),
          line(40, 20, 60, 20), line(60, 20, 60, 30), line(60, 30, 40, 30), line(40, 30, 40, 20)});
  };
  auto run = [&]() {
    feed("type 2");
    pick_chain(50, 0);
    pick_chain(50, 20);
    // Enter for each message a refusal may show.
    feed("key esc\ntype 5\nkey enter\nkey enter\nkey enter\nkey enter");
    int16_t st = 0;
    POCKET(st);
    script::queue().clear();
  };
  const int16_t limit = CONFIG.MAXENT;
  shape();
  const auto drawn = static_cast<int16_t>(ENTDAT.NUMENT);
  run();
  const std::vector<Eva> whole = all();
  int jumps = 0;
  for (const Eva& e : whole) jumps += EV(e, 9) == 2.0f ? 1 : 0;
  ASSERT_GT(jumps, 0);
  // From no room at all up to the room the path takes: each table too small refuses it whole, the
  // first that is large enough holds the whole path.
  bool fitted = false;
  for (int16_t room = static_cast<int16_t>(drawn + 1); room < limit && !fitted; ++room) {
    SCOPED_TRACE("table of " + std::to_string(room));
    shape();
    const std::vector<Eva> before = all();
    CONFIG.MAXENT = room;
    run();
    CONFIG.MAXENT = limit;
    const std::vector<Eva> after = all();
    if (after.size() == whole.size()) {
      fitted = true;
      continue;
    }
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k)
      for (int f = 1; f <= 9; ++f) EXPECT_EQ(EV(after[k], f), EV(before[k], f)) << k << " field " << f;
  }
  EXPECT_TRUE(fitted);
}
