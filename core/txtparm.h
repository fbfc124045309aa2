// Text and dimension attributes that every new text or dimension record takes when appended.
#pragma once
#include <array>
#include <cstdint>

struct TxtParmRec {
  float TXTSIZE = 0.0f;  // character size, one tenth of the size the operator types
  float TXTANG = 0.0f;   // text angle, radians
  int16_t NDECIM = 0;    // decimals of a dimension value, 0 to 4
  std::array<char, 2> TXTMODE{};
  float DIMSCL = 1.0f;  // dimension scale factor
};
extern TxtParmRec TXTPARM;
