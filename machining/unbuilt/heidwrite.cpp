/*
 * Defines HEIDWRITE to do nothing but set its status to 0.
 */
#include "machining/ncconv.h"

void HEIDWRITE(int16_t& IRETCOD) { IRETCOD = 0; }
