// built elsewhere
#include <cstdint>

void HATCH(int16_t& IRETCOD) { IRETCOD = 0; }
