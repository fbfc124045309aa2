// Stroke font text drawing.
#pragma once
#include <cstdint>
#include <string_view>
void TXTDRW(std::string_view STR, float XC, float YC, float ANG, float SIZE, int16_t ICOL);
