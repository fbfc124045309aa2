#include "machining/ncsimul.h"

// Nothing is read back yet: no motion code, so nothing is plotted.
void NCPARSE(const NcText<79>&, int16_t& ICODE, std::array<float, 10>&, int16_t&, int16_t& IRETCOD) {
  ICODE = -1;
  IRETCOD = 0;
}
