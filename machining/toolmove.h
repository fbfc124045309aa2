// Tool moves, jog and the program zero.
#pragma once
#include <cstdint>
void NEWZERO(int16_t MODE, int16_t& IRETCOD);
