// Keyboard, mouse and digitizing tablets as one stream of input events.
#pragma once
#include <cstdint>

// Last button state seen and a press count not yet consumed; a button event is delivered only
// when a button is held and a press has been counted.
struct ButtonRec {
  int32_t ISTAT = 0;
  int32_t IPRESS = 0;
};
// Last position read from the serial tablet.
struct DigPosRec {
  int16_t IDIGX = 0;
  int16_t IDIGY = 0;
};
extern ButtonRec BUTTON;
extern DigPosRec DIGPOS;

// Input devices by CONFIG.ITBLT.
enum : int16_t {
  DEV_KEYBOARD = 0,
  DEV_SUMMA12 = 1,  // serial 12 x 12
  DEV_SUMMA9 = 2,   // serial 9 x 6, coordinates turned by a right angle
  DEV_MOUSE = 3,
  DEV_SUMMA18 = 4,  // serial 12 x 18
  DEV_KURTA = 5,    // read through the mouse driver
};
// True for the devices read through GETLOC (the serial tablets and the Kurta).
bool TABLETDEV();

// One event from the keyboard and the mouse. IE 1 a plain key or a button, 0 an extended key
// (scan code in IBUTKEY); IBUTKEY 0 for a motion, DX/DY in tenths of mouse counts, DY upward.
// IRETCOD -1 on entry suppresses the quick-key hook; 0 on return.
void MOUSKEY(int16_t& IE, int16_t& IBUTKEY, float& DX, float& DY, int16_t& IRETCOD);
// The window's pointer moved p pixels of the picture: the motion in tenths of counts that the
// cursor's step (|d| ^ 1.3 x 6 x MOUSPCTG / 100 pixels) turns into p pixels at the speed of 100 %,
// so that the crosshair follows the pointer one to one there at any window size.
constexpr int16_t ONE_TO_ONE_SPEED = 100;
float pointer_counts(float p);
// The two sources of the last motion MOUSKEY handed on, y up: the mouse driver's counters in
// tenths of counts, and the window pointer's travel in picture pixels. Whatever moves by rows
// of text (the menu bar) takes the pointer's pixels straight, not through the cursor's speed
// curve, so that the same travel moves it as far in one move as in many.
struct MotionParts {
  float driver_dx = 0.0f, driver_dy = 0.0f;
  float pointer_dx = 0.0f, pointer_dy = 0.0f;
};
extern MotionParts LASTMOTION;
// The poll behind MOUSKEY: a key word (character low byte, or scan code high byte), the press
// count of the first button that has one, and the motion counters.
void MSCOM(int16_t& KEYWORD, int16_t& NPRESS, int16_t& MX, int16_t& MY);
// As MSCOM with the absolute position the Kurta tablet's driver reports.
void MSCOMABS(int16_t& KEYWORD, int16_t& NPRESS, int16_t& AX, int16_t& AY);
void MSRESET();
// One tablet event with its position in tablet counts.
void GETLOC(int16_t& IE, int16_t& IBUT, float& X, float& Y, int16_t& IRETCOD);
// Serial tablet on COM1.
void DIGINIT();
// One packet (5 bytes, the first with bit 7 set) or one key (ISKEY true, KEY its code).
void DIGPKT(uint8_t (&PKT)[5], bool& ISKEY, int16_t& KEY);
// One serial-tablet event. X, Y in: the previous position; out: the reported one.
void DIGREAD(int16_t& IBUT, int16_t& X, int16_t& Y, int16_t& IRETCOD);
void QUICKEYS(int16_t IK, int16_t& IRETCOD);

// Where DIGPKT takes its input: a waiting key, and one received byte (false on time-out).
// The defaults read the console and COM1; tests put their own byte feeds here.
struct DigSource {
  bool (*key)(int16_t& key);
  bool (*byte)(uint8_t& b);
};
extern DigSource DIGSRC;
DigSource DIGSRC_DEFAULT();
