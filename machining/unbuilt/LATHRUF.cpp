// built elsewhere
#include "drafting/othcurv.h"

void LATHRUF(int16_t& IRETCOD) { IRETCOD = 0; }
