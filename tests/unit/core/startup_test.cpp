// The start-up's configuration: built-in defaults, CAD.CFG applied slot by slot, the screen
// table, MENU.INI and the start options that need no drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/cadcfg.h"
#include "core/dgnfile.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/globals.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/records.h"
#include "app/startup.h"
#include "core/txtparm.h"
#include "core/view.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/headless.h"
#include "tests/support/records.h"
#include "tests/support/workfolder.h"

namespace {
namespace fs = std::filesystem;

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.enter("startup_test_");
    globals::reset();
  }
  void TearDown() override { folder_.leave(); }
  // A CAD.CFG whose slots are 1.0 but for the given ones.
  static void write_cfg(std::initializer_list<std::pair<int, float>> slots, int count = 50) {
    cadcfg::Slots v;
    v.fill(1.0f);
    for (const auto& [k, x] : slots) v[static_cast<std::size_t>(k - 1)] = x;
    std::ofstream f("CAD.CFG", std::ios::binary);
    f.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(count * 4));
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};
}  // namespace

TEST_F(StartupTest, DefaultsWithoutConfigurationFile) {
  CONFIG.IMMINCH = 0;
  int16_t st = -1;
  INITCFG(st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(CURSTAT.XORIG, -12.0f);
  EXPECT_FLOAT_EQ(CURSTAT.YORIG, -10.0f);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
  EXPECT_EQ(CURMODE.IFILTIM, 20);
  EXPECT_EQ(CURMODE.IHICOLR, 11);
  EXPECT_EQ(CURMODE.IPICKCLR, 12);
  EXPECT_EQ(CONFIG.IHORRES, 639 - 100);
  EXPECT_EQ(CONFIG.IVERRES, 349);
  EXPECT_EQ(CURMODE.IXMENADD, 100);
  EXPECT_FLOAT_EQ(CURSTAT.PIXPMM, 3.0f);
  // Without a file two ends still join within the smallest gap.
  EXPECT_FLOAT_EQ(CURMODE.CHAINGAP, 1.0e-5f);
  EXPECT_EQ(fld::get_text(CURSTAT.FONTFILE), "FONTS\\ROMAN.FNT");
}

TEST_F(StartupTest, InchDrawingsScaleThePixelsAndTheTextSize) {
  CONFIG.IMMINCH = 1;
  int16_t st = 0;
  INITCFG(st);
  EXPECT_NEAR(CURSTAT.PIXPMM, 76.2f, 1e-4f);
  EXPECT_NEAR(TXTPARM.TXTSIZE, 0.3f / 25.4f, 1e-7f);
  EXPECT_EQ(CURMODE.IVRFDEC, 4);
}

TEST_F(StartupTest, ConfigurationSlotsAreApplied) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, float>> slots;
    void (*check)();
  };
  const Case cases[] = {
      {"mouse speed below 30", {{11, 20.0f}}, [] { EXPECT_EQ(CURSTAT.MOUSPCTG, 120); }},
      {"chain gap at its floor", {{19, 0.0f}}, [] { EXPECT_FLOAT_EQ(CURMODE.CHAINGAP, 1.0e-5f); }},
      {"chain gap not a number", {{19, std::nanf("")}}, [] { EXPECT_FLOAT_EQ(CURMODE.CHAINGAP, 1.0e-5f); }},
      {"VGA",
       {{1, 4.0f}},
       [] {
         EXPECT_EQ(CONFIG.ISCRN, 18);
         EXPECT_EQ(CONFIG.IVERRES, 480);
       }},
      {"VGA black and white",
       {{1, 5.0f}},
       [] {
         EXPECT_EQ(CONFIG.ISCRN, 18);
         EXPECT_EQ(CURMODE.IBLCKWHT, 1);
       }},
      {"Hercules",
       {{1, 20.0f}},
       [] {
         EXPECT_EQ(CONFIG.ISCRN, 20);
         EXPECT_EQ(CURMODE.IXMENADD, 112);
       }},
      {"a card without a screen row counts as the first",
       {{1, 7.0f}},
       [] {
         EXPECT_EQ(CONFIG.ISCRN, 16);
         EXPECT_FLOAT_EQ(CURSTAT.PIXPMM, 3.0f);
       }},
      {"mouse device",
       {{8, 2.0f}},
       [] {
         EXPECT_EQ(CONFIG.ITBLT, 3);
         EXPECT_EQ(CONFIG.IKURTA, 0);
       }},
      {"12 x 12 tablet", {{8, 4.0f}}, [] { EXPECT_EQ(CONFIG.ITBLT, 1); }},
      {"tablet through the mouse driver",
       {{8, 6.0f}},
       [] {
         EXPECT_EQ(CONFIG.ITBLT, 5);
         EXPECT_EQ(CONFIG.IKURTA, 1);
       }},
      {"millimetres",
       {{9, 1.0f}},
       [] {
         EXPECT_EQ(CONFIG.IMMINCH, 0);
         EXPECT_FLOAT_EQ(CURSTAT.PIXPMM, 3.0f);
       }},
      {"zero aspect ratio", {{2, 0.0f}}, [] { EXPECT_FLOAT_EQ(CURSTAT.ASPRAT, 1.25f); }},
      {"scale out of range keeps the view", {{13, 0.0f}}, [] { EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f); }},
      {"scale taken",
       {{13, 7.5f}, {14, -40.0f}},
       [] {
         EXPECT_FLOAT_EQ(CURSTAT.SCALE, 7.5f);
         EXPECT_FLOAT_EQ(CURSTAT.XORIG, -40.0f);
       }},
      {"colours one less",
       {{3, 2.0f}, {6, 16.0f}},
       [] {
         EXPECT_EQ(CURMODE.IBCKCLR, 1);
         EXPECT_EQ(CURMODE.ICURCLR, 15);
       }},
  };
  for (const auto& c : cases) {
    CURMODE.IBLCKWHT = 0;
    write_cfg(c.slots);
    int16_t st = 0;
    INITCFG(st);
    SCOPED_TRACE(c.what);
    c.check();
  }
}

// The built-in settings as CAD.CFG slots give, applied, the very records of a start without
// the file: a new file of the configuration editor changes nothing the operator sees.
TEST_F(StartupTest, BuiltinSlotsGiveTheStartWithoutAFile) {
  auto start = [] {
    globals::reset();
    // What the start screen sets before every drawing start.
    CONFIG.ITBLT = 3;
    CONFIG.IMMINCH = 1;
    CURSTAT.ASPRAT = 1.25f;
    int16_t st = 0;
    INITCFG(st);
    EXPECT_EQ(st, 0);
    return std::vector<double>{double(CONFIG.ISCRN),    CURSTAT.ASPRAT,          double(CURMODE.IBCKCLR),
                               double(CURMODE.IMENCLR), double(CURMODE.IHICOLR), double(CURMODE.ICURCLR),
                               double(CURSTAT.ICURFNT), double(CONFIG.ITBLT),    double(CONFIG.IKURTA),
                               double(CONFIG.IMMINCH),  double(CURMODE.IXYAXIS), double(CURSTAT.MOUSPCTG),
                               double(CURMODE.IFILTIM), CURSTAT.SCALE,           CURSTAT.XORIG,
                               CURSTAT.YORIG,           CURMODE.CHAINGAP,        double(CURMODE.IBLCKWHT),
                               double(CONFIG.IVERRES),  CURSTAT.PIXPMM};
  };
  const std::vector<double> without = start();
  ASSERT_TRUE(cadcfg::write("CAD.CFG", cadcfg::builtin()));
  const std::vector<double> with = start();
  ASSERT_EQ(with.size(), without.size());
  for (std::size_t i = 0; i < with.size(); ++i)
    EXPECT_FLOAT_EQ(float(with[i]), float(without[i])) << "value " << i;
}

TEST_F(StartupTest, ShortConfigurationFileChangesNothing) {
  write_cfg({{12, 30.0f}, {13, 9.0f}}, 29);
  int16_t st = 0;
  INITCFG(st);
  EXPECT_EQ(CURMODE.IFILTIM, 20);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
}

TEST_F(StartupTest, MenuIniNamesTheFirstDrawing) {
  {
    std::ofstream f("MENU.INI");
    f << " DGN=c:\\not\\this.dgn\r\nACAD=x\r\nDGN=c:\\parts\\bracket.dgn\r\n";
  }
  startup::reset_first_start();
  int16_t st = -1;
  STARTSCR(st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(CONFIG.ISTRTOPT, 0);
  EXPECT_EQ(fld::get_text(PATHDIR.DRWNAME), "C:\\PARTS\\BRACKET.DGN");
}

// "3.CONTINUE LAST DRAWING": the record is the whole 60-byte name field. A shorter one (as an
// editor leaves it), a missing one, and one whose name has a NUL byte inside (it would name
// another file) are reported; NUL bytes that pad the field are blanks.
TEST_F(StartupTest, LastDrawingRecordMustHoldTheWholeName) {
  testsupport::start_headless("unit_core");
  testsupport::start_up_view();
  QSMODE(CONFIG.ISCRN);
  Eva e{};
  line_x2(e) = 10;
  line_y2(e) = 5;
  set_type(e, ENT_LINE);
  layer_no(e) = 1;
  line_style(e) = 1;
  colour_no(e) = 7;
  SETENT(1, e);
  ENTDAT.NUMENT = 1;
  int16_t st = 0;
  DGNFILE("W ", "DRAW", fld::pad("PLATE.DGN", 60), st);
  ASSERT_EQ(st, 0);
  struct Case {
    std::string record;  // the bytes of LSTDGN.REC; "-" for no file
    int16_t status;
    int16_t entities;
  } cases[] = {
      {"PLATE.DGN", 13, 0},
      {"PLATE.DGN\r\n", 13, 0},
      {fld::pad("PLATE.DGN", 59), 13, 0},
      {fld::pad("PLATE.DGN", 60), 0, 1},
      {fld::pad("PLATE.DGN", 70), 0, 1},
      {"PLATE.DGN" + std::string(51, '\0'), 0, 1},
      {"PLATE.DGN" + std::string(1, '\0') + fld::pad("X", 50), 13, 0},
      {"", 13, 0},
      {"-", 13, 0},
  };
  for (const auto& c : cases) {
    fs::remove("LSTDGN.REC");
    if (c.record != "-") std::ofstream("LSTDGN.REC", std::ios::binary) << c.record;
    ENTDAT.NUMENT = 0;
    fld::set_text(PATHDIR.DRWNAME, "");
    CONFIG.ISTRTOPT = 3;
    script::queue().clear();
    testsupport::feed("key enter\n");  // the message's key, when there is one
    STARTDWG(st);
    EXPECT_EQ(st, c.status) << c.record;
    EXPECT_EQ(ENTDAT.NUMENT, c.entities) << c.record;
    EXPECT_EQ(script::queue().empty(), c.status != 0) << c.record;
    if (c.status == 0) { EXPECT_EQ(fld::get_text(PATHDIR.DRWNAME), "PLATE.DGN") << c.record; }
  }
  script::queue().clear();
}

// The name MENU.INI gives, line by line: only "DGN=" in column 1 counts, only the first 60
// characters of a line are read, the name is upper-cased, the first such line wins.
TEST(MenuIniName, Lines) {
  const std::string long_name(70, 'a');
  struct Case {
    std::vector<std::string> lines;
    bool named;
    std::string name;
  } cases[] = {
      {{}, false, ""},
      {{"", "ACAD=x", " DGN=indented", "dgn=lower", "DGN"}, false, ""},
      // A line that names nothing, once NULs and blanks are off, is no name.
      {{"DGN="}, false, ""},
      {{"DGN=      "}, false, ""},
      {{std::string("DGN=\0\0\0\0", 8)}, false, ""},
      {{std::string("DGN= \0 \0", 8), "DGN=later.dgn"}, false, ""},
      {{"DGN=part.dgn", "DGN=second.dgn"}, true, "PART.DGN"},
      {{std::string(300, ';'), "\x01\xff", "DGN=c:\\parts\\x1.dgn"}, true, "C:\\PARTS\\X1.DGN"},
      {{"DGN=" + long_name}, true, std::string(56, 'A')},
      // A NUL byte inside the name would cut it short on the host; trailing ones only pad it.
      {{std::string("DGN=a.dgn\0b.dgn", 15)}, false, ""},
      {{std::string("DGN=a.dgn\0\0  ", 14)}, true, "A.DGN"},
  };
  for (const auto& c : cases) {
    std::string name = "kept";
    EXPECT_EQ(startup::menu_ini_name(c.lines, name), c.named);
    EXPECT_EQ(name, c.named ? c.name : std::string("kept"));
  }
}

// The shipped configuration shows a true picture in the window, which shows every screen mode
// as 4:3: a circle's width and height on the dump, each taken as its share of the 4:3 picture,
// are one length.
TEST_F(StartupTest, ShippedConfigurationDrawsCirclesRoundInTheWindow) {
  testsupport::start_headless("unit_core");
  fs::copy_file(fs::path(DRAFTMILL_DATA_DIR) / "CAD.CFG", dir_ / "CAD.CFG");
  int16_t st = 0;
  INITCFG(st);
  ASSERT_EQ(st, 0);
  REDRAW(0);
  const int16_t colour = 13;
  int lit_before = 0;
  for (int y = 0; y < scr::height(); ++y)
    for (int x = 0; x < scr::width(); ++x) lit_before += scr::get_pixel(x, y) == colour;
  ASSERT_EQ(lit_before, 0) << "the colour of the circle is already on the screen";
  float cx = 0.0f, cy = 0.0f;
  view_world(float(CONFIG.IHORRES) / 2.0f, float(CONFIG.IVERRES) / 2.0f, cx, cy);
  float wx = 0.0f, wy = 0.0f;
  view_world(float(CONFIG.IHORRES) / 2.0f + 100.0f, float(CONFIG.IVERRES) / 2.0f, wx, wy);
  DRAWENT(testsupport::arc(cx, cy, wx - cx, 0.0f, 6.2831853f), colour);
  int x0 = scr::width(), x1 = -1, y0 = scr::height(), y1 = -1;
  for (int y = 0; y < scr::height(); ++y)
    for (int x = 0; x < scr::width(); ++x)
      if (scr::get_pixel(x, y) == colour) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  ASSERT_GE(x1, x0) << "no circle drawn";
  const double across = double(x1 - x0 + 1) * 4.0 / scr::width();
  const double up = double(y1 - y0 + 1) * 3.0 / scr::height();
  EXPECT_NEAR(up / across, 1.0, 0.02)
      << "mode " << scr::mode() << ": " << (x1 - x0 + 1) << " x " << (y1 - y0 + 1) << " pixels";
}
