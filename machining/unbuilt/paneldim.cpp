/*
 * Defines PANELDIM to do nothing but set its status to 0.
 */
#include "machining/routing.h"

void PANELDIM(int16_t& IRETCOD) { IRETCOD = 0; }
