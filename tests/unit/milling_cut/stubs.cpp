// Stand-ins for the milling menu's routines that chain cutting and drilling call: the tool icon,
// the Z move, the NC editor's menu and the routing parameters. They are weak, so that the real
// routines take their place once they are linked in. The Z move stand-in does what the tests need
// to see in the program: a Z block to the clearance or cutting height, in the move mode given.
#include <string>

#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "machining/routing.h"
#include "machining/toolmove.h"
#include "mill_fixture.h"

namespace milltest {
std::vector<ZCall>& zcalls() {
  static std::vector<ZCall> v;
  return v;
}
int& editor_calls() {
  static int n = 0;
  return n;
}
}  // namespace milltest

__attribute__((weak)) void TOOLICON(const NcText<2>&) {}

__attribute__((weak)) void NCEDMENU(int16_t& IRETCOD) {
  ++milltest::editor_calls();
  IRETCOD = ST_DONE;
}

__attribute__((weak)) void MORBPARM(int16_t, int16_t& IRETCOD) { IRETCOD = ST_DONE; }

__attribute__((weak)) void ZMOVE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const std::string ud = nc::full(NCSTATE.TOOLUD);
  milltest::zcalls().push_back({ud, NCMOD.ISPEED});
  if (ud == "UP") {
    if (NCMOD.ZCLEAR == MOVDATA.ZLAST) return;
    NCMOD.ZCURRENT = NCMOD.ZCLEAR;
    NCMOD.ITOOLDN = 0;
  } else {
    NCMOD.ZCURRENT = NCMOD.ZCUT;
    if (NCMOD.ZCURRENT == MOVDATA.ZLAST) return;
    NCMOD.ITOOLDN = 1;
  }
  if (NCMOD.IABINC == 0) {
    MOVDATA.MOVVAL[0] = 0.0f;
    MOVDATA.MOVVAL[1] = 0.0f;
    MOVDATA.MOVVAL[2] = NCMOD.ZCURRENT - MOVDATA.ZLAST;
  } else {
    MOVDATA.MOVVAL[0] = MOVDATA.XLAST - NCMOD.XABSOR;
    MOVDATA.MOVVAL[1] = MOVDATA.YLAST - NCMOD.YABSOR;
    MOVDATA.MOVVAL[2] = NCMOD.ZCURRENT;
  }
  // Scaled to program units, as every move is.
  MOVDATA.MOVVAL[0] *= NCMOD.XSCLFACT;
  MOVDATA.MOVVAL[1] *= NCMOD.YSCLFACT;
  MOVDATA.MOVVAL[2] *= NCMOD.ZSCLFACT;
  MOVDATA.ICODE = NCMOD.ISPEED;
  MOVDATA.NUMVAL = 3;
  NCFILE.CUTEVA.fill(0.0f);
  NCMOVE(IRETCOD);
}

// The read-back of a finished line is not needed either: the line is taken as not readable
// (nothing plotted). The outputs of the other controller families are the real ones.
#include "machining/ncsimul.h"

__attribute__((weak)) void NCPARSE(const NcText<79>&, int16_t& ICODE, std::array<float, 10>&, int16_t& ISLOT,
                                   int16_t& IRETCOD) {
  ICODE = 0;
  ISLOT = 0;
  IRETCOD = 1;
}
__attribute__((weak)) void NCPLOT(std::array<float, 10>&, int16_t, float, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
}
