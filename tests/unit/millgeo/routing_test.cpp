// The routing machine's panel block and parameter text, with a job open in the shipped routing
// format: the texts, where they go in the last line, and the outputs that ignore both.
#include "machining/routing.h"

#include "geo_fixture.h"
#include "ncout/nc.h"
#include "platform/fields.h"

using namespace geotest;

namespace {

class Routing : public GeoTest {
 protected:
  void SetUp() override {
    GeoTest::SetUp();
    // As the milling menu sets it: moves read back are drawn, not stored.
    DISPLAY.IDISPLAY = 1;
    fs::copy_file(fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG" / "ROUTER.CFG", dir_ / "ROUTER.CFG");
    ASSERT_EQ(nc::load_format("ROUTER.CFG"), 0);
    ASSERT_EQ(NCACTION.IMORBID, 1);
    fld::set_text(NCACTION.NCTYP, "ML25");
    NCFILE.ADDSTR.fill(' ');
    fld::set_text(NCFILE.CAMFILE, "PANEL.TAP");
    fld::set_text(NCFILE.NCTMP, "PANEL.TMP");
    fld::set_text(NCSTATE.TOOLUD, "UP");
    MOVDATA.XLAST = 3.0f;
    MOVDATA.YLAST = 4.0f;
    MOVDATA.ZLAST = 20.0f;
    ASSERT_EQ(nc::start_new_job("PANEL.TMP", nullptr), 0);
  }
  void TearDown() override {
    nc::recfile_close();
    NCFILE.INCFILOP = 0;
    GeoTest::TearDown();
  }
  static std::string last_record() {
    int32_t n = NCSTATE.NUMREC;
    int16_t ir = 0;
    TPRECIO("R0", n, ir);
    EXPECT_EQ(ir, 0);
    return fld::get_text(RDWRTCMN.RWSTR);
  }
  // Adds a literal line as the last block.
  static void block(const char* text) {
    nc::set(NCFILE.STRING, text);
    int16_t ir = 0;
    NCADDLIN(ir);
    ASSERT_EQ(ir, 0);
  }
};

TEST(RoutingText, SpeedAndToolNumbers) {
  struct Case {
    float v;
    float t[6];
    const char* want;
  } cases[] = {
      {3, {1, 12, 0, 5, 0, 0}, "V3 T1 12 5 "},
      {0, {7, 0, 0, 0, 0, 0}, "T7 "},
      {2, {0, 0, 0, 0, 0, 0}, "V2 "},
      {4, {-3, 2.9f, 150, 6, 0, 0}, "V4 T2 "},  // 150 cannot be written: the text ends there
      {0, {0, 0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(routing::parameter_text(c.v, c.t), c.want);
}

TEST_F(Routing, ParametersGoBehindTheLastLineOrIntoTheNextBlock) {
  struct Case {
    int16_t nospace;
    const char* want;
  } cases[] = {{0, " V3 T1 12 5"}, {1, "V3 T1 12 5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nospace);
    NCMOD.INOSPACE = c.nospace;
    block("G 1 X10.");
    const std::string before = last_record();
    const int32_t numrec = NCSTATE.NUMREC;
    feed(
        "type 3\nkey enter\ntype 1\nkey enter\ntype 12\nkey enter\ntype 0\nkey enter\ntype 5\nkey enter\n"
        "type 0\nkey enter\ntype 0\nkey enter");
    int16_t st = 5;
    MORBPARM(0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(NCSTATE.NUMREC, numrec);
    EXPECT_EQ(last_record(), before + c.want);
    EXPECT_TRUE(nc::blank(NCFILE.ADDSTR));
  }
  // A second call adds behind the first on the same line; the values are offered again.
  NCMOD.INOSPACE = 0;
  const std::string first = last_record();
  feed("key enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter");
  int16_t st = 0;
  MORBPARM(0, st);
  EXPECT_EQ(last_record(), first + " V3 T1 12 5");

  // Mode 1 leaves the text for the next move.
  feed("key enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter");
  const std::string kept = last_record();
  MORBPARM(1, st);
  EXPECT_EQ(nc::trimmed(NCFILE.ADDSTR), "V3 T1 12 5");
  EXPECT_EQ(last_record(), kept);
}

TEST_F(Routing, RefusedAndCancelledParametersWriteNothing) {
  block("G 0 X0.");
  const std::string before = last_record();
  // A speed of two digits is asked again; Esc then leaves.
  feed("type 12\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey esc");
  int16_t st = 0;
  MORBPARM(0, st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(last_record(), before);
  EXPECT_TRUE(nc::blank(NCFILE.ADDSTR));
}

TEST_F(Routing, PanelBlockIsUnnumberedAndNoToolPosition) {
  const int32_t n0 = NCSTATE.NUMREC;
  const int32_t line0 = NCFILE.ICURLN;
  // After the panel block the add-to-block menu is offered; Esc leaves it.
  feed("type 2000\nkey enter\ntype 800\nkey enter\ntype 19\nkey enter\nkey esc");
  int16_t st = 7;
  PANELDIM(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(NCSTATE.NUMREC, n0 + 1);
  EXPECT_EQ(NCFILE.ICURLN, line0);
  const std::string panel = last_record();
  EXPECT_EQ(panel.rfind("HDX2000.000", 0), 0u) << panel;
  EXPECT_NE(panel.find("DY"), std::string::npos);
  EXPECT_NE(panel.find("DZ"), std::string::npos);
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 3.0f);
  EXPECT_FLOAT_EQ(MOVDATA.YLAST, 4.0f);
  EXPECT_FLOAT_EQ(MOVDATA.ZLAST, 20.0f);
  // The next job offers the same size; Esc writes nothing.
  feed("key esc");
  PANELDIM(st);
  EXPECT_EQ(st, 13);
  EXPECT_EQ(NCSTATE.NUMREC, n0 + 1);
}

TEST_F(Routing, OtherOutputsShowNothing) {
  NCACTION.IMORBID = 0;
  int16_t st = 5;
  PANELDIM(st);
  MORBPARM(0, st);
  MORBPARM(1, st);
  EXPECT_EQ(st, 5);
  EXPECT_TRUE(nc::blank(NCFILE.ADDSTR));
}

}  // namespace
