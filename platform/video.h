// Video drivers behind the screen kit: the window (SDL2) and the headless one. The screen kit
// owns the frame (palette indices); a driver only shows it and feeds live input back through
// the video::on_* hooks, which the input layer implements.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace video {
struct Frame {
  const uint8_t* pixels;  // width*height palette indices, top row first
  int width, height;
  const uint32_t* palette;        // 16 entries 0xRRGGBB
  bool text_mode;                 // show the text cursor
  int cursor_x, cursor_y;         // top-left pixel of the cursor cell (memory rows, top first)
  int cursor_top, cursor_bottom;  // cursor lines inside the 16-line cell, top first; top > bottom: hidden
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual bool is_window() const = 0;
  // Shows the frame.
  virtual void present(const Frame& frame) = 0;
  // Handles pending window events (keys, mouse, focus), waiting up to wait_ms for the first.
  virtual void poll(int wait_ms) = 0;
  // The frame as the window shows it, scaled back to frame size (0xRRGGBB values); false when
  // the driver has no window.
  virtual bool read_back(const Frame& frame, std::vector<uint32_t>& rgb) { return false; }
};

std::unique_ptr<Driver> make_null();
#ifdef DRAFTMILL_HAVE_SDL
// Opens the window; null when no display can be reached.
std::unique_ptr<Driver> make_sdl(const std::string& title);
#endif

// True when this build holds the window driver.
bool window_driver_built();

// The screen kit's frame as it stands, and a counter that changes with every drawing call.
Frame current_frame();
uint64_t frame_generation();

// The driver the program runs with (set up by plat::init; headless until then).
Driver& current();

// Live input from the window, implemented by the input layer.
void on_key(int16_t ch, int16_t scan);        // ch 0: extended key with its scan code
void on_mouse_motion(int dx, int dy);         // mickeys, y down
void on_pointer_motion(float dx, float dy);   // the window's pointer in picture pixels, y down
void on_mouse_button(int button, bool down);  // 1 left, 2 right, 3 middle
}  // namespace video
