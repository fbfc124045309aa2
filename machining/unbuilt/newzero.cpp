/*
 * Defines NEWZERO to ignore its mode and set its status to 0.
 */
#include "machining/toolmove.h"

void NEWZERO(int16_t, int16_t& IRETCOD) { IRETCOD = 0; }
