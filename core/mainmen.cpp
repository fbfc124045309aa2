// The main-menu page filler and the two empty hooks. They stand apart from the main program
// because the message routines, which the companion programs share, call the prompt hook.
#include <cstring>
#include <string>

#include "core/mainmen.h"
#include "core/menu.h"
#include "platform/fields.h"

void MAINMEN(int16_t& itype, int16_t& nitems, char* title, char (*items)[12], int16_t& iretcod) {
  iretcod = ST_DONE;
  const std::string t(title, 40);
  if (fld::rtrim(t) == "MAIN MENU EXTENSION") {
    fld::set_text(title, 40, "");
    nitems = 9;
    const char* labels[9] = {"", "vERIFY DATA", "dIMENSIONS", "COLOR/STYLE", "uTILITIES", "nC...CAM",
                             "", "sAVE",        "qUIT"};
    for (int k = 0; k < 9; ++k) fld::set_text(items[k], 12, labels[k]);
  } else if (std::strncmp(MENUBLK.MENPAGE, "0000", 4) == 0) {
    nitems = 8;
    fld::set_text(title, 40, "MAIN MENU" + std::string(18, ' ') + "H = HELP");
    const char* labels[8] = {"eDIT", "pOINT", "lINE", "aRC", "oTHER CURVES", "cOPY/MOVE", "zOOM", "LAYER"};
    for (int k = 0; k < 8; ++k) fld::set_text(items[k], 12, labels[k]);
  }
  fld::set_text(MENUBLK.MENPAGE, "");
  (void)itype;
}

void INITSTUB(int16_t& iretcod) { (void)iretcod; }

void PROMPGET(char* line, int16_t& m) {
  (void)line;
  (void)m;
}
