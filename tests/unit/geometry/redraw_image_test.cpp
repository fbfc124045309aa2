// A drawing with every entity type, redrawn headless in plan view and in the default 3-D view,
// compared with the reference images kept beside this file. DRAFTMILL_UPDATE_REFERENCE=1
// rewrites the references; a mismatch leaves the image that came out in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/display.h"
#include "core/entfields.h"
#include "core/font.h"
#include "platform/fields.h"
#include "tests/unit/geometry/screen_fixture.h"
#include "tests/unit/geometry/support.h"

namespace {
std::vector<char> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Builds 17 entities covering text, linear, radial and angular dimensions, arcs, points and
// styled, raised, picked and deleted lines, and stores them in slots 1 to 17 so that one redraw
// exercises every drawing path.
void store_sample_drawing() {
  CONFIG.MAXENT = 1000;
  // The two strings are reached from the text entities through text_index 1 and 2.
  TXTDAT.NUMTXT = 2;
  fld::set_text(TXTDAT.TXTSTR[0], "DRAFT 0123 ABC xyz");
  fld::set_text(TXTDAT.TXTSTR[1], "  R&D: (a+b)/2 = 7.5%");
  Eva t1{};
  text_index(t1) = 1;
  text_x(t1) = 80;
  text_y(t1) = 105;
  set_type(t1, ENT_TEXT);
  char_size(t1) = 0.6f;
  colour_no(t1) = 14;
  Eva t2{};
  text_index(t2) = 2;
  text_x(t2) = 60;
  text_y(t2) = 92;
  set_type(t2, ENT_TEXT);
  char_size(t2) = 0.35f;
  text_angle(t2) = 0.2f;
  // A horizontal dimension between (10,10) and (60,10), so its value of 50 is the distance between
  // the two points; the third point places the dimension line at y = 20.
  Eva lin{};
  dim_x1(lin) = 10;
  dim_y1(lin) = 10;
  dim_x2(lin) = 60;
  dim_y2(lin) = 10;
  dim_x3(lin) = 30;
  dim_y3(lin) = 20;
  set_type(lin, ENT_DIMLIN);
  char_size(lin) = 0.3f;
  dim_value(lin) = 50;
  dim_decimals(lin) = 2;
  colour_no(lin) = 10;
  Eva ver{};
  dim_x1(ver) = 70;
  dim_y1(ver) = 10;
  dim_x2(ver) = 70;
  dim_y2(ver) = 30;
  dim_x3(ver) = 80;
  dim_y3(ver) = 20;
  set_type(ver, ENT_DIMLIN);
  char_size(ver) = 0.3f;
  dim_line_angle(ver) = static_cast<float>(gt::PI / 2);
  dim_value(ver) = 20;
  dim_decimals(ver) = 1;
  // The radial dimension runs from the circle's centre (120,40) to (130,47), which is sqrt(100 +
  // 49) = sqrt(149), about 12.2 units away: the radius of the circle stored below.
  Eva rad{};
  dim_x1(rad) = 120;
  dim_y1(rad) = 40;
  dim_x2(rad) = 130;
  dim_y2(rad) = 47;
  dim_x3(rad) = 140;
  dim_y3(rad) = 54;
  set_type(rad, ENT_DIMRAD);
  char_size(rad) = 0.3f;
  dim_text_angle(rad) = 0.6f;
  dim_value(rad) = 12.2f;
  dim_decimals(rad) = 1;
  Eva ang{};
  dim_vertex_x(ang) = 20;
  dim_vertex_y(ang) = 50;
  dim_x1(ang) = 50;
  dim_y1(ang) = 50;
  dim_x2(ang) = 40;
  dim_y2(ang) = 75;
  dim_x3(ang) = 42;
  dim_y3(ang) = 65;
  set_type(ang, ENT_DIMANG);
  char_size(ang) = 0.3f;
  dim_value(ang) = 40;
  dim_decimals(ang) = 0;
  Eva circle = gt::arc(120, 40, 0, 12.2f, 0, 2 * gt::PI);
  colour_no(circle) = 11;
  Eva dashed_arc = gt::arc(60, 70, 0, 15, 0.3, 2.5);
  line_style(dashed_arc) = 2;
  // Its plane is turned 0.8 about X and 0.3 about Y, so even the plan view shows it as an ellipse.
  Eva tilted = gt::arc(130, 90, 0, 10, 0, 2 * gt::PI, 0.8f, 0.3f);
  colour_no(tilted) = 13;
  Eva dotted = gt::line(5, 115, 0, 150, 115, 0);
  line_style(dotted) = 3;
  Eva dashed = gt::line(5, 112, 0, 150, 112, 0);
  line_style(dashed) = 2;
  // Raised to z = 20, so in the 3-D view it is drawn offset from where it appears in the plan
  // view.
  Eva raised = gt::line(90, 60, 20, 150, 60, 20);
  colour_no(raised) = 12;
  Eva picked = gt::line(100, 70, 0, 150, 80, 0);
  pick_mark(picked) = 1;
  // A negative type code marks the entity deleted. It runs from (0,0) to (160,120), the whole
  // 640x480 view at 4 pixels per unit, so any trace of it would show in the image.
  Eva deleted = gt::line(0, 0, 0, 160, 120, 0);
  set_type(deleted, -ENT_LINE);
  const Eva ents[] = {t1,
                      t2,
                      lin,
                      ver,
                      rad,
                      ang,
                      circle,
                      dashed_arc,
                      tilted,
                      gt::point(150, 100, 0),
                      gt::point(150, 100, 15),
                      gt::line(5, 5, 0, 150, 30, 0),
                      dotted,
                      dashed,
                      raised,
                      picked,
                      deleted};
  // Slots are numbered from 1. After the loop, i is one past the last slot, 18, so NUMENT becomes
  // 17.
  int16_t i = 1;
  for (const Eva& e : ents) SETENT(i++, e);
  ENTDAT.NUMENT = static_cast<int16_t>(i - 1);
}

// Writes the current screen to actual_<name> in the working directory. When the variable is
// exactly "1", that file replaces the reference. Otherwise the two files must match byte for byte.
void compare_with_reference(const std::string& name) {
  const std::string ref = std::string(DRAFTMILL_SOURCE_DIR) + "/tests/unit/geometry/reference/" + name;
  const std::string out = (std::filesystem::current_path() / ("actual_" + name)).string();
  ASSERT_TRUE(scr::write_png(out));
  const char* upd = std::getenv("DRAFTMILL_UPDATE_REFERENCE");
  if (upd != nullptr && std::string(upd) == "1") {
    std::filesystem::copy_file(out, ref, std::filesystem::copy_options::overwrite_existing);
    return;
  }
  const auto want = slurp(ref);
  // A reference that cannot be opened reads as no bytes, so this check also catches a missing file
  // and stops the test.
  ASSERT_FALSE(want.empty()) << "missing reference " << ref;
  EXPECT_TRUE(slurp(out) == want) << name << " differs from its reference; see " << out;
}

class RedrawImage : public gt::ScreenTest {
 protected:
  void SetUp() override {
    gt::ScreenTest::SetUp();
    // The font is loaded before any text entity is drawn.
    CHRFNT_FILE(DRAFTMILL_DATA_DIR "/FONT.ASC");
    store_sample_drawing();
    CURMODE.IXYAXIS = 1;
    CURMODE.IPICKCLR = 12;
    CURMODE.IMENCLR = 9;
    CURMODE.IMENU = 1;
    CURMODE.IXMENADD = 100;
    CONFIG.IHORRES = 540;
  }
};
}  // namespace

// Grid drawn every 10 drawing units, which is 40 pixels at the fixture's 4 pixels per unit.
TEST_F(RedrawImage, PlanView) {
  CURMODE.IGRID = 1;
  CURMODE.GRIDDIST = 10;
  REDRAW(0);
  compare_with_reference("redraw_plan.png");
}

// The same eye vectors as gt::default_3d_view. The origin is moved by (-70,-50), and TearDown
// switches the 3-D flag back off.
TEST_F(RedrawImage, DefaultThreeDView) {
  CURSTAT.I3DSW = 1;
  MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, CURSTAT.MAT3D);
  CURSTAT.XORIG = -70;
  CURSTAT.YORIG = -50;
  REDRAW(0);
  compare_with_reference("redraw_3d.png");
}
