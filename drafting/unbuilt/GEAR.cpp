// built elsewhere
#include "drafting/othcurv.h"

void GEAR(int16_t& IRETCOD) { IRETCOD = 0; }
