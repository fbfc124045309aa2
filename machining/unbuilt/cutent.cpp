#include "machining/chaincut.h"
// Weak: the real routine is being written alongside and takes its place when both are linked.

__attribute__((weak)) void CUTENT(int16_t, char, int16_t& IRETCOD) { IRETCOD = 0; }
