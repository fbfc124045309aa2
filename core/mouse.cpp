// Keyboard, mouse and tablet polling. Every routine polls and waits; keys are read without
// echo, so keyboard, mouse and tablet are served by the same loop.
#include "core/mouse.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "core/menu.h"
#include "core/records.h"
#include "platform/fields.h"
#include "platform/input.h"

ButtonRec BUTTON;
DigPosRec DIGPOS;
MotionParts LASTMOTION;

namespace {

// A waiting key as one code: the character of a plain key, the scan code of an extended one.
bool console_key(int16_t& key) {
  int16_t ch = 0, scan = 0;
  if (!dos::read_key_nowait(ch, scan)) return false;
  key = ch != 0 ? ch : scan;
  return key != 0;
}

bool com1_byte(uint8_t& b) { return serial::receive(b); }

// Motion of the window's pointer (picture pixels, y down) taken by the poll and not yet reported.
float pointer_dx = 0.0f, pointer_dy = 0.0f;

bool take_pointer_motion() {
  float dx = 0.0f, dy = 0.0f;
  mouse::pointer_motion(dx, dy);
  pointer_dx += dx;
  pointer_dy += dy;
  return pointer_dx != 0.0f || pointer_dy != 0.0f;
}

int16_t first_press_count() {
  for (int16_t b = 0; b < 3; ++b) {
    int16_t n = mouse::press_count(b);
    if (n != 0) return n;
  }
  return 0;
}

// Reads a waiting key into a key word: character in the low byte, or 0 there and the scan code
// in the high byte.
bool key_word(int16_t& kw) {
  int16_t ch = 0, scan = 0;
  if (!dos::read_key_nowait(ch, scan)) return false;
  if (ch != 0) {
    kw = static_cast<int16_t>(ch & 0xFF);
  } else {
    kw = static_cast<int16_t>((scan & 0xFF) << 8);
  }
  return true;
}

// Steps shared by MOUSKEY and the Kurta locator: decode the key word, keep the button state,
// and decide between a key, a button and nothing. Returns 0 nothing, 1 key, 2 button.
int sort_event(int16_t kw, int16_t npress, int16_t& IE, int16_t& code) {
  code = static_cast<int16_t>(kw & 0xFF);
  const int16_t high = static_cast<int16_t>((kw >> 8) & 0xFF);
  if (code == 0 && high != 0) {
    code = high;
    IE = 0;
  }
  if (code != 0) BUTTON.ISTAT = code;
  if (code > 5) return 1;
  if (npress != 0) BUTTON.IPRESS = npress;
  if (code != 0 && BUTTON.IPRESS != 0) {
    BUTTON.ISTAT = 0;
    BUTTON.IPRESS = 0;
    return 2;
  }
  return 0;
}

}  // namespace

DigSource DIGSRC_DEFAULT() { return DigSource{console_key, com1_byte}; }
DigSource DIGSRC = DIGSRC_DEFAULT();

bool TABLETDEV() {
  const int16_t t = CONFIG.ITBLT;
  return t == DEV_SUMMA12 || t == DEV_SUMMA9 || t == DEV_SUMMA18 || t == DEV_KURTA;
}

void QUICKEYS(int16_t /*IK*/, int16_t& IRETCOD) { IRETCOD = ST_DONE; }

void MSCOM(int16_t& KEYWORD, int16_t& NPRESS, int16_t& MX, int16_t& MY) {
  NPRESS = 0;
  MX = MY = 0;
  for (;;) {
    KEYWORD = 0;
    if (key_word(KEYWORD)) return;
    KEYWORD = mouse::buttons();
    NPRESS = first_press_count();
    if (NPRESS != 0 || KEYWORD != 0) return;
    mouse::motion(MX, MY);
    if (MX != 0 || MY != 0) return;
    if (take_pointer_motion()) return;
  }
}

void MSCOMABS(int16_t& KEYWORD, int16_t& NPRESS, int16_t& AX, int16_t& AY) {
  NPRESS = 0;
  AX = AY = 0;
  for (;;) {
    KEYWORD = 0;
    if (key_word(KEYWORD)) return;
    KEYWORD = mouse::buttons();
    NPRESS = first_press_count();
    mouse::absolute(AX, AY);
    if (AX != 0 || AY != 0) return;
  }
}

void MSRESET() {
  int16_t buttons = 0;
  mouse::reset(buttons);
}

void MOUSKEY(int16_t& IE, int16_t& IBUTKEY, float& DX, float& DY, int16_t& IRETCOD) {
  IE = 1;
  DX = DY = 0.0f;
  IBUTKEY = 0;
  const bool suppress = IRETCOD == -1;
  IRETCOD = ST_DONE;
  LASTMOTION = MotionParts{};
  int16_t kw = 0, npress = 0, mx = 0, my = 0;
  MSCOM(kw, npress, mx, my);
  int16_t code = 0;
  switch (sort_event(kw, npress, IE, code)) {
    case 1:
      IBUTKEY = code;
      if (IE == 1 && !suppress) {
        int16_t r = 0;
        QUICKEYS(code, r);
      }
      return;
    case 2: IBUTKEY = code; return;
    default: break;
  }
  // The driver's counters are 16-bit signed; y grows downward there. The window's pointer
  // comes in picture pixels and is handed on as the motion that moves the cursor as far at the
  // speed of 100 %.
  LASTMOTION.driver_dx = static_cast<float>(mx) / 10.0f;
  LASTMOTION.driver_dy = -static_cast<float>(my) / 10.0f;
  LASTMOTION.pointer_dx = pointer_dx;
  LASTMOTION.pointer_dy = -pointer_dy;
  DX = LASTMOTION.driver_dx + pointer_counts(pointer_dx);
  DY = LASTMOTION.driver_dy - pointer_counts(pointer_dy);
  pointer_dx = pointer_dy = 0.0f;
}

float pointer_counts(float p) {
  if (p == 0.0f) return 0.0f;
  const double f = ONE_TO_ONE_SPEED * 6.0 / 100.0;
  const double d = std::pow(std::fabs(static_cast<double>(p)) / f, 1.0 / 1.3);
  return static_cast<float>(p < 0.0f ? -d : d);
}

void GETLOC(int16_t& IE, int16_t& IBUT, float& X, float& Y, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  IE = 1;
  IBUT = 0;
  if (CONFIG.IKURTA == 0) {
    int16_t ix = fld::nint16(X), iy = fld::nint16(Y);
    DIGREAD(IBUT, ix, iy, IRETCOD);
    X = ix;
    Y = iy;
    return;
  }
  int16_t kw = 0, npress = 0, ax = 0, ay = 0;
  MSCOMABS(kw, npress, ax, ay);
  int16_t code = 0;
  const int kind = sort_event(kw, npress, IE, code);
  if (kind != 0) IBUT = code;
  if (kind != 1) {
    X = ax;
    Y = ay;
  }
}

void DIGINIT() {
  serial::init(0xEB);  // 9600 baud, odd parity, 1 stop bit, 8 data bits
  serial::send(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (uint8_t b : {uint8_t{0x63}, uint8_t{0x69}, uint8_t{0x40}, uint8_t{0x51}}) serial::send(b);
}

void DIGPKT(uint8_t (&PKT)[5], bool& ISKEY, int16_t& KEY) {
  ISKEY = false;
  KEY = 0;
  for (;;) {
    if (DIGSRC.key(KEY)) {
      ISKEY = true;
      return;
    }
    uint8_t b = 0;
    if (!DIGSRC.byte(b)) continue;  // the key read above lets the processor rest
    if (b < 0x80) continue;         // not a packet start
    PKT[0] = b;
    bool whole = true;
    // A time-out inside a packet abandons it; it is never taken as a data byte.
    for (int i = 1; i < 5 && whole; ++i) whole = DIGSRC.byte(PKT[i]);
    if (whole) return;
  }
}

void DIGREAD(int16_t& IBUT, int16_t& X, int16_t& Y, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const int16_t px = X, py = Y;
  int held = -1;
  for (;;) {
    uint8_t p[5] = {0, 0, 0, 0, 0};
    bool iskey = false;
    int16_t key = 0;
    DIGPKT(p, iskey, key);
    if (iskey) {
      // A key is reported at once, whatever button the tablet may be holding.
      IBUT = key;
      X = px;
      Y = py;
      return;
    }
    int status = p[0] == 0xD8 ? 0x98 : p[0];
    // Only the five statuses this tablet sends are packets; anything else is line noise or
    // another device and must not turn into a key.
    if (status < 0x98 || status > 0x9C) continue;
    if (p[1] > 0x80 || p[2] > 0x80 || p[3] > 0x80 || p[4] > 0x80) continue;
    if (status != 0x98) {
      if (held < 0) held = status;
      continue;
    }
    if (held >= 0) status = held;
    int x = p[2] * 128 + p[1];
    int y = p[4] * 128 + p[3];
    if (CONFIG.ITBLT == DEV_SUMMA9) {
      const int turned_x = fld::trunc16(static_cast<float>(y) * 1.3f);
      y = (3048 - x) * 2;
      x = turned_x;
    }
    IBUT = static_cast<int16_t>(status - 0x98);
    if (IBUT == 3) IRETCOD = ST_MAINMENU;
    if (IBUT == 4) IRETCOD = ST_BACK;
    X = fld::trunc16(x);
    Y = fld::trunc16(y);
    DIGPOS.IDIGX = X;
    DIGPOS.IDIGY = Y;
    return;
  }
}
