/*
 * Defines NCPLOT to ignore its values and set its status to 0.
 */
#include "machining/ncsimul.h"

void NCPLOT(std::array<float, 10>&, int16_t, float, int16_t& IRETCOD) { IRETCOD = 0; }
