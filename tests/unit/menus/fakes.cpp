#include "tests/unit/menus/fakes.h"

#include <cstring>

#include "core/mainmen.h"
#include "core/dgnfile.h"
#include "core/display.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/store.h"
#include "core/zoom.h"
#include "core/ncrecords.h"
#include "platform/fields.h"

namespace fakes {
int redraws = 0, dellasts = 0, saves = 0, zooms = 0;
std::string save_mode, save_name;
int16_t zoom_status = 13;
std::string nc_mode_seen;
void reset() {
  redraws = dellasts = saves = zooms = 0;
  save_mode.clear();
  save_name.clear();
  // Back to its starting value, 13, so a test that changes the zoom answer does not carry it into
  // the next.
  zoom_status = 13;
}
}  // namespace fakes

void REDRAW(int16_t) { ++fakes::redraws; }
void DELLAST() { ++fakes::dellasts; }
void DGNFILE(std::string_view MODE, std::string_view FILTYP, std::string_view NAME, int16_t& IRETCOD) {
  ++fakes::saves;
  fakes::save_mode = std::string(MODE) + "/" + std::string(FILTYP);
  // Trailing blanks of the fixed-width name are dropped, so tests compare plain names.
  fakes::save_name = std::string(fld::rtrim(NAME));
  IRETCOD = ST_DONE;
}
void ZOOMCMD(int16_t& IRETCOD) {
  ++fakes::zooms;
  IRETCOD = fakes::zoom_status;
}
void VIEWBCK(float&, float&, float&) {}
void PROMPGET(char*, int16_t&) { fakes::nc_mode_seen.assign(NCACTION.NCTYP.data(), 4); }

// The two main-menu pages as a page filler would give them.
void MAINMEN(int16_t& itype, int16_t& nitems, char* title, char (*items)[12], int16_t& iretcod) {
  iretcod = ST_DONE;
  // The extension page is recognised by its title. Otherwise the first page is filled only when
  // `MENPAGE` reads "0000", and any other call leaves the items untouched.
  if (std::strncmp(title, "MAIN MENU EXTENSION", 19) == 0) {
    const char* labels[9] = {"", "vERIFY DATA", "dIMENSIONS", "COLOR/STYLE", "uTILITIES", "nC...CAM",
                             "", "sAVE",        "qUIT"};
    for (int i = 0; i < 9; ++i) fld::set_text(items[i], 12, labels[i]);
    fld::set_text(title, 40, "");
    nitems = 9;
  } else if (std::strncmp(MENUBLK.MENPAGE, "0000", 4) == 0) {
    fld::set_text(title, 40, "MAIN MENU                  H = HELP");
    const char* labels[8] = {"eDIT", "pOINT", "lINE", "aRC", "oTHER CURVES", "cOPY/MOVE", "zOOM", "LAYER"};
    for (int i = 0; i < 8; ++i) fld::set_text(items[i], 12, labels[i]);
    nitems = 8;
    itype = 1;
  }
  // `MENPAGE` is blanked after every call, whichever page was filled.
  std::memset(MENUBLK.MENPAGE, ' ', sizeof MENUBLK.MENPAGE);
}
