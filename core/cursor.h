// The graphics cursor's record: its screen position survives between calls.
#pragma once
#include <cstdint>

struct CursDatRec {
  int16_t IPIXX = 0;   // pixel column on the screen, menu offset included
  int16_t IPIXY = 0;   // pixel row, counted upward
  float CURPX = 0.0f;  // column within the drawing area
  float CURPY = 0.0f;
  float XLSTPNT = 0.0f;  // drawing point where the cursor last returned (rubber-band anchor)
  float YLSTPNT = 0.0f;
};
extern CursDatRec CURSDAT;

// Tracking arrow on the current entity (SLCTPTR.ICURSLCT) at the world point X, Y: mode 1 draw,
// 2 move, 0 erase. It orders the entity's ends by the point and stores its direction word.
void CURTRACK(float X, float Y, int16_t MODE);
