// The block formatter and the line output: a move in, the exact NC line out.
#include <cmath>

#include "nc_fixture.h"

using namespace nctest;
using ncfmt::ITEM_ARCCENTRE;
using ncfmt::ITEM_ARCSIGNS;
using ncfmt::ITEM_ARCWORDS;
using ncfmt::ITEM_BLKNUM;
using ncfmt::ITEM_CHANGED;
using ncfmt::ITEM_COORDS;
using ncfmt::ITEM_ENDMARK;
using ncfmt::ITEM_LATHE;
using ncfmt::ITEM_LEAD0;
using ncfmt::ITEM_NUMFMT;
using ncfmt::ITEM_SLASH;
using ncfmt::ITEM_SPACING;
using ncfmt::ITEM_TYPE;
using ncfmt::ITEM_UNIT;

namespace {
// One row of the number-format table. The name becomes the test name, and x and y are the two
// values of one feed move. Expected is the whole line, so a wrong spacing, sign or padding fails
// the row as well as a wrong digit.
struct NumberCase {
  const char* name;
  int numfmt;  // option of item 2
  int lead0;   // option of item 3
  float x, y;
  const char* expected;
};

// Number formats, leading zeros and signs: absolute feed moves, spacing on, no block numbers.
const NumberCase kNumbers[] = {
    {"point3", 2, 1, 12.3456f, -5.0f, "G01 X12.346 Y-5.000"},
    {"point2_half", 1, 1, 0.5f, -0.5f, "G01 X0.50 Y-0.50"},
    {"point4", 3, 1, 12.34567f, 1.0f, "G01 X12.3457 Y1.0000"},
    {"point5", 4, 1, 12.34567f, 0.0f, "G01 X12.34567 Y0.00000"},
    {"point3_round_to_zero_no_sign", 2, 1, -0.0004f, 0.9996f, "G01 X0.000 Y1.000"},
    {"point3_lead0_fills_before_point", 2, 2, 12.3456f, -5.0f, "G01 X+0012.346 Y-0005.000"},
    {"point3_lead0_below_one", 2, 2, 0.5f, -0.25f, "G01 X+0.500 Y-0.250"},
    {"implied2", 5, 1, 12.3456f, -1.0f, "G01 X1235 Y-100"},
    {"implied3", 6, 1, 12.3456f, 0.0f, "G01 X12346 Y0"},
    {"implied4_lead6", 7, 2, 12.34567f, 0.0f, "G01 X+123457 Y+000000"},
    {"implied3_lead6", 6, 2, 0.123f, -0.123f, "G01 X+000123 Y-000123"},
    {"implied3_lead7", 6, 3, 0.123f, 1.0f, "G01 X+0000123 Y+0001000"},
    {"implied3_lead8", 6, 4, 0.123f, 1.0f, "G01 X+00000123 Y+00001000"},
    {"implied5", 8, 1, 12.34567f, -0.00001f, "G01 X1234567 Y-1"},
};

// The fixture has no state of its own; each row reaches the test through GetParam.
class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, WordsAsTheControllerReadsThem) {
  const NumberCase& c = GetParam();
  // Each row loads its format afresh, and load resets the globals first, so no modal or tracked
  // state from an earlier row carries into it. In the point3 row, 12.3456 rounds to 12.346 at
  // three decimals, and -5 keeps its sign and gets three zero decimals.
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, c.numfmt}, {ITEM_LEAD0, c.lead0}});
  EXPECT_EQ(block(1, {c.x, c.y}), c.expected);
}

// The generator turns each row's name into the test name, so gtest requires the names to be unique
// and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, NumberFormat, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

// The options and parameters of a row are added to a base of absolute coordinates and three
// decimals. First and second are the lines of two moves run on the same format, so a row can check
// what carries from one block to the next.
struct LineCase {
  const char* name;
  std::initializer_list<Opt> opts;
  std::initializer_list<Par> pars;
  const char* first;
  const char* second;
};

// Block numbers, end marks and spacing: two feed moves to (1, 2) and (3, 4).
const LineCase kLines[] = {
    {"numbers_from_100_step_10",
     {{ITEM_BLKNUM, 2}},
     {{1, 100}, {2, 10}},
     "N100 G01 X1.000 Y2.000",
     "N110 G01 X3.000 Y4.000"},
    {"numbers_without_n",
     {{ITEM_BLKNUM, 3}},
     {{1, 10}, {2, 5}},
     "10 G01 X1.000 Y2.000",
     "15 G01 X3.000 Y4.000"},
    {"star_spacing_off",
     {{ITEM_BLKNUM, 2}, {ITEM_ENDMARK, 4}, {ITEM_SPACING, 2}},
     {{1, 10}, {2, 10}},
     "N10G01X1.000Y2.000*",
     "N20G01X3.000Y4.000*"},
    {"star_spacing_on",
     {{ITEM_BLKNUM, 2}, {ITEM_ENDMARK, 4}},
     {{1, 10}, {2, 10}},
     "N10 G01 X1.000 Y2.000 *",
     "N20 G01 X3.000 Y4.000 *"},
    {"bang_star", {{ITEM_ENDMARK, 2}}, {}, "G01 X1.000 Y2.000 !*", "G01 X3.000 Y4.000 !*"},
    {"dollar", {{ITEM_ENDMARK, 3}}, {}, "G01 X1.000 Y2.000 $", "G01 X3.000 Y4.000 $"},
    {"semicolon", {{ITEM_ENDMARK, 6}, {ITEM_SPACING, 2}}, {}, "G01X1.000Y2.000;", "G01X3.000Y4.000;"},
    {"quotes",
     {{ITEM_BLKNUM, 2}, {ITEM_ENDMARK, 5}},
     {{1, 10}, {2, 10}},
     "\"N10 G01 X1.000 Y2.000 ;\"",
     "\"N20 G01 X3.000 Y4.000 ;\""},
    {"lead0_three_digit_numbers",
     {{ITEM_BLKNUM, 2}, {ITEM_LEAD0, 2}, {ITEM_NUMFMT, 6}},
     {{1, 5}, {2, 5}},
     "N005 G01 X+001000 Y+002000",
     "N010 G01 X+003000 Y+004000"},
    {"modal_g_codes", {{ITEM_TYPE, 2}}, {}, "G01 X1.000 Y2.000", "X3.000 Y4.000"},
    {"no_g_codes", {{ITEM_TYPE, 3}}, {}, "X1.000 Y2.000", "X3.000 Y4.000"},
    {"incremental", {{ITEM_COORDS, 1}}, {}, "G01 X1.000 Y2.000", "G01 X3.000 Y4.000"},
    {"conversational_signs", {{ITEM_TYPE, 6}}, {}, "G01 X+1.000 Y+2.000", "G01 X+3.000 Y+4.000"},
    {"wire_no_plus",
     {{ITEM_TYPE, 13}, {ITEM_LEAD0, 2}, {ITEM_NUMFMT, 6}},
     {},
     "G01 X001000 Y002000",
     "X003000 Y004000"},
};

class LineOutput : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineOutput, NumbersMarksSpacing) {
  const LineCase& c = GetParam();
  // A row's options come after the base ones. A base item given again is replaced: in
  // lead0_three_digit_numbers, ITEM_NUMFMT 6 wins over the base 2, as that row's X+001000 shows.
  std::vector<Opt> opts = {{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}};
  opts.insert(opts.end(), c.opts.begin(), c.opts.end());
  load(opts, c.pars);
  EXPECT_EQ(block(1, {1.0f, 2.0f}), c.first);
  // The second block sees what the first left behind. In numbers_from_100_step_10, N100 becomes
  // N110; in modal_g_codes, the repeated G01 is left out.
  EXPECT_EQ(block(1, {3.0f, 4.0f}), c.second);
}

INSTANTIATE_TEST_SUITE_P(Table, LineOutput, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

// With modal G codes a repeated G01 is dropped, as the modal_g_codes row shows, but each rapid
// still writes G00. The third block changes the motion back to feed, so G01 appears again.
TEST(Modal, RapidMovesAlwaysWriteTheirCode) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_TYPE, 2}});
  EXPECT_EQ(block(0, {1, 2}), "G00 X1.000 Y2.000");
  EXPECT_EQ(block(0, {3, 4}), "G00 X3.000 Y4.000");
  EXPECT_EQ(block(1, {3, 5}), "G01 X3.000 Y5.000");
}

TEST(Modal, ChangedCoordinatesOnly) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_CHANGED, 2}});
  EXPECT_EQ(block(1, {1, 2}), "G01 X1.000 Y2.000");  // first block after the load: all words
  // X is still 1, so only the Y word is written. G01 stays because the G codes are not modal in
  // this format.
  EXPECT_EQ(block(1, {1, 5}), "G01 Y5.000");
  EXPECT_EQ(block(1, {1.0002f, 5}), "G01");  // same output integers: nothing changes
}

// In incremental mode an increment of 0 counts as unchanged, so X is left out even on the first
// block after the load.
TEST(Modal, ChangedOnlyIncrementalDropsZeroIncrements) {
  load({{ITEM_COORDS, 1}, {ITEM_NUMFMT, 2}, {ITEM_CHANGED, 2}});
  EXPECT_EQ(block(1, {0, 2}), "G01 Y2.000");
}

TEST(Modal, ForgettingAfterALiteralLineWritesTheMotionWordAgain) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_TYPE, 2}, {ITEM_CHANGED, 2}});
  EXPECT_EQ(block(1, {1, 2}), "G01 X1.000 Y2.000");
  // Both the repeated G01 and the unchanged X1.000 are dropped here.
  EXPECT_EQ(block(1, {1, 3}), "Y3.000");
  nc::forget_modal();  // what every literal line does
  // After forget_modal both the motion word and the unchanged X come back. The memory of the last
  // written coordinates is cleared along with the motion code.
  EXPECT_EQ(block(1, {1, 4}), "G01 X1.000 Y4.000");
}

TEST(Tracking, IncrementalFollowsTheRoundedIncrements) {
  load({{ITEM_COORDS, 1}, {ITEM_NUMFMT, 2}});
  // Each increment of 0.0004 is written as 0.000. The tracking adds the written increments rather
  // than the raw ones, so after ten moves XLAST is still 0 and has not drifted to 0.004.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(block(1, {0.0004f, 0}), "G01 X0.000 Y0.000");
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 0.0f);
}

TEST(Tracking, AbsoluteFollowsZeroAndDisplacement) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}});
  NCMOD.XABSOR = 10;
  NCMOD.YABSOR = 20;
  NCMOD.XTOOLDIS = 1;
  // The rounded written value 1.234, plus the X zero 10, minus the tool displacement 1, gives
  // XLAST 10.234. Y has no displacement, so 2 + 20 gives 22.
  block(1, {1.23449f, 2});
  EXPECT_NEAR(MOVDATA.XLAST, 10.234f, 1e-4);
  EXPECT_NEAR(MOVDATA.YLAST, 22.0f, 1e-4);
}

TEST(Tracking, LatheAbsoluteUsesTheMatchingZero) {
  // Lathe: value 1 (machine X) runs along drawing Y, value 2 (machine Z) along drawing X; a
  // program zero off the diagonal must not mix them up.
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_LATHE, 3}});
  NCMOD.XABSOR = 10;
  NCMOD.YABSOR = 3;
  Eva p{};
  EV(p, 7) = 1;
  EV(p, 1) = 15;
  EV(p, 2) = 5;
  int16_t ir = 0;
  ENT2MOVE(p, 0, ir);
  ASSERT_EQ(ir, 0);
  // Block is fed the move that ENT2MOVE left in MOVDATA. Machine Z 5 is drawing X 15 less XABSOR
  // 10. Machine X 4 is drawing Y 5 less YABSOR 3, doubled as a diameter. The tracked position goes
  // back to the drawing values 15 and 5.
  EXPECT_EQ(block(MOVDATA.ICODE, {MOVDATA.MOVVAL[0], MOVDATA.MOVVAL[1]}), "G00 X4.000 Z5.000");
  EXPECT_NEAR(MOVDATA.XLAST, 15.0f, 1e-4);
  EXPECT_NEAR(MOVDATA.YLAST, 5.0f, 1e-4);
}

TEST(Lathe, DiameterAndRadius) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_LATHE, 3}});
  // The first value becomes the Z word and the second the X word. Lathe option 3 doubles X from 5
  // to 10, and option 2 on the next line keeps it at 5.
  EXPECT_EQ(block(1, {7, 5}), "G01 X10.000 Z7.000");  // X as a diameter
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_LATHE, 2}});
  EXPECT_EQ(block(1, {7, 5}), "G01 X5.000 Z7.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_LATHE, 4}, {ITEM_ARCCENTRE, 1}});
  // The centre offsets trade places in the same way as the end point: the fourth value 2 becomes
  // I4.000, doubled like X, and the third becomes K1.000.
  EXPECT_EQ(block(2, {7, 5, 1, 2}), "G02 X10.000 Z7.000 I4.000 K1.000");
}

TEST(Arcs, WordForms) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}});
  // The default arc form writes the end point, then the centre offsets from the third and fourth
  // values.
  EXPECT_EQ(block(2, {1, 2, -5, 3}), "G02 X1.000 Y2.000 I-5.000 J3.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCWORDS, 3}});
  EXPECT_EQ(block(3, {1, 2, -5, 3, 4}), "G03 X1.000 Y2.000 I-5.000 J3.000 R4.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCWORDS, 4}});
  EXPECT_EQ(block(3, {1, 2, -5, 3, 4}), "G03 X1.000 Y2.000 R4.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCWORDS, 2}});
  // With option 2 the four values are read as the centre, the radius and the sweep, so no
  // end-point words are written.
  EXPECT_EQ(block(2, {1, 2, 4, 90}), "G02 I1.000 J2.000 R4.000 C90.000");
}

TEST(Arcs, HelixWordLetters) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCWORDS, 4}});
  NCMOD2.IDEPTH = 1;
  // With IDEPTH set, the third value is a Z depth and the later values move up by one. The R-only
  // form therefore takes its radius from the sixth value and skips the centre values -5 and 3.
  EXPECT_EQ(block(2, {1, 2, -1, -5, 3, 4}), "G02 X1.000 Y2.000 Z-1.000 R4.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCWORDS, 2}});
  NCMOD2.IDEPTH = 1;
  EXPECT_EQ(block(2, {1, 2, -1, 4, 90}), "G02 I1.000 J2.000 Z-1.000 R4.000 C90.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}});
  NCMOD2.IDEPTH = 1;
  EXPECT_EQ(block(3, {1, 2, -1, -5, 3}), "G03 X1.000 Y2.000 Z-1.000 I-5.000 J3.000");
}

TEST(Arcs, CentreSigns) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCSIGNS, 2}});
  // Option 2 flips the sign of both centre words, so -5 and -3 become I5.000 and J3.000.
  EXPECT_EQ(block(2, {1, -2, -5, -3}), "G02 X1.000 Y-2.000 I5.000 J3.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCSIGNS, 3}});
  block(2, {1, -2, -5, 3});
  int16_t ir = 0;
  ARCWORDS(ir);
  EXPECT_EQ(fld::get_text(NCFILE.STRING), "G02 X1.000 Y-2.000 I5.000 J-3.000");
}

TEST(Arcs, IncrementalCentreTracking) {
  load({{ITEM_COORDS, 1}, {ITEM_NUMFMT, 2}, {ITEM_ARCWORDS, 2}});
  // I J R C: the end point follows the centre, radius and sweep.
  MOVDATA.XLAST = 10;
  MOVDATA.YLAST = 0;
  // The start is (10, 0) and the centre offset is (-10, 0), so the centre is at the origin. A
  // radius of 10 and a G03 sweep of 90 end at (0, 10).
  block(3, {-10, 0, 10, 90});
  EXPECT_NEAR(MOVDATA.XLAST, 0.0f, 1e-3);
  EXPECT_NEAR(MOVDATA.YLAST, 10.0f, 1e-3);
}

TEST(Separators, TabsAndCommas) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_BLKNUM, 2}, {ITEM_TYPE, 12}}, {{1, 10}, {2, 10}});
  NCMOD2.INOG = 0;  // write the motion word so that the rewrite shows on it
  block(1, {1, 2});
  // INOG is set to 11 only after the block is formatted. The comma rewrite by ARCWORDS then acts
  // on a line that still holds its G01.
  NCMOD2.INOG = 11;
  int16_t ir = 0;
  ARCWORDS(ir);
  EXPECT_EQ(fld::get_text(NCFILE.STRING), "N10 G01 ,1.000 ,2.000");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_TYPE, 4}});
  block(1, {1, 2});
  ARCWORDS(ir);
  // Output type 4 gives a tab before each value, and no motion word or block number.
  EXPECT_EQ(fld::get_text(NCFILE.STRING), "\t1.000 \t2.000");
}

TEST(Words, SlashRapids) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_SLASH, 2}});
  // Only rapids get the slash, once before each coordinate word; the feed move on the next line is
  // written plainly.
  EXPECT_EQ(block(0, {1, 2}), "G00 /X1.000 /Y2.000");
  EXPECT_EQ(block(1, {1, 2}), "G01 X1.000 Y2.000");
}

TEST(Words, ZWordOfThreeAxisMoves) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}});
  // A third value on a straight move becomes the Z word.
  EXPECT_EQ(block(1, {1, 2, -0.5f}), "G01 X1.000 Y2.000 Z-0.500");
}

TEST(Words, SwappedAxesTradeLettersOnce) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}}, {{17, 'Y'}, {18, 'X'}, {19, 'Z'}});
  SWAPAXIS.ISWAPAXS = 1;
  // Parameters 17 to 19 give the axis letters. With the swap on, the values keep their order and
  // only the letters trade places. They are not traded back a second time, which would give X1.000
  // Y2.000 again.
  EXPECT_EQ(block(1, {1, 2}), "G01 Y1.000 X2.000");
}

TEST(Words, UnitFactor) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 6}, {ITEM_UNIT, 3}});
  // The unit factor applies to implied decimals: 1 × 25.4 = 25.400 is written 25400, and 0.5 gives
  // 12700.
  EXPECT_EQ(block(1, {1, 0.5f}), "G01 X25400 Y12700");
  // With a decimal point the value is written as it is; only the tracking uses the factor.
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_UNIT, 3}});
  EXPECT_EQ(block(1, {1, 0.5f}), "G01 X1.000 Y0.500");
}

TEST(Words, RoutingMotionWordKeepsItsBlank) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_TYPE, 14}});
  MOVDATA.ICODE = 1;
  MOVDATA.NUMVAL = 2;
  MOVDATA.MOVVAL = {1, 2};
  int16_t ir = 0;
  // Only NCBLKTXT runs, because the check is on the formatted text itself: the motion word keeps
  // the blank between its letter and its number.
  NCBLKTXT(ir);
  EXPECT_EQ(fld::get_text(NCFILE.STRING).substr(0, 3), "G 1");
}

TEST(Limits, ValuesThatDoNotFitAreRefused) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 4}});
  MOVDATA.XLAST = 7;
  // When a move is refused, nothing is written and the tracked position stays at 7.
  EXPECT_EQ(block(1, {1000001, 0}), "ERR");
  EXPECT_EQ(block(1, {100000, 0}), "ERR");  // 100000.00000 needs 12 columns
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 7.0f);     // nothing written, position kept
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 8}});
  // At five implied decimals, 21475 becomes 2,147,500,000, which is past the 32-bit limit of
  // 2,147,483,647. The next line's 21474 gives 2,147,400,000, which fits 32 bits but has ten
  // digits.
  EXPECT_EQ(block(1, {21475, 0}), "ERR");  // beyond 32-bit output integers
  EXPECT_EQ(block(1, {21474, 0}), "ERR");  // fits 32 bits, not the 8 columns
  // 999.5 gives 99,950,000, which is eight digits and fits.
  EXPECT_EQ(block(1, {999.5f, 0}), "G01 X99950000 Y0");
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}});
  EXPECT_EQ(block(1, {9999.999f, 0}), "G01 X9999.999 Y0.000");
}

TEST(Limits, LinesLongerThanARecordAreRefused) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 4}, {ITEM_BLKNUM, 2}, {ITEM_ENDMARK, 2}}, {{1, 10}, {2, 10}});
  MOVDATA.ICODE = 1;
  MOVDATA.NUMVAL = 3;
  MOVDATA.MOVVAL = {1, 2, 3};
  int16_t ir = 0;
  NCBLKTXT(ir);
  // Forty more characters make the line too long for a record, so NCOUTBLK refuses it with -1.
  nc::set_line(nc::line() + " " + std::string(40, 'M'));
  const int32_t before = NCFILE.ICURLN;
  NCOUTBLK(ir);
  EXPECT_EQ(ir, -1);
  EXPECT_EQ(NCFILE.ICURLN, before);  // the number is not used up
}

TEST(BlockNumbers, WrapAfterFiveDigits) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_BLKNUM, 2}}, {{1, 99990}, {2, 10}});
  // The next number, 100000, would need six digits, so the line after this one gets N10 instead.
  EXPECT_EQ(block(1, {1, 2}), "N99990 G01 X1.000 Y2.000");
  EXPECT_EQ(block(1, {1, 2}), "N10 G01 X1.000 Y2.000");
}

TEST(BlockNumbers, WordFormatNumbering) {
  load({{ITEM_TYPE, 5}});
  nc::set_line("GO X    1.0000");
  int16_t ir = 0;
  NCFILE.ICURLN = 0;
  NCWRLINE(ir);
  // In word format, NCWRLINE puts a three-digit number with leading zeros before the line. Here it
  // is one more than ICURLN: 0 gives 001, and 99 gives 100.
  EXPECT_EQ(fld::get_text(NCFILE.STRING), "001 GO X    1.0000");
  NCFILE.ICURLN = 99;
  NCWRLINE(ir);
  EXPECT_EQ(fld::get_text(NCFILE.STRING).substr(0, 4), "100 ");
}

TEST(EndMarks, OneMarkPerLine) {
  load({{ITEM_ENDMARK, 4}});
  nc::set_line("G81 R2.000 Z-5.000 *");
  int16_t ir = 0;
  NCOUTBLK(ir);
  // The line already ends in its mark, and NCOUTBLK does not add a second one.
  EXPECT_EQ(fld::get_text(NCFILE.STRING), "G81 R2.000 Z-5.000 *");
  nc::set_line("F100 S2000");
  NCSQUEEZE(ir);
  EXPECT_EQ(fld::get_text(NCFILE.STRING), "F100 S2000");
}

TEST(LiteralLines, PutstrPlacesText) {
  NcText<70> line{}, text{};
  line.fill('.');
  fld::set_text(text, "ABC");
  PUTSTR(line, text, 68);
  // The text goes in at column 68. Column 67, at offset 66, keeps its dot, and ABC fills columns
  // 68 to 70, the end of the 70-character field.
  EXPECT_EQ(std::string(line.data() + 66, 4), ".ABC");
}

namespace {
// One row of the special-code table. Type is the output-type option, and setup runs after the load
// so that the reset in load does not undo it.
struct CodeCase {
  const char* name;
  int type;  // output type (item 23)
  void (*setup)();
  int code;
  std::initializer_list<float> values;
  const char* expected;
};

void none() {}
void mill_on_lathe() { NCACTION.IMILLATH = 1; }
// With the second head on, W is the head height 10 plus the Z value: in second_head_w, Z -1 gives
// W9.000.
void second_head() {
  SWAPAXIS.I2TOOLS = 1;
  NCMOD.ZHEAD2 = 10;
}

// Codes the cycles and special machines use, and the letters they get.
const CodeCase kCodes[] = {
    {"agie_rapid_becomes_feed", 11, none, 0, {1, 2}, "G01 X1.000 Y2.000"},
    {"mill_on_lathe_letters", 1, mill_on_lathe, 1, {90, 10}, "G01 A90.000 X10.000"},
    {"four_axis_uv", 1, none, 10, {1, 2, 0, 0, 3, 4}, "G00 X1.000 Y2.000 U3.000 V4.000"},
    {"four_axis_agie_qr", 11, none, 11, {1, 2, 0, 0, 3, 4}, "G01 X1.000 Y2.000 Q3.000 R4.000"},
    {"second_head_w", 1, second_head, 1, {1, 2, -1}, "G01 X1.000 Y2.000 Z-1.000 W9.000"},
    {"h_block", 1, none, 111, {1, -2, 3}, "HDX1.000 DY-2.000 DZ3.000"},
    {"drill_parameters_no_code", 1, none, 112, {2, 100, 5}, "R2.000 F100.000 Q5.000"},
    {"peck_parameters", 1, none, 114, {2, 100, 5}, "R2.000 F100.000 P5.000"},
    {"drill_cycle", 2, none, 81, {1, 2, -5}, "G81 X1.000 Y2.000 Z-5.000"},
    {"circle_cycle_a", 1, none, 32, {1, 2, 3}, "G32 X1.000 Y2.000 A3.000"},
    {"no_g_keeps_cycle_codes", 3, none, 81, {1, 2}, "G81 X1.000 Y2.000"},
};

class SpecialCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(SpecialCodes, Words) {
  const CodeCase& c = GetParam();
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_TYPE, c.type}});
  // Setup must come after load, because load resets the globals that setup changes.
  c.setup();
  EXPECT_EQ(block(c.code, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialCodes, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

TEST(Arcs, AbsoluteCentreWords) {
  load({{ITEM_COORDS, 2}, {ITEM_NUMFMT, 2}, {ITEM_ARCCENTRE, 2}});
  NCMOD.XABSOR = 5;
  MOVDATA.XLAST = 15;
  MOVDATA.YLAST = 0;
  Eva a{};
  EV(a, 7) = 3;
  EV(a, 1) = 5;
  // The move ENT2MOVE makes runs from the tracked (15, 0) to (5, 10) as a G03 quarter turn about
  // (5, 0).
  EV(a, 4) = 10;
  EV(a, 5) = 0;
  EV(a, 6) = 1.5707963f;
  EV(a, 10) = 1;
  int16_t ir = 0;
  ENT2MOVE(a, 0, ir);
  NCBLKTXT(ir);
  NCOUTBLK(ir);
  // With the X zero at 5, the end point is written as X0.000. The absolute centre words give the
  // centre less the program zero, here I0.000 J0.000.
  EXPECT_EQ(fld::get_text(NCFILE.STRING), "G03 X0.000 Y10.000 I0.000 J0.000");
  EXPECT_NEAR(MOVDATA.XLAST, 5.0f, 1e-3);
  EXPECT_NEAR(MOVDATA.YLAST, 10.0f, 1e-3);
}
