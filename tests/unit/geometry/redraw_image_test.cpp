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
#include "core/font.h"
#include "platform/fields.h"
#include "tests/unit/geometry/screen_fixture.h"
#include "tests/unit/geometry/support.h"

namespace {
std::vector<char> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void store_sample_drawing() {
  CONFIG.MAXENT = 1000;
  TXTDAT.NUMTXT = 2;
  fld::set_text(TXTDAT.TXTSTR[0], "DRAFT 0123 ABC xyz");
  fld::set_text(TXTDAT.TXTSTR[1], "  R&D: (a+b)/2 = 7.5%");
  Eva t1{};
  EV(t1, 1) = 1; EV(t1, 5) = 80; EV(t1, 6) = 105; EV(t1, 7) = 7; EV(t1, 9) = 0.6f; EV(t1, 14) = 14;
  Eva t2{};
  EV(t2, 1) = 2; EV(t2, 5) = 60; EV(t2, 6) = 92; EV(t2, 7) = 7; EV(t2, 9) = 0.35f; EV(t2, 10) = 0.2f;
  Eva lin{};
  EV(lin, 1) = 10; EV(lin, 2) = 10; EV(lin, 3) = 60; EV(lin, 4) = 10; EV(lin, 5) = 30; EV(lin, 6) = 20;
  EV(lin, 7) = 4; EV(lin, 9) = 0.3f; EV(lin, 11) = 50; EV(lin, 12) = 2; EV(lin, 14) = 10;
  Eva ver{};
  EV(ver, 1) = 70; EV(ver, 2) = 10; EV(ver, 3) = 70; EV(ver, 4) = 30; EV(ver, 5) = 80; EV(ver, 6) = 20;
  EV(ver, 7) = 4; EV(ver, 9) = 0.3f; EV(ver, 10) = static_cast<float>(gt::PI / 2); EV(ver, 11) = 20;
  EV(ver, 12) = 1;
  Eva rad{};
  EV(rad, 1) = 120; EV(rad, 2) = 40; EV(rad, 3) = 130; EV(rad, 4) = 47; EV(rad, 5) = 140; EV(rad, 6) = 54;
  EV(rad, 7) = 6; EV(rad, 9) = 0.3f; EV(rad, 10) = 0.6f; EV(rad, 11) = 12.2f; EV(rad, 12) = 1;
  Eva ang{};
  EV(ang, 10) = 20; EV(ang, 13) = 50; EV(ang, 1) = 50; EV(ang, 2) = 50; EV(ang, 3) = 40; EV(ang, 4) = 75;
  EV(ang, 5) = 42; EV(ang, 6) = 65; EV(ang, 7) = 5; EV(ang, 9) = 0.3f; EV(ang, 11) = 40; EV(ang, 12) = 0;
  Eva circle = gt::arc(120, 40, 0, 12.2f, 0, 2 * gt::PI);
  EV(circle, 14) = 11;
  Eva dashed_arc = gt::arc(60, 70, 0, 15, 0.3, 2.5);
  EV(dashed_arc, 9) = 2;
  Eva tilted = gt::arc(130, 90, 0, 10, 0, 2 * gt::PI, 0.8f, 0.3f);
  EV(tilted, 14) = 13;
  Eva dotted = gt::line(5, 115, 0, 150, 115, 0);
  EV(dotted, 9) = 3;
  Eva dashed = gt::line(5, 112, 0, 150, 112, 0);
  EV(dashed, 9) = 2;
  Eva raised = gt::line(90, 60, 20, 150, 60, 20);
  EV(raised, 14) = 12;
  Eva picked = gt::line(100, 70, 0, 150, 80, 0);
  EV(picked, 15) = 1;
  Eva deleted = gt::line(0, 0, 0, 160, 120, 0);
  EV(deleted, 7) = -2;
  const Eva ents[] = {t1, t2, lin, ver, rad, ang, circle, dashed_arc, tilted, gt::point(150, 100, 0),
                      gt::point(150, 100, 15), gt::line(5, 5, 0, 150, 30, 0), dotted, dashed, raised,
                      picked, deleted};
  int16_t i = 1;
  for (const Eva& e : ents) SETENT(i++, e);
  ENTDAT.NUMENT = static_cast<int16_t>(i - 1);
}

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
  ASSERT_FALSE(want.empty()) << "missing reference " << ref;
  EXPECT_TRUE(slurp(out) == want) << name << " differs from its reference; see " << out;
}

class RedrawImage : public gt::ScreenTest {
 protected:
  void SetUp() override {
    gt::ScreenTest::SetUp();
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

TEST_F(RedrawImage, PlanView) {
  CURMODE.IGRID = 1;
  CURMODE.GRIDDIST = 10;
  REDRAW(0);
  compare_with_reference("redraw_plan.png");
}

TEST_F(RedrawImage, DefaultThreeDView) {
  CURSTAT.I3DSW = 1;
  MAT2VEC(Vec3{3, 1, -1}, Vec3{-1, 1, -2}, CURSTAT.MAT3D);
  CURSTAT.XORIG = -70;
  CURSTAT.YORIG = -50;
  REDRAW(0);
  compare_with_reference("redraw_3d.png");
}
