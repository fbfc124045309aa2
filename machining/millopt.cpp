// The milling options menu: single modal blocks, machine-coordinate and set-position blocks at
// a picked point, a new program zero and the tool displacement.
#include <cmath>
#include <string>

#include "core/ends.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/cmdmenu.h"
#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "machining/nceditor.h"
#include "machining/toolmove.h"
#include "platform/fields.h"

namespace {
const char* const kItems[9] = {"G40",          "G41  (LEFT)", "G42  (RIGHT)", "G53",         "G90 ABSOLUTE",
                               "G91 INCRMNTL", "G92",         "NEW ZERO AT",  "TOOL DISPLCM"};

void literal(int item, int16_t& IRETCOD) {
  if (item == 5) NCMOD.IABINC = 1;
  if (item == 6) NCMOD.IABINC = 0;
  nc::set_line(std::string(kItems[item - 1]).substr(0, 3) + std::string(77, ' '));
  NCADDLIN(IRETCOD);
}

void block_at_point(int16_t code, int16_t& IRETCOD) {
  float px = 0.0f, py = 0.0f;
  int16_t n = 0, key = 0;
  Eva e{};
  PICKENT(fld::pad(code == 53 ? "G53 : PICK POINT OR END-POINT" : "G92 : PICK POINT OR END-POINT", 40), px,
          py, "123    ", n, e, key, 1);
  if (key != 0) {
    IRETCOD = ST_DONE;
    return;
  }
  NCSTATE.ISRCENT = n;
  float x, y, z, fx, fy, fz;
  ENDSRT2(e, px, py, x, y, z, fx, fy, fz);
  Eva point = e;
  point_x(point) = x;
  point_y(point) = y;
  point_z(point) = NCMOD.ZCURRENT;
  set_type(point, ENT_POINT);
  ENT2MOVE(point, 0, IRETCOD);
  if (IRETCOD != ST_DONE) {
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    return;
  }
  MOVDATA.MOVVAL[0] += NCMOD.XABSOR;
  MOVDATA.MOVVAL[1] += NCMOD.YABSOR;
  NCFILE.CUTEVA.fill(0.0f);
  MOVDATA.ICODE = code;
  MOVDATA.NUMVAL = 2;
  const bool back_to_incremental = code == 53 && nc::g53_states_absolute();
  NCMOVE(IRETCOD);
  // The block stated G90: the incremental words that follow need G91 again.
  if (IRETCOD == ST_DONE && back_to_incremental) literal(6, IRETCOD);
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  NCRUN.ICUTAUTO = 0;
}

void displacement() {
  const char* labels[3] = {"X DISP. =", "Y DISP. =", "Z DISP. ="};
  float v[3] = {NCMOD.XTOOLDIS, NCMOD.YTOOLDIS, NCMOD.ZTOOLDIS};
  if (cmdmenu::ask_values(MK_VALSHOWN, "ENTER TOOL DISPLACEMENT", labels, 3, v) != 0) return;
  for (float f : v)
    if (!std::isfinite(f)) return;
  // A displacement that puts the tool where its words cannot be written would make every move
  // refused: it is not taken.
  if (!millmenu::position_fits(v[0], v[1], v[2], NCMOD.ZCURRENT) ||
      !millmenu::position_fits(v[0], v[1], v[2], NCMOD.ZCLEAR) ||
      !millmenu::position_fits(v[0], v[1], v[2], NCMOD.ZCUT)) {
    int16_t ir = 0;
    nc::refuse(nc::kTooLong, ir);
    return;
  }
  NCMOD.XTOOLDIS = v[0];
  NCMOD.YTOOLDIS = v[1];
  NCMOD.ZTOOLDIS = v[2];
}
}  // namespace

void MILLOPTS(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  while (IRETCOD <= ST_BACK) {
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "MILLING: OPTION MENU       F2 = EDIT", kItems, 9);
    if (r == KEY_F2) {
      NCEDMENU(IRETCOD);
      continue;
    }
    // Esc leaves this menu for the milling main menu, not for the drawing's.
    if (r == ST_ESC) {
      IRETCOD = ST_BACK;
      return;
    }
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    switch (r) {
      case 1:
      case 2:
      case 3:
      case 5:
      case 6: literal(r, IRETCOD); break;
      case 4: block_at_point(53, IRETCOD); break;
      case 7: block_at_point(92, IRETCOD); break;
      case 8: NEWZERO(1, IRETCOD); break;
      case 9: displacement(); break;
      default: break;
    }
  }
}
