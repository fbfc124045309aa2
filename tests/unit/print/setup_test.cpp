// The set-up screen: the keys and what they return, the paper toggle, the calibration and
// PRINT.CFG.
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>

#include "fixture.h"
#include "platform/fields.h"
#include "platform/le.h"
#include "platform/screen.h"

using namespace printtest;

namespace {
// The rows of a "cells" dump, indexed by screen row (0 the bottom), trailing blanks removed.
std::vector<std::string> rows(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_bytes(path));
  for (std::string l; std::getline(in, l);) lines.push_back(std::string(fld::rtrim(l)));
  EXPECT_EQ(lines.size(), 25u);
  lines.resize(25);
  return std::vector<std::string>(lines.rbegin(), lines.rend());
}

// A dump line for a file in the work folder: dump names are host paths, and a relative one would
// be taken from the folder the test program started in.
std::string cells(const char* name) {
  return "cells " + (std::filesystem::current_path() / name).string() + "\n";
}

std::string cfg(float x, float y) {
  le::Writer w;
  w.f32(x);
  w.f32(y);
  return std::string(w.data().begin(), w.data().end());
}

struct KeyCase {
  const char* name;
  const char* script;
  int16_t ret, option, paper;
  int beeps;
};
class Keys : public WorkDir, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, Choice) {
  write_bytes("PRINT.CFG", cfg(1.0f, 1.0f));
  const int before = testsupport::beeps_logged();
  testsupport::feed(GetParam().script);
  int16_t opt = -1, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  EXPECT_EQ(st, GetParam().ret);
  EXPECT_EQ(opt, GetParam().option);
  EXPECT_EQ(paper, GetParam().paper);
  EXPECT_EQ(testsupport::beeps_logged() - before, GetParam().beeps);
  EXPECT_TRUE(script::queue().empty());
}

const KeyCase kKeys[] = {
    {"full_scale", "type 2\n", 0, 1, 1, 0},
    {"filed_scale", "type 3\n", 0, 2, 1, 0},
    {"typed_scale", "type 4\n", 0, 4, 1, 0},
    {"other_keys_beep", "type 5\nkey esc\next f1\ntype 2\n", 0, 1, 1, 3},
    {"toggle_paper", "type 1\ntype 2\n", 0, 1, 2, 0},
    {"toggle_twice", "type 11\ntype 2\n", 0, 1, 1, 0},
    {"quit", "type Q\n", 13, 0, 1, 0},
    {"quit_lower_case", "type q\n", 13, 0, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Print, Keys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, ScreenAndPaperLine) {
  write_bytes("PRINT.CFG", cfg(1.0f, 1.0f));
  testsupport::feed(cells("first.txt") + "type 1\n" + cells("toggled.txt") + "type q\n");
  int16_t opt = 0, paper = 1, st = 0;
  PRSETUP(opt, paper, st);
  const auto first = rows("first.txt");
  EXPECT_EQ(first[22], "                       WELCOME TO PRINT A DRAWING");
  EXPECT_EQ(first[15], "               ****             TOGGLE               ****");
  EXPECT_EQ(first[14], "                    1. 8.5 INCH WIDE PAPER");
  EXPECT_EQ(first[12], "               ****  START PRINT,  SELECT SCALE MODE  ****");
  EXPECT_EQ(first[11], "                    2.SCALE = 1 : 1");
  EXPECT_EQ(first[10], "                    3.USE SCALE LAST FILED IN DRAWING");
  EXPECT_EQ(first[9], "                    4.ENTER SCALE");
  EXPECT_EQ(first[3], "     PRESS 1 TO TOGGLE TO CORRECT PAPER WIDTH.");
  EXPECT_EQ(first[2], "     SELECT SCALE OPTION TO START..");
  EXPECT_EQ(first[0], " Q = QUIT                                         C = CONFIGURE PRINTER SCALE");
  EXPECT_EQ(rows("toggled.txt")[14], "                    1. 11 INCH WIDE PAPER");
}

TEST_F(WorkDir, CalibrationFromMeasuredSizes) {
  write_bytes("PRINT.CFG", cfg(1.0f, 1.0f));
  testsupport::feed("type c\ntype 5.0\nkey enter\ntype 6.0\nkey enter\ntype 3\n");
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(opt, 2);
  EXPECT_EQ(read_bytes("PRINT.CFG"), cfg(1.2f, 1.0f));
  EXPECT_FLOAT_EQ(PRNTSTAT.PSCL, 1.2f);
  EXPECT_FLOAT_EQ(PRNTSTAT.PRASPRAT, 1.0f / 1.2f * 1.66666f);
}

TEST_F(WorkDir, CalibrationAsksAgainForSizesTooSmallOrUnreadable) {
  testsupport::feed(
      "type c\n"
      "type 0.05\nkey enter\ntype 6.\nkey enter\n"  // too small: both asked again
      "type 6,0\nkey enter\n"                       // not a number: asked again
      "type 4.x\nkey bs\nkey enter\n"               // edited down to "4."
      "type 3.\nkey enter\n"
      "type 2\n");
  const int before = testsupport::beeps_logged();
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  EXPECT_EQ(opt, 1);
  EXPECT_EQ(read_bytes("PRINT.CFG"), cfg(1.5f, 2.0f));
  // No PRINT.CFG at the first start, the small size, the unreadable one, none after.
  EXPECT_EQ(testsupport::beeps_logged() - before, 3);
}

TEST_F(WorkDir, CalibrationScreenAndTooSmallMessage) {
  testsupport::feed("type c\n" + cells("asked.txt") + "type 6.\nkey enter\ntype 0.01\nkey enter\n" +
                    cells("small.txt") + "type 6.\nkey enter\ntype 6.\nkey enter\ntype q\n");
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  EXPECT_EQ(st, 13);
  const auto asked = rows("asked.txt");
  EXPECT_EQ(asked[24], "          TO SET YOUR PRINTER SCALE DO THE FOLLOWING:");
  EXPECT_EQ(asked[23], "          IN THE CAD MAKE A DRAWING OF A 6\" x 6\" SQUARE");
  EXPECT_EQ(asked[14], "          SIZE.");
  EXPECT_EQ(asked[12], "          X SIZE =");
  const auto small = rows("small.txt");
  EXPECT_EQ(small[12], "          X SIZE =");  // asked again, the old entry gone
  EXPECT_EQ(small[10], "          Y SIZE = 0.01");
  EXPECT_EQ(small[5], "          ONE OF THE DIMENSIONS IS TOOL SMALL,");
  EXPECT_EQ(small[4], "          TRY AGAIN !  (YOU MUST USE A PERIOD)");
  EXPECT_EQ(read_bytes("PRINT.CFG"), cfg(1.0f, 1.0f));
}

// Without PRINT.CFG (every fresh folder) each text of the set-up screen stands whole, none over
// another, and every item of the list is there.
TEST_F(WorkDir, SetupScreenWithoutConfigurationLaysEveryTextOut) {
  testsupport::feed(cells("screen.txt") + "type q\n");
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  const auto screen = rows("screen.txt");
  const struct {
    int col;
    const char* text;
  } texts[] = {{23, "WELCOME TO PRINT A DRAWING"},
               {2, "CONFIGURATION FILE \"PRINT.CFG\" NOT FOUND OR ERROR !"},
               {2, " ... WILL USE DEFAULT X AND Y SCALES ON PRINTER !!!"},
               {15, "****             TOGGLE               ****"},
               {20, "1. 8.5 INCH WIDE PAPER"},
               {15, "****  START PRINT,  SELECT SCALE MODE  ****"},
               {20, "2.SCALE = 1 : 1"},
               {20, "3.USE SCALE LAST FILED IN DRAWING"},
               {20, "4.ENTER SCALE"},
               {5, "PRESS 1 TO TOGGLE TO CORRECT PAPER WIDTH."},
               {5, "SELECT SCALE OPTION TO START.."}};
  std::vector<int> found_rows;
  for (const auto& t : texts) {
    int row = -1;
    for (int r = 0; r < int(screen.size()); ++r)
      if (screen[std::size_t(r)].size() >= std::size_t(t.col) &&
          screen[std::size_t(r)].compare(std::size_t(t.col), std::strlen(t.text), t.text) == 0)
        row = r;
    EXPECT_GE(row, 0) << "not whole on the screen: " << t.text;
    found_rows.push_back(row);
  }
  // Top to bottom in the order of the list, one row each.
  for (std::size_t i = 1; i < found_rows.size(); ++i)
    EXPECT_LT(found_rows[i], found_rows[i - 1]) << texts[i].text;
}

struct CfgCase {
  const char* name;
  std::string bytes;
  bool found;
};
class CfgFile : public WorkDir, public ::testing::WithParamInterface<CfgCase> {};

TEST_P(CfgFile, RatiosOrDefaults) {
  write_bytes("PRINT.CFG", GetParam().bytes);
  testsupport::feed(cells("screen.txt") + "type 2\n");
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  // The message stands above the toggle line when the file is not taken.
  EXPECT_EQ(rows("screen.txt")[18].find("CONFIGURATION FILE \"PRINT.CFG\" NOT FOUND OR ERROR !") !=
                std::string::npos,
            !GetParam().found);
  EXPECT_FLOAT_EQ(PRNTSTAT.PSCL, GetParam().found ? 2.0f : 1.0f);
}

const CfgCase kCfg[] = {
    {"good", cfg(2.0f, 1.0f), true},
    {"short", cfg(2.0f, 1.0f).substr(0, 6), false},
    {"zero", cfg(0.0f, 1.0f), false},
    {"negative", cfg(2.0f, -1.0f), false},
    {"not_a_number", cfg(2.0f, std::numeric_limits<float>::quiet_NaN()), false},
    {"largest_a_calibration_makes", cfg(2.0f, 60.0f), true},
    // Above 60 the dots of a page would not fit the printer's fields.
    {"x_too_large", cfg(61.0f, 1.0f), false},
    {"y_too_large", cfg(2.0f, 1000.0f), false},
};
INSTANTIATE_TEST_SUITE_P(Print, CfgFile, ::testing::ValuesIn(kCfg),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, CalibrationThatCannotBeFiledHoldsForThisRun) {
  fs::create_directory("PRINT.CFG");  // cannot be read or written
  // After the calibration the set-up screen comes back with the file's message; the new ratios
  // stay through a paper toggle, which starts the screen again.
  testsupport::feed("type c\ntype 5.\nkey enter\ntype 6.\nkey enter\n" + cells("back.txt") +
                    "type 1\ntype 2\n");
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(opt, 1);
  EXPECT_EQ(paper, 2);
  EXPECT_FLOAT_EQ(PRNTSTAT.PSCL, 1.2f);
  EXPECT_FLOAT_EQ(PRNTSTAT.PRASPRAT, 1.0f / 1.2f * 1.66666f);
  EXPECT_TRUE(fs::is_directory("PRINT.CFG"));
  const auto back = rows("back.txt");
  EXPECT_EQ(back[18].substr(0, 53), "  CONFIGURATION FILE \"PRINT.CFG\" NOT FOUND OR ERROR !");
  EXPECT_EQ(back[17].find("DEFAULT"), std::string::npos);  // the new ratios are used, not 1.0
  EXPECT_EQ(back[14], "                    1. 8.5 INCH WIDE PAPER");
}

TEST_F(WorkDir, RatiosOfAnUnwritableFileHoldOverTheOldOnes) {
  // The old file can still be read but the new one cannot be put in its place (the disk is
  // full): the calibration holds for the run, the old file stays.
  write_bytes("PRINT.CFG", cfg(2.0f, 2.0f));
  struct rlimit old_lim;
  getrlimit(RLIMIT_FSIZE, &old_lim);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old_lim;
  lim.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  testsupport::feed("type c\ntype 5.\nkey enter\ntype 6.\nkey enter\ntype 1\ntype 2\n");
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  setrlimit(RLIMIT_FSIZE, &old_lim);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(opt, 1);
  EXPECT_FLOAT_EQ(PRNTSTAT.PSCL, 1.2f);
  EXPECT_EQ(read_bytes("PRINT.CFG"), cfg(2.0f, 2.0f));
}

struct RealCase {
  const char* typed;
  bool ok;
  double value;
};

TEST_F(WorkDir, TypedRealsTakeFiveImpliedDecimals) {
  const RealCase cases[] = {{"6.", true, 6.0},    {"6", true, 0.00006}, {"600000", true, 6.0},
                            {"5.25", true, 5.25}, {"-0.5", true, -0.5}, {"1.E2", true, 100.0},
                            {"6,0", false, 0.0},  {"", false, 0.0},     {"1.2.3", false, 0.0},
                            {"1.E39", false, 0.0}};
  for (const RealCase& c : cases) {
    testsupport::feed(std::string(*c.typed ? "type " : "") + c.typed + (*c.typed ? "\n" : "") +
                      "key enter\n");
    double v = -1.0;
    EXPECT_EQ(prnt::read_real(v), c.ok) << c.typed;
    if (c.ok) { EXPECT_NEAR(v, c.value, 1e-12 + 1e-7 * std::fabs(c.value)) << c.typed; }
  }
}

TEST_F(WorkDir, CalibrationWithoutAPeriodIsTooSmall) {
  // "6" is 0.00006 inch: both sizes are asked again; "600000" is 6 inches.
  testsupport::feed("type c\ntype 6\nkey enter\ntype 6.\nkey enter\n" + cells("small.txt") +
                    "type 600000\nkey enter\ntype 3.\nkey enter\ntype 2\n");
  int16_t opt = 0, paper = 1, st = -1;
  PRSETUP(opt, paper, st);
  EXPECT_EQ(rows("small.txt")[5], "          ONE OF THE DIMENSIONS IS TOOL SMALL,");
  EXPECT_EQ(read_bytes("PRINT.CFG"), cfg(1.0f, 2.0f));
}
}  // namespace
