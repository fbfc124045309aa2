#include "machining/ncrecords.h"
#include "machining/ncsimul.h"

// Nothing is read back or plotted yet. The tool is taken to stand where the move just formatted
// ends, so that the record file keeps true positions for step back and continued jobs.
void NCPARSE(const NcText<79>&, int16_t& ICODE, std::array<float, 10>&, int16_t&, int16_t& IRETCOD) {
  DISPLAY.XLSTSHW = MOVDATA.XLAST;
  DISPLAY.YLSTSHW = MOVDATA.YLAST;
  DISPLAY.ZLSTSHW = MOVDATA.ZLAST;
  ICODE = -1;
  IRETCOD = 0;
}
