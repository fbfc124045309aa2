// The job's record file: fixed records with direct access, header kept current, reads that
// fail instead of handing back stale text.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "nc_fixture.h"
#include "platform/dos.h"
#include "tests/support/workfolder.h"

using namespace nctest;
namespace fs = std::filesystem;

namespace {
class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.enter("ncrec_");
    load({{1, 2}, {2, 2}});
    fld::set_text(NCFILE.CAMFILE, "JOB.TAP");
    fld::set_text(NCSTATE.TOOLUD, "UP");
    // The ASSERT stops the test in SetUp if the record file cannot be created, so no test runs
    // without an open JOB.TMP.
    ASSERT_TRUE(nc::recfile_create("JOB.TMP"));
  }
  // The record file is closed before the work folder is left.
  void TearDown() override {
    nc::recfile_close();
    folder_.leave();
  }
  // Appends a line as the move output does.
  int16_t append(const std::string& text, float x = 1, float y = 2, float z = -1) {
    DISPLAY.XLSTSHW = x;
    DISPLAY.YLSTSHW = y;
    DISPLAY.ZLSTSHW = z;
    nc::set_line(text);
    NCSTATE.NUMREC += 1;
    int32_t n = 0;
    int16_t ir = 0;
    TPRECIO("W1", n, ir);
    return ir;
  }
  // The file as the operator's next step finds it.
  std::string file() {
    // Syncing first makes sure that buffered records are on disk before the raw bytes are read
    // back.
    EXPECT_TRUE(nc::recfile_sync());
    std::ifstream f("JOB.TMP", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};
}  // namespace

TEST_F(RecordFile, LayoutOfHeaderAndMoveRecords) {
  NCSTATE.ISRCENT = 12;
  NCMOD.ZCLEAR = 2.5f;
  NCMOD.ZCUT = -1.25f;
  ASSERT_EQ(append("N10 G01 X1.000 Y2.000"), 0);
  std::string s = file();
  // Each record is 140 characters plus CR LF, which makes 142 bytes. The file holds the header and
  // one move.
  ASSERT_EQ(s.size(), 2u * 142u);
  std::string header = s.substr(0, 140), rec = s.substr(142, 140);
  // The header starts with four integers, each 10 wide. The first one is the record count, here 2.
  EXPECT_EQ(header.substr(0, 40), "         2         0         0         1");
  EXPECT_EQ(header.substr(40, 7), "JOB.TAP");
  EXPECT_EQ(s.substr(140, 2), "\r\n");
  // The fields are X, Y and Z, each 10 wide with five decimals, then the TOOLUD text, ISRCENT,
  // ZCLEAR and ZCUT. The move text starts at column 58.
  EXPECT_EQ(rec.substr(0, 58), "   1.00000   2.00000  -1.00000UP    12   2.50000  -1.25000");
  EXPECT_EQ(rec.substr(58, 21), "N10 G01 X1.000 Y2.000");
  // The record is padded with blanks after the text, so 58 + 21 - 1 gives a last non-blank at 78.
  EXPECT_EQ(rec.find_last_not_of(' '), 78u);
}

TEST_F(RecordFile, ReadBackAndRewrite) {
  const std::string seventy(70, 'A');
  ASSERT_EQ(append("G00 X0.000 Y0.000"), 0);
  ASSERT_EQ(append(seventy, 123456.5f, -0.00001f, 0), 0);
  int32_t n = 3;
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  ASSERT_EQ(ir, 0);
  EXPECT_EQ(nc::trimmed(RDWRTCMN.RWSTR), seventy);
  EXPECT_EQ(RDWRTCMN.IRWNCH, 70);
  EXPECT_FLOAT_EQ(RDWRTCMN.RWVAL[0], 123456.5f);  // written with fewer decimals to fit
  fld::set_text(RDWRTCMN.RWSTR, "G01 X5.000");
  TPRECIO("W0", n, ir);
  ASSERT_EQ(ir, 0);
  // The buffer is blanked so that the next read must reload the rewritten text.
  RDWRTCMN.RWSTR.fill(' ');
  TPRECIO("R0", n, ir);
  EXPECT_EQ(nc::trimmed(RDWRTCMN.RWSTR), "G01 X5.000");
  std::vector<std::string> lines;
  // Records 2 to 3 are the two moves, and the second one shows its rewritten text.
  ASSERT_TRUE(nc::program_lines(3, lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"G00 X0.000 Y0.000", "G01 X5.000"}));
}

TEST_F(RecordFile, RecordsThatCannotBeReadAreNeverReplacedByTheLastOne) {
  ASSERT_EQ(append("G00 X1.000"), 0);
  ASSERT_EQ(append("G01 X2.000"), 0);
  ASSERT_EQ(append("G01 X3.000"), 0);
  nc::recfile_close();
  {
    std::fstream f("JOB.TMP", std::ios::in | std::ios::out | std::ios::binary);
    // 2 * 142 is the start of record 3, and 3 bytes in lands inside its X field.
    f.seekp(2 * 142 + 3);
    f.write("??", 2);  // garbage in the X field of record 3
  }
  ASSERT_TRUE(nc::recfile_open("JOB.TMP"));
  int32_t n = 2;
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  ASSERT_EQ(ir, 0);
  n = 3;
  TPRECIO("R0", n, ir);
  EXPECT_EQ(ir, -1);
  // The failed read leaves record 2's text in the buffer.
  EXPECT_EQ(nc::trimmed(RDWRTCMN.RWSTR), "G00 X1.000");  // buffer unchanged
  std::vector<std::string> lines;
  // One unreadable record in the range fails the whole listing.
  EXPECT_FALSE(nc::program_lines(4, lines));
  n = 9;
  TPRECIO("R0", n, ir);
  EXPECT_EQ(ir, -1);  // beyond the end
}

TEST_F(RecordFile, HeaderFollowsEveryRecordAndCountsTruncation) {
  ASSERT_EQ(append("G00 X1.000"), 0);
  ASSERT_EQ(append("G01 X2.000"), 0);
  nc::recfile_close();
  ASSERT_TRUE(nc::recfile_open("JOB.TMP"));
  int32_t numrec = 0, icurln = 0;
  int16_t ispeed = 0, iabinc = 0;
  ASSERT_TRUE(nc::recfile_read_header(numrec, icurln, ispeed, iabinc));
  EXPECT_EQ(numrec, 3);
  EXPECT_EQ(iabinc, 1);
  nc::recfile_close();
  // Two whole records plus 50 bytes remain, and only whole records are counted, even though the
  // header said 3.
  fs::resize_file("JOB.TMP", 2 * 142 + 50);  // a stop in the middle of the last write
  ASSERT_TRUE(nc::recfile_open("JOB.TMP"));
  EXPECT_EQ(nc::recfile_count(), 2);
}

TEST_F(RecordFile, GarbageHeaderIsRefused) {
  nc::recfile_close();
  // Opening any file succeeds, and only the header check rejects it.
  std::ofstream("JOB.TMP", std::ios::binary) << "this is not a record file";
  ASSERT_TRUE(nc::recfile_open("JOB.TMP"));
  int32_t numrec = 0, icurln = 0;
  int16_t ispeed = 0, iabinc = 0;
  EXPECT_FALSE(nc::recfile_read_header(numrec, icurln, ispeed, iabinc));
}

TEST_F(RecordFile, MovesNeverGoOverTheHeader) {
  NCSTATE.NUMREC = 0;
  int32_t n = 0;
  int16_t ir = 0;
  TPRECIO("W1", n, ir);
  EXPECT_EQ(ir, -1);
  n = 1;
  TPRECIO("W0", n, ir);
  EXPECT_EQ(ir, -1);
}

TEST_F(RecordFile, WritesToAClosedFileFail) {
  nc::recfile_close();
  EXPECT_NE(append("G01 X1.000"), 0);
}

// Both values are above 32767, and they survive a write and a read of the header.
TEST_F(RecordFile, NumbersBeyondSixteenBits) {
  NCSTATE.NUMREC = 40000;
  NCFILE.ICURLN = 400000;
  ASSERT_TRUE(nc::recfile_write_header());
  int32_t numrec = 0, icurln = 0;
  int16_t ispeed = 0, iabinc = 0;
  ASSERT_TRUE(nc::recfile_read_header(numrec, icurln, ispeed, iabinc));
  EXPECT_EQ(numrec, 40000);
  EXPECT_EQ(icurln, 400000);
}

// The trailing blanks are trimmed and the .TMP extension becomes .TAP in the same case. Inner dots
// are kept, and any other extension or an empty name gives an empty result.
TEST(JobNames, ProgramNameComesFromTheRecordFileName) {
  EXPECT_EQ(nc::program_name_of("PART1.TMP"), "PART1.TAP");
  EXPECT_EQ(nc::program_name_of("JOBS\\A.B.TMP   "), "JOBS\\A.B.TAP");
  EXPECT_EQ(nc::program_name_of("part.tmp"), "part.tap");
  EXPECT_EQ(nc::program_name_of("PART1.DGN"), "");
  EXPECT_EQ(nc::program_name_of(""), "");
}
