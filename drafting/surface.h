// Surfaces as wire meshes of lines: curves divided into short lines, ruled surfaces between
// such curves, and a plane contour offset and displaced step by step along a path.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/records.h"

// Interpolation settings, kept for the whole run.
struct IntSetRec {
  float ACCURACY = 1.0f;
  float DIVISIONS = 10.0f;
  float MAXLENGTH = 1000.0f;
};
extern IntSetRec INTSET;

void SURFMENU(int16_t& IRETCOD);
// MODE (8 characters): blank from the 3-D menu, "AUTO1" and "AUTO2" from the auto-ruled surface.
void INTCURV(std::string_view MODE, int16_t& IRETCOD);
// MODE blank, or "AUTO" with NFIRST the first curve's element count in the selection list.
void RULSURF(std::string_view MODE, int16_t NFIRST, int16_t& IRETCOD);
void FOLLOWCV(int16_t& IRETCOD);
void DOT3(const float* A, const float* B, float& R);

namespace surface {
// The pieces an arc of radius r and sweep `sweep` is divided into by the settings.
int32_t arc_pieces(double r, double sweep, const IntSetRec& set);
// The pieces of a line of length `length`; 1 or less leaves the line as it is.
int32_t line_pieces(double length, const IntSetRec& set);
// Divides one line or arc record into lines in its direction of travel.
void divide(const Eva& e, const IntSetRec& set, std::vector<Eva>& out);
// Reverses the direction of travel stored in a direction word.
float reversed(float dirword);
}  // namespace surface
