// The window driver: shows the frame scaled to a 4:3 picture (nearest pixels, letterboxed) and
// turns SDL keyboard and mouse events into PC keys and mouse motion.
//
// The programs draw their own cursor, so while the window has the focus it holds the mouse
// (relative motion, the pointer hidden and kept inside): the cursor cannot lag behind a pointer
// that has left the window. F12 lets the mouse go, as does losing the focus; a click in the
// window takes it again. Motion is handed on in pixels of the picture, whatever the window's size.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/font437.h"
#include "platform/video.h"

namespace video {
namespace {
class SdlDriver : public Driver {
 public:
  bool open(const std::string& title) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C in the terminal still ends the program
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    int w = 1280, h = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      while (w > 640 && (w > usable.w * 9 / 10 || h > usable.h * 9 / 10)) {
        w -= 160;
        h -= 120;
      }
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    title_ = title;
    SDL_ShowCursor(SDL_DISABLE);  // the programs draw their own cursor
    SDL_StartTextInput();
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) capture(true);
    return true;
  }

  ~SdlDriver() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool is_window() const override { return true; }

  void present(const Frame& f) override {
    draw(f);
    SDL_RenderPresent(renderer_);
  }

  bool read_back(const Frame& f, std::vector<uint32_t>& rgb) override {
    SDL_Rect d = draw(f);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    std::vector<uint32_t> shot(size_t(ow) * oh);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.data(), ow * 4) == 0;
    SDL_RenderPresent(renderer_);
    if (!ok) return false;
    rgb.resize(size_t(f.width) * f.height);
    for (int y = 0; y < f.height; ++y) {
      int sy = std::min(oh - 1, d.y + int((y + 0.5) * d.h / f.height));
      for (int x = 0; x < f.width; ++x) {
        int sx = std::min(ow - 1, d.x + int((x + 0.5) * d.w / f.width));
        rgb[size_t(y) * f.width + x] = shot[size_t(sy) * ow + sx] & 0xFFFFFF;
      }
    }
    return true;
  }

  void poll(int wait_ms) override {
    SDL_Event e;
    bool got = wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) : SDL_PollEvent(&e);
    while (got) {
      handle(e);
      got = SDL_PollEvent(&e);
    }
  }

 private:
  // Renders the frame into the back buffer; returns the picture's rectangle.
  SDL_Rect draw(const Frame& f) {
    if (!texture_ || tex_w_ != f.width || tex_h_ != f.height) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, f.width,
                                   f.height);
      tex_w_ = f.width;
      tex_h_ = f.height;
    }
    void* mem = nullptr;
    int pitch = 0;
    if (texture_ && SDL_LockTexture(texture_, nullptr, &mem, &pitch) == 0) {
      for (int y = 0; y < f.height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mem) + size_t(y) * pitch);
        const uint8_t* src = f.pixels + size_t(y) * f.width;
        for (int x = 0; x < f.width; ++x) row[x] = 0xFF000000u | f.palette[src[x] & 15];
        int line = y - f.cursor_y;
        if (f.text_mode && line >= f.cursor_top && line <= f.cursor_bottom)
          for (int x = f.cursor_x; x < f.cursor_x + 8 && x < f.width; ++x) row[x] ^= 0xFFFFFF;
      }
      SDL_UnlockTexture(texture_);
    }
    const SDL_Rect d = picture_rect();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &d);
    picture_ = d;
    return d;
  }

  static int extended(SDL_Keycode k, bool numlock) {
    switch (k) {
      case SDLK_F1:
      case SDLK_F2:
      case SDLK_F3:
      case SDLK_F4:
      case SDLK_F5:
      case SDLK_F6:
      case SDLK_F7:
      case SDLK_F8:
      case SDLK_F9:
      case SDLK_F10: return 59 + int(k - SDLK_F1);
      case SDLK_HOME: return 71;
      case SDLK_UP: return 72;
      case SDLK_PAGEUP: return 73;
      case SDLK_LEFT: return 75;
      case SDLK_RIGHT: return 77;
      case SDLK_END: return 79;
      case SDLK_DOWN: return 80;
      case SDLK_PAGEDOWN: return 81;
      case SDLK_INSERT: return 82;
      case SDLK_DELETE: return 83;
      default: break;
    }
    if (numlock) return 0;
    switch (k) {  // the keypad's cursor keys
      case SDLK_KP_7: return 71;
      case SDLK_KP_8: return 72;
      case SDLK_KP_9: return 73;
      case SDLK_KP_4: return 75;
      case SDLK_KP_6: return 77;
      case SDLK_KP_1: return 79;
      case SDLK_KP_2: return 80;
      case SDLK_KP_3: return 81;
      case SDLK_KP_0: return 82;
      case SDLK_KP_PERIOD: return 83;
      default: return 0;
    }
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN: {
        suppress_text_ = false;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == RELEASE_KEY) {
          capture(false);
          break;
        }
        Uint16 mod = e.key.keysym.mod;
        bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_LALT;
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
          on_key(13, 0);
        else if (k == SDLK_ESCAPE)
          on_key(27, 0);
        else if (k == SDLK_BACKSPACE)
          on_key(8, 0);
        else if (k == SDLK_TAB)
          on_key(9, 0);
        else if (int scan = extended(k, mod & KMOD_NUM))
          on_key(0, int16_t(scan));
        else if (k >= SDLK_a && k <= SDLK_z && alt && !ctrl) {
          static const int16_t alt_scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
          on_key(0, alt_scan[k - SDLK_a]);
          suppress_text_ = true;
        } else if (k >= SDLK_a && k <= SDLK_z && ctrl && !alt) {
          on_key(int16_t(k - SDLK_a + 1), 0);
          suppress_text_ = true;
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (!suppress_text_) text(e.text.text);
        suppress_text_ = false;
        break;
      case SDL_MOUSEMOTION:
        if (captured_) motion(e.motion.xrel, e.motion.yrel);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (!captured_) {
          // The click that takes the mouse back is not the program's.
          capture(true);
          break;
        }
        [[fallthrough]];
      case SDL_MOUSEBUTTONUP: {
        if (!captured_) break;
        int b = e.button.button == SDL_BUTTON_LEFT     ? 1
                : e.button.button == SDL_BUTTON_RIGHT  ? 2
                : e.button.button == SDL_BUTTON_MIDDLE ? 3
                                                       : 0;
        if (b) on_mouse_button(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          capture(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          capture(false);
        break;
      default:
        // A close request is not an exit: the programs end through their own menus, so that
        // nothing unsaved is lost.
        break;
    }
  }

  // Typed text (UTF-8) as code page 437 keys; characters the code page lacks are dropped.
  static void text(const char* s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
      char32_t u;
      int n;
      if (*p < 0x80) {
        u = *p;
        n = 1;
      } else if ((*p & 0xE0) == 0xC0) {
        u = *p & 0x1F;
        n = 2;
      } else if ((*p & 0xF0) == 0xE0) {
        u = *p & 0x0F;
        n = 3;
      } else {
        u = *p & 0x07;
        n = 4;
      }
      int k = 1;
      for (; k < n && (p[k] & 0xC0) == 0x80; ++k) u = (u << 6) | (p[k] & 0x3F);
      p += k;
      if (u >= 0x20 && u < 0x7F) {
        on_key(int16_t(u), 0);
        continue;
      }
      for (int c = 0x80; c < 256; ++c)
        if (font437::unicode[c] == u) {
          on_key(int16_t(c), 0);
          break;
        }
    }
  }

  void capture(bool on) {
    if (on == captured_) return;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) return;
    captured_ = on;
    const std::string t = on ? title_ + " - F12 releases the mouse" : title_ + " - click to use the mouse";
    SDL_SetWindowTitle(window_, t.c_str());
  }

  // The largest 4:3 rectangle centred in the window as it is now.
  SDL_Rect picture_rect() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect d;
    d.w = std::min(ow, oh * 4 / 3);
    d.h = d.w * 3 / 4;
    d.x = (ow - d.w) / 2;
    d.y = (oh - d.h) / 2;
    return d;
  }

  // Host pixels into pixels of the frame as the picture shows it. The picture is taken from the
  // window's size now and the frame from the screen mode now, not from the last redraw: a hand
  // that moves right after the window was resized, or the screen mode changed, moves the
  // crosshair by the new scale.
  void motion(int dx, int dy) {
    picture_ = picture_rect();
    const Frame f = current_frame();
    if (picture_.w <= 0 || picture_.h <= 0 || f.width <= 0 || f.height <= 0) return;
    const float fx = float(dx) * float(f.width) / float(picture_.w);
    const float fy = float(dy) * float(f.height) / float(picture_.h);
    if (fx != 0.0f || fy != 0.0f) on_pointer_motion(fx, fy);
  }

  static constexpr SDL_Keycode RELEASE_KEY = SDLK_F12;

  std::string title_;
  bool captured_ = false;
  SDL_Rect picture_{0, 0, 0, 0};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0;
  bool suppress_text_ = false;
};
}  // namespace

std::unique_ptr<Driver> make_sdl(const std::string& title) {
  auto d = std::make_unique<SdlDriver>();
  if (!d->open(title)) return nullptr;
  return d;
}
}  // namespace video
