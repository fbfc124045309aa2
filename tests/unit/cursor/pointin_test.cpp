// Point input by mode letter, and the zoom keys inside a point input.
#include "core/entfields.h"
#include "core/pointin.h"

#include <cmath>

#include "screen_fixture.h"

namespace {

class PointInput : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    pointin::remembered() = pointin::Remembered{};
  }
  int16_t get(char mode, float& x, float& y, float& z, const char* text = "INDICATE POINT") {
    auto p = prompt(text);
    int16_t ir = -5;
    GETPNT(mode, p, x, y, z, ir);
    return ir;
  }
};

TEST_F(PointInput, SketchSnapsToTheGridAndMarksThePoint) {
  CURMODE.IGRID = 1;
  CURMODE.GRIDDIST = 5.0f;
  cursor_at(12.4f, -7.6f);
  feed("key space");
  float x, y, z = 9;
  EXPECT_EQ(get('S', x, y, z), 0);
  EXPECT_FLOAT_EQ(x, 10.0f);
  EXPECT_FLOAT_EQ(y, -10.0f);
  EXPECT_FLOAT_EQ(z, 0.0f);
  // The cross chosen here is taken off; one pixel in the menu colour marks the point.
  EXPECT_EQ(scr::get_pixel(CURSDAT.IPIXX, CURSDAT.IPIXY), CURMODE.IMENCLR);
  EXPECT_EQ(scr::get_pixel(CURSDAT.IPIXX + 3, CURSDAT.IPIXY), 0);
  EXPECT_EQ(CURMODE.IARROW, 0);
}

TEST_F(PointInput, SketchWithTheCallersFigureLeavesNoMark) {
  CURMODE.IBOX = BOX_LINE;
  feed("key space");
  float x, y, z;
  EXPECT_EQ(get('S', x, y, z), 0);
  EXPECT_EQ(scr::get_pixel(CURSDAT.IPIXX, CURSDAT.IPIXY), 0);
  EXPECT_EQ(CURMODE.IBOX, 0);
}

TEST_F(PointInput, SketchInThreeDIsTakenIntoTheModel) {
  CURSTAT.I3DSW = 1;
  view_standard(2, CURSTAT.MAT3D);  // front: the view plane is the model's X-Z plane
  REDRAW(0);
  cursor_at(4.0f, 6.0f);
  feed("key space");
  float x, y, z;
  EXPECT_EQ(get('S', x, y, z), 0);
  EXPECT_NEAR(x, 4.0f, 1e-4);
  EXPECT_NEAR(y, 0.0f, 1e-4);
  EXPECT_NEAR(z, 6.0f, 1e-4);
}

TEST_F(PointInput, AStatusEndsTheInput) {
  feed("key esc");
  float x, y, z;
  EXPECT_EQ(get('S', x, y, z), 13);
  feed("key 108");  // a main-menu letter
  EXPECT_EQ(get('X', x, y, z), 76);
}

TEST_F(PointInput, TypedCoordinatesAreOfferedAgain) {
  feed("type 3\nkey enter\ntype 4.5\nkey enter");
  float x, y, z = 7;
  EXPECT_EQ(get('A', x, y, z, "ENTER POINT"), 0);
  EXPECT_FLOAT_EQ(x, 3.0f);
  EXPECT_FLOAT_EQ(y, 4.5f);
  EXPECT_FLOAT_EQ(z, 0.0f);
  feed("key enter\nkey enter");
  EXPECT_EQ(get('A', x, y, z, "ENTER POINT"), 0);
  EXPECT_FLOAT_EQ(x, 3.0f);
  EXPECT_FLOAT_EQ(y, 4.5f);
  // With 3-D on a third value is asked; it stays remembered when 3-D goes off again.
  CURSTAT.I3DSW = 1;
  feed("key enter\nkey enter\ntype 2\nkey enter");
  EXPECT_EQ(get('A', x, y, z, "ENTER POINT"), 0);
  EXPECT_FLOAT_EQ(z, 2.0f);
  CURSTAT.I3DSW = 0;
  feed("key enter\nkey enter");
  EXPECT_EQ(get('A', x, y, z, "ENTER POINT"), 0);
  EXPECT_FLOAT_EQ(z, 2.0f);
}

TEST_F(PointInput, LatheCoordinatesAndIncrements) {
  CURMODE.ILATHXZ = 1;
  feed("type 20\nkey enter\ntype -5\nkey enter");
  float x, y, z;
  EXPECT_EQ(get('A', x, y, z), 0);
  EXPECT_FLOAT_EQ(x, -5.0f);  // drawing X is the lathe's Z
  EXPECT_FLOAT_EQ(y, 10.0f);  // drawing Y the radius of the diameter typed
  feed("type 1\nkey enter\ntype 2\nkey enter");
  EXPECT_EQ(get('I', x, y, z), 0);
  EXPECT_FLOAT_EQ(x, 2.0f);
  EXPECT_FLOAT_EQ(y, 1.0f);
  CURMODE.ILATHXZ = 0;
  feed("key enter\ntype -3\nkey enter");
  EXPECT_EQ(get('I', x, y, z), 0);
  EXPECT_FLOAT_EQ(x, 1.0f);  // the last increments are offered again
  EXPECT_FLOAT_EQ(y, -3.0f);
}

TEST_F(PointInput, WindowZoomDuringASketchAsksForTheSamePointAgain) {
  CURMODE.IARROW = ARROW_CROSS;
  SLCTPTR.ICURSLCT = 7;
  // 'w', two corners (18 pixels left; then 48 right and 30 down), the ZOOM menu left with the
  // right button, then the point.
  feed(
      "key 119\nkey 52\nkey 52\nkey 52\nkey space\n"
      "key 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\n"
      "key 50\nkey 50\nkey 50\nkey 50\nkey 50\nkey space\npress 2\nkey space");
  auto p = prompt("INDICATE POINT");
  float x, y;
  int16_t ir;
  PICKPNT(p, x, y, ir);
  EXPECT_EQ(ir, 0);
  // The window from (239, 207.5) to (287, 170) fills the view.
  float x0, y0, s;
  view_fit_box(239.0f, 170.0f, 287.0f, 207.5f, x0, y0, s);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, s);
  EXPECT_FLOAT_EQ(CURSTAT.XORIG, x0);
  EXPECT_FLOAT_EQ(CURSTAT.YORIG, y0);
  // The point is asked at the cursor's old screen place, with the caller's settings back.
  EXPECT_FLOAT_EQ(CURSDAT.CURPX, 269.0f);
  EXPECT_FLOAT_EQ(CURSDAT.CURPY, 174.0f);
  float wx, wy;
  view_world(269.0f, 174.0f, wx, wy);
  EXPECT_FLOAT_EQ(x, wx);
  EXPECT_FLOAT_EQ(y, wy);
  EXPECT_EQ(SLCTPTR.ICURSLCT, 7);
  EXPECT_EQ(CURMODE.IARROW, 0);  // the restored cross was used and cleared by the cursor
}

TEST_F(PointInput, MainMenuLetterChosenInTheZoomMenuEndsTheInput) {
  feed("key 122\nkey 108");  // 'z', then 'l' in the ZOOM menu
  auto p = prompt("INDICATE POINT");
  float x, y;
  int16_t ir;
  PICKPNT(p, x, y, ir);
  EXPECT_EQ(ir, 76);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
}

TEST_F(PointInput, EntityPointsByPick) {
  Eva arc{};
  arc_radius(arc) = 2;
  arc_start(arc) = 0;
  arc_end(arc) = 3.1415927f;
  set_type(arc, ENT_ARC);
  Eva pt{};
  point_x(pt) = 30;
  point_y(pt) = 31;
  point_z(pt) = 32;
  set_type(pt, ENT_POINT);
  struct Case {
    char mode;
    float cx, cy;
    const char* values;
    float x, y, z;
    int16_t picks_left;
  } cases[] = {
      {'E', 9, 1, "", 10, 0, 0, 0},                             // nearer end of a line
      {'F', 0.5f, -0.5f, "", 0, 0, 0, 1},                       // the same, the pick kept
      {'P', 29, 30, "", 30, 31, 32, 1},                         // an existing point, picked and kept
      {'O', 9, 0.2f, "type 0.25\nkey enter\n", 7.5f, 0, 0, 0},  // a quarter from the nearer end
      {'O', 1, 0.2f, "type 1.5\nkey enter\n", 15, 0, 0, 0},     // beyond the other end
      {'O', 0.2f, 2.2f, "type 90\nkey enter\n", 0, 2, 0, 0},    // 90 degrees round the arc
  };
  for (const Case& c : cases) {
    SetUp();
    add(test_line(0, 0, 10, 0));
    add(arc);
    add(pt);
    cursor_at(c.cx, c.cy);
    feed(std::string("key space\n") + c.values);
    float x, y, z;
    EXPECT_EQ(get(c.mode, x, y, z), 0) << c.mode;
    EXPECT_NEAR(x, c.x, 1e-4) << c.mode << c.cx;
    EXPECT_NEAR(y, c.y, 1e-4) << c.mode << c.cx;
    EXPECT_NEAR(z, c.z, 1e-4) << c.mode << c.cx;
    EXPECT_EQ(PICKBLK.NUMPICK, c.picks_left) << c.mode;
  }
}

TEST_F(PointInput, PickThatFindsNothing) {
  feed("key space");
  float x, y, z;
  EXPECT_EQ(get('E', x, y, z), -1);
}

}  // namespace
