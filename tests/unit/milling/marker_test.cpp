// The tool-position marker of output type 15: a circle that is the only record it ever erases
// or deletes, also when its append was refused or its number came to name another entity.
#include "milling_fixture.h"
#include "core/store.h"

namespace {
int16_t type_of(int16_t n) {
  Eva e{};
  GETENT(n, e);
  return ENTTYP(e);
}
}  // namespace

TEST_F(Milling, MarkerOnlyForOutputType15) {
  add(line(0, 0, 100, 0));
  TOOLMARK(1, 1);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(millmenu::marker_entity(), 0);
}

TEST_F(Milling, MarkerCircleCreatedAndDeleted) {
  DESIGNCM.IROLAND = 1;
  add(line(0, 0, 100, 0));
  add(line(0, 0, 0, 50));
  TOOLMARK(1, 1);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  ASSERT_EQ(millmenu::marker_entity(), 3);
  Eva c{};
  GETENT(3, c);
  EXPECT_EQ(ENTTYP(c), 3);
  EXPECT_FLOAT_EQ(EV(c, 4), 3.0f);  // 0.03 of the larger extent
  EXPECT_FLOAT_EQ(EV(c, 1), 0.0f);
  EXPECT_FLOAT_EQ(EV(c, 14), static_cast<float>(CURMODE.IHICOLR + 128));
  EXPECT_EQ(CURMODE.ICURCLR, 7);
  TOOLMARK(0, 0);
  TOOLMARK(0, 3);
  EXPECT_EQ(type_of(3), -3);
  EXPECT_EQ(millmenu::marker_entity(), 0);
  // A second delete has nothing to act on.
  TOOLMARK(0, 3);
  EXPECT_EQ(type_of(3), -3);
  EXPECT_EQ(type_of(2), 2);
}

TEST_F(Milling, MarkerAtTheRecordedPosition) {
  DESIGNCM.IROLAND = 1;
  add(line(0, 0, 100, 0));
  DISPLAY.XLSTSHW = 40.0f, DISPLAY.YLSTSHW = 5.0f, DISPLAY.ZLSTSHW = -1.0f;
  nc::set_line("G01 X40. Y5.");
  NCSTATE.NUMREC += 1;
  int32_t n = 0;
  int16_t ir = 0;
  TPRECIO("W1", n, ir);
  ASSERT_EQ(ir, 0);
  TOOLMARK(static_cast<int16_t>(NCSTATE.NUMREC), 1);
  Eva c{};
  GETENT(millmenu::marker_entity(), c);
  EXPECT_FLOAT_EQ(EV(c, 1), 40.0f);
  EXPECT_FLOAT_EQ(EV(c, 2), 5.0f);
  EXPECT_FLOAT_EQ(EV(c, 3), -1.0f);
}

// Where no circle is stored, no operator's entity is taken for it.
TEST_F(Milling, RefusedMarkerTouchesNoEntity) {
  DESIGNCM.IROLAND = 1;
  struct Case {
    const char* what;
    int16_t entities;  // lines before the marker
    int16_t maxent;
  };
  const Case cases[] = {
      {"empty drawing: no extents, zero radius", 0, 1000},
      {"a single point: zero extents", -1, 1000},
      {"full table", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ENTDAT.NUMENT = 0;
    CONFIG.MAXENT = c.maxent;
    if (c.entities < 0) {
      Eva p{};
      EV(p, 1) = 5, EV(p, 2) = 5, EV(p, 7) = 1.0f;
      add(p);
    }
    for (int16_t i = 0; i < c.entities; ++i) add(line(0, 0, 10.0f * (i + 1), 0));
    const int16_t before = ENTDAT.NUMENT;
    TOOLMARK(1, 1);
    EXPECT_EQ(ENTDAT.NUMENT, before);
    EXPECT_EQ(millmenu::marker_entity(), 0);
    TOOLMARK(0, 0);
    TOOLMARK(0, 3);
    for (int16_t i = 1; i <= before; ++i) EXPECT_GT(type_of(i), 0) << "entity " << i;
  }
}

TEST_F(Milling, MarkerNumberNamingAnotherEntityIsLeftAlone) {
  DESIGNCM.IROLAND = 1;
  add(line(0, 0, 100, 0));
  TOOLMARK(1, 1);
  ASSERT_EQ(millmenu::marker_entity(), 2);
  // The table was rebuilt under the marker's number (a pack, an undo, a new drawing).
  SETENT(2, line(5, 5, 50, 50));
  TOOLMARK(0, 3);
  EXPECT_EQ(type_of(2), 2);
  EXPECT_EQ(millmenu::marker_entity(), 0);
  // A marker number beyond the table's end is not read either.
  TOOLMARK(1, 1);
  ASSERT_EQ(millmenu::marker_entity(), 3);
  ENTDAT.NUMENT = 2;
  TOOLMARK(0, 3);
  EXPECT_EQ(type_of(2), 2);
}

TEST_F(Milling, IconTableAndLabels) {
  EXPECT_EQ(TOOLPIC.NTLSEG, 8);
  EXPECT_EQ(TOOLPIC.ITLY1[6], 142);
  std::array<std::string, 9> labels;
  EXPECT_EQ(millmenu::main_items(labels), 9);
  EXPECT_EQ(labels[3], std::string("4.SINGLE \x1a  "));
  EXPECT_EQ(labels[4], std::string("5.AUTO    \x1a\x1a"));
  EXPECT_EQ(labels[7], "8.RAPID MODE");
  NCMOD.ISPEED = 1;
  millmenu::main_items(labels);
  EXPECT_EQ(labels[7], "8.FEED  MODE");
  NCACTION.IBENDER = 1;
  EXPECT_EQ(millmenu::main_items(labels), 8);
  EXPECT_EQ(labels[7], "8.BEND MODE");
  NCMOD.ISPEED = 0;
  millmenu::main_items(labels);
  EXPECT_EQ(labels[7], "8.FEED ONLY");
  NCACTION.IBENDER = 0;
  CURMODE.ILATHXZ = 1;
  EXPECT_EQ(millmenu::main_items(labels), 8);
  EXPECT_EQ(labels[6], "7.PICK TOOL");
  CURMODE.ILATHXZ = 0;

  struct Depth {
    float zcut;
    const char* label;
  };
  const Depth depths[] = {{-99.0f, "5.Z=-99.0000"}, {-100.0f, "5.Z=-100.000"}, {-1000.0f, "5.Z=        "}};
  for (const Depth& d : depths) {
    NCMOD.ZCUT = d.zcut;
    EXPECT_EQ(millmenu::tool_items(labels), 8);
    EXPECT_EQ(labels[4], d.label);
  }
  NCMOD.ZCLEAR = 123456.0f;
  millmenu::tool_items(labels);
  EXPECT_EQ(labels[0], "1.Z=        ");
  NCACTION.ILPTINDX = 1;
  EXPECT_EQ(millmenu::tool_items(labels), 9);
  EXPECT_EQ(labels[8], "9.JOG TOOL");
}

TEST_F(Milling, IconDrawnRaisedAndLowered) {
  auto pixel = [](int x, int y) { return static_cast<int>(scr::get_pixel(x, y)); };
  TOOLICON(NCSTATE.TOOLUD);
  EXPECT_EQ(pixel(13, 140), 7);  // cutter body, raised
  EXPECT_EQ(pixel(20, 100), 7);  // work surface
  fld::set_text(NCSTATE.TOOLUD, "DN");
  TOOLICON(NCSTATE.TOOLUD);
  EXPECT_EQ(pixel(13, 105), 7);  // lowered by 30 rows
  EXPECT_EQ(pixel(8, 170), 0);   // the raised holder is gone
  EXPECT_EQ(pixel(8, 140), 7);
}
