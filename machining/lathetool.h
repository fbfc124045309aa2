// Lathe tool shape.
#pragma once
#include <cstdint>
void TOOLSHAPE(float X, float Y, int16_t MODE);
