// Screen line drawing and world-to-pixel mapping.
#pragma once
#include <cstdint>
void WTOPIX(float X, float Y, int16_t& COLUMN, int16_t& ROW);
void DRWLIN(int16_t C1, int16_t R1, int16_t C2, int16_t R2, int16_t COLOUR);
