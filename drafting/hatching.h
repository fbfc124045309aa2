// Hatching: parallel lines at a set distance and angle across a flat area bounded by lines,
// arcs and points, stored as ordinary lines on layer 600.
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"

// The distance and angle (degrees) offered next time, kept for the whole run.
struct HatchMemRec {
  float HATDIST = 1.0f;
  float HATANG = 45.0f;
};
extern HatchMemRec HATCHMEM;

constexpr int16_t HATCH_LAYER = 600;

// Asks the parameters and the boundary and hatches it: 0 after a hatch, else the status that
// ended a prompt. The current layer is the same afterwards.
void HATCH(int16_t& IRETCOD);
