#include "machining/chaincut.h"

void CUTENT(int16_t, char, int16_t& IRETCOD) { IRETCOD = 0; }
