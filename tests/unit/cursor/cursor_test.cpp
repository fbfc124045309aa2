// The graphics cursor: keys, mouse, read-out, prompt places, zoom at the cursor, and the
// feedback figures, which must leave the screen exactly as they found it.
#include <cmath>

#include "core/cursor.h"
#include "core/entfields.h"
#include "core/font.h"
#include "core/lathetool.h"
#include "core/ncrecords.h"
#include "machining/millmenu.h"
#include "core/prompt.h"
#include "platform/input.h"
#include "screen_fixture.h"

namespace {

class Cursor : public ScreenTest {};

TEST_F(Cursor, AcceptingAtOnceReturnsThePointUnderTheCursorAndAnchorsIt) {
  auto p = prompt("INDICATE A POINT");
  feed("key space");
  float x = 0, y = 0;
  int16_t ir = -5;
  GETCURS(p, x, y, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_FLOAT_EQ(x, 257.0f);  // 269 * 3 / 3 - 12
  EXPECT_FLOAT_EQ(y, 207.5f);  // 174 * 3 / 3 * 1.25 - 10
  EXPECT_FLOAT_EQ(CURSDAT.XLSTPNT, 257.0f);
  EXPECT_FLOAT_EQ(CURSDAT.YLSTPNT, 207.5f);
  EXPECT_EQ(CURSDAT.IPIXX, 369);
  EXPECT_EQ(CURSDAT.IPIXY, 174);
  EXPECT_EQ(fld::get_text(p), "");                    // the prompt argument comes back blank
  EXPECT_EQ(cells(13, 0, 66), std::string(66, ' '));  // the prompt is taken off the bottom row
}

TEST_F(Cursor, KeysThatEndTheCall) {
  struct Case {
    const char* input;
    int16_t status;
  } cases[] = {
      {"key esc", 13}, {"key 112", 80}, {"ext f1", 59},  {"ext f2", 60},  {"key enter", 13}, {"key bs", 8},
      {"key 93", 93},  {"key 91", 91},  {"key 114", 82}, {"key 119", 87}, {"key 122", 90},   {"key 97", 65},
      {"key 108", 76}, {"key 100", 68}, {"press 2", 13}, {"press 3", 93}, {"press 1", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    auto p = prompt("PICK");
    feed(c.input);
    float x, y;
    int16_t ir = -5;
    GETCURS(p, x, y, ir);
    EXPECT_EQ(ir, c.status) << c.input;
    EXPECT_FLOAT_EQ(x, 257.0f) << c.input;
  }
}

TEST_F(Cursor, KeyWithoutMeaningBeepsAndTheCursorStays) {
  auto p = prompt("PICK");
  feed("key 113\nkey space");  // 'q'
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(beeps(), 1);
  EXPECT_FLOAT_EQ(x, 257.0f);
  EXPECT_FLOAT_EQ(y, 207.5f);
}

TEST_F(Cursor, KeyboardAndMouseMoves) {
  struct Case {
    const char* input;
    float px, py;
  } cases[] = {
      {"ext home", 269, 344},                   // 600 pixels up: held 5 below the top
      {"ext up", 269, 180},                     // one step of 6 pixels
      {"key 56", 269, 180},                     // '8' likewise
      {"ext left\nkey 52", 257, 174},           // Left and '4'
      {"ext pgdn\nkey 54", 275, 5},             // down to the bottom, then '6'
      {"ext end\nkey 55", 269, 344},            // '1' and '7' are 100 steps
      {"ext right\next up\nkey 53", 269, 174},  // '5' centres the cursor
      {"mouse 10 0", 275, 174},                 // 1 count: 6 pixels at 100 per cent
      {"mouse 0 -10", 269, 180},                // the driver counts y downward
      {"mouse -20000 0", 5, 174},               // held 5 inside on the left
  };
  for (const Case& c : cases) {
    SetUp();
    auto p = prompt("PICK");
    feed(std::string(c.input) + "\nkey space");
    float x, y;
    int16_t ir;
    GETCURS(p, x, y, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_FLOAT_EQ(CURSDAT.CURPX, c.px) << c.input;
    EXPECT_FLOAT_EQ(CURSDAT.CURPY, c.py) << c.input;
    EXPECT_EQ(CURSDAT.IPIXX, static_cast<int16_t>(c.px + 100)) << c.input;
    float wx, wy;
    view_world(c.px, c.py, wx, wy);
    EXPECT_FLOAT_EQ(x, wx) << c.input;
    EXPECT_FLOAT_EQ(y, wy) << c.input;
  }
}

TEST_F(Cursor, ReadOutIsWrittenOnlyWhenSwitchedOn) {
  auto p = prompt("PICK");
  QQSTR(0, 1, "", 12, 7);
  QQSTR(0, 0, "", 12, 7);
  CURMODE.ICRSON = 0;
  feed("mouse 10 0\nkey space");
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  EXPECT_EQ(cells(0, 1, 12), std::string(12, ' '));
  EXPECT_EQ(cells(0, 0, 12), std::string(12, ' '));
  feed("key 98\nkey space");  // 'b'
  GETCURS(p, x, y, ir);
  EXPECT_EQ(CURMODE.ICRSON, 1);
  EXPECT_EQ(cells(0, 1, 12), "XC=  263.000");
  EXPECT_EQ(cells(0, 0, 12), "YC=  207.500");
}

TEST_F(Cursor, ReadOutInThreeDAndLatheMode) {
  auto p = prompt("PICK");
  CURMODE.ICRSON = 1;
  CURMODE.ILATHXZ = 1;
  feed("mouse 10 0\nkey space");
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  // Lathe X is shown as a diameter, the drawing's X as Z.
  EXPECT_EQ(cells(0, 1, 12), "XC=  415.000");
  EXPECT_EQ(cells(0, 0, 12), "ZC=  263.000");
  CURMODE.ILATHXZ = 0;
  CURSTAT.I3DSW = 1;  // view matrix: the unit matrix
  feed("mouse -10 0\nkey space");
  GETCURS(p, x, y, ir);
  EXPECT_EQ(cells(0, 2, 12), "XC=  257.000");
  EXPECT_EQ(cells(0, 1, 12), "YC=  207.500");
  EXPECT_EQ(cells(0, 0, 12), "ZC=    0.000");
}

// In the milling menus the prompt stands on the top line while the point is asked for, the NC
// window on the bottom rows stays, and the bar goes when the call ends.
TEST_F(Cursor, MillingMenusShowThePromptOnTheTopLine) {
  CURMODE.IML25 = 1;
  QQSTR(13, 0, "N10 G01 X1.", 11, 7);
  const std::filesystem::path dump =
      std::filesystem::temp_directory_path() / ("dm_cursor_top_" + std::to_string(::getpid()) + ".txt");
  auto p = prompt("PICK POINT TO CUT");
  feed("cells " + dump.string() + "\nkey space");
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  std::ifstream f(dump);
  std::string top;
  std::getline(f, top);
  f.close();
  std::filesystem::remove(dump);
  EXPECT_EQ(top.substr(13, 66), fld::pad("PICK POINT TO CUT", 66));
  EXPECT_EQ(cells(13, 0, 11), "N10 G01 X1.");
  EXPECT_EQ(cells(13, 24, 66), std::string(66, ' '));
}

TEST_F(Cursor, KeepMenuLeavesTheMenuAreaAlone) {
  QQSTR(0, 24, "DISTANCE = 5.000", 16, 7);
  QQSTR(0, 20, "1.SINGLE", 8, 7);
  auto p = prompt("KEEP MENU");
  feed("key space");
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  EXPECT_EQ(cells(0, 24, 16), "DISTANCE = 5.000");
  EXPECT_EQ(cells(0, 20, 8), "1.SINGLE");
  EXPECT_EQ(fld::get_text(p), "KEEP MENU");
}

TEST_F(Cursor, PlusAndMinusZoomAboutTheCursorPoint) {
  auto p = prompt("PICK");
  feed("key 43\nkey space");
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 0.75f);
  // The view is centred on the point where '+' was typed; the cursor keeps its pixel.
  EXPECT_NEAR(CURSTAT.XORIG + 539 * 0.75f / 3.0f / 2.0f, 257.0f, 1e-3);
  EXPECT_NEAR(CURSTAT.YORIG + 349 * 0.75f / 3.0f * 1.25f / 2.0f, 207.5f, 1e-3);
  EXPECT_FLOAT_EQ(CURSDAT.CURPX, 269.0f);
  float wx, wy;
  view_world(269.0f, 174.0f, wx, wy);
  EXPECT_FLOAT_EQ(x, wx);
  EXPECT_FLOAT_EQ(y, wy);
  EXPECT_FLOAT_EQ(CURSTAT.SCLPIXX, 4.0f);  // the screen was redrawn for the new view
  EXPECT_EQ(fld::get_text(p), "");
  feed("key 45\nkey space");
  GETCURS(p, x, y, ir);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 3.0f);
  EXPECT_EQ(beeps(), 0);
}

TEST_F(Cursor, PlusAndMinusStopAtTheScaleLimits) {
  struct Case {
    float scale;
    const char* key;
  } cases[] = {{0.0002f, "key 43"}, {300.0f, "key 45"}};
  for (const Case& c : cases) {
    SetUp();
    CURSTAT.SCALE = c.scale;
    REDRAW(0);
    auto p = prompt("PICK");
    feed(std::string(c.key) + "\nkey space");
    float x, y;
    int16_t ir;
    GETCURS(p, x, y, ir);
    EXPECT_EQ(ir, 0);
    EXPECT_FLOAT_EQ(CURSTAT.SCALE, c.scale);
    EXPECT_FLOAT_EQ(CURSTAT.XORIG, -12.0f);
    EXPECT_EQ(beeps(), 1) << c.key;
  }
}

// The screens the figures are drawn on: each with the drawing area and menu column the start-up
// gives it, redrawn in its mode.
struct ScreenMode {
  int16_t mode, horres, verres, menuadd;
};
constexpr ScreenMode kScreens[] = {
    {scr::MODE_EGA, 539, 349, 100}, {scr::MODE_EGA200, 539, 199, 100}, {scr::MODE_CGA, 539, 199, 100},
    {scr::MODE_VGA, 539, 479, 100}, {scr::MODE_HERC, 608, 348, 112},
};
void use_screen(const ScreenMode& m) {
  CONFIG.ISCRN = m.mode;
  CONFIG.IHORRES = m.horres;
  CONFIG.IVERRES = m.verres;
  CURMODE.IXMENADD = m.menuadd;
  REDRAW(0);
}

// Every feedback figure, moved about and taken off, leaves the screen as it was, on every
// screen: over lines, an arc and a wide line, dragging a text, a dimension or a selection that
// holds a wide line.
TEST_F(Cursor, FeedbackFiguresLeaveTheScreenAsItWas) {
  CHRFONT.NUMCOR['A'][2] = 1000;
  struct Case {
    int16_t box, arrow;
    bool dimension;  // the dragged entity is a dimension, not a text
  } cases[] = {{BOX_RECT, 0, false},     {BOX_LINE, 0, false},    {BOX_ORTHO, 0, false},
               {0, ARROW_TRACK, false},  {0, ARROW_VIEW, false},  {0, ARROW_ENTITY, false},
               {0, ARROW_ENTITY, true},  {0, ARROW_CROSS, false}, {0, ARROW_DRAG, false},
               {BOX_RECT, ARROW_CROSS, false}};
  for (const ScreenMode& m : kScreens) {
    for (const Case& c : cases) {
      SetUp();
      use_screen(m);
      // Something drawn under the figures.
      Eva wide = test_line(235, 180, 300, 185);
      line_width(wide) = 2.0f;
      for (const Eva& e : {test_line(240, 190, 280, 230), test_line(230, 210, 290, 205), wide}) DRAWENT(e, 1), add(e);
      Eva arc{};
      arc_radius(arc) = 15;
      arc_start(arc) = 0;
      arc_end(arc) = 6.2831853f;
      arc_cx(arc) = 250;
      arc_cy(arc) = 200;
      set_type(arc, ENT_ARC);
      DRAWENT(arc, 1);
      add(arc);
      // A text or a dimension being placed, and two lines picked up for dragging (hidden, not
      // on the screen), one of them wide.
      TXTDAT.NUMTXT = 1;
      fld::set_text(TXTDAT.TXTSTR[0], "AAA");
      Eva placed{};
      if (c.dimension) {
        dim_x1(placed) = 250;
        dim_y1(placed) = 200;
        dim_x2(placed) = 265;
        dim_y2(placed) = 200;
        set_type(placed, ENT_DIMRAD + ENT_PLACING);
      } else {
        text_index(placed) = 1;
        text_x(placed) = 257;
        text_y(placed) = 207.5f;
        set_type(placed, ENT_TEXT + ENT_PLACING);
      }
      char_size(placed) = 0.5f;
      const int16_t t = add(placed);
      Eva d1 = test_line(250, 200, 260, 200), d2 = test_line(260, 200, 260, 215);
      line_width(d2) = 3.0f;
      set_type(d1, ENT_LINE + ENT_HIDDEN);
      set_type(d2, ENT_LINE + ENT_HIDDEN);
      SLCTPTR.NUMPTR = 2;
      SLCTPTR.IPTRS[0] = add(d1);
      SLCTPTR.IPTRS[1] = add(d2);
      SLCTPTR.ICURSLCT = c.arrow == ARROW_ENTITY ? t : 1;
      CURSDAT.XLSTPNT = 240;
      CURSDAT.YLSTPNT = 190;

      const auto before = screen();
      CURMODE.IBOX = c.box;
      CURMODE.IARROW = c.arrow;
      auto p = prompt("KEEP MENU");
      feed("mouse 30 -20\nmouse -50 10\next left\nmouse 7 7\nkey 56\nkey space");
      float x, y;
      int16_t ir;
      GETCURS(p, x, y, ir);
      EXPECT_EQ(ir, 0);
      EXPECT_EQ(CURMODE.IBOX, 0);
      EXPECT_EQ(CURMODE.IARROW, 0);
      const auto after = screen();
      std::size_t changed = 0;
      for (std::size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
      EXPECT_EQ(changed, 0u) << "mode " << m.mode << " box " << c.box << " arrow " << c.arrow << " dimension "
                             << c.dimension;
    }
  }
}

// The figures really show while the cursor moves: drawn once they change the screen, drawn
// again they restore it, on every screen.
TEST_F(Cursor, EachFigureShowsAndComesOffAgain) {
  struct Case {
    const char* name;
    void (*draw)(float, float, int16_t);
  } cases[] = {{"track", CURTRACK}, {"view box", DRAGBOX}, {"cross", CURCROSS}, {"drag", CURDRAG}};
  for (const ScreenMode& m : kScreens) {
    SetUp();
    use_screen(m);
    SLCTPTR.ICURSLCT = add(test_line(200, 150, 300, 150));
    SLCTPTR.NUMPTR = 1;
    SLCTPTR.IPTRS[0] = 1;
    DRAWENT(test_line(200, 140, 300, 190), 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(m.mode));
      const auto before = screen();
      c.draw(290.0f, 160.0f, 1);
      EXPECT_FALSE(screen() == before);
      c.draw(280.0f, 170.0f, 2);
      c.draw(0.0f, 0.0f, 0);
      EXPECT_TRUE(screen() == before);
      c.draw(0.0f, 0.0f, 0);  // nothing drawn: nothing erased
      EXPECT_TRUE(screen() == before);
    }
  }
}

// The tool pictures of the NC output, the lathe tool and the milling tool marker, drawn over the
// drawing and taken off again leave it as it was, on every screen.
TEST_F(Cursor, ToolPicturesComeOffAgainOnEveryScreen) {
  for (const ScreenMode& m : kScreens) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    SetUp();
    use_screen(m);
    for (const Eva& e : {test_line(200, 140, 300, 190), test_line(240, 120, 250, 230)}) {
      DRAWENT(e, 1);
      add(e);
    }
    const auto before = screen();
    // A lathe tool of two lines, its reference point at its tip, moved along.
    NCRUN.NUMTLPTR = 2;
    const Eva t1 = test_line(240, 170, 260, 170), t2 = test_line(240, 170, 245, 190);
    std::copy(t1.begin(), t1.end(), NCRUN.TOOLEVA[0].begin());
    std::copy(t2.begin(), t2.end(), NCRUN.TOOLEVA[1].begin());
    NCRUN.TOOLREF = {240.0f, 170.0f, 0.0f};
    TOOLSHAPE(245.0f, 165.0f, 1);
    EXPECT_FALSE(screen() == before);
    TOOLSHAPE(250.0f, 160.0f, 2);
    TOOLSHAPE(0.0f, 0.0f, 0);
    EXPECT_TRUE(screen() == before) << "lathe tool";
    // The milling tool marker: a circle stored in the exclusive-or colour, drawn as it is stored
    // and erased by drawing it once more.
    DESIGNCM.IROLAND = 1;
    TOOLMARK(1, 1);
    EXPECT_FALSE(screen() == before);
    TOOLMARK(1, 0);
    EXPECT_TRUE(screen() == before) << "tool marker";
    DESIGNCM.IROLAND = 0;
  }
}

// After a zoom at the cursor the read-out shows the point now under the cursor at once, before
// the mouse moves again, on every screen.
TEST_F(Cursor, ReadOutFollowsAZoomAtTheCursorAtOnce) {
  const std::string dump =
      (std::filesystem::temp_directory_path() / ("dm_zoomread_" + std::to_string(::getpid()) + ".txt")).string();
  for (const ScreenMode& m : kScreens) {
    SCOPED_TRACE("mode " + std::to_string(m.mode));
    SetUp();
    use_screen(m);
    CURSDAT.CURPY = 99.0f;
    CURMODE.ICRSON = 1;
    auto p = prompt("PICK");
    feed("mouse 10 0\nkey 43\ncells " + dump + "\nkey space");
    float x, y;
    int16_t ir;
    GETCURS(p, x, y, ir);
    EXPECT_FLOAT_EQ(CURSTAT.SCALE, 0.75f);
    std::ifstream f(dump);
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].substr(0, 12), cursor::readout("XC=", x));
    EXPECT_EQ(lines[lines.size() - 1].substr(0, 12), cursor::readout("YC=", y));
    std::filesystem::remove(dump);
  }
}

// A figure leaves no trace whatever is written under it while it shows: the read-out rewritten
// at each move in the menu column, the prompt bar laid again and an entity erased by the point
// key, under the call's own figure or under one its caller keeps standing. The same moves with the figure and without it give the same screen, on every screen (the
// two-colour one, where the figure stands still, included).
TEST_F(Cursor, FigureLeavesNoTraceOfWhatWasWrittenUnderIt) {
  struct Case {
    const char* name;
    int16_t box, arrow;
    const char* keys;
    bool standing = false;  // the caller's arrow on the first line stands through the call
  } cases[] = {
      {"band over the read-out", BOX_LINE, 0, "mouse 30 -20\nmouse -50 10\nmouse 7 7\nkey space"},
      {"box over the read-out", BOX_RECT, 0, "mouse 30 -20\nmouse -50 10\nmouse 7 7\nkey space"},
      {"view box over the read-out", 0, ARROW_VIEW, "mouse 30 -20\nmouse -50 10\nmouse 7 7\nkey space"},
      {"band over an erased entity", BOX_LINE, 0, "mouse 30 -20\ntype .\nmouse 7 7\nkey space"},
      {"view box over an erased entity", 0, ARROW_VIEW, "mouse 30 -20\ntype .\nmouse 7 7\nkey space"},
      {"standing arrow over an erased entity", 0, 0, "mouse 30 -20\ntype .\nmouse 7 7\nkey space", true},
      {"standing arrow and band over an erased entity", BOX_LINE, 0, "mouse 30 -20\ntype .\nmouse 7 7\nkey space",
       true},
  };
  // The standing arrow: on the first line, its tip on the second line, which the point key erases.
  static float arrow_x, arrow_y;
  const cursor::Standing arrow = [](int16_t mode) {
    SLCTPTR.ICURSLCT = 1;
    CURTRACK(arrow_x, arrow_y, mode == 0 ? int16_t{0} : int16_t{2});
  };
  for (const ScreenMode& m : kScreens) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(m.mode));
      std::vector<uint8_t> screens[2];
      for (int with = 0; with < 2; ++with) {
        SetUp();
        use_screen(m);
        for (const Eva& e : {test_line(-20, -20, 300, 120), test_line(200, 60, 240, 100)}) {
          DRAWENT(e, 1);
          add(e);
        }
        CURMODE.ICRSON = 1;
        CURSDAT.CURPX = 200.0f;
        CURSDAT.CURPY = 60.0f;
        // The band's anchor in the menu column, over the read-out's rows.
        view_world(-90.0f, 8.0f, CURSDAT.XLSTPNT, CURSDAT.YLSTPNT);
        if (with == 1) {
          CURMODE.IBOX = c.box;
          CURMODE.IARROW = c.arrow;
          if (c.standing) {
            arrow_x = 220.0f, arrow_y = 80.0f;
            cursor::set_standing(arrow);
          }
        }
        auto p = prompt("PICK");
        feed(c.keys);
        float x, y;
        int16_t ir;
        GETCURS(p, x, y, ir);
        EXPECT_EQ(ir, 0);
        cursor::set_standing(nullptr);  // what the call showed it has taken off
        screens[with] = screen();
      }
      std::size_t changed = 0;
      std::string where;
      for (std::size_t i = 0; i < screens[0].size(); ++i)
        if (screens[0][i] != screens[1][i] && ++changed < 6)
          where += " (" + std::to_string(i % static_cast<std::size_t>(scr::width())) + ", " +
                   std::to_string(scr::height() - 1 - static_cast<int>(i / static_cast<std::size_t>(scr::width()))) + ")";
      EXPECT_EQ(changed, 0u) << "first pixels that differ (x, y upward):" << where;
    }
  }
}

TEST_F(Cursor, OrthogonalBandFollowsTheLongerAxis) {
  const int16_t ac = 369, ar = 174;
  float ax, ay;
  view_world(269.0f, 174.0f, ax, ay);
  const uint8_t colour = static_cast<uint8_t>(CURMODE.IHICOLR);
  CURMODE.IBOX = BOX_ORTHO;
  RUBBAND(ax, ay, ac + 30, ar + 10, 1);
  EXPECT_EQ(scr::get_pixel(ac + 15, ar), colour);
  EXPECT_EQ(scr::get_pixel(ac + 30, ar), colour);
  EXPECT_EQ(scr::get_pixel(ac, ar + 5), 0);
  RUBBAND(ax, ay, ac + 10, ar - 30, 2);
  EXPECT_EQ(scr::get_pixel(ac + 15, ar), 0);
  EXPECT_EQ(scr::get_pixel(ac, ar - 15), colour);
  RUBBAND(ax, ay, 0, 0, 0);
  EXPECT_EQ(scr::get_pixel(ac, ar - 15), 0);
  CURMODE.IBOX = 0;
}

TEST_F(Cursor, DraggedRadiusDimensionTurnsItsArrowAndText) {
  struct Case {
    float x, y;
    float ax, ay, angle;
  } cases[] = {
      {0, 5, 0, 3, 1.5707964f},   // straight up: readable as it is
      {-5, 0, -3, 0, 0.0f},       // to the left: turned half a turn
      {0, -5, 0, -3, 4.712389f},  // straight down: three quarters of a turn stays
  };
  for (const Case& c : cases) {
    SetUp();
    Eva d{};
    dim_x2(d) = 3;  // arrow point, centre at the origin
    set_type(d, ENT_DIMRAD + ENT_PLACING);
    char_size(d) = 0.2f;
    SLCTPTR.ICURSLCT = add(d);
    RUBENT(c.x, c.y, 1);
    RUBENT(c.x, c.y, 0);
    Eva e;
    GETENT(1, e);
    EXPECT_FLOAT_EQ(dim_x3(e), c.x);
    EXPECT_FLOAT_EQ(dim_y3(e), c.y);
    EXPECT_NEAR(dim_x2(e), c.ax, 1e-5);
    EXPECT_NEAR(dim_y2(e), c.ay, 1e-5);
    EXPECT_NEAR(dim_text_angle(e), c.angle, 1e-5);
    EXPECT_FLOAT_EQ(type_code(e), ENT_DIMRAD + ENT_PLACING);
  }
}

TEST_F(Cursor, DraggedEntityInThreeDLandsOnTheGroundPlane) {
  CURSTAT.I3DSW = 1;
  view_standard(5, CURSTAT.MAT3D);
  REDRAW(0);
  Eva t{};
  set_type(t, ENT_TEXT + ENT_PLACING);
  SLCTPTR.ICURSLCT = add(t);
  Eva arc{};
  arc_radius(arc) = 1;
  arc_end(arc) = 1;
  set_type(arc, ENT_ARC + ENT_PLACING);
  const int16_t a = add(arc);
  RUBENT(20.0f, 30.0f, 1);
  RUBENT(0, 0, 0);
  Eva e;
  GETENT(1, e);
  // The text's position is on Z = 0, on the view ray through the cursor point.
  float vx = text_x(e), vy = text_y(e), vz = 0.0f;
  VIEWFWD(vx, vy, vz);
  EXPECT_NEAR(vx, 20.0f, 1e-3);
  EXPECT_NEAR(vy, 30.0f, 1e-3);
  // An arc's centre is the cursor point taken into the model.
  SLCTPTR.ICURSLCT = a;
  RUBENT(20.0f, 30.0f, 1);
  RUBENT(0, 0, 0);
  GETENT(a, e);
  float mx = 20.0f, my = 30.0f, mz = 0.0f;
  VIEWBCK(mx, my, mz);
  EXPECT_FLOAT_EQ(arc_cx(e), mx);
  EXPECT_FLOAT_EQ(arc_cy(e), my);
  EXPECT_FLOAT_EQ(arc_cz(e), mz);
}

TEST_F(Cursor, DraggedSelectionMovesInTheTableAndStaysHidden) {
  Eva a = test_line(0, 0, 10, 0), b{};
  set_type(a, ENT_LINE + ENT_HIDDEN);
  point_x(b) = 5;
  point_y(b) = 5;
  set_type(b, ENT_POINT + ENT_HIDDEN);
  SLCTPTR.NUMPTR = 2;
  SLCTPTR.IPTRS[0] = add(a);
  SLCTPTR.IPTRS[1] = add(b);
  CURDRAG(1.0f, 1.0f, 1);
  CURDRAG(3.0f, 2.0f, 2);
  CURDRAG(4.0f, 6.0f, 2);
  CURDRAG(0, 0, 0);
  Eva e;
  GETENT(1, e);
  EXPECT_FLOAT_EQ(line_x1(e), 3.0f);
  EXPECT_FLOAT_EQ(line_y1(e), 5.0f);
  EXPECT_FLOAT_EQ(line_x2(e), 13.0f);
  EXPECT_FLOAT_EQ(type_code(e), ENT_LINE + ENT_HIDDEN);  // stays 12 however often it moves
  GETENT(2, e);
  EXPECT_FLOAT_EQ(point_x(e), 8.0f);
  EXPECT_FLOAT_EQ(point_y(e), 10.0f);
  EXPECT_FLOAT_EQ(type_code(e), ENT_POINT + ENT_HIDDEN);
}

TEST_F(Cursor, TrackingArrowSetsTheDirectionByTheNearerEnd) {
  Eva arc{};
  arc_radius(arc) = 5;
  arc_start(arc) = 0;
  arc_end(arc) = 3.1415927f;
  set_type(arc, ENT_ARC);
  struct Case {
    Eva e;
    float x, y, word;
  } cases[] = {
      {test_line(0, 0, 10, 0), 9, 1, 1},   // travel ends at the stored end
      {test_line(0, 0, 10, 0), 1, 1, -1},  // travel ends at the stored start
      {arc, 3.5355f, 3.5355f, -1},         // before the middle of the arc: clockwise
      {arc, -3.5355f, 3.5355f, 1},         // after it: counter-clockwise
  };
  for (const Case& c : cases) {
    SetUp();
    SLCTPTR.ICURSLCT = add(c.e);
    CURTRACK(c.x, c.y, 1);
    CURTRACK(0, 0, 0);
    Eva e;
    GETENT(1, e);
    EXPECT_FLOAT_EQ(direction(e), c.word) << c.x << "," << c.y;
  }
}

TEST_F(Cursor, PointKeyDeletesTheLastEntityAndGoesOn) {
  add(test_line(0, 0, 1, 1));
  add(test_line(1, 1, 2, 0));
  auto p = prompt("PICK");
  feed("key 46\nkey space");
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
}

// On the two-colour screen the figure is not animated: shown once, taken off at the end, and a
// dragged record still lands where the cursor was accepted.
TEST_F(Cursor, TwoColourScreenShowsTheFigureOnceAndLeavesTheScreenAsItWas) {
  CONFIG.ISCRN = scr::MODE_CGA;
  CONFIG.IVERRES = 199;
  REDRAW(0);
  CURSDAT.CURPY = 99.0f;
  DRAWENT(test_line(240, 150, 280, 200), 1);
  Eva d{};
  dim_x2(d) = 3;
  set_type(d, ENT_DIMRAD + ENT_PLACING);
  char_size(d) = 0.2f;
  SLCTPTR.ICURSLCT = add(d);
  const auto before = screen();
  CURMODE.IARROW = ARROW_ENTITY;
  auto p = prompt("KEEP MENU");
  feed("ext right\next right\nkey space");
  float x, y;
  int16_t ir;
  GETCURS(p, x, y, ir);
  EXPECT_TRUE(screen() == before);
  EXPECT_EQ(CURMODE.IARROW, 0);
  Eva e;
  GETENT(1, e);
  EXPECT_FLOAT_EQ(dim_x3(e), x);
  EXPECT_FLOAT_EQ(dim_y3(e), y);
}

// The serial tablet: its position maps to the cursor from the tablet origin, or one to one
// onto the drawing in tablet digitize mode; buttons 1 and 4 accept and go back.
TEST_F(Cursor, TabletPositionsAndButtons) {
  struct Case {
    int16_t digitize;
    const char* press;
    int16_t status;
    float x, y;
  } cases[] = {
      {0, "tablet 1600 1800 1\ntablet 1600 1800 0", 0, 78.0f, 35.0f},  // pixel (90, 36)
      {1, "tablet 1600 1800 1\ntablet 1600 1800 0", 0, 80.0f, 90.0f},  // 20 counts a unit
      // Button 4 ends the call through the locator status, before the cursor moves there.
      {0, "tablet 1600 1800 4\ntablet 1600 1800 0", 13, 33.0f, 5.0f},
      {0, "tablet 1600 1800 2\ntablet 1600 1800 0", 13, 78.0f, 35.0f},
  };
  for (const Case& c : cases) {
    SetUp();
    CONFIG.ITBLT = DEV_SUMMA12;
    CURMODE.ITABMOD = c.digitize;
    serial::init(0xEB);
    auto p = prompt("DIGITIZE");
    // The first report primes the tablet's position; then a move and the button.
    feed(std::string("tablet 1000 1500 0\ntablet 1300 1600 0\n") + c.press);
    float x, y;
    int16_t ir = -5;
    GETCURS(p, x, y, ir);
    EXPECT_EQ(ir, c.status) << c.press;
    EXPECT_NEAR(x, c.x, 1e-4) << c.press;
    EXPECT_NEAR(y, c.y, 1e-4) << c.press;
    EXPECT_NEAR(CURSDAT.XLSTPNT, c.x, 1e-4);
  }
  CURMODE.ITABMOD = 0;
}

}  // namespace
