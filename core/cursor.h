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
