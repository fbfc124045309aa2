/*
 * Defines NCCONV to do nothing but set its status to 0.
 */
#include "machining/ncconv.h"

void NCCONV(int16_t& IRETCOD) { IRETCOD = 0; }
