// Tool up and down with the feed/rapid warnings, the jog device lines, taking back moves and the
// options menu's modal lines.
#include <fstream>

#include "milling_fixture.h"

namespace {
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

TEST_F(Milling, ToolDownAndUpWithTheWarnings) {
  // Rapid mode: going down asks; feed is chosen.
  feed("type 1\n");
  toolmove::set_tool("DN");
  int16_t ir = 0;
  ZMOVE(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(NCMOD.ISPEED, 1);
  EXPECT_EQ(NCMOD.ITOOLDN, 1);
  EXPECT_FLOAT_EQ(NCMOD.ZCURRENT, -1.0f);
  // Already at the depth: nothing asked (no input queued), nothing written.
  const auto before = moves();
  toolmove::set_tool("DN");
  ZMOVE(ir);
  EXPECT_EQ(moves(), before);
  // Up in feed mode asks; rapid is chosen.
  feed("type 2\n");
  toolmove::set_tool("UP");
  ZMOVE(ir);
  EXPECT_EQ(NCMOD.ISPEED, 0);
  EXPECT_EQ(moves(),
            (std::vector<std::string>{"N30 G00 Z5.000", "N40 G00 X0.000 Y0.000",
                                      "N50 G01 X0.000 Y0.000 Z-1.000", "N60 G00 X0.000 Y0.000 Z5.000"}));
  EXPECT_EQ(tool(), "UP");
}

// A warning answered with Esc moves nothing, and the tool state stays the one the tool is in.
TEST_F(Milling, CancelledZMoveKeepsTheToolState) {
  struct Case {
    const char* what;
    bool down_first;   // the tool is at the depth before the request
    const char* want;  // the request
    bool through_set;  // the caller used set_tool (else it set TOOLUD itself)
  };
  const Case cases[] = {
      {"up refused, asked through set_tool", true, "UP", true},
      {"up refused, TOOLUD set directly", true, "UP", false},
      {"down refused, asked through set_tool", false, "DN", true},
      {"down refused, TOOLUD set directly", false, "DN", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t ir = 0;
    if (c.down_first) {
      NCMOD.ISPEED = 1;
      toolmove::set_tool("DN");
      ZMOVE(ir);
      ASSERT_EQ(tool(), "DN");
      NCMOD.ISPEED = 1;  // so that going up warns
    } else {
      NCMOD.ISPEED = 0;  // so that going down warns
    }
    const auto before = moves();
    const std::string state = tool();
    const float z = NCMOD.ZCURRENT, zlast = MOVDATA.ZLAST;
    feed("key esc\n");
    if (c.through_set)
      toolmove::set_tool(c.want);
    else
      fld::set_text(NCSTATE.TOOLUD, c.want);
    ZMOVE(ir);
    EXPECT_EQ(ir, 27);
    EXPECT_EQ(tool(), state);
    EXPECT_EQ(moves(), before);
    EXPECT_FLOAT_EQ(NCMOD.ZCURRENT, z);
    EXPECT_FLOAT_EQ(MOVDATA.ZLAST, zlast);
    // Back to the clearance for the next case.
    NCMOD.ISPEED = 0;
    toolmove::set_tool("UP");
    ZMOVE(ir);
  }
}

TEST_F(Milling, ThreeDModeKeepsTheDepth) {
  NCSTATE.IZ3D = 1;
  NCMOD.ISPEED = 1;
  NCMOD.ZCURRENT = -3.0f;
  toolmove::set_tool("DN");
  int16_t ir = 0;
  ZMOVE(ir);
  EXPECT_FLOAT_EQ(NCMOD.ZCURRENT, -3.0f);
  EXPECT_EQ(moves().back(), "N50 G01 X0.000 Y0.000 Z-3.000");  // after the start blocks
}

TEST_F(Milling, JogLines) {
  struct Key {
    bool feed;
    char axis;
    long step;
    const char* line;
  };
  const Key keys[] = {{false, 'X', 3, "move:X,            3"},
                      {true, 'Z', -3, "feed:Z,           -3"},
                      {false, 'A', -123456789, "move:A,   -123456789"}};
  for (const Key& k : keys) {
    EXPECT_EQ(toolmove::jog_key_line(k.feed, k.axis, k.step), k.line);
    EXPECT_EQ(toolmove::jog_key_line(k.feed, k.axis, k.step).size(), 20u);
  }
  const std::string m = toolmove::jog_mouse_line(false, 'X', 1, 'Y', -2);
  EXPECT_EQ(m, "move:X,         1,Y,        -2");
  EXPECT_EQ(m.size(), 30u);
  // The format's replacement letters name the axes; a missing one leaves the axis its name.
  SWAPAXIS.SWAPUNIT[1][0] = 'U';
  SWAPAXIS.SWAPUNIT[1][1] = '\0';
  EXPECT_EQ(toolmove::jog_axis(0), 'U');
  EXPECT_EQ(toolmove::jog_axis(1), 'Y');
}

TEST_F(Milling, JogWithoutDeviceReturnsAtOnce) {
  int16_t ir = 5;
  JOGTOOL(ir);  // no input queued: nothing is waited for
  EXPECT_EQ(ir, 0);
  setenv("DRAFTMILL_MOTOR", (dir_ / "motor.txt").c_str(), 1);
  JOGTOOL(ir);  // the device is opened, never created
  EXPECT_EQ(ir, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "motor.txt"));
}

TEST_F(Milling, JogStepsToTheDevice) {
  const std::string dev = (dir_ / "motor.txt").string();
  { std::ofstream f(dev); }
  setenv("DRAFTMILL_MOTOR", dev.c_str(), 1);
  NCMOD.RJOGSTEP = 2.6f;
  feed("ext right\next left\ntype 8\ntype 2\next up\next down\nmouse 5 -5\ntype x\nkey esc\n");
  int16_t ir = 0;
  JOGTOOL(ir);
  EXPECT_EQ(ir, -1);
  EXPECT_EQ(slurp(dev),
            "move:X,            3\r\nmove:X,           -3\r\nmove:Y,            3\r\nmove:Y,           -3\r\n"
            "move:Z,            3\r\nmove:Z,           -3\r\nmove:X,         3,Y,         3\r\n");
}

// A record written as the move output writes it, at a shown position and tool state.
namespace {
void record(float x, float y, float z, const char* tool, const char* text) {
  DISPLAY.XLSTSHW = x, DISPLAY.YLSTSHW = y, DISPLAY.ZLSTSHW = z;
  fld::set_text(NCSTATE.TOOLUD, tool);
  nc::set_line(text);
  NCSTATE.NUMREC += 1;
  int32_t n = 0;
  int16_t ir = 0;
  TPRECIO("W1", n, ir);
  ASSERT_EQ(ir, 0);
}
}  // namespace

TEST_F(Milling, StepBack) {
  // A job without start lines: only its header, nothing to take back.
  for (auto& l : NCMOD.NCLINE) l.fill(' ');
  ASSERT_EQ(nc::start_new_job("B.TMP", nullptr), 0);
  int16_t ir = 0;
  NCSTEPBK(ir);
  EXPECT_EQ(NCSTATE.NUMREC, 1);
  EXPECT_EQ(ir, 0);

  NCFILE.ILNINC = 10;
  record(10, 0, 5, "UP", "N10 G00 X10. Y0.");
  record(10, 0, -1, "DN", "N20 G01 Z-1.");
  NCFILE.ICURLN = 20;
  MOVDATA.ICODLST = 1;
  MOVDATA.IVALLST.fill(12);
  NCSTEPBK(ir);
  EXPECT_EQ(NCSTATE.NUMREC, 2);
  EXPECT_EQ(tool(), "UP");
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 10.0f);
  EXPECT_FLOAT_EQ(MOVDATA.ZLAST, 5.0f);
  EXPECT_FLOAT_EQ(DISPLAY.XLSTSHW, 10.0f);
  EXPECT_EQ(NCFILE.ICURLN, 10);
  EXPECT_EQ(MOVDATA.ICODLST, -1000);
  for (int32_t v : MOVDATA.IVALLST) EXPECT_EQ(v, NC_NOVALUE);
  // The header counts the records left, so that a job continued later does not bring it back.
  int32_t numrec = 0, icurln = 0;
  int16_t ispeed = 0, iabinc = 0;
  ASSERT_TRUE(nc::recfile_read_header(numrec, icurln, ispeed, iabinc));
  EXPECT_EQ(numrec, 2);
  EXPECT_EQ(icurln, 10);

  // Back to the header: the state at the start of a job, not the header read as a move.
  MOVDATA.ZLAST = -7.0f;
  fld::set_text(NCSTATE.TOOLUD, "DN");
  NCSTEPBK(ir);
  EXPECT_EQ(NCSTATE.NUMREC, 1);
  EXPECT_EQ(tool(), "UP");
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 0.0f);
  EXPECT_FLOAT_EQ(MOVDATA.ZLAST, NCMOD.ZCLEAR);
  EXPECT_FLOAT_EQ(NCMOD.ZCURRENT, NCMOD.ZCLEAR);
  NCSTEPBK(ir);
  EXPECT_EQ(NCSTATE.NUMREC, 1);
}

TEST_F(Milling, OptionsWriteModalLines) {
  // G91 switches to incremental before its line; G90 back; G41 and G40 stand alone. Each line
  // makes the next block write every word again.
  feed("type 6\ntype 5\ntype 2\ntype 1\nkey esc\n");
  MOVDATA.ICODLST = 1;
  int16_t ir = 0;
  NCMOD.IABINC = 1;
  MILLOPTS(ir);
  EXPECT_EQ(ir, 13);  // Esc goes back to the milling main menu
  EXPECT_EQ(NCMOD.IABINC, 1);
  EXPECT_EQ(moves(), (std::vector<std::string>{"N30 G91", "N40 G90", "N50 G41", "N60 G40"}));
  EXPECT_NE(MOVDATA.ICODLST, 1);
  feed("type 6\nkey esc\n");
  MILLOPTS(ir);
  EXPECT_EQ(NCMOD.IABINC, 0);
}

TEST_F(Milling, OptionMenuLeavesWithItsStatus) {
  // Esc is a step back to the milling main menu; the main-menu key and letters pass up.
  const struct {
    const char* script;
    int16_t status;
  } cases[] = {{"key esc\n", 13}, {"type m\n", 93}, {"type 1\nkey esc\n", 13}};
  for (const auto& c : cases) {
    feed(c.script);
    int16_t ir = -1;
    MILLOPTS(ir);
    EXPECT_EQ(ir, c.status) << c.script;
  }
}

TEST_F(Milling, DisplacementKeptOnEsc) {
  NCMOD.XTOOLDIS = 1.0f;
  feed("type 9\ntype 4\nkey esc\nkey esc\n");
  int16_t ir = 0;
  MILLOPTS(ir);
  EXPECT_FLOAT_EQ(NCMOD.XTOOLDIS, 1.0f);
}

TEST_F(Milling, CutAllOnADrawingWithoutLinesGoesHome) {
  Eva p{};
  EV(p, 1) = 5, EV(p, 2) = 5, EV(p, 7) = 1.0f;
  add(p);
  feed("type 2\n");  // no clearance moves between passes
  int16_t ir = 0;
  CLEARPASS(ir);
  EXPECT_EQ(ir, 0);
  // The program's first move in the plane follows the Z word of the clearance.
  EXPECT_EQ(moves(), (std::vector<std::string>{"N30 G00 Z5.000", "N40 G00 X0.000 Y0.000"}));
  EXPECT_EQ(NCMOD.ISPEED, 0);
}

TEST_F(Milling, CutAllWithoutClearanceMakesNoZMoves) {
  add(line(10, 0, 20, 0));
  add(line(40, 10, 40, 30));
  feed("type 2\n");
  int16_t ir = 0;
  CLEARPASS(ir);
  EXPECT_EQ(ir, 0);
  auto m = moves();
  ASSERT_GE(m.size(), 4u);
  // Only the program's first line states the height, before the first move in the plane.
  EXPECT_EQ(m.front(), "N30 G00 Z5.000");
  m.erase(m.begin());
  EXPECT_EQ(m.front(), "N40 G00 X10.000 Y0.000");
  EXPECT_EQ(m.back().substr(m.back().find(' ') + 1), "G00 X0.000 Y0.000");
  for (const std::string& s : m) EXPECT_EQ(s.find('Z'), std::string::npos) << s;
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
}

TEST_F(Milling, CutAllWithClearanceRetractsBeforeEachApproach) {
  add(line(10, 0, 20, 0));
  feed("type 1\n");
  int16_t ir = 0;
  CLEARPASS(ir);
  EXPECT_EQ(ir, 0);
  const auto m = moves();
  ASSERT_GE(m.size(), 3u);
  // Already at the clearance: no retract; the approach, then the plunge at feed.
  EXPECT_EQ(m[0], "N30 G00 Z5.000");  // the program states the height first
  EXPECT_EQ(m[1], "N40 G00 X10.000 Y0.000");
  EXPECT_EQ(m[2], "N50 G01 X10.000 Y0.000 Z-1.000");
  EXPECT_EQ(tool(), "UP");
}
