// The ZOOM menu's items and the SELECT VIEW menu.
#include "core/entfields.h"
#include "core/zoom.h"

#include <cmath>

#include "screen_fixture.h"

namespace {

class Zoom : public ScreenTest {
 protected:
  // Runs the ZOOM menu on the queued input, which ends by leaving the menu with the right button.
  int16_t run(const std::string& input, char queued = ' ') {
    MENUPATH.MENUKEYS[2] = queued;
    feed(input + "\npress 2");
    int16_t ir = -5;
    ZOOMCMD(ir);
    return ir;
  }
  static void expect_view(float x0, float y0, float s) {
    EXPECT_NEAR(CURSTAT.XORIG, x0, 1e-3);
    EXPECT_NEAR(CURSTAT.YORIG, y0, 1e-3);
    EXPECT_FLOAT_EQ(CURSTAT.SCALE, s);
  }
  float W = 539.0f / 3.0f, H = 349.0f / 3.0f * 1.25f;
};

TEST_F(Zoom, WindowFromTheQueuedChoice) {
  // Corners 12 pixels left and 18 down, then 60 right and 36 up of the start.
  EXPECT_EQ(run("ext left\next left\next down\next down\next down\nkey space\n"
                "key 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\nkey 54\n"
                "key 56\nkey 56\nkey 56\nkey 56\nkey 56\nkey 56\nkey space",
                '1'),
            13);
  float x0, y0, s;
  view_fit_box(245.0f, 185.0f, 305.0f, 230.0f, x0, y0, s);
  expect_view(x0, y0, s);
  EXPECT_FLOAT_EQ(PREVVIEW.XPREV, -12.0f);
  EXPECT_FLOAT_EQ(PREVVIEW.SCLPREV, 3.0f);
  EXPECT_EQ(MENUPATH.MENUKEYS[2], ' ');
  EXPECT_EQ(fld::get_text(HELPBLOK.CURSUB), "ZOOM");
  EXPECT_FLOAT_EQ(CURSTAT.SCLPIXX, 3.0f / s);  // redrawn
}

TEST_F(Zoom, EmptyWindowBeepsAndKeepsTheView) {
  EXPECT_EQ(run("key 49\nkey space\nkey 54\nkey space"), 13);  // only 6 pixels wide, no height
  expect_view(-12.0f, -10.0f, 3.0f);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(Zoom, NewScaleCentredOnTheCursor) {
  EXPECT_EQ(run("key 50\ntype 0.0005\nkey enter\ntype 1000\nkey enter\nkey space"), 13);
  EXPECT_EQ(beeps(), 1);  // 0.0005 is asked again
  expect_view(257.0f - W * 1000.0f / 2.0f, 207.5f - H * 1000.0f / 2.0f, 1000.0f);
}

TEST_F(Zoom, NewScaleWithATypedCorner) {
  EXPECT_EQ(run("key 50\ntype 2\nkey enter\nkey 91\ntype 5\nkey enter\ntype 6\nkey enter"), 13);
  expect_view(5.0f, 6.0f, 2.0f);
}

TEST_F(Zoom, ViewAll) {
  add(test_line(0, 0, 100, 20));
  EXPECT_EQ(run("key 51"), 13);
  float x0, y0, s;
  view_fit_box(-5.0f, -1.0f, 105.0f, 21.0f, x0, y0, s);
  expect_view(x0, y0, s);
}

TEST_F(Zoom, ViewAllOfOnePointHoldsTheSmallestScale) {
  Eva p{};
  point_x(p) = 5;
  point_y(p) = 5;
  set_type(p, ENT_POINT);
  add(p);
  EXPECT_EQ(run("key 51"), 13);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 0.0001f);
}

TEST_F(Zoom, ViewAllOfAnEmptyDrawingShowsTheMenuAgain) {
  EXPECT_EQ(run("key 51"), 13);
  expect_view(-12.0f, -10.0f, 3.0f);
}

TEST_F(Zoom, ShiftMakesThePointTheCentreAndAsksAgain) {
  // Two shifts, then the right button ends the shifting and a second one leaves the menu.
  EXPECT_EQ(run("key 52\next right\next right\nkey space\next up\nkey space\npress 2"), 13);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
  // The first centre is 12 pixels right of the start, (269, 207.5); the cursor keeps its
  // pixel over the shifted view and goes 6 pixels up for the second, (280.5, 214.375).
  EXPECT_NEAR(CURSTAT.XORIG + W * 3.0f / 2.0f, 280.5f, 1e-3);
  EXPECT_NEAR(CURSTAT.YORIG + H * 3.0f / 2.0f, 214.375f, 1e-3);
  EXPECT_FLOAT_EQ(PREVVIEW.XPREV, 269.0f - W * 3.0f / 2.0f);
}

TEST_F(Zoom, PreviousTwiceSwitchesBack) {
  PREVVIEW = PrevViewRec{1.0f, 2.0f, 0.5f};
  EXPECT_EQ(run("key 53"), 13);
  expect_view(1.0f, 2.0f, 0.5f);
  EXPECT_EQ(run("key 53\nkey 53"), 13);
  expect_view(1.0f, 2.0f, 0.5f);
  EXPECT_EQ(run("key 53"), 13);
  expect_view(-12.0f, -10.0f, 3.0f);
}

TEST_F(Zoom, PreviousViewThatIsNotANumberIsRefused) {
  PREVVIEW = PrevViewRec{std::nanf(""), 2.0f, 0.5f};
  EXPECT_EQ(run("key 53"), 13);
  expect_view(-12.0f, -10.0f, 3.0f);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(Zoom, ReduceStopsAtTheLargestScale) {
  CURSTAT.SCALE = 600.0f;
  REDRAW(0);
  EXPECT_EQ(run("key 54"), 13);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 1000.0f);
  EXPECT_NEAR(CURSTAT.XORIG + W * 1000.0f / 2.0f, -12.0f + W * 600.0f / 2.0f, 0.1);
}

TEST_F(Zoom, LettersAndStatusesLeaveTheMenu) {
  struct Case {
    const char* input;
    int16_t status;
  } cases[] = {{"key 108", 76}, {"key esc", 27}, {"key 49\nkey 108", 76}, {"key 52\nkey 93", 93}};
  for (const Case& c : cases) {
    SetUp();
    feed(c.input);
    int16_t ir = 0;
    ZOOMCMD(ir);
    EXPECT_EQ(ir, c.status) << c.input;
  }
}

// The quit key queues the way to the quit question for the menus above; the ZOOM menu must
// pass it up, not take the queued character as its own choice.
TEST_F(Zoom, QuitKeyInTheViewMenuPassesUp) {
  feed("key 55\nkey ctrl-q");
  int16_t ir = 0;
  ZOOMCMD(ir);
  EXPECT_EQ(ir, 93);
  EXPECT_EQ(std::string(MENUPATH.MENUKEYS, 4), "]Q37");
  expect_view(-12.0f, -10.0f, 3.0f);
}

TEST_F(Zoom, StandardViewSetsTheViewMatrix) {
  EXPECT_EQ(run("key 55\nkey 50\npress 2"), 13);
  Mat4 front;
  view_standard(2, front);
  EXPECT_EQ(CURSTAT.MAT3D, front);
}

TEST_F(Zoom, RotateScreen) {
  EXPECT_EQ(run("key 55\nkey 55\nkey enter\nkey enter\ntype 90\nkey enter\npress 2"), 13);
  Vec3 v;
  MATVEC(v, CURSTAT.MAT3D, Vec3{1, 0, 0});
  EXPECT_NEAR(v[0], 0.0f, 1e-6);
  EXPECT_NEAR(v[1], 1.0f, 1e-6);
}

// Three ends on one line give no plane: a beep, and the view matrix stays.
TEST_F(Zoom, OrientOnOneLineIsRefused) {
  add(test_line(0, 0, 10, 0));
  add(test_line(20, 0, 30, 0));
  add(test_line(40, 0, 50, 0));
  Mat4 iso;
  view_standard(5, iso);
  CURSTAT.MAT3D = iso;
  cursor_at(0.5f, 0.5f);
  // The origin at (0, 0); 18 units right the end (20, 0), 18 more the end (40, 0): picked
  // entities are not found again.
  EXPECT_EQ(run("key 55\nkey 56\nkey space\nkey 54\nkey 54\nkey 54\nkey space\n"
                "key 54\nkey 54\nkey 54\nkey space\npress 2"),
            13);
  EXPECT_EQ(CURSTAT.MAT3D, iso);
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
}

TEST_F(Zoom, OrientOnThreeEnds) {
  add(test_line(0, 0, 10, 0));
  add(test_line(20, 0, 30, 0));
  add(test_line(18, 18, 18, 30));
  cursor_at(0.5f, 0.5f);
  EXPECT_EQ(run("key 55\nkey 56\nkey space\nkey 54\nkey 54\nkey 54\nkey space\n"
                "key 56\nkey 56\nkey 56\nkey space\npress 2"),
            13);
  Vec3 v;
  MATVEC(v, CURSTAT.MAT3D, Vec3{20, 0, 0});
  EXPECT_NEAR(v[0], 20.0f, 1e-4);
  EXPECT_NEAR(v[1], 0.0f, 1e-4);
  MATVEC(v, CURSTAT.MAT3D, Vec3{18, 18, 0});
  EXPECT_NEAR(v[0], 18.0f, 1e-4);
  EXPECT_NEAR(v[1], 18.0f, 1e-4);
  EXPECT_EQ(beeps(), 0);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
}

}  // namespace
