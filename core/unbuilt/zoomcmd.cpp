/*
 * Gives ZOOMCMD a body that only sets the returned IRETCOD to 0.
 */
#include "core/zoom.h"

void ZOOMCMD(int16_t& IRETCOD) { IRETCOD = 0; }
