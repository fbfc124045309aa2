/*
 * Defines MORBPARM to ignore its mode and set its status to 0.
 */
#include "machining/routing.h"

void MORBPARM(int16_t, int16_t& IRETCOD) { IRETCOD = 0; }
