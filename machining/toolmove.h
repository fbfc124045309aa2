// Tool moves, jog and the program zero.
#pragma once
#include <cstdint>
void NEWZERO(int16_t MODE, int16_t& IRETCOD);
// Moves Z to the state named by NCSTATE.TOOLUD, which the caller sets first.
void ZMOVE(int16_t& IRETCOD);
