/*
 * Defines HPGLOUT to do nothing but set its status to 0.
 */
#include "machining/ncconv.h"

void HPGLOUT(int16_t& IRETCOD) { IRETCOD = 0; }
