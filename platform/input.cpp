// Keyboard, mouse driver and COM1 services. Input comes from the input script while it lasts
// (live window input is dropped meanwhile so that replays stay exact), then from the window.
// A script event reaches the device that can take it when the program next asks for input:
// keys through the keyboard reads, mouse lines into the mouse driver's counters once the
// driver has been reset, tablet lines as five bytes into the COM1 receive buffer once the port
// has been set up. Screen dumps and clock lines act as soon as they reach the head.
#include "platform/input.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/video.h"

namespace {
struct MouseState {
  bool reset = false;
  int16_t buttons = 0;
  int32_t press[3] = {0, 0, 0};
  // Live buttons pressed since the program last read the button state, and those among them
  // already let go: a release waits until the state has been read once with the button held,
  // so that a click shorter than the program's poll is still seen as a press, then a release.
  int16_t unseen = 0;
  int16_t released_unseen = 0;
  int32_t dx = 0, dy = 0;
  float pointer_dx = 0.0f, pointer_dy = 0.0f;
};
MouseState g_mouse;

struct Com1 {
  bool set_up = false;
  int fd = -1;
  bool device_tried = false;
  std::deque<uint8_t> rx;
};
Com1 g_com;

std::deque<std::pair<int16_t, int16_t>> g_live_keys;
std::vector<void (*)()> g_wait_hooks;

void input_wait() {
  for (auto* hook : g_wait_hooks) hook();
}
int g_empty_polls = 0;
uint64_t g_last_generation = 0;

void report_skip(const script::Event& e, const char* why) {
  std::fprintf(stderr, "script line %d: %s skipped: %s\n", e.line, e.text.c_str(), why);
}

// Carries out screen, cells and clock lines at the head of the queue.
void handle_meta() {
  auto& q = script::queue();
  while (!q.empty()) {
    const script::Event& e = q.front();
    if (e.kind == script::Kind::Screen) {
      if (!scr::write_png(plat::host_file(e.text)))
        std::fprintf(stderr, "script line %d: cannot write %s\n", e.line, e.text.c_str());
    } else if (e.kind == script::Kind::Cells) {
      if (!scr::write_cells(plat::host_file(e.text)))
        std::fprintf(stderr, "script line %d: cannot write %s\n", e.line, e.text.c_str());
    } else if (e.kind == script::Kind::Clock) {
      script::set_clock(e.a);
    } else {
      return;
    }
    q.pop_front();
  }
}

void apply_mouse(const script::Event& e) {
  if (e.kind == script::Kind::Mouse) {
    g_mouse.dx += e.a;
    g_mouse.dy += e.b;
  } else {
    int bit = e.a == 1 ? 1 : e.a == 2 ? 2 : 4;
    if (e.kind == script::Kind::Press) {
      g_mouse.buttons = int16_t(g_mouse.buttons | bit);
      ++g_mouse.press[e.a - 1];
    } else {
      g_mouse.buttons = int16_t(g_mouse.buttons & ~bit);
    }
  }
}

void push_tablet(const script::Event& e) {
  uint8_t p[5];
  script::tablet_packet(e, p);
  g_com.rx.insert(g_com.rx.end(), p, p + 5);
}

[[noreturn]] void script_ended() {
  std::fprintf(stderr, "input script ended\n");
  plat::exit_program(3);
}

bool live() { return script::queue().empty(); }

// A program that keeps polling without drawing anything is waiting: let the CPU rest.
void idle_poll() {
  uint64_t g = video::frame_generation();
  if (g != g_last_generation) {
    g_last_generation = g;
    g_empty_polls = 0;
    return;
  }
  if (++g_empty_polls > 20) video::current().poll(2);
}

int16_t clamp16(int32_t v) { return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

speed_t baud_of(int bits) {
  static const speed_t rates[8] = {B110, B150, B300, B600, B1200, B2400, B4800, B9600};
  return rates[bits & 7];
}

// Opens DRAFTMILL_COM1 with the line settings of the BIOS parameter byte
// (bits 7-5 baud rate, 4-3 parity, 2 stop bits, 1-0 word length).
void open_device(int16_t params) {
  const char* path = std::getenv("DRAFTMILL_COM1");
  if (g_com.fd >= 0) {
    ::close(g_com.fd);
    g_com.fd = -1;
  }
  if (!path || !*path) return;
  const std::string device = plat::host_file(path);
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (!g_com.device_tried) std::fprintf(stderr, "COM1: cannot open %s\n", path);
    g_com.device_tried = true;
    return;
  }
  g_com.device_tried = true;
  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    speed_t sp = baud_of(params >> 5);
    cfsetispeed(&t, sp);
    cfsetospeed(&t, sp);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    static const tcflag_t sizes[4] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[params & 3] | CLOCAL | CREAD;
    int parity = (params >> 3) & 3;
    if (parity == 1) t.c_cflag |= PARENB | PARODD;
    if (parity == 3) t.c_cflag |= PARENB;
    if (params & 4) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
  }
  g_com.fd = fd;
}

constexpr int SERIAL_TIMEOUT_MS = 50;
}  // namespace

namespace dos {
void on_input_wait(void (*hook)()) {
  if (hook && std::find(g_wait_hooks.begin(), g_wait_hooks.end(), hook) == g_wait_hooks.end())
    g_wait_hooks.push_back(hook);
}

bool read_key_nowait(int16_t& ch, int16_t& scan) {
  ch = scan = 0;
  input_wait();
  plat::pump();
  auto& q = script::queue();
  for (;;) {
    handle_meta();
    if (q.empty()) break;
    script::Event e = q.front();
    q.pop_front();
    switch (e.kind) {
      case script::Kind::Key: ch = int16_t(e.a); return true;
      case script::Kind::Ext: scan = int16_t(e.a); return true;
      case script::Kind::Tablet:
        if (!g_com.set_up) {
          report_skip(e, "the serial port is not set up");
          continue;
        }
        push_tablet(e);
        return false;
      default:
        if (!g_mouse.reset) {
          report_skip(e, "the mouse driver is not reset");
          continue;
        }
        apply_mouse(e);
        return false;
    }
  }
  if (plat::headless()) script_ended();
  if (!g_live_keys.empty()) {
    ch = g_live_keys.front().first;
    scan = g_live_keys.front().second;
    g_live_keys.pop_front();
    return true;
  }
  idle_poll();
  return false;
}
}  // namespace dos

void QINKEY(int16_t& flag, int16_t& key) {
  input_wait();
  auto& q = script::queue();
  for (;;) {
    plat::pump();
    handle_meta();
    if (!q.empty()) {
      script::Event e = q.front();
      q.pop_front();
      if (e.kind == script::Kind::Key || e.kind == script::Kind::Ext) {
        flag = e.kind == script::Kind::Key ? 1 : 0;
        key = int16_t(e.a);
        return;
      }
      report_skip(e, "waiting for a key");
      continue;
    }
    if (plat::headless()) script_ended();
    if (!g_live_keys.empty()) {
      auto [c, s] = g_live_keys.front();
      g_live_keys.pop_front();
      flag = c ? 1 : 0;
      key = c ? c : s;
      return;
    }
    video::current().poll(10);
  }
}

namespace mouse {
bool reset(int16_t& buttons) {
  // Setting a device up asks for no input, so dumps and clock lines wait for the next read.
  g_mouse = MouseState{};
  g_mouse.reset = true;
  buttons = 3;
  return true;
}

int16_t buttons(int16_t* x, int16_t* y) {
  plat::pump();
  handle_meta();
  if (x) *x = 0;
  if (y) *y = 0;
  const int16_t state = g_mouse.buttons;
  g_mouse.buttons = int16_t(g_mouse.buttons & ~g_mouse.released_unseen);
  g_mouse.unseen = g_mouse.released_unseen = 0;
  return state;
}

int16_t press_count(int16_t button) {
  handle_meta();
  if (button < 0 || button > 2) return 0;
  int32_t n = g_mouse.press[button];
  g_mouse.press[button] = 0;
  return clamp16(n);
}

void motion(int16_t& dx, int16_t& dy) {
  handle_meta();
  dx = clamp16(g_mouse.dx);
  dy = clamp16(g_mouse.dy);
  g_mouse.dx = g_mouse.dy = 0;
}

void pointer_motion(float& dx, float& dy) {
  dx = g_mouse.pointer_dx;
  dy = g_mouse.pointer_dy;
  g_mouse.pointer_dx = g_mouse.pointer_dy = 0.0f;
}

void absolute(int16_t& x, int16_t& y) {
  handle_meta();
  x = y = 0;
}
}  // namespace mouse

namespace serial {
int16_t init(int16_t params) {
  g_com.set_up = true;
  g_com.rx.clear();
  open_device(params);
  return int16_t(g_com.fd >= 0 || script::active() ? 0x6000 : 0x8000);
}

bool send(uint8_t byte) {
  if (g_com.fd < 0) return false;
  pollfd p{g_com.fd, POLLOUT, 0};
  if (::poll(&p, 1, SERIAL_TIMEOUT_MS) <= 0) return false;
  return ::write(g_com.fd, &byte, 1) == 1;
}

bool receive(uint8_t& byte) {
  // Bytes of a packet still waiting belong to an input the program has not finished taking:
  // a dump or a clock line after the packet acts at the next request once it has all of it.
  if (g_com.rx.empty()) handle_meta();
  auto& q = script::queue();
  if (g_com.rx.empty() && g_com.set_up && !q.empty() && q.front().kind == script::Kind::Tablet) {
    push_tablet(q.front());
    q.pop_front();
  }
  if (!g_com.rx.empty()) {
    byte = g_com.rx.front();
    g_com.rx.pop_front();
    return true;
  }
  if (g_com.fd < 0) return false;
  pollfd p{g_com.fd, POLLIN, 0};
  if (::poll(&p, 1, SERIAL_TIMEOUT_MS) <= 0) return false;
  return ::read(g_com.fd, &byte, 1) == 1;
}
}  // namespace serial

namespace video {
void on_key(int16_t ch, int16_t scan) {
  if (live()) g_live_keys.emplace_back(ch, scan);
}
void on_mouse_motion(int dx, int dy) {
  if (!live()) return;
  g_mouse.dx += dx;
  g_mouse.dy += dy;
}
void on_pointer_motion(float dx, float dy) {
  if (!live()) return;
  g_mouse.pointer_dx += dx;
  g_mouse.pointer_dy += dy;
}
void on_mouse_button(int button, bool down) {
  if (!live() || button < 1 || button > 3) return;
  const int16_t bit = int16_t(button == 1 ? 1 : button == 2 ? 2 : 4);
  if (down) {
    g_mouse.unseen = int16_t(g_mouse.unseen | bit);
    g_mouse.released_unseen = int16_t(g_mouse.released_unseen & ~bit);
  } else if (g_mouse.unseen & bit) {
    g_mouse.released_unseen = int16_t(g_mouse.released_unseen | bit);
    return;
  }
  script::Event e{down ? script::Kind::Press : script::Kind::Release, 0, button, 0, 0, {}};
  apply_mouse(e);
}
}  // namespace video
