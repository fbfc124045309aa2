// The window driver under a real X server (Xvfb): the window shows exactly the frame that the
// headless dump holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#if __has_include(<SDL.h>)
#include <SDL.h>
#include <dlfcn.h>
#define HAVE_SDL_EVENTS 1
#endif

#include "core/cursor.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/records.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/png.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/video.h"

namespace {
void draw_scene() {
  QSMODE(16);
  QCOLOR(1, 0);
  QLINE(0, 0, 639, 349, 14);
  QDASH(5, 0, 349, 639, 0, 12);
  const int16_t px[] = {100, 300, 200}, py[] = {50, 80, 300};
  QPAINT(px, py, 3, 2, 15);
  QCMOV(2, 24);
  for (char c : std::string("WINDOW \xC9\xCD\xBB")) QTYPE(int16_t(uint8_t(c)), 0x4E);
  for (int i = 0; i < 16; ++i)
    for (int y = 0; y < 20; ++y)
      QLINE(int16_t(400 + i * 10), int16_t(y), int16_t(409 + i * 10), int16_t(y), int16_t(i));
}

std::vector<uint8_t> headless_png() {
  std::vector<uint32_t> rgb;
  scr::rgb(rgb);
  return png::encode_rgb(rgb.data(), scr::width(), scr::height());
}

#ifdef HAVE_SDL_EVENTS
void push_key(SDL_Keycode sym, Uint16 mod, const char* text = nullptr) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
  if (text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, text, sizeof t.text.text);
    SDL_PushEvent(&t);
  }
}

void capture_mouse();

// Window keys and mouse as the PC keyboard and mouse driver give them.
void check_live_input() {
  int16_t buttons;
  mouse::reset(buttons);
  push_key(SDLK_a, KMOD_LSHIFT, "A");
  push_key(SDLK_RETURN, 0);
  push_key(SDLK_ESCAPE, 0);
  push_key(SDLK_BACKSPACE, 0);
  push_key(SDLK_TAB, 0);
  push_key(SDLK_b, KMOD_LCTRL);
  push_key(SDLK_x, KMOD_LALT, "x");  // the text that may follow an Alt key is not a key
  push_key(SDLK_F1, 0);
  push_key(SDLK_F10, 0);
  push_key(SDLK_HOME, 0);
  push_key(SDLK_PAGEDOWN, 0);
  push_key(SDLK_DELETE, 0);
  push_key(SDLK_KP_8, 0);  // keypad without Num Lock: Up
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "\xC3\xA9", sizeof t.text.text);  // e acute: code page 437 0x82
  SDL_PushEvent(&t);
  const int16_t want[][2] = {{'A', 0}, {13, 0}, {27, 0}, {8, 0},  {9, 0},  {2, 0},  {0, 45},
                             {0, 59},  {0, 68}, {0, 71}, {0, 81}, {0, 83}, {0, 72}, {0x82, 0}};
  for (const auto& w : want) {
    int16_t ch = -1, scan = -1;
    bool got = false;
    for (int i = 0; i < 50 && !got; ++i) got = dos::read_key_nowait(ch, scan);
    ASSERT_TRUE(got) << w[0] << "/" << w[1];
    EXPECT_EQ(ch, w[0]);
    EXPECT_EQ(scan, w[1]);
  }
  // Buttons reach the program while the window holds the mouse; F12 lets it go, and the click
  // that takes it back is not the program's.
  capture_mouse();
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&b);
  int16_t ch, scan;
  EXPECT_FALSE(dos::read_key_nowait(ch, scan));
  EXPECT_EQ(mouse::buttons(), 2);
  EXPECT_EQ(mouse::press_count(1), 1);
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
  push_key(SDLK_F12, 0);
  EXPECT_FALSE(dos::read_key_nowait(ch, scan));  // not a key of the program's
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  b.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&b);
  EXPECT_FALSE(dos::read_key_nowait(ch, scan));
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
  EXPECT_EQ(mouse::press_count(0), 0);
}

SDL_Window* the_window() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// As a click in the window does; without a window manager the window may never get the focus.
void capture_mouse() {
  if (SDL_GetRelativeMouseMode()) return;
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_LEFT;
  SDL_PushEvent(&b);
  for (int i = 0; i < 5; ++i) plat::pump();
}

// The host pointer moved by (dx, dy) pixels through the X server's test extension, as a hand on
// the mouse moves it (loaded at run time, so the tests need no X libraries to build).
struct XTest {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  using Open = void* (*)(const char*);
  using Motion = int (*)(void*, int, int, unsigned long);
  using Flush = int (*)(void*);
  Open open = x11 ? reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay")) : nullptr;
  Flush flush = x11 ? reinterpret_cast<Flush>(dlsym(x11, "XSync")) : nullptr;
  Motion relative = xtst ? reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeRelativeMotionEvent")) : nullptr;
  using Button = int (*)(void*, unsigned, int, unsigned long);
  Button button = xtst ? reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent")) : nullptr;
  void* display = open && relative && flush ? open(nullptr) : nullptr;

  // A press and a release of an X button (1 left, 3 right) that both reach the server before
  // the program looks: a click quicker than the program's poll.
  bool click(unsigned b) {
    if (!display || !button) return false;
    button(display, b, 1, 0);
    button(display, b, 0, 0);
    using Sync = int (*)(void*, int);
    reinterpret_cast<Sync>(reinterpret_cast<void*>(flush))(display, 0);
    return true;
  }

  bool move(int dx, int dy) {
    if (!display) return false;
    relative(display, dx, dy, 0);
    using Sync = int (*)(void*, int);
    reinterpret_cast<Sync>(reinterpret_cast<void*>(flush))(display, 0);
    return true;
  }
};

// Pumps the window until the pointer's motion has come in: the crosshair's motion in frame
// pixels, stepped as the cursor steps what MOUSKEY hands on (y up there), at the speed of 100 %.
void crosshair_motion(XTest& x, int dx, int dy, float& fx, float& fy) {
  float px = 0.0f, py = 0.0f;
  // The server's first motion after the window took the mouse may still carry where the pointer
  // stood before: a small move settles it.
  ASSERT_TRUE(x.move(3, 3));
  for (int i = 0; i < 30; ++i) {
    plat::pump();
    SDL_Delay(2);
  }
  mouse::pointer_motion(px, py);
  ASSERT_TRUE(x.move(dx, dy));
  fx = fy = 0.0f;
  CURSTAT.MOUSPCTG = ONE_TO_ONE_SPEED;
  for (int i = 0; i < 100; ++i) {
    plat::pump();
    SDL_Delay(2);
    mouse::pointer_motion(px, py);
    fx += cursor::mouse_step(pointer_counts(px));
    fy += cursor::mouse_step(-pointer_counts(py));
  }
}

void check_pointer_scale() {
  SDL_Window* w = the_window();
  ASSERT_NE(w, nullptr);
  QSMODE(18);
  capture_mouse();
  ASSERT_TRUE(SDL_GetRelativeMouseMode()) << SDL_GetError();
  XTest xtest;
  if (!xtest.display) GTEST_SKIP() << "the X test extension cannot be loaded";
  for (const auto& size :
       {std::pair{1600, 1200}, std::pair{800, 600}, std::pair{1500, 900}, std::pair{800, 600}}) {
    SDL_SetWindowSize(w, size.first, size.second);
    for (int i = 0; i < 30; ++i) {
      plat::pump();
      SDL_Delay(5);
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    ASSERT_EQ(ww, size.first);
    // The picture is the largest 4:3 rectangle in the window; the frame is 640 x 480.
    const double shown = std::min(ww, wh * 4 / 3) / 640.0;
    float fx = 0.0f, fy = 0.0f;
    crosshair_motion(xtest, 240, -120, fx, fy);
    EXPECT_NEAR(fx * shown, 240.0, 0.5) << ww << "x" << wh;
    EXPECT_NEAR(fy * shown, 120.0, 0.5) << ww << "x" << wh;
  }
}

// Waits until the window has taken what the X server was sent.
void settle() {
  for (int i = 0; i < 30; ++i) {
    SDL_Delay(2);
    plat::pump();
  }
}

// Quick clicks reach MOUSKEY as button events, and the button reads as released after each.
void check_quick_clicks() {
  XTest xtest;
  if (!xtest.display || !xtest.button) GTEST_SKIP() << "the X test extension cannot be loaded";
  capture_mouse();
  int16_t n;
  mouse::reset(n);
  BUTTON = ButtonRec{};
  const struct {
    unsigned x_button;
    int16_t code;
  } clicks[] = {{1, 1}, {3, 2}, {3, 2}, {1, 1}, {3, 2}};
  for (const auto& c : clicks) {
    ASSERT_TRUE(xtest.click(c.x_button));
    settle();
    int16_t ie = 0, code = -1, ir = 0;
    float dx = 0.0f, dy = 0.0f;
    MOUSKEY(ie, code, dx, dy, ir);
    EXPECT_EQ(ie, 1);
    EXPECT_EQ(code, c.code) << "X button " << c.x_button;
    EXPECT_EQ(mouse::buttons(), 0) << "the button stays down after its click";
  }
}

// Sums the menu bar's motion in rows from MENUINP over pointer moves of the given pixels.
float bar_rows(XTest& x, const std::vector<int>& moves) {
  float rows = 0.0f;
  for (int dy : moves) {
    EXPECT_TRUE(x.move(0, dy));
    settle();
    int16_t ie = 1, ibut = 0, key = 0, iret = 0;
    float dx = 0.0f, my = 0.0f, px = 0.0f, py = 0.0f;
    MENUINP(ie, ibut, key, dx, my, px, py, iret);
    EXPECT_EQ(ie, 0);
    rows += my;
  }
  return rows;
}

// The menu bar moves one row per text row of pointer travel on the picture, as far for one big
// move as for the same travel in small ones, at any window size.
void check_menu_rows() {
  SDL_Window* w = the_window();
  ASSERT_NE(w, nullptr);
  XTest xtest;
  if (!xtest.display) GTEST_SKIP() << "the X test extension cannot be loaded";
  CONFIG.ITBLT = DEV_MOUSE;
  for (int16_t mode : {int16_t(18), int16_t(16)}) {
    QSMODE(mode);
    for (const auto& size : {std::pair{1280, 960}, std::pair{800, 600}}) {
      SDL_SetWindowSize(w, size.first, size.second);
      settle();
      capture_mouse();
      int ww = 0, wh = 0;
      SDL_GetWindowSize(w, &ww, &wh);
      const double picture_h = std::min(ww, wh * 4 / 3) * 3.0 / 4.0;
      const double row = picture_h / scr::text_rows();  // host pixels of one text row
      ASSERT_TRUE(xtest.move(3, 3));
      settle();
      float px, py;
      mouse::pointer_motion(px, py);
      const int travel = int(std::lround(6 * row));
      const float big_down = bar_rows(xtest, {travel});
      const float small_up = bar_rows(xtest, std::vector<int>(6, -int(std::lround(row))));
      const double want = travel / row;
      const std::string where =
          "mode " + std::to_string(mode) + ", " + std::to_string(ww) + "x" + std::to_string(wh);
      EXPECT_NEAR(big_down, -want, 0.05) << where;
      EXPECT_NEAR(small_up, 6 * std::lround(row) / row, 0.05) << where;
    }
  }
}
#endif

std::vector<uint8_t> read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
}  // namespace

// Runs inside Xvfb, started by the test below; skipped on its own.
TEST(WindowChild, DumpWhatTheWindowShows) {
  const char* out = std::getenv("DRAFTMILL_WINDOW_TEST_OUT");
  if (!out) GTEST_SKIP() << "runs only inside WindowDriver.ShowsTheSameFrameAsHeadless";
  plat::init("window test");
  ASSERT_FALSE(plat::headless()) << "no window could be opened";
  draw_scene();
  for (int i = 0; i < 5; ++i) plat::pump();
  video::Frame f = video::current_frame();
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(video::current().read_back(f, rgb));
  auto bytes = png::encode_rgb(rgb.data(), f.width, f.height);
  ASSERT_TRUE(dos::write_host_file(out, bytes));
#ifdef HAVE_SDL_EVENTS
  check_live_input();
  check_pointer_scale();
  check_quick_clicks();
  check_menu_rows();
#endif
}

TEST(WindowDriver, ShowsTheSameFrameAsHeadless) {
  if (!video::window_driver_built()) GTEST_SKIP() << "built without the window driver";
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string out =
      (std::filesystem::temp_directory_path() / ("dm_window_" + std::to_string(::getpid()) + ".png"))
          .string();
  // X and GL libraries keep memory to the end, which a leak-checking build would count.
  std::string cmd =
      "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" DRAFTMILL_VIDEO=window "
      "DRAFTMILL_SCRIPT= DRAFTMILL_WINDOW_TEST_OUT=" +
      out + " xvfb-run -a -s '-screen 0 1600x1200x24' " + exe +
      " --gtest_filter=WindowChild.DumpWhatTheWindowShows >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  ASSERT_EQ(rc, 0) << cmd;
  draw_scene();
  auto want = headless_png();
  auto got = read_all(out);
  std::filesystem::remove(out);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want) << "the window shows another picture than the headless dump";
}
