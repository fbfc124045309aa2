// Chain cutting from scripted picks: the program that comes out (read back by a reader of the
// tests' own and laid over the drawn chain), the tool raised over dashed entities, single steps,
// the last entity of an automatic run, branches, and the pick list it leaves.
#include "machining/chaincut.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/ends.h"

#include "gcode_reader.h"
#include "mill_fixture.h"
#include "path_check.h"

using namespace milltest;

namespace {
constexpr float PI = 3.14159265f;

class ChainCut : public MillTest {
 protected:
  void SetUp() override {
    MillTest::SetUp();
    zcalls().clear();
  }
  // A whole chain in automatic mode: pick, direction, ']'.
  int16_t cut_all(float px, float py, float dx, float dy) {
    pick(px, py);
    pick(dx, dy);
    feed("key 93");
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    return ir;
  }
  static std::vector<int16_t> picks() {
    std::vector<int16_t> v;
    for (int16_t k = 1; k <= PICKBLK.NUMPICK; ++k) {
      int16_t n = 0;
      GETPATR(1, k, n);
      v.push_back(static_cast<int16_t>(std::abs(n)));
    }
    return v;
  }
};

std::vector<Eva> rectangle_ccw() {
  return {line(0, 0, 20, 0), line(20, 0, 20, 10), line(20, 10, 0, 10), line(0, 10, 0, 0)};
}
std::vector<Eva> rectangle_cw() {
  return {line(0, 0, 0, 10), line(0, 10, 20, 10), line(20, 10, 20, 0), line(20, 0, 0, 0)};
}
}  // namespace

TEST_F(ChainCut, RectangleForwardAndReverse) {
  struct Case {
    const char* name;
    std::vector<Eva> drawing;
    float pick_x, pick_y, dir_x, dir_y;  // the bottom line, the direction point
    float tool_x, tool_y;                // where the tool waits over the chain's start
    std::vector<Piece> path;
  };
  const std::vector<Piece> ccw = {{0, 0, 20, 0}, {20, 0, 20, 10}, {20, 10, 0, 10}, {0, 10, 0, 0}};
  const std::vector<Piece> cw = {{20, 0, 0, 0}, {0, 0, 0, 10}, {0, 10, 20, 10}, {20, 10, 20, 0}};
  const Case cases[] = {
      {"drawn counter-clockwise, cut forward", rectangle_ccw(), 10, 0, 18, 0, 0, 0, ccw},
      {"drawn counter-clockwise, cut in reverse", rectangle_ccw(), 10, 0, 2, 0, 20, 0, cw},
      {"drawn clockwise, cut along the drawing", rectangle_cw(), 10, 0, 2, 0, 20, 0, cw},
      {"drawn clockwise, cut against the drawing", rectangle_cw(), 10, 0, 18, 0, 0, 0, ccw},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    draw(c.drawing);
    open_job("CAM-1.CFG");
    MOVDATA.XLAST = c.tool_x;
    MOVDATA.YLAST = c.tool_y;
    EXPECT_EQ(cut_all(c.pick_x, c.pick_y, c.dir_x, c.dir_y), 0);
    EXPECT_EQ(NCRUN.ICUTAUTO, 0);  // the chain closed
    const auto tap = finish();
    gcode::Options o;
    expect_follows(gcode::read(tap, o, c.tool_x, c.tool_y, 2.0), c.path, 0.0015);
    // The tool went down once, in feed mode, before the first cut.
    ASSERT_EQ(zcalls().size(), 1u);
    EXPECT_EQ(zcalls()[0].toolud, "DN");
    EXPECT_EQ(zcalls()[0].ispeed, 1);
  }
}

TEST_F(ChainCut, TheForwardRectangleProgram) {
  draw(rectangle_ccw());
  open_job("CAM-1.CFG");
  EXPECT_EQ(cut_all(10, 0, 18, 0), 0);
  const std::vector<std::string> expected = {
      "%", "O0001", "N10 G21 G17 G40 G49 G80 G90 G98", "N20 G54 F200 S1000 M03",
      // From wherever the tool stands: up, over the start, down.
      "N30 G00 Z2.000", "N40 G00 X0.000 Y0.000", "N50 G01 X0.000 Y0.000 Z-1.000", "N60 X20.000 Y0.000",
      "N70 X20.000 Y10.000", "N80 X0.000 Y10.000", "N90 X0.000 Y0.000",
      "N100 G00 Z2.000",  // the job ends with the tool up
      "N110 M05", "N120 M30", "%"};
  EXPECT_EQ(finish(), expected);
}

TEST_F(ChainCut, ChainWithArcsInGCodeAndIncrementalFormats) {
  // A slot: two lines joined by half circles, cut counter-clockwise from (0, 0).
  const std::vector<Eva> slot = {line(0, 0, 20, 0), arc(20, 5, 5, 1.5f * PI, 2.5f * PI), line(20, 10, 0, 10),
                                 arc(0, 5, 5, 0.5f * PI, 1.5f * PI)};
  const std::vector<Piece> path = {
      {0, 0, 20, 0}, {20, 0, 20, 10, true, 20, 5, 1}, {20, 10, 0, 10}, {0, 10, 0, 0, true, 0, 5, 1}};
  struct Case {
    const char* cfg;
    gcode::Options reader;
    double tol;
  };
  gcode::Options gcodes;
  gcode::Options indexer;
  indexer.incremental = true;
  indexer.divisor = 1000.0;
  indexer.arcs_by_ij = true;
  const Case cases[] = {{"CAM-1.CFG", gcodes, 0.0015}, {"INDEXER.CFG", indexer, 0.0015}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cfg);
    TearDown();
    SetUp();
    draw(slot);
    open_job(c.cfg);
    EXPECT_EQ(cut_all(10, 0, 18, 0), 0);
    const auto quart = NCMOD.IQUART;
    const auto tap = finish();
    const auto segs = gcode::read(tap, c.reader, 0.0, 0.0, 2.0);
    expect_follows(segs, path, c.tol);
    // A format of quarter circles writes each half circle as two blocks.
    int arcs = 0;
    for (const auto& s : segs) arcs += s.motion >= 2;
    EXPECT_EQ(arcs, quart == 2 ? 4 : 2);
  }
}

TEST_F(ChainCut, QuarterPiecesOfAnArcKeepTheirSourceEntity) {
  draw({arc(0, 0, 5, 0, 2 * PI)});
  open_job("INDEXER.CFG");
  ASSERT_EQ(NCMOD.IQUART, 2);
  MOVDATA.XLAST = 5.0f;
  int16_t ir = -5;
  CUTENT(1, 'Y', ir);
  EXPECT_EQ(ir, 0);
  // The plunge, then four quarters.
  EXPECT_EQ(NCSTATE.NUMREC - start_lines_, 5);
  for (int32_t n = start_lines_ + 2; n <= NCSTATE.NUMREC; ++n) {
    int32_t k = n;
    TPRECIO("R0", k, ir);
    ASSERT_EQ(ir, 0);
    EXPECT_EQ(RDWRTCMN.IRWPNTR, 1);
  }
}

TEST_F(ChainCut, DashedEntitiesAreTravelledWithTheToolUp) {
  // Solid, dashed, solid: plunge (feed), retract (rapid) before the dashed one, plunge again.
  draw({line(0, 0, 10, 0), line(10, 0, 20, 0, 2.0f), line(20, 0, 30, 0)});
  open_job("CAM-1.CFG");
  NCMOD.ISPEED = 1;
  EXPECT_EQ(cut_all(5, 0, 9, 0), 0);
  ASSERT_EQ(zcalls().size(), 3u);
  EXPECT_EQ(zcalls()[0].toolud, "DN");
  EXPECT_EQ(zcalls()[0].ispeed, 1);
  EXPECT_EQ(zcalls()[1].toolud, "UP");
  EXPECT_EQ(zcalls()[1].ispeed, 0);
  EXPECT_EQ(zcalls()[2].toolud, "DN");
  EXPECT_EQ(zcalls()[2].ispeed, 1);
  EXPECT_EQ(NCMOD.ISPEED, 1);  // the operator's mode back
  // The path: down at (0,0), cut to 10, up, across, down, cut to 30, up at the end.
  const auto segs = gcode::read(finish(), gcode::Options{}, 0, 0, 2);
  std::vector<std::array<double, 3>> ends;
  for (const auto& s : segs) ends.push_back({s.x1, s.y1, s.z1});
  // The start blocks first: up where the tool stands, over the start.
  const std::vector<std::array<double, 3>> expected = {{0, 0, 2},   {0, 0, 2},   {0, 0, -1},
                                                       {10, 0, -1}, {10, 0, 2},  {20, 0, 2},
                                                       {20, 0, -1}, {30, 0, -1}, {30, 0, 2}};
  ASSERT_EQ(ends.size(), expected.size());
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(ends[i][j], expected[i][j], 0.0015) << "move " << i + 1;
}

TEST_F(ChainCut, SingleStepsCutOneEntityPerCall) {
  draw(rectangle_ccw());
  open_job("CAM-1.CFG");
  pick(10, 0);
  pick(18, 0);
  int16_t ir = -5;
  CHAINCUT("single", ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(NCRUN.ICUTAUTO, 1);
  EXPECT_EQ(picks(), (std::vector<int16_t>{1}));
  // The next calls go on without a pick, one entity each; only the entity cut last is listed.
  for (int16_t n = 2; n <= 4; ++n) {
    CHAINCUT("single", ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(picks(), (std::vector<int16_t>{n}));
  }
  EXPECT_EQ(NCSTATE.ISRCENT, 4);
  // The moves: the start blocks (up, over the start), the plunge and the four sides.
  EXPECT_EQ(NCSTATE.NUMREC - start_lines_, 7);
}

TEST_F(ChainCut, AutoRunStopsAfterTheLastEntity) {
  struct Case {
    const char* name;
    float last_x, last_y;
    int moves;  // cutting moves
  };
  const Case cases[] = {{"up to the third side", 10, 10, 3}, {"the first is the last", 12, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    draw(rectangle_ccw());
    open_job("CAM-1.CFG");
    pick(10, 0);
    pick(18, 0);
    pick(c.last_x, c.last_y);
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    EXPECT_EQ(ir, 0);
    // The start blocks (up, over the start) and the plunge come first.
    EXPECT_EQ(NCSTATE.NUMREC - start_lines_ - 3, c.moves);
  }
}

TEST_F(ChainCut, LeavingAPickEndsTheChain) {
  struct Case {
    const char* name;
    const char* keys;
    int16_t status;
  };
  const Case cases[] = {{"Esc at the entity", "key esc", 13},
                        {"Esc at the direction", "key space\nkey esc", 13},
                        {"Esc at the last entity", "key space\nkey space\nkey esc", 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    draw(rectangle_ccw());
    NCRUN.ICUTAUTO = 0;
    feed(c.keys);
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    EXPECT_EQ(ir, c.status);
    EXPECT_EQ(NCRUN.ICUTAUTO, 0);
    script::queue().clear();
  }
}

TEST_F(ChainCut, ABranchHandsTheChoiceToTheOperator) {
  // From (10,0) the chain goes on either up or right; single steps ask for the next entity.
  draw({line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 0, 20, 0)});
  open_job("CAM-1.CFG");
  pick(5, 0);
  pick(9, 0);
  int16_t ir = -5;
  CHAINCUT("single", ir);
  ASSERT_EQ(NCRUN.ICUTAUTO, 1);
  // The next call meets the branch and asks; the operator picks the upward line near its top.
  pick(10, 8);
  CHAINCUT("single", ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(NCSTATE.ISRCENT, 2);
  // It starts at the end nearer the last cut end.
  float xs, ys, zs, xe, ye, ze;
  ENTEND(rec(2), xs, ys, zs, xe, ye, ze);
  EXPECT_FLOAT_EQ(ys, 0.0f);
  EXPECT_FLOAT_EQ(ye, 10.0f);
  EXPECT_NEAR(MOVDATA.YLAST, 10.0f, 1e-4);
}

TEST_F(ChainCut, EveryEntityIsListedOnceSoLongChainsStayWithinThePickList) {
  // 700 segments in a row: listed twice they would pass the 1000 entries of the pick list.
  std::vector<Eva> row;
  for (int i = 0; i < 700; ++i) row.push_back(line(static_cast<float>(i), 0, static_cast<float>(i + 1), 0));
  draw(row);
  open_job("CAM-1.CFG");
  const int beeps = beeps_logged();
  pick(0.5f, 0.0f);
  pick(0.9f, 0.0f);
  feed("key 93");
  int16_t ir = -5;
  CHAINCUT("auto", ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(NCSTATE.NUMREC - start_lines_, 703);  // the start blocks, the plunge and the row
  const auto listed = picks();
  EXPECT_EQ(listed.size(), 700u);
  EXPECT_EQ(std::set<int16_t>(listed.begin(), listed.end()).size(), 700u);
  EXPECT_EQ(beeps_logged(), beeps);
  nc::recfile_close();
}

TEST_F(ChainCut, TheToolRuleAppliesOnlyWhenAskedAndOnlyToMillingOutputs) {
  struct Case {
    const char* name;
    char act;
    int16_t* family;  // a switch that turns the rule off
    std::size_t zmoves;
  };
  const Case cases[] = {
      {"asked", 'Y', nullptr, 1},
      {"not asked", 'N', nullptr, 0},
      {"lathe output", 'Y', &NCACTION.ILATHE, 0},
      {"bending machine", 'Y', &NCACTION.IBENDER, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    draw({line(0, 0, 10, 0)});
    open_job("CAM-1.CFG");
    if (c.family) *c.family = 1;
    int16_t ir = -5;
    CUTENT(1, c.act, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(zcalls().size(), c.zmoves);
    EXPECT_EQ(NCSTATE.ISRCENT, 1);
    EXPECT_EQ(RDWRTCMN.IRWPNTR, 1);
    if (c.family) *c.family = 0;
  }
}
