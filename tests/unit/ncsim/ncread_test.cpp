// Reading NC lines: the parser's codes, slots and numbers, the format guess from a program's
// first lines, the implied-decimal divisor, and the moves the plotter makes of parsed lines.
#include <cmath>

#include "core/matrix.h"
#include "ncsim_fixture.h"

using namespace ncsimtest;

namespace {
struct Parsed {
  int16_t code = 0, slot = 0, status = 0;
  std::array<float, 10> v{};
};

Parsed parse(const std::string& line, int16_t code_in = 0) {
  Parsed p;
  p.code = code_in;
  ncread::parse(line, p.code, p.v, p.slot, p.status);
  return p;
}

class Read : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    options({{1, 2}, {2, 2}});  // absolute, 3 decimals with a point
  }
};
}  // namespace

TEST_F(Read, ParserCodesSlotsAndNumbers) {
  const struct Case {
    const char* line;
    int16_t code_in;
    int16_t code, slot, status;
    std::array<float, 3> v;  // values 1 to 3
  } cases[] = {
      {"G90 G01 X10. Y5.", 0, 1, 2, 0, {10, 5, 0}},  // the G90 is passed over
      {"N10 G00 X-1.5 Y+2.25 Z3.", 1, 0, 3, 0, {-1.5f, 2.25f, 3}},
      {"X10", 1, 1, 1, 0, {10, 0, 0}},             // no point: a whole number
      {"x2.5 y-1", 1, 1, 2, 0, {2.5f, -1, 0}},     // lower case letters are words
      {"Y5.", 1, 1, 2, 0, {0, 5, 0}},              // code stays from the last line
      {"X0. W-2.", 1, 1, 3, 0, {0, 0, -2}},        // W is stored like Z
      {"(COMMENT X10.)", 1, 1, 0, -1, {0, 0, 0}},  // a comment holds no words
      {"X1. (Y9.) Y2.", 1, 1, 2, 0, {1, 2, 0}},    // a comment inside the words is skipped
      {"X3. ; Y9.", 1, 1, 1, 0, {3, 0, 0}},        // so is the rest after a semicolon
      {"", 1, 1, 0, -1, {0, 0, 0}},                // no move on the line
      {"M30", 1, 1, 0, -1, {0, 0, 0}},
      {"G91 X5.", 1, 1, 1, 0, {5, 0, 0}},  // G91 leaves the motion in force
      {"G91", 1, 1, 0, -1, {0, 0, 0}},
      {"G17 G90 X2.", 0, 0, 1, 0, {2, 0, 0}},
      {"X1.2.3", 1, 1, 1, -1, {0, 0, 0}},  // a number that cannot be read
      {"X", 1, 1, 1, 0, {0, 0, 0}},        // a letter alone stores nothing
      {"/X4.", 80, 0, 1, 0, {4, 0, 0}},    // slash format: rapid
      {"G81 X1. Y2. Z-3. R1.", 0, 81, 4, 0, {1, 2, -3}},
      // A dwell moves nothing and keeps the motion in force; a motion on its line is read.
      {"G04 P.001 G0 X1 Y1", 1, 0, 2, 0, {1, 1, 0}},
      {"G4 P1 G01 X7.", 0, 1, 1, 0, {7, 0, 0}},
      {"G04 P1000", 0, 0, 0, -1, {0, 0, 0}},
      {"G04 X1.0", 1, 1, 0, -1, {0, 0, 0}},  // a lathe's dwell in seconds is no move to X1
      // Blanks in a number's field are ignored, after its letter too.
      {"G00 X 10.0 Y 5.0", 1, 0, 2, 0, {10, 5, 0}},
      {"G 1 X - 2 Y1 2.5", 0, 1, 2, 0, {-2, 12.5f, 0}},
      {"X1. Y2.          ", 1, 1, 2, 0, {1, 2, 0}},
      // No number a controller takes: the line is not read.
      {"G01 X1 Y1 Zinf", 0, 1, 2, -1, {1, 1, 0}},
      {"G01 X1 Finf", 0, 1, 1, -1, {1, 0, 0}},
      {"G01 Xnan", 0, 1, 0, -1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.line, c.code_in);
    EXPECT_EQ(p.code, c.code) << c.line;
    EXPECT_EQ(p.slot, c.slot) << c.line;
    EXPECT_EQ(p.status, c.status) << c.line;
    for (int k = 0; k < 3; ++k)
      EXPECT_FLOAT_EQ(p.v[static_cast<std::size_t>(k)], c.v[static_cast<std::size_t>(k)])
          << c.line << " value " << k + 1;
  }
}

TEST_F(Read, ParserArcWordsAndSwitches) {
  Parsed p = parse("G02 X10. Y0. I5. J0.");
  EXPECT_FLOAT_EQ(p.v[3], 5.0f);
  EXPECT_EQ(DISPLAY.IXYA, 0);
  p = parse("G03 X10. Y0. R5.");
  EXPECT_FLOAT_EQ(p.v[3], 5.0f);
  EXPECT_EQ(DISPLAY.IXYA, 1);
  EXPECT_EQ(MOVDATA.ICODLST, 3);
  // I and J on a feed line after an axis word are the upper guide of a four-axis program.
  NCACTION.I4AXIS = 0;
  p = parse("G01 X1. Y2. I3. J4.");
  EXPECT_FLOAT_EQ(p.v[4], 3.0f);
  EXPECT_FLOAT_EQ(p.v[5], 4.0f);
  EXPECT_EQ(NCACTION.I4AXIS, 1);
  NCACTION.I4AXIS = 0;
}

TEST_F(Read, CentreWordsAndTabsByFormat) {
  // In G-code programs I and J are arc centres wherever they stand, and a tab is a blank between
  // words; formats without G words read an opening I as X, and tab-separated output (type 4)
  // writes a tab for each word's letter.
  const struct Case {
    int inog;  // output type - 1
    const char* line;
    int16_t code_in;
    int16_t code;
    std::array<float, 5> v;  // values 1 to 5
  } cases[] = {
      {0, "G2 I5 J5 X20 Y0", 1, 2, {20, 0, 0, 5, 5}},
      {0, "G02 I1. J2.", 1, 2, {0, 0, 0, 1, 2}},
      {0, "G2 I-1.1", 2, 2, {0, 0, 0, -1.1f, 0}},
      {0, "G2 J5 I5 X20 Y0", 1, 2, {20, 0, 0, 5, 5}},
      {0, "\tG1 X10 Y0", 0, 1, {10, 0, 0, 0, 0}},
      {0, "\tG2 X20 Y0 I5 J0", 1, 2, {20, 0, 0, 5, 0}},
      {0, "G01\tX1.5\tY2.5", 0, 1, {1.5f, 2.5f, 0, 0, 0}},
      {0, "n101\tg20\tg1\tx3", 0, 1, {3, 0, 0, 0, 0}},
      {6, "I1. J2.", 2, 2, {1, 0, 0, 0, 2}},
      {3, "G01\t1.5\t2.5", 0, 1, {1.5f, 2.5f, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    NCMOD2.INOG = static_cast<int16_t>(c.inog);
    MOVDATA.ICODE = c.code_in;
    const Parsed p = parse(c.line, c.code_in);
    EXPECT_EQ(p.code, c.code) << c.line;
    EXPECT_EQ(p.status, 0) << c.line;
    for (int k = 0; k < 5; ++k)
      EXPECT_FLOAT_EQ(p.v[static_cast<std::size_t>(k)], c.v[static_cast<std::size_t>(k)])
          << c.line << " value " << k + 1;
  }
  NCMOD2.INOG = 0;
}

TEST_F(Read, ParserNumberForms) {
  // Implied decimals: integers, a point is unreadable.
  NCMOD.IRLINT = 11;
  Parsed p = parse("G01 X10 Y-250");
  EXPECT_FLOAT_EQ(p.v[0], 10.0f);
  EXPECT_FLOAT_EQ(p.v[1], -250.0f);
  EXPECT_EQ(parse("G01 X1.5").status, -1);
  // Leading-zero formats fill a short number with zeros behind it.
  NCMOD.ILEAD0 = 1;
  p = parse("G01 X123");
  EXPECT_FLOAT_EQ(p.v[0], 123000.0f);
  NCMOD.ILEAD0 = 0;
  NCMOD.IRLINT = 1;
  // More than ten number characters: the rest is ignored.
  p = parse("G01 X123456.7890123");
  EXPECT_FLOAT_EQ(p.v[0], 123456.789f);
  // A number still running at column 79 may have lost its tail: not stored.
  std::string l = "G01 Y1." + std::string(66, ' ') + "X12345";
  ASSERT_EQ(l.size(), 79u);
  p = parse(l);
  EXPECT_FLOAT_EQ(p.v[0], 0.0f);
  EXPECT_FLOAT_EQ(p.v[1], 1.0f);
}

TEST(ReadFormat, GuessFromFirstLines) {
  const struct Case {
    std::vector<std::string> lines;
    int abinc;
    bool point;
  } cases[] = {
      {{"%", "G91", "G01 X1.5 Y2"}, 0, true},
      {{"N10 G90 G01 X10 Y20"}, 1, false},
      {{"G91 G90 X1"}, 0, false},           // only the first counts
      {{"X10 Y20", "Z1.5"}, -1, false},     // a point on a line without X or Y
      {{"T1.5 X1"}, -1, false},             // a point before the X
      {{"g90 x1.5"}, 1, true},              // either letter case
      {{"(G91 X1.)", "G90 X2"}, 1, false},  // comments are not looked at
      {{"X1 ; G91 X1."}, -1, false},
      {{"G900 X1."}, 1, true},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "G91 X1.5"}, -1, false},  // ten lines
  };
  for (const Case& c : cases) {
    const ncread::FormatGuess g = ncread::scan_format(c.lines);
    EXPECT_EQ(g.abinc, c.abinc) << c.lines[0];
    EXPECT_EQ(g.point, c.point) << c.lines[0];
  }
}

TEST(ReadFormat, DivisorOfImpliedDecimals) {
  EXPECT_FLOAT_EQ(ncread::divisor(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(ncread::divisor(3, 2), 1.0f);  // numbers with a point are never scaled
  EXPECT_FLOAT_EQ(ncread::divisor(10, 0), 100.0f);
  EXPECT_FLOAT_EQ(ncread::divisor(11, 0), 1000.0f);
  EXPECT_FLOAT_EQ(ncread::divisor(13, 0), 100000.0f);
  EXPECT_FLOAT_EQ(ncread::divisor(11, 1), 2540.0f);
  EXPECT_FLOAT_EQ(ncread::divisor(12, 2), 254000.0f);
}

namespace {
ncread::PlotOut plot(std::array<float, 10> v, int code, float d = 1.0f) {
  ncread::PlotOut out;
  ncread::plot_geometry(v, code, d, out);
  return out;
}
}  // namespace

TEST_F(Read, PlotAbsoluteAndIncrementalMoves) {
  DISPLAY.XLSTSHW = 10, DISPLAY.YLSTSHW = 0, DISPLAY.ZLSTSHW = 0;
  NCMOD.XABSOR = 100, NCMOD.YABSOR = 50;
  ncread::PlotOut p = plot({10, 5, 0}, 1);
  ASSERT_TRUE(p.made);
  EXPECT_FLOAT_EQ(p.ex, 110.0f);
  EXPECT_FLOAT_EQ(p.ey, 55.0f);
  EXPECT_FLOAT_EQ(EV(p.rec, 1), 10.0f);  // from the last plotted point
  EXPECT_FLOAT_EQ(EV(p.rec, 9), 0.0f);   // feed: the current style
  EXPECT_FLOAT_EQ(EV(plot({10, 5, 0}, 0).rec, 9), 2.0f);
  NCMOD.IABINC = 0;
  p = plot({0, 5, 0}, 1);
  EXPECT_FLOAT_EQ(p.ex, 10.0f);
  EXPECT_FLOAT_EQ(p.ey, 5.0f);
  // Implied decimals: X10 in a 3-place program is 0.010.
  NCMOD.IABINC = 1;
  NCMOD.XABSOR = NCMOD.YABSOR = 0;
  p = plot({10, 0, 0}, 1, ncread::divisor(11, 0));
  EXPECT_FLOAT_EQ(p.ex, 0.010f);
  // Drilling cycles mark their end with a point; 32 and 33 with a circle of the Z radius.
  EXPECT_TRUE(plot({1, 1, -2}, 81).point);
  p = plot({1, 1, 4}, 32);
  ASSERT_TRUE(p.circle);
  EXPECT_FLOAT_EQ(EV(p.circ, 4), 4.0f);
  EXPECT_FALSE(plot({1, 1, 0}, 7).made);
}

TEST_F(Read, PlotArcs) {
  DISPLAY.XLSTSHW = 10, DISPLAY.YLSTSHW = 0;
  NCMOD.ICIRAI = 1;
  // Absolute centre: clockwise from (10,0) to (0,10) about the origin.
  ncread::PlotOut p = plot({0, 10, 0, 0, 0}, 2);
  ASSERT_TRUE(p.made);
  EXPECT_FLOAT_EQ(EV(p.rec, 4), 10.0f);
  EXPECT_NEAR(EV(p.rec, 5), 1.5707963f, 1e-5);  // from the end angle
  EXPECT_NEAR(EV(p.rec, 6), 0.0f, 1e-5);        // to the start angle
  // Incremental centres are measured from the last point and used up.
  NCMOD.ICIRAI = 0;
  std::array<float, 10> v{0, 10, 0, -10, 0};
  ncread::PlotOut q;
  ASSERT_TRUE(ncread::plot_geometry(v, 3, 1.0f, q));
  EXPECT_NEAR(EV(q.rec, 1), 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(v[3], 0.0f);
  // A radius arc whose end is its start: the centre falls on the start, nothing is plotted.
  DISPLAY.IXYA = 1;
  EXPECT_FALSE(plot({10, 0, 0, 5}, 2).made);
  // A radius arc: the centre lies right of the move for clockwise.
  p = plot({0, 10, 0, 10}, 2);
  ASSERT_TRUE(p.made);
  EXPECT_NEAR(EV(p.rec, 1), 10.0f, 1e-4);
  EXPECT_NEAR(EV(p.rec, 2), 10.0f, 1e-4);
}

TEST_F(Read, LatheValuesAreNotSwappedInPlace) {
  // An absolute lathe program keeps its values from line to line: the exchange of X and Z
  // must give the same end point however often a line is plotted.
  NCACTION.ILATHE = 1;
  NCMOD2.IXIDIAM = 2;                 // X as a diameter
  std::array<float, 10> v{20, 5, 0};  // X20 (diameter) Z5
  ncread::PlotOut a, b;
  ASSERT_TRUE(ncread::plot_geometry(v, 1, 1.0f, a));
  ASSERT_TRUE(ncread::plot_geometry(v, 1, 1.0f, b));
  EXPECT_FLOAT_EQ(a.ex, 5.0f);   // drawing X along the spindle
  EXPECT_FLOAT_EQ(a.ey, 10.0f);  // drawing Y the radius
  EXPECT_FLOAT_EQ(b.ex, a.ex);
  EXPECT_FLOAT_EQ(b.ey, a.ey);
  EXPECT_FLOAT_EQ(v[0], 20.0f);
}

TEST_F(Read, PlotStoresOnTheReadingLayers) {
  // While a program is read the moves become entities: rapids on 98, the rest on 99, cycle
  // points on 97.
  DISPLAY.IDISPLAY = 0;
  CURMODE.ICURCLR = 11;
  std::array<float, 10> v{10, 0, 0};
  int16_t ir = 0;
  NCPLOT(v, 0, 1.0f, ir);
  v = {10, 10, 0};
  NCPLOT(v, 1, 1.0f, ir);
  v = {20, 10, -1};
  NCPLOT(v, 81, 1.0f, ir);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  const int layers[4] = {98, 99, 99, 97};
  const int types[4] = {2, 2, 2, 1};
  for (int16_t n = 1; n <= 4; ++n) {
    Eva e{};
    GETENT(n, e);
    EXPECT_EQ(EV(e, 8), layers[n - 1]) << n;
    EXPECT_EQ(ENTTYP(e), types[n - 1]) << n;
    EXPECT_EQ(EV(e, 14), 11.0f) << n;
  }
  EXPECT_FLOAT_EQ(DISPLAY.XLSTSHW, 20.0f);
  EXPECT_FLOAT_EQ(DISPLAY.ZLSTSHW, -1.0f);
  // While milling they are only drawn.
  DISPLAY.IDISPLAY = 1;
  v = {0, 0, 0};
  NCPLOT(v, 1, 1.0f, ir);
  EXPECT_EQ(ENTDAT.NUMENT, 4);
}

// On the Hercules page the listing's pixel places are the cells of its bottom rows, so its three
// lines stand under the drawing as on the other screens.
TEST_F(Read, HerculesListingStandsOnTheBottomRows) {
  CONFIG.ISCRN = scr::MODE_HERC;
  QSMODE(scr::MODE_HERC);
  NcText<79> l{};
  DISPLAY.NUMSTR = 0;
  DISPLAY.IDISTYP = 1;
  feed("type 9\n");
  for (const char* text : {"N1 G01", "N2 G01", "N3 G01"}) {
    fld::set_text(l, text);
    DISPLAY.NUMSTR += 1;
    int16_t ir = 0;
    NCLIST(l, ir);
  }
  auto row = [](int r) {
    std::string s;
    for (int c = 0; c < 6; ++c) s += char(scr::cell_char(c, r));
    return s;
  };
  EXPECT_EQ(row(2), "N1 G01");
  EXPECT_EQ(row(1), "N2 G01");
  EXPECT_EQ(row(0), "N3 G01");
  script::queue().clear();
}

TEST_F(Read, ListingSteps) {
  NcText<79> l{};
  auto list = [&](const char* text) {
    fld::set_text(l, text);
    DISPLAY.NUMSTR += 1;
    int16_t ir = 0;
    NCLIST(l, ir);
  };
  DISPLAY.NUMSTR = 0;
  DISPLAY.IDISTYP = 1;
  // "3" lets two more lines pass and waits at the third.
  feed("type 3\n");
  list("N1");
  list("N2");
  list("N3");
  EXPECT_TRUE(script::queue().empty());
  feed("type x\n");
  list("N4");
  EXPECT_TRUE(script::queue().empty());
  // "-" shows the window one line back; any key moves it on again to the newest line.
  feed("type -\ntype x\ntype x\n");
  list("N5");
  EXPECT_TRUE(script::queue().empty());
  EXPECT_EQ(ncread::listing_line(40).substr(0, 2), "N5");
  EXPECT_EQ(ncread::listing_line(36).substr(0, 2), "N1");
  // A blank line clears the window; the next line is shown from the start of the buffer, so
  // "-" soon reaches the first lines and beeps, and each key moves the window one line on.
  list("");
  const int beeps = testsupport::beeps_logged();
  std::string keys = "type ----\n";
  for (int i = 0; i < 38; ++i) keys += "type x\n";
  feed(keys);
  list("N6");
  EXPECT_EQ(testsupport::beeps_logged(), beeps + 1);
  EXPECT_TRUE(script::queue().empty());
  EXPECT_EQ(ncread::listing_top(), 37);
  // 'E' ends the listing.
  feed("type E\n");
  list("N7");
  EXPECT_EQ(DISPLAY.IDISTYP, 0);
}
