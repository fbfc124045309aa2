// built elsewhere
#include <cstdint>

void LOADPROMPT(int16_t& IRETCOD) { IRETCOD = 0; }
