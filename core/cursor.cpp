// The graphics cursor GETCURS and its key-to-step table.
#include "core/cursor.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/mainmen.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/store.h"
#include "core/view.h"
#include "platform/covered.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

constexpr int PROMPT_LEN = 40;
constexpr int16_t KEY_STEP = 6;  // pixels per keyboard step

// Text cells through the prompt-line writer, the text padded to its field.
void put_text(int16_t column, int16_t row, const std::string& text, int16_t n) {
  const std::string field = fld::pad(text, static_cast<std::size_t>(n));
  QQSTR(column, row, field.c_str(), n, CURMODE.IMENCLR);
}

bool is_keep_menu(const char* p) { return fld::get_text(p, PROMPT_LEN) == "KEEP MENU"; }

// Feedback figure of the current call, drawn with the world point or the cursor pixel.
void feedback(float x, float y, int16_t mode) {
  if (CURMODE.IBOX != 0) {
    RUBBAND(CURSDAT.XLSTPNT, CURSDAT.YLSTPNT, CURSDAT.IPIXX, CURSDAT.IPIXY, mode);
    return;
  }
  switch (CURMODE.IARROW) {
    case ARROW_TRACK: CURTRACK(x, y, mode); break;
    case ARROW_VIEW: DRAGBOX(x, y, mode); break;
    case ARROW_ENTITY: RUBENT(x, y, mode); break;
    case ARROW_CROSS: CURCROSS(x, y, mode); break;
    case ARROW_DRAG: CURDRAG(x, y, mode); break;
    default: break;
  }
}

// What the prompt bar of the current call covers: the drawing along the bottom row (the top
// line in the milling menus), put back when the call ends.
scr::Covered g_bar;

void show_prompt(const std::string& text) {
  const int16_t col = CURMODE.IMENCLR;
  const int16_t top = PROMPTROW();
  const int16_t row = CURMODE.IML25 == 1 ? top : int16_t{0};
  g_bar.keep(13, row, 66);
  put_text(13, row, text, 66);
  if (CONFIG.ISCRN != scr::MODE_CGA) {
    // Block characters laid over the text by exclusive-or show it inverted.
    QCMOV(13, row);
    QCHAR(219, static_cast<int16_t>(col + 128), 66);
  }
  if (CURMODE.IML25 != 1) put_text(0, top, "", 66);
}

// Rows and column of the coordinate read-out.
void readout_places(int16_t& column, int16_t rows[3]) {
  // The Hercules page's own places (pixel column 1, pixel rows 15 and 4) are the cells of the
  // other screens, column 0 and rows 1 and 0; its third place for 3-D (pixel row -7) would fall
  // below the page, so 3-D takes rows 2, 1 and 0 there too.
  const bool three_d = CURSTAT.I3DSW != 0;
  column = 0;
  if (three_d) {
    rows[0] = 2;
    rows[1] = 1;
    rows[2] = 0;
  } else {
    rows[0] = 1;
    rows[1] = 0;
    rows[2] = 0;
  }
}

void show_readout(float x, float y) {
  float mx = x, my = y, mz = 0.0f;
  VIEWBCK(mx, my, mz);
  const char* second = "YC=";
  if (CURMODE.ILATHXZ == 1) {
    Eva p{};
    point_x(p) = mx;
    point_y(p) = my;
    set_type(p, ENT_POINT);
    int16_t ir = 0;
    XZCONV(2, p, ir);
    mx = point_x(p);
    my = point_y(p);
    second = "ZC=";
  }
  int16_t column = 0, rows[3] = {0, 0, 0};
  readout_places(column, rows);
  put_text(column, rows[0], cursor::readout("XC=", mx), 12);
  put_text(column, rows[1], cursor::readout(second, my), 12);
  if (CURSTAT.I3DSW != 0) put_text(column, rows[2], cursor::readout("ZC=", mz), 12);
}

}  // namespace

namespace cursor {
std::string readout(const char* label, float value) {
  return std::string(label, 3) + fld::fmt_f(value, 9, 3);
}

void hold_inside(float& px, float& py) {
  const float w = CONFIG.IHORRES, h = CONFIG.IVERRES;
  px = std::fmax(5.0f, std::fmin(px, w - 5.0f));
  py = std::fmax(5.0f, std::fmin(py, h - 5.0f));
}

static Standing g_standing = nullptr;

Standing set_standing(Standing figure) {
  const Standing was = g_standing;
  g_standing = figure;
  return was;
}

float mouse_step(float d) {
  if (d == 0.0f) return 0.0f;
  const double f = CURSTAT.MOUSPCTG * 6.0 / 100.0;
  const double m = std::pow(std::fabs(static_cast<double>(d)), 1.3) * f;
  return static_cast<float>(d < 0.0f ? -m : m);
}
}  // namespace cursor

void KEYPAD(int16_t KEY, int16_t& DIGIT, int16_t& STEPX, int16_t& STEPY) {
  STEPX = 0;
  STEPY = 0;
  switch (KEY) {
    case 71:
    case '7':
      DIGIT = 7;
      STEPY = 100;
      break;
    case 72:
    case '8':
      DIGIT = 8;
      STEPY = 1;
      break;
    case 73:
    case '9':
      DIGIT = 9;
      STEPY = 100;
      break;
    case 75:
    case '4':
      DIGIT = 4;
      STEPX = -1;
      break;
    case 13: DIGIT = 5; break;
    case 77:
    case '6':
      DIGIT = 6;
      STEPX = 1;
      break;
    case 79:
    case '1':
      DIGIT = 1;
      STEPY = -100;
      break;
    case 80:
    case '2':
      DIGIT = 2;
      STEPY = -1;
      break;
    case 81:
    case '3':
      DIGIT = 3;
      STEPY = -100;
      break;
    case 82: DIGIT = 0; break;
    default: break;
  }
}

namespace {
float g_tab_x = 0.0f, g_tab_y = 0.0f;  // the tablet's last position survives the call

// One call of GETCURS: where the cursor stands (pixels and world), the prompt it was given, the
// tablet's factors and what the call has shown so far. Each step below is one part of the
// call, so that reading the device, the keys, the follow of the figure and the end of the call
// can be read apart.
struct CursorCall {
  std::array<char, 40>& PROMPT;
  float& X;
  float& Y;
  int16_t& IRETCOD;
  float px = 0.0f, py = 0.0f;
  char saved[PROMPT_LEN] = {};
  bool tablet = false, digitize = false;
  float& tab_x = g_tab_x;
  float& tab_y = g_tab_y;
  bool animate = false;
  int16_t code = 0, last_code = 0;
  double ts = 1.0, kx = 0.0, ky = 0.0, ox = 0.0, oy = 0.0;
  float shown_x = 0.0f, shown_y = 0.0f;
  float figure_x = 0.0f, figure_y = 0.0f;  // where the figure was drawn when the call started
  bool shown = false;  // no read-out written yet in this call
  bool done = false;
  // The caller's standing figure as the call found it: what the call shows it takes off.
  cursor::Standing standing_figure = cursor::g_standing;

  void standing(int16_t mode) const {
    if (standing_figure != nullptr) standing_figure(mode);
  }

  // The cursor where the last call left it, the prompt kept for the end of the call and handed
  // to the prompt hook, and the devices the call reads.
  void begin() {
    px = CURSDAT.CURPX, py = CURSDAT.CURPY;
    view_world(px, py, X, Y);
    std::memcpy(saved, PROMPT.data(), PROMPT_LEN);
    {
      char hook[PROMPT_LEN + 1];
      std::memcpy(hook, saved, PROMPT_LEN);
      hook[PROMPT_LEN] = '\0';
      int16_t m = PROMPT_LEN;
      PROMPGET(hook, m);
    }
    tablet = TABLETDEV();
    digitize = CURMODE.ITABMOD == 1;
  }

  // Set-up of the tablet factors, the prompt and the figure; again after a zoom at the cursor.
  void start() {
    const double u = CONFIG.IMMINCH == 1 ? 25.4 : 1.0;
    ts = 20.0 * u;
    ox = oy = 0.0;
    if (CONFIG.ITBLT == DEV_SUMMA12 || CONFIG.ITBLT == DEV_SUMMA18) {
      ox = 1000.0;
      oy = 1500.0;
    }
    if (CONFIG.IKURTA == 1) {
      ox = oy = 2000.0;
      ts = CONFIG.IMMINCH == 0 ? 39.370079 : 1000.0;
    }
    kx = CURSTAT.PIXPMM / ts;
    ky = CURSTAT.PIXPMM / (view_asprat() * ts);
    IRETCOD = ST_DONE;
    if (tablet) {
      int16_t ie = 0, ib = 0, ir = 0;
      GETLOC(ie, ib, tab_x, tab_y, ir);
    }
    if (!is_keep_menu(saved)) {
      CLRMEN();
      PROMPT.fill(' ');
      show_prompt(std::string(saved, PROMPT_LEN));
    }
    // The caller's figure lies over the bar, the call's own over both.
    standing(1);
    CURSDAT.IPIXX = static_cast<int16_t>(fld::nint16(px) + CURMODE.IXMENADD);
    CURSDAT.IPIXY = fld::nint16(py);
    animate = (CURMODE.IBOX != 0 || CURMODE.IARROW != 0) && CONFIG.ISCRN != scr::MODE_CGA;
    // In the two-colour mode the figure is not animated: it is drawn once here and taken off
    // at the end, so that the screen is left as it was.
    if (CURMODE.IBOX != 0 || CURMODE.IARROW != 0) {
      feedback(X, Y, 1);
      figure_x = X;
      figure_y = Y;
    }
    if (!animate) {
      BOXINIT(3, 0);
      BOXMOVE(10, 10);
      BOXCURS(1);
      BOXINIT(3, CURMODE.IMENCLR);
      BOXMOVE(CURSDAT.IPIXX, CURSDAT.IPIXY);
    }
  }

  // A tablet reading: the position, and the button as a key code (the third button repeats
  // the last). False when the tablet failed; IRETCOD then holds its status.
  bool read_tablet(int16_t& ie, bool& moved) {
    int16_t ib = 0, ir = 0;
    GETLOC(ie, ib, tab_x, tab_y, ir);
    if (ir != 0) {
      IRETCOD = ir;
      return false;
    }
    if (digitize) {
      px = static_cast<float>((tab_x / ts - CURSTAT.XORIG) * CURSTAT.PIXPMM / CURSTAT.SCALE);
      py =
          static_cast<float>((tab_y / ts - CURSTAT.YORIG) * CURSTAT.PIXPMM / (CURSTAT.SCALE * view_asprat()));
    } else {
      px = static_cast<float>((tab_x - ox) * kx);
      py = static_cast<float>((tab_y - oy) * ky);
    }
    moved = true;
    if (ie == 0) {
      code = ib;
    } else if (ib == 1) {
      code = 32;
    } else if (ib == 2) {
      code = ST_BACK;
    } else if (ib == 4) {
      code = ST_MAINMENU;
    } else if (ib == 3) {
      code = last_code;
    } else if (ib >= 5) {
      code = ib;
    }
    last_code = code;
    return true;
  }

  // A mouse reading: a move of the cursor, or a button or key as a key code.
  void read_mouse(int16_t& ie, bool& moved) {
    int16_t ib = 0, ir = 0;
    float dx = 0.0f, dy = 0.0f;
    MOUSKEY(ie, ib, dx, dy, ir);
    if (ib == 0) {
      px += cursor::mouse_step(dx);
      py += cursor::mouse_step(dy);
      moved = dx != 0.0f || dy != 0.0f;
    } else if (ie == 1) {
      code = ib == 1 ? 32 : ib == 2 ? int16_t{ST_BACK} : ib == 4 ? int16_t{ST_MAINMENU} : ib;
    } else {
      code = ib;
    }
  }

  // An ordinary key: the keys that end the call, zoom, delete last, the read-out switch and the
  // keypad steps. True when a zoom at the cursor has started the call afresh.
  bool command_key(bool& moved) {
    if (code >= 'a' && code <= 'z') code = static_cast<int16_t>(code - 32);
    int16_t digit = 0, sx = 0, sy = 0;
    switch (code) {
      case 32:
        IRETCOD = ST_DONE;
        done = true;
        break;
      case ']':
      case '[':
      case KEY_ENTER:
      case 8:
      case 'R':
      case 'W':
      case 'Z':
      case 'A':
      case 'L':
      case 'P':
      case 'D':
        IRETCOD = code;
        done = true;
        break;
      case KEY_ESC:
        IRETCOD = ST_BACK;
        done = true;
        break;
      case '+':
      case '-':
        if (!view_zoom_at(X, Y, code == '+' ? 4.0f : 0.25f)) {
          QBEEP();
          break;
        }
        if (!animate) BOXCURS(0);
        standing(0);
        REDRAW(0);
        std::memcpy(PROMPT.data(), saved, PROMPT_LEN);
        view_world(px, py, X, Y);
        start();
        shown = false;
        return true;
      case '.': {
        // The bar comes off while the entity is erased, so that the part of the entity
        // under the bar does not come back when the bar goes.
        // So does a moving figure: the erased entity and the bar laid again would otherwise
        // take its flipped pixels for their own, and they would stay when it goes.
        // A figure that does not follow the cursor stands again where it was drawn.
        // The caller's figure too, and it comes back only if what it stands on is still there
        // (its own affair). Each comes off in the reverse order of its drawing.
        const bool bar = g_bar.held();
        const bool figure = CURMODE.IBOX != 0 || CURMODE.IARROW != 0;
        if (!animate) BOXCURS(0);
        if (figure) feedback(X, Y, 0);
        standing(0);
        if (bar) g_bar.put_back();
        DELLAST();
        if (bar) show_prompt(std::string(saved, PROMPT_LEN));
        standing(1);
        if (figure) feedback(animate ? X : figure_x, animate ? Y : figure_y, 1);
        if (!animate) BOXCURS(1);
        break;
      }
      case 'B':
        CURMODE.ICRSON = CURMODE.ICRSON == 1 ? 0 : 1;
        shown = false;
        break;
      case '5':
        px = static_cast<float>(CONFIG.IHORRES / 2);
        py = static_cast<float>(CONFIG.IVERRES / 2);
        moved = true;
        break;
      case '1':
      case '2':
      case '3':
      case '4':
      case '6':
      case '7':
      case '8':
      case '9':
        KEYPAD(code, digit, sx, sy);
        px += static_cast<float>(sx * KEY_STEP);
        py += static_cast<float>(sy * KEY_STEP);
        moved = true;
        break;
      default: QBEEP(); break;
    }
    return false;
  }

  // An extended key. True when it ends the call.
  bool extended_key(bool& moved) {
    // Extended keys: F1 and F2 end the call (the drill pick takes F2); the cursor pad moves.
    if (code == 59 || code == 60) {
      IRETCOD = code;
      return true;
    }
    if (code >= 71 && code <= 81) {
      int16_t digit = 0, sx = 0, sy = 0;
      KEYPAD(code, digit, sx, sy);
      px += static_cast<float>(sx * KEY_STEP);
      py += static_cast<float>(sy * KEY_STEP);
      moved = true;
    }
    return false;
  }

  // The world point of a moved cursor, held inside the drawing area.
  void track() {
    if (!digitize) cursor::hold_inside(px, py);
    if (digitize) {
      X = static_cast<float>(tab_x / ts);
      Y = static_cast<float>(tab_y / ts);
    } else {
      view_world(px, py, X, Y);
    }
  }

  // The read-out and the figure follow the cursor.
  void follow() {
    if (CURMODE.ICRSON == 1 && (!shown || std::hypot(X - shown_x, Y - shown_y) > 0.001)) {
      show_readout(X, Y);
      shown_x = X;
      shown_y = Y;
      shown = true;
    }
    const int16_t ipx = static_cast<int16_t>(fld::nint16(px) + CURMODE.IXMENADD);
    const int16_t ipy = fld::nint16(py);
    if (ipx != CURSDAT.IPIXX || ipy != CURSDAT.IPIXY) {
      CURSDAT.IPIXX = ipx;
      CURSDAT.IPIXY = ipy;
      if (animate)
        feedback(X, Y, 2);
      else
        BOXMOVE(ipx, ipy);
    }
  }

  // End of the call: the figure taken off, the cursor's place kept for the next call and the
  // prompt bar given back.
  void finish() {
    BOXCURS(0);
    if (digitize) {
      X = static_cast<float>(tab_x / ts);
      Y = static_cast<float>(tab_y / ts);
    } else {
      view_world(px, py, X, Y);
    }
    if (CURMODE.IBOX != 0 || CURMODE.IARROW != 0) {
      // Without animation the dragged records still have to land where the cursor ends.
      if (!animate) feedback(X, Y, 2);
      feedback(X, Y, 0);
      CURMODE.IBOX = 0;
      CURMODE.IARROW = 0;
    }
    standing(0);
    CURSDAT.IPIXX = static_cast<int16_t>(fld::nint16(px) + CURMODE.IXMENADD);
    CURSDAT.IPIXY = fld::nint16(py);
    CURSDAT.CURPX = px;
    CURSDAT.CURPY = py;
    CURSDAT.XLSTPNT = X;
    CURSDAT.YLSTPNT = Y;
    // The prompt bar goes and the drawing under it comes back, on the top line of the milling
    // menus as well: left there, the next menu title covered all but its last 13 cells. A call
    // that kept the menu laid no bar and takes none off.
    if (!g_bar.put_back() && !is_keep_menu(saved) && CURMODE.IML25 != 1 && CURMODE.IWIRE != 1 &&
        CURMODE.IROUT != 1)
      put_text(13, 0, "", 66);
  }
};
}  // namespace

void GETCURS(std::array<char, 40>& PROMPT, float& X, float& Y, int16_t& IRETCOD) {
  CursorCall c{PROMPT, X, Y, IRETCOD};
  c.begin();
  c.start();
  while (!c.done) {
    bool moved = false;
    int16_t ie = 1;
    c.code = 0;
    if (c.tablet) {
      if (!c.read_tablet(ie, moved)) break;
    } else {
      c.read_mouse(ie, moved);
    }
    if (c.code != 0 && ie == 1) {
      if (c.command_key(moved)) {
        // A zoom at the cursor: the point under it is another now, and the read-out says so
        // before the next event.
        c.follow();
        continue;
      }
      if (c.done) break;
    } else if (c.code != 0) {
      if (c.extended_key(moved)) break;
    }
    if (moved) c.track();
    c.follow();
  }
  c.finish();
}
