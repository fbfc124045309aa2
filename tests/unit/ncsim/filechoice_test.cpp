// The file windows of the NC reading and of the format choice: the operator may edit the mask
// line before the list comes, so programs and formats under other names can be chosen.
#include <fstream>

#include "ncout/ncformat.h"
#include "ncsim_fixture.h"

using namespace ncsimtest;
namespace fs = std::filesystem;

namespace {
class FileChoice : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    fs::copy(fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG", dir_ / "CAMCFG");
  }
};
}  // namespace

TEST_F(FileChoice, ReadingAProgramUnderAnotherMask) {
  // An incremental program with a point, named .NC: "*.TAP" becomes "*.NC" on the mask line.
  std::ofstream("PROG.NC", std::ios::binary) << "G91\r\nG01 X1.5 Y0.\r\nM30\r\n";
  std::ofstream("OTHER.TAP", std::ios::binary) << "G90\r\nG00 X1. Y1.\r\n";
  feed("ext end\nkey bs\nkey bs\nkey bs\ntype NC\nkey enter\next right\nkey enter\ntype 1\n");
  int16_t ir = -5;
  RDNCFMT(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(NCMOD.IABINC, 0);
  EXPECT_EQ(NCMOD.IRLINT, 0);
}

TEST_F(FileChoice, EscFromTheProgramListGoesBackToTheMaskLine) {
  std::ofstream("PROG.TAP", std::ios::binary) << "G90\r\nG00 X1. Y1.\r\n";
  // Enter lists, Esc goes back to the mask, Esc there leaves without a program.
  feed("key enter\nkey esc\nkey esc\n");
  int16_t ir = -5;
  RDNCFMT(ir);
  EXPECT_EQ(ir, 13);
}

TEST_F(FileChoice, FormatFromTheDirectoryUnderAnotherMask) {
  // "DIRECTORY" after the seven listed formats; "W" before the mask lists the wire formats,
  // of which WIRE-CH.CFG (output type 13) comes first.
  feed("type 8\next home\ntype W\nkey enter\next right\nkey enter\n");
  int16_t ir = -5;
  CAMCFGLD(ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(NCMODAL.IMDLS[ncfmt::ITEM_TYPE - 1], 13);
  EXPECT_EQ(NCACTION.ICHARMIL, 1);
}
