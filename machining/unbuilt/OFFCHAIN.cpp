// built elsewhere
#include <cstdint>

void OFFCHAIN(float /*DIST*/, int16_t /*ISIDE*/, int16_t& IRETCOD, float /*ZOFF*/) { IRETCOD = 0; }
