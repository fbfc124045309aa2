// built elsewhere
#include "drafting/othcurv.h"

void OFFSET(int16_t& IRETCOD) { IRETCOD = 0; }
