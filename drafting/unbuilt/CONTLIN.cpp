// built elsewhere
#include "drafting/othcurv.h"

// Accepts any name and only reports success by setting IRETCOD to 0.
void CONTLIN(std::string_view, int16_t& IRETCOD) { IRETCOD = 0; }
