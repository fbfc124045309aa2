// Drilling cycles from scripted menus and picks: the cycle blocks, the parameter words on the next
// hole only, the order of the holes, regions, the remembered holes and their upkeep.
#include "machining/drill.h"

#include <array>
#include <set>

#include "core/store.h"
#include "gcode_reader.h"
#include "mill_fixture.h"

using namespace milltest;

namespace {
class Drill : public MillTest {
 protected:
  void SetUp() override {
    MillTest::SetUp();
    // As an earlier F1 left them: a cycle without its feed (or peck) asks for them first.
    drill::params() = drill::Params{2.0f, 100.0f, 0.5f, 0.0f};
    drill::forget_holes();
    editor_calls() = 0;
  }
  int16_t run() {
    int16_t ir = -5;
    DRILLCYC(ir);
    return ir;
  }
  // A region pick: 'R' at the hole prompt, then the two corners.
  void region(float x1, float y1, float x2, float y2) {
    feed("key 82");
    pick(x1, y1);
    pick(x2, y2);
  }
  // A job whose program has stated the tool's height already (its first lines are not what these
  // tests look at).
  void open_job(const char* cfg) {
    MillTest::open_job(cfg);
    nc::set_height_stated(true);
  }
  // Leaves the pick and the cycle menu.
  void leave() { feed("key esc\nkey esc"); }
};
}  // namespace

TEST_F(Drill, EachOfferedCycleWritesItsBlock) {
  struct Case {
    const char* item;
    std::vector<std::string> hole;  // the hole's blocks
  };
  const Case cases[] = {
      // A block that starts a cycle states its clearance, feed and peck or dwell.
      {"1", {"N30 G73 X5.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.500"}},
      {"2", {"N30 G81 X5.000 Y5.000 Z-1.000 R2.000 F100.000"}},
      {"3", {"N30 G83 X5.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.500"}},
      {"4", {"N30 G84 X5.000 Y5.000 Z-1.000 R2.000 F100.000"}},
      {"5", {"N30 G85 X5.000 Y5.000 Z-1.000 R2.000 F100.000"}},
      {"6", {"N30 G87 X5.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.500"}},
      {"7", {"N30 G88 X5.000 Y5.000 Z-1.000 R2.000 F100.000 P0.000"}},
      // The blank item: plain moves, across at the clearance, fed down and back up.
      {"8", {"N30 G00 X5.000 Y5.000", "N40 G01 X5.000 Y5.000 Z-1.000", "N50 G00 X5.000 Y5.000 Z2.000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    TearDown();
    SetUp();
    draw({point(5, 5)});
    open_job("CAM-1.CFG");
    feed(std::string("type ") + c.item);
    pick(5, 5);
    leave();
    EXPECT_EQ(run(), 27);
    EXPECT_EQ(moves(), c.hole);
    // The tool is back at the clearance height, up.
    EXPECT_FLOAT_EQ(NCMOD.ZCURRENT, 2.0f);
    EXPECT_EQ(NCMOD.ITOOLDN, 0);
  }
}

TEST_F(Drill, ParameterWordsGoOnTheNextHoleOnly) {
  struct Case {
    const char* item;
    const char* values;  // typed into the value menu
    const char* first;   // the first hole's block
    drill::Params kept;
  };
  const Case cases[] = {
      {"2",
       "type 2\nkey enter\ntype 100\nkey enter",
       "N30 G81 X5.000 Y5.000 Z-1.000 R2.000 F100.000",
       {2, 100, 0, 0}},
      {"3",
       "type 2\nkey enter\ntype 100\nkey enter\ntype .5\nkey enter",
       "N30 G83 X5.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.500",
       {2, 100, 0.5f, 0}},
      {"6",
       "type 2\nkey enter\ntype 100\nkey enter\ntype -1\nkey enter",
       "N30 G87 X5.000 Y5.000 Z-1.000 R2.000 F100.000 Q-1.000",
       {2, 100, -1, 0}},
      {"7",
       "type 2\nkey enter\ntype 100\nkey enter\ntype 3\nkey enter",
       "N30 G88 X5.000 Y5.000 Z-1.000 R2.000 F100.000 P3.000",
       {2, 100, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    TearDown();
    SetUp();
    drill::params() = drill::Params{};  // F1 gives them all
    draw({point(5, 5), point(10, 5)});
    open_job("CAM-1.CFG");
    feed(std::string("type ") + c.item + "\next f1\n" + c.values);
    pick(5, 5);
    pick(10, 5);
    leave();
    EXPECT_EQ(run(), 27);
    const auto m = moves();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], c.first);
    EXPECT_EQ(m[1], "N40 X10.000 Y5.000 Z-1.000");
    EXPECT_FLOAT_EQ(drill::params().r, c.kept.r);
    EXPECT_FLOAT_EQ(drill::params().f, c.kept.f);
    EXPECT_FLOAT_EQ(drill::params().q, c.kept.q);
    EXPECT_FLOAT_EQ(drill::params().p, c.kept.p);
  }
}

TEST_F(Drill, ParameterValuesNeverHideTheNextHolesCoordinates) {
  // With changed words only, R5 F5 Q-1 must not count as the hole's X5 Y5 Z-1.
  draw({point(5, 5)});
  open_job("CAM-1.CFG");
  NCMOD.ICORCLN = 1;
  feed("type 3\next f1\ntype 5\nkey enter\ntype 5\nkey enter\ntype 1\nkey enter");
  pick(5, 5);
  leave();
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(moves(), (std::vector<std::string>{"N30 G83 X5.000 Y5.000 Z-1.000 R5.000 F5.000 Q1.000"}));
}

TEST_F(Drill, FeedsAndPecksThatNeverEndAreRefused) {
  struct Case {
    const char* name;
    const char* keys;
  };
  const Case cases[] = {
      // Each refusal (its message taken with Enter) asks again; Esc then leaves the menu.
      {"zero feed", "type 2\next f1\ntype 2\nkey enter\ntype 0\nkey enter\nkey enter\nkey esc"},
      {"zero peck",
       "type 3\next f1\ntype 2\nkey enter\ntype 100\nkey enter\ntype 0\nkey enter\nkey enter\nkey esc"},
      {"negative peck",
       "type 1\next f1\ntype 2\nkey enter\ntype 100\nkey enter\ntype -1\nkey enter\nkey enter\nkey esc"},
      {"Esc keeps the values", "type 2\next f1\nkey esc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    drill::params() = drill::Params{1, 50, 0.25f, 0};
    draw({point(5, 5)});
    open_job("CAM-1.CFG");
    feed(c.keys);
    pick(5, 5);
    leave();
    EXPECT_EQ(run(), 27);
    // The refused values are written nowhere; the block states the kept ones, which the
    // controller needs with a new cycle.
    const auto m = moves();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].find("R1.000 F50.000"), std::string::npos) << m[0];
    EXPECT_EQ(m[0].find("F0.000"), std::string::npos) << m[0];
    EXPECT_EQ(m[0].find("F100"), std::string::npos) << m[0];
    EXPECT_FLOAT_EQ(drill::params().f, 50.0f);
    EXPECT_FLOAT_EQ(drill::params().q, 0.25f);
  }
}

TEST_F(Drill, CancelWritesOneLineAndTheNextCycleIsWrittenInFull) {
  // The second hole lies at the same X: written in full all the same.
  draw({point(5, 5), point(5, 8)});
  open_job("CAM-1.CFG");
  NCMOD.ICORCLN = 1;
  feed("type 2");
  pick(5, 5);
  feed("key esc\ntype 9\ntype 2");
  pick(5, 8);
  leave();
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(moves(), (std::vector<std::string>{"N30 G81 X5.000 Y5.000 Z-1.000 R2.000 F100.000", "N40 G80",
                                               "N50 G81 X5.000 Y8.000 Z-1.000 R2.000 F100.000"}));
}

TEST_F(Drill, HolesAreTakenNearestFirst) {
  struct Case {
    const char* name;
    std::vector<Eva> holes;
    std::vector<std::array<float, 2>> order;
  };
  const Case cases[] = {
      // 9.6 is not clearly nearer than 10: the earlier entry stays chosen.
      {"clearly nearer only", {point(10, 0), point(0, 9.6f)}, {{10, 0}, {0, 9.6f}}},
      {"the third replaces the first",
       {point(10, 0), point(0, 9.6f), point(3, 4)},
       {{3, 4}, {0, 9.6f}, {10, 0}}},
      // Circles and arcs are drilled at their centres.
      {"circle and arc", {arc(20, 20, 2, 0, 6.2831853f), arc(4, 0, 1, 0, 1)}, {{4, 0}, {20, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    draw(c.holes);
    open_job("CAM-1.CFG");
    feed("type 2");
    region(-5, -5, 25, 25);
    leave();
    EXPECT_EQ(run(), 27);
    const auto segs = gcode::read(moves(), gcode::Options{});
    ASSERT_EQ(segs.size(), c.order.size());
    for (std::size_t i = 0; i < segs.size(); ++i) {
      EXPECT_NEAR(segs[i].x1, c.order[i][0], 0.0015) << "hole " << i + 1;
      EXPECT_NEAR(segs[i].y1, c.order[i][1], 0.0015) << "hole " << i + 1;
    }
  }
}

TEST_F(Drill, ARegionOf150HolesIsDrilledAndTheFirst100AreRepeated) {
  std::vector<Eva> grid;
  for (int i = 0; i < 150; ++i)
    grid.push_back(point(static_cast<float>(i % 15) * 2.0f, static_cast<float>(i / 15) * 2.0f));
  draw(grid);
  open_job("CAM-1.CFG");
  feed("type 2");
  region(-1, -1, 30, 20);
  leave();
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(NCSTATE.NUMREC - start_lines_, 150);
  std::set<std::pair<long, long>> at;
  for (const auto& s : gcode::read(moves(), gcode::Options{}))
    at.insert({std::lround(s.x1), std::lround(s.y1)});
  EXPECT_EQ(at.size(), 150u);
  EXPECT_EQ(HOLELIST.NHOLES, 100);
  // The next call repeats the remembered holes with another cycle.
  const int32_t before = NCSTATE.NUMREC;
  feed("type 5\next f2");
  leave();
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(NCSTATE.NUMREC - before, 100);
  int32_t k = before + 1;
  int16_t ir = 0;
  TPRECIO("R0", k, ir);
  EXPECT_EQ(fld::get_text(RDWRTCMN.RWSTR).substr(0, 9), "N1530 G85");
}

TEST_F(Drill, APickOrRegionStartsANewHoleListAndTheCallGrowsIt) {
  draw({point(5, 5), point(10, 5), point(15, 5)});
  open_job("CAM-1.CFG");
  HOLELIST.NHOLES = 2;
  HOLELIST.IHOLES[0] = 3;
  HOLELIST.IHOLES[1] = 3;
  feed("type 2");
  pick(5, 5);
  pick(10, 5);
  leave();
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(HOLELIST.NHOLES, 2);
  EXPECT_EQ(HOLELIST.IHOLES[0], 1);
  EXPECT_EQ(HOLELIST.IHOLES[1], 2);
}

TEST_F(Drill, RememberedHolesNeverNameOtherRecords) {
  draw({point(5, 5), point(10, 5), point(15, 5), line(0, 0, 1, 1)});
  open_job("CAM-1.CFG");
  feed("type 2");
  region(0, 0, 20, 10);
  leave();
  EXPECT_EQ(run(), 27);
  ASSERT_EQ(HOLELIST.NHOLES, 3);
  // A hole deleted, another record turned into a line: F2 drills only what is still a hole.
  Eva e = rec(2);
  EV(e, 7) = -1.0f;
  SETENT(2, e);
  SETENT(3, line(15, 5, 16, 5));
  const int32_t before = NCSTATE.NUMREC;
  feed("type 2\next f2");
  leave();
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(NCSTATE.NUMREC - before, 1);
  // Packing renumbers the records: the list is forgotten. So is it when a new drawing starts.
  PACKENT();
  EXPECT_EQ(HOLELIST.NHOLES, 0);
  HOLELIST.NHOLES = 1;
  store::forget_held_numbers();
  EXPECT_EQ(HOLELIST.NHOLES, 0);
}

TEST_F(Drill, EditorKeyInTheCycleMenu) {
  open_job("CAM-1.CFG");
  feed("ext f2\nkey esc");
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(editor_calls(), 1);
}

TEST_F(Drill, TheRoutingOutputDrillsWithoutTheCycleMenu) {
  draw({point(5, 5)});
  open_job("ROUTER.CFG");
  ASSERT_EQ(NCACTION.IMORBID, 1);
  // No menu: the pick comes at once, and leaving it leaves the command.
  pick(5, 5);
  feed("key esc");
  EXPECT_EQ(run(), 0);
  const auto m = moves();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_NE(m[0].find("G81"), std::string::npos) << m[0];
}

TEST_F(Drill, ANewCycleStatesItsParametersAgain) {
  // Parameters given once with G73; then G81 and G83 on the same hole, a cancel, G83 again. A
  // controller forgets R and Q with each change of cycle, so every first block of a cycle
  // carries them; later holes of the same cycle do not.
  draw({point(5, 5), point(9, 5)});
  open_job("CAM-1.CFG");
  feed("type 1\next f1\ntype 2\nkey enter\ntype 100\nkey enter\ntype 0.5\nkey enter");
  pick(5, 5);
  pick(9, 5);
  feed("key esc\ntype 2");
  pick(5, 5);
  feed("key esc\ntype 3");
  pick(9, 5);
  feed("key esc\ntype 9\ntype 3");
  pick(5, 5);
  feed("key esc\ntype 7");
  pick(9, 5);
  leave();
  EXPECT_EQ(run(), 27);
  EXPECT_EQ(moves(), (std::vector<std::string>{
                         "N30 G73 X5.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.500",
                         "N40 X9.000 Y5.000 Z-1.000",
                         "N50 G81 X5.000 Y5.000 Z-1.000 R2.000 F100.000",
                         "N60 G83 X9.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.500",
                         "N70 G80",
                         "N80 G83 X5.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.500",
                         "N90 G88 X9.000 Y5.000 Z-1.000 R2.000 F100.000 P0.000",
                     }));
}

TEST_F(Drill, ParameterWordsGoOnlyOnTheCycleTheyWereGivenFor) {
  // R, F and Q or P wait for the next hole of the cycle they were given for. A plain move (the
  // blank item) takes none of them, nor does the cancel line; another cycle states its own set
  // from the values last given. The values typed are kept all the same.
  const char* const g81 = "type 2\next f1\ntype 2\nkey enter\ntype 100\nkey enter";
  struct Case {
    const char* name;
    std::string before;  // keys up to the hole's pick
    std::vector<std::string> want;
  };
  const Case cases[] = {
      // The plunge states the start lines' feed (F100 was the cycle's).
      {"the blank item after a drilled cycle",
       std::string(g81) + "\n@\nkey esc\ntype 8",
       {"N30 G81 X5.000 Y5.000 Z-1.000 R2.000 F100.000", "N40 G00 X9.000 Y5.000", "N50 G01 X9.000 Y5.000 Z-1.000 F200",
        "N60 G00 X9.000 Y5.000 Z2.000"}},
      {"F1 at the blank item",
       "type 8\next f1\ntype 2\nkey enter\ntype 100\nkey enter",
       {"N30 G00 X9.000 Y5.000", "N40 G01 X9.000 Y5.000 Z-1.000", "N50 G00 X9.000 Y5.000 Z2.000"}},
      {"given at another cycle, no hole drilled",
       std::string(g81) + "\nkey esc\ntype 8",
       {"N30 G00 X9.000 Y5.000", "N40 G01 X9.000 Y5.000 Z-1.000", "N50 G00 X9.000 Y5.000 Z2.000"}},
      {"given at another cycle, then the cancel",
       std::string(g81) + "\nkey esc\ntype 9\ntype 8",
       {"N30 G80", "N40 G00 X9.000 Y5.000", "N50 G01 X9.000 Y5.000 Z-1.000", "N60 G00 X9.000 Y5.000 Z2.000"}},
      {"given at another cycle, then a cycle with a peck",
       std::string(g81) + "\nkey esc\ntype 3",
       {"N30 G83 X9.000 Y5.000 Z-1.000 R2.000 F100.000 Q0.250"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    drill::params() = drill::Params{1, 50, 0.25f, 0};
    draw({point(5, 5), point(9, 5)});
    open_job("CAM-1.CFG");
    // "@" stands for a pick of the first hole.
    std::string keys = c.before;
    const std::size_t at = keys.find("\n@\n");
    if (at != std::string::npos) {
      feed(keys.substr(0, at));
      pick(5, 5);
      keys = keys.substr(at + 3);
    }
    feed(keys);
    pick(9, 5);
    leave();
    EXPECT_EQ(run(), 27);
    EXPECT_EQ(moves(), c.want);
    EXPECT_FLOAT_EQ(drill::params().r, 2.0f);
    EXPECT_FLOAT_EQ(drill::params().f, 100.0f);
  }
}

TEST_F(Drill, IncrementalCyclesCountRFromTheStartAndTheDepthFromR) {
  // In G91 the controller takes R as the distance from the height the holes start at (here the
  // clearance, 2) to the R level, and Z as the distance from the R level to the bottom (-1).
  struct Case {
    const char* name;
    const char* keys;  // the cycle and its parameters, before the picks
    bool again;        // the holes of the call repeated in a second call (F2)
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"R below the clearance, two holes",
       "type 2\next f1\ntype 1\nkey enter\ntype 100\nkey enter",
       false,
       {"N30 G81 X5.000 Y5.000 Z-2.000 R-1.000 F100.000", "N40 X4.000 Y0.000 Z-2.000"}},
      {"R at the clearance",
       "type 2\next f1\ntype 2\nkey enter\ntype 100\nkey enter",
       false,
       {"N30 G81 X5.000 Y5.000 Z-3.000 R0.000 F100.000", "N40 X4.000 Y0.000 Z-3.000"}},
      // The series starts at the R level: every hole starts where its R counts from.
      {"R above the clearance",
       "type 2\next f1\ntype 4\nkey enter\ntype 100\nkey enter",
       false,
       {"N30 G00 Z2.000", "N40 G81 X5.000 Y5.000 Z-5.000 R0.000 F100.000", "N50 X4.000 Y0.000 Z-5.000"}},
      {"parameters kept from before, asked for by the first hole",
       "type 5",
       false,
       {"N30 G85 X5.000 Y5.000 Z-3.000 R0.000 F100.000", "N40 X4.000 Y0.000 Z-3.000"}},
      {"the holes again from where the last one was",
       "type 2\next f1\ntype 1\nkey enter\ntype 100\nkey enter",
       true,
       {"N30 G81 X5.000 Y5.000 Z-2.000 R-1.000 F100.000", "N40 X4.000 Y0.000 Z-2.000",
        "N50 X0.000 Y0.000 Z-2.000", "N60 X-4.000 Y0.000 Z-2.000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    draw({point(5, 5), point(9, 5)});
    open_job("CAM-1.CFG");
    NCMOD.IABINC = 0;
    feed(c.keys);
    pick(5, 5);
    pick(9, 5);
    if (c.again) feed("key esc\ntype 2\next f2");
    leave();
    EXPECT_EQ(run(), 27);
    EXPECT_EQ(moves(), c.want);
  }
}

TEST_F(Drill, ChangedCoordinatesOnlyAroundCycles) {
  // Words left out when they are what the controller holds, but never so that a cycle block names
  // no axis (refused by a controller), and never a height the tool does not stand at: after a
  // cycle the tool is back up, not at the depth the cycle block named. The feed move after the
  // cycle states the start lines' feed again (the cycle's F100 is the control's feed).
  struct Case {
    const char* name;
    int16_t abinc;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"absolute",
       1,
       {"N30 G81 X5.000 Y5.000 Z-1.000 R2.000 F100.000", "N40 Z-1.000", "N50 G01 Z-1.000 F200"}},
      {"incremental",
       0,
       {"N30 G81 X5.000 Y5.000 Z-3.000 R0.000 F100.000", "N40 Z-3.000", "N50 G01 Z-3.000 F200"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    draw({point(5, 5)});
    open_job("CAM-1.CFG");
    NCMOD.IABINC = c.abinc;
    NCMOD.ICORCLN = 1;
    feed("type 2");
    pick(5, 5);
    feed("key esc\ntype 2\next f2");
    leave();
    EXPECT_EQ(run(), 27);
    int16_t ir = -5;
    nc::z_move(NCMOD.ZCUT, 1, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_EQ(moves(), c.want);
  }
}
