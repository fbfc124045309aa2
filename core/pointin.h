// Point input: sketched with the cursor (grid snap), taken from an existing point or entity,
// or typed as coordinates or increments; the cursor call with the zoom keys; lathe axes.
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"

// A point by mode letter: 'S' sketch (also any letter not listed), 'P' an existing point,
// 'E' the nearer end of a point, line or arc, 'F' as 'E' keeping the pick, 'O' a point on a
// line (ratio) or arc (angle), 'A' typed absolute coordinates, 'I' typed increments (returned
// as they are). PROMPT is 40 characters. IRETCOD 0, or the status that ended the input (-1
// when a pick found nothing).
void GETPNT(char MODE, std::array<char, 40>& PROMPT, float& X, float& Y, float& Z, int16_t& IRETCOD);
// GETCURS with the zoom keys handled inside: after a zoom the same point is asked again.
void PICKPNT(std::array<char, 40>& PROMPT, float& X, float& Y, int16_t& IRETCOD);
// Snaps X and Y to the grid when it is on; IRETCOD := 0.
void GRIDSNP(float& X, float& Y, int16_t& IRETCOD);
// Mode 1 lathe (X diameter, Z) to drawing, mode 2 drawing to lathe, of fields 1, 2 (and 4, 5 of
// a line) in place. IRETCOD is not touched.
void XZCONV(int16_t MODE, Eva& EVA, int16_t& IRETCOD);

namespace pointin {
// The values remembered between calls: the last typed coordinates and increments.
struct Remembered {
  float abs[3] = {0.0f, 0.0f, 0.0f};
  float inc[3] = {0.0f, 0.0f, 0.0f};
};
Remembered& remembered();
}  // namespace pointin
