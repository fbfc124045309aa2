// built elsewhere
#include "drafting/othcurv.h"

void POCKET(int16_t& IRETCOD) { IRETCOD = 0; }
