/*
 * Gives PICKPNT a body that only sets the returned IRETCOD to 0.
 */
#include "core/pointin.h"

void PICKPNT(std::array<char, 40>&, float&, float&, int16_t& IRETCOD) { IRETCOD = 0; }
