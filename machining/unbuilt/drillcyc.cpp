/*
 * Defines DRILLCYC to do nothing but set its status to 0.
 */
#include "machining/drill.h"

void DRILLCYC(int16_t& IRETCOD) { IRETCOD = 0; }
