// Reading an NC program back while a job is open: the reading loads a format, which starts the
// record counts afresh, so the job must be finished first and its records left alone.
#include <fstream>

#include "ncsim_fixture.h"

using namespace ncsimtest;
namespace fs = std::filesystem;

namespace {
class ReadDuringJob : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    fs::copy(fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG", dir_ / "CAMCFG");
    shipped("CAM-1.CFG");
    std::ofstream("PROG.TAP", std::ios::binary) << "G90\r\nG00 X10. Y10.\r\nG01 X20. Y10.\r\nM30\r\n";
  }
  static std::vector<std::string> file_lines(const char* name) {
    std::ifstream f(name, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      out.push_back(l);
    }
    return out;
  }
};
}  // namespace

TEST_F(ReadDuringJob, TheJobIsFinishedBeforeTheFormatIsLoaded) {
  start_job();
  ASSERT_EQ(cut(point(30, 0)), 0);
  const int32_t numrec = NCSTATE.NUMREC;
  // The mask, the program file beside the directories, then the first format of the list.
  feed("key enter\next right\nkey enter\ntype 1\n");
  int16_t ir = -5;
  RDNCFMT(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(NCFILE.INCFILOP, 0);
  // The program stands whole on disk, with its end lines, before any line is read.
  EXPECT_EQ(file_lines("PART.TAP"),
            (std::vector<std::string>{"%", "O0001", "N10 G21 G17 G40 G49 G80 G90 G98", "N20 G54 F200 S1000 M03",
                                      "N30 G00 Z5.000", "N40 G00 X30.000 Y0.000", "N50 M05", "N60 M30", "%"}));
  // The record file still holds the move, so the job can be continued where it stopped.
  ASSERT_TRUE(nc::continue_job("PART.TMP"));
  EXPECT_EQ(NCSTATE.NUMREC, numrec);
  EXPECT_EQ(lines(), (std::vector<std::string>{"N30 G00 Z5.000", "N40 G00 X30.000 Y0.000"}));
}

TEST_F(ReadDuringJob, NoFileChosenLeavesTheJobOpen) {
  start_job();
  ASSERT_EQ(cut(point(30, 0)), 0);
  const int32_t numrec = NCSTATE.NUMREC;
  feed("key esc\n");
  int16_t ir = -5;
  RDNCFMT(ir);
  EXPECT_EQ(ir, 13);
  EXPECT_EQ(NCFILE.INCFILOP, 1);
  EXPECT_EQ(NCSTATE.NUMREC, numrec);
  EXPECT_FALSE(fs::exists("PART.TAP"));
}

TEST_F(ReadDuringJob, BlankProgramLinesDoNotChangeWhatTheKeysDo) {
  // One key per listed line until 'E', which ends the listing: the lines after it are read
  // without a key, blank lines in the program or not. The keys left over are not taken.
  std::ofstream("PROG.TAP", std::ios::binary)
      << "G90\r\nG00 X10. Y10.\r\n\r\n   \r\nG01 X20. Y10.\r\nG01 X30. Y10.\r\n\r\nG01 X30. Y20.\r\nM30\r\n";
  std::string keys = "key enter\next right\nkey enter\ntype 1\nkey enter\ntype x\ntype x\ntype E\n";
  for (int k = 0; k < 40; ++k) keys += "type x\n";
  feed(keys);
  NcText<79> line{};
  int16_t ir = -5;
  DISPLAY.IDISPLAY = 0;
  NCSIMUL(line, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(DISPLAY.IDISTYP, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 4);  // every move was read
  EXPECT_EQ(script::queue().size(), 40u);
  script::queue().clear();
}
