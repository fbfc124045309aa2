// The graphics cursor: the one routine through which the operator points at the drawing, its
// key-to-step table and the feedback figures it animates (rubber band, box, drag, arrow).
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The graphics cursor's record: its screen position survives between calls.
struct CursDatRec {
  int16_t IPIXX = 0;   // pixel column on the screen, menu offset included
  int16_t IPIXY = 0;   // pixel row, counted upward
  float CURPX = 0.0f;  // column within the drawing area
  float CURPY = 0.0f;
  float XLSTPNT = 0.0f;  // drawing point where the cursor last returned (rubber-band anchor)
  float YLSTPNT = 0.0f;
};
extern CursDatRec CURSDAT;

// Feedback figures of the next cursor call (CURMODE.IBOX and CURMODE.IARROW).
enum : int16_t {
  BOX_RECT = 1,      // rectangle from the anchor to the cursor
  BOX_LINE = 2,      // line from the anchor to the cursor
  BOX_ORTHO = 4,     // horizontal or vertical line from the anchor
  ARROW_TRACK = 1,   // direction arrow on the current entity
  ARROW_VIEW = 2,    // box of the view's size
  ARROW_ENTITY = 3,  // the current entity dragged
  ARROW_CROSS = 4,   // cross through the cursor
  ARROW_DRAG = 5,    // the selection list dragged
};

// Shows the prompt (40 characters; "KEEP MENU" leaves the menu area and prompt line alone; the
// argument is blank on return), moves the cursor and returns the drawing point (the view plane
// in 3-D). IRETCOD 0 when the point was accepted, else the key code that ended the call.
void GETCURS(std::array<char, 40>& PROMPT, float& X, float& Y, int16_t& IRETCOD);

// Keypad digit and step of a key code (steps 0 first; the digit is left alone for keys that
// are not on the keypad).
void KEYPAD(int16_t KEY, int16_t& DIGIT, int16_t& STEPX, int16_t& STEPY);

// Feedback figures: mode 1 draws at the world point (X, Y), 2 moves (erases the last figure and
// draws the new one), 0 erases. Each draws by exclusive-or in CURMODE.IHICOLR + 128 and erases
// by repeating exactly what it drew, so the screen comes back as it was.
void CURTRACK(float X, float Y, int16_t MODE);
void DRAGBOX(float X, float Y, int16_t MODE);
void RUBENT(float X, float Y, int16_t MODE);
void CURCROSS(float X, float Y, int16_t MODE);
void CURDRAG(float X, float Y, int16_t MODE);
// Rubber band of CURMODE.IBOX from the world anchor to the cursor pixel.
void RUBBAND(float XA, float YA, int16_t IPX, int16_t IPY, int16_t MODE);

namespace cursor {
// One coordinate of the read-out: the three-character label and the value right-aligned in the
// nine cells after it, asterisks when it does not fit.
std::string readout(const char* label, float value);
// The cursor position clamped 5 pixels inside the drawing area on every side.
void hold_inside(float& px, float& py);
// Mouse motion of d tenths of counts as cursor pixels at the mouse speed MOUSPCTG.
float mouse_step(float d);
// A figure the caller keeps on the screen while the cursor asks for its points (the chain's
// direction arrow), drawn by exclusive-or: figure(1) shows it, figure(0) takes it off. The
// cursor shows it when a call starts and takes it off when the call ends, so that nothing the
// caller draws between the calls (picked entities, the list's redraws) lands on its pixels; and
// takes it off while the point key erases the last entity. nullptr: none. Returns the one it
// replaces.
using Standing = void (*)(int16_t mode);
Standing set_standing(Standing figure);
}  // namespace cursor
