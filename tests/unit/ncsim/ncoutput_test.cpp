// The output types that rewrite moves: word format (one numbered line per changed axis),
// conversational (L and CC/C lines with decimal commas) and plotter commands (PA/PR, arc
// commands, queue lines), each through the whole move output into the record file.
#include "machining/ncconv.h"
#include "ncsim_fixture.h"

using namespace ncsimtest;

namespace {
class Output : public NcTest {
 protected:
  // N10 step 10, absolute, 3 decimals, conversational.
  static void conversational() { options({{1, 2}, {2, 2}, {5, 2}, {23, 6}}, {{1, 10}, {2, 10}}); }
};
}  // namespace

TEST_F(Output, WordFormatWritesOneLinePerChangedAxis) {
  shipped("WORDFMT.CFG");
  int16_t ir = -1;
  NCCONV(ir);
  start_job();
  NCMOD.ISPEED = 1;
  // Feed, only Y changes; the first move states the height first, then the place in the plane,
  // at the rapid rate.
  ASSERT_EQ(cut(line(0, 0, 0, 5)), 0);
  NCMOD.ISPEED = 0;
  ASSERT_EQ(cut(point(3, 8)), 0);  // rapid to a new X and Y
  NCMOD.ISPEED = 1;
  ASSERT_EQ(cut(arc(3, 4, 4, 90, 180, 1)), 0);   // counter-clockwise to (-1, 4)
  ASSERT_EQ(cut(arc(3, 4, 4, 90, 180, -1)), 0);  // and clockwise back
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"001 GOfZ  0.5000", "002 GOfX  0.0000", "003 GOfY  0.0000",
                                      "004 GO Y  5.0000", "005 GOfX  3.0000", "006 GOfY  8.0000", "007 ARC",
                                      "008  XC=  3.0000", "009  YC=  4.0000", "010   A=  90.000", "011 ARC",
                                      "012  XC=  3.0000", "013  YC=  4.0000", "014   A=- 90.000"}));
  // Each record keeps the end of its move.
  int32_t n = NCSTATE.NUMREC;
  TPRECIO("R0", n, ir);
  EXPECT_NEAR(RDWRTCMN.RWVAL[0], 3.0f, 1e-4);
  EXPECT_NEAR(RDWRTCMN.RWVAL[1], 8.0f, 1e-4);
  EXPECT_NEAR(DISPLAY.XLSTSHW, 3.0f, 1e-4);
}

TEST_F(Output, WordFormatRefusesValuesBeyondItsColumns) {
  shipped("WORDFMT.CFG");
  int16_t ir = -1;
  NCCONV(ir);
  start_job();
  NCMOD.ISPEED = 1;
  ASSERT_EQ(cut(line(0, 0, 5, 0)), 0);
  const int32_t before = NCSTATE.NUMREC;
  const int32_t icurln = NCFILE.ICURLN;
  feed("key enter\n");  // the message
  EXPECT_NE(cut(line(5, 0, 150, 0)), 0);
  EXPECT_EQ(NCSTATE.NUMREC, before);
  EXPECT_EQ(NCFILE.ICURLN, icurln);
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 5.0f);
  ASSERT_EQ(cut(line(5, 0, 5, 2)), 0);
  EXPECT_EQ(lines().back(), "005 GO Y  2.0000");
}

TEST_F(Output, ConversationalLinesAndArcs) {
  conversational();
  start_job();
  NCMOD.ISPEED = 1;
  ASSERT_EQ(cut(line(0, 0, 10, 20)), 0);
  NCMOD.ISPEED = 0;
  // A rapid to where the tool stands moves nothing and writes nothing.
  ASSERT_EQ(cut(point(10, 20)), 0);
  NCMOD.ISPEED = 1;
  // Clockwise from (10, 20) about (10, 10) to (20, 10): the centre line (its centre words
  // alone: a control that reads X, Y there takes them as the centre), then the circle line
  // with the next block number.
  ASSERT_EQ(cut(arc(10, 10, 10, 0, 90, -1)), 0);
  // The start blocks first: the height, then the place in the plane.
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"N10 L Z+0,000 R FMAX M", "N20 L X+0,000 Y+0,000 R FMAX M",
                                      "N30 L X+10,000 Y+20,000 R F M", "N40 CC IX+0,000 IY-10,000",
                                      "N50 C X+20,000 Y+10,000 DR- R F M"}));
  ASSERT_EQ(cut(arc(10, 10, 10, 0, 90, 1)), 0);
  EXPECT_EQ(lines().back(), "N70 C X+10,000 Y+20,000 DR+ R F M");
}

TEST_F(Output, ShippedConversationalFormat) {
  shipped("CONVERS.CFG");
  start_job();
  EXPECT_EQ(records(2).front(), "0 BEGIN PGM 1 MM");
  NCMOD.ISPEED = 1;
  ASSERT_EQ(cut(line(0, 0, 12.5f, -3)), 0);
  EXPECT_EQ(lines().back().substr(lines().back().find(' ') + 1), "L X+12,500 Y-3,000 R F M");
}

TEST_F(Output, PlotterCommands) {
  shipped("PLOTTER.CFG");
  start_job();
  NCMOD.ISPEED = 0;
  // 40 plotter units per millimetre: (12.4, -3.6) in plotter units.
  ASSERT_EQ(cut(point(0.31f, -0.09f)), 0);
  EXPECT_EQ(lines().back(), "PA12,-4,0;");
  // Halves are dropped.
  ASSERT_EQ(cut(point(0.3125f, 0.0625f)), 0);
  EXPECT_EQ(lines().back(), "PA12,2,0;");
  // The fifty-first move is preceded by the queue lines.
  for (int i = 3; i <= 50; ++i) ASSERT_EQ(cut(point(static_cast<float>(i), 0)), 0);
  const int32_t before = NCSTATE.NUMREC;
  ASSERT_EQ(cut(point(1, 1)), 0);
  EXPECT_EQ(records(before + 1), (std::vector<std::string>{"q_end", "q_go", "q_begin", "PA40,40,0;"}));
}

TEST_F(Output, PlotterArcsAndRelativeMoves) {
  // Incremental plotter commands, no spacing, end mark ";"; axis letters left at 0.
  options({{1, 1}, {2, 2}, {4, 6}, {21, 2}, {23, 16}}, {{17, 0}, {18, 0}});
  start_job();
  NCMOD.ISPEED = 1;
  ASSERT_EQ(cut(line(0, 0, 10, 0)), 0);
  EXPECT_EQ(lines().back(), "PR10,0,0;");
  // A move that goes nowhere writes nothing and leaves no record behind.
  const auto before = lines();
  ASSERT_EQ(cut(point(10, 0)), 0);
  EXPECT_EQ(lines(), before);
  // Half a circle about (15, 0) to (20, 0): centre X, end X, centre Y, end Y, all relative.
  ASSERT_EQ(cut(arc(15, 0, 5, 180, 360, 1)), 0);
  EXPECT_EQ(lines().back(), std::string("arc_to_point:ccw,") + '\0' + ",5,10," + '\0' + ",0,0;");
  ASSERT_EQ(cut(arc(25, 0, 5, 0, 180, -1)), 0);
  EXPECT_EQ(lines().back(), std::string("arc_to_point:cw,") + '\0' + ",5,10," + '\0' + ",0,0;");
}

TEST_F(Output, OutputTypesCanOpenJobs) {
  const struct {
    const char* file;
    bool usable;
  } cases[] = {{"CONVERS.CFG", true}, {"WORDFMT.CFG", true}, {"PLOTTER.CFG", true}, {"ROUTER.CFG", true}};
  for (const auto& c : cases) {
    shipped(c.file);
    EXPECT_EQ(nc::output_type_built(), c.usable) << c.file;
  }
}

TEST_F(Output, RecordsKeepTheToolHeightOfLinesWithoutZ) {
  // A plane move's line carries no Z word: its record keeps the height the tool is at (the
  // clearance), so that taking moves back restores it.
  shipped("CAM-1.CFG");
  start_job();
  NCMOD.ISPEED = 0;
  ASSERT_EQ(cut(point(10, 0)), 0);
  // The program's first move in the plane comes after a Z word that takes the tool to the
  // clearance.
  ASSERT_GE(lines().size(), 2u);
  EXPECT_EQ(lines()[lines().size() - 2], "N30 G00 Z5.000");
  EXPECT_EQ(lines().back(), "N40 G00 X10.000 Y0.000");
  int32_t n = NCSTATE.NUMREC;
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  ASSERT_EQ(ir, 0);
  EXPECT_FLOAT_EQ(RDWRTCMN.RWVAL[0], 10.0f);
  EXPECT_FLOAT_EQ(RDWRTCMN.RWVAL[2], NCMOD.ZCLEAR);
  EXPECT_FLOAT_EQ(DISPLAY.ZLSTSHW, NCMOD.ZCLEAR);
}
