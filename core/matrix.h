// The matrix kit and the angle normaliser.
#pragma once
#include <cstdint>

#include "core/records.h"

// Normalises one (num 1) or two (num 2) angles: both into 0 to 2 pi, the second above the first.
void PCRTANG(int16_t num, float& ang1, float& ang2);
