// Routing machine parameters.
#pragma once
#include <cstdint>
void PANELDIM(int16_t& IRETCOD);
void MORBPARM(int16_t IMODE, int16_t& IRETCOD);
