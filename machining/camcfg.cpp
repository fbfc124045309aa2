// Choosing and loading an NC output format from directory CAMCFG.
#include <algorithm>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/pathdir.h"
#include "core/filesel.h"
#include "core/menu.h"
#include "core/prompt.h"
#include "core/lathetool.h"
#include "ncout/nc.h"
#include "machining/ncconv.h"
#include "machining/toolmove.h"
#include "platform/dos.h"
#include "platform/fields.h"

namespace {
// ERRMSG receives the text cut or padded to 60 characters and sets IRETCOD.
void message(const char* text, int16_t& IRETCOD) { ERRMSG(fld::fmt_a(text, 60), IRETCOD); }
}  // namespace

void CAMCFGLD(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  std::string file;
  std::vector<std::string> list;
  // Without the list, a message is shown and CAM-1.CFG is loaded with no menu.
  if (!dos::read_lines("CAMCFG\\CAMCFG.LST", list)) {
    int16_t ir = 0;
    message("FILE CAMCFG\\CFGLIST NOT FOUND, DEFAULT=CAM-1.CFG", ir);
    file = "CAMCFG\\CAM-1.CFG";
  } else {
    std::vector<std::string> names;
    for (const std::string& l : list) {
      // At most seven names are kept; each is cut to 12 characters, and blank ones are dropped
      // after leading spaces are trimmed. DIRECTORY is always the last item. For example, three
      // names give count 4, with item 4 being DIRECTORY.
      if (names.size() == 7) break;
      std::string n(fld::rtrim(fld::fmt_a(l, 12)));
      while (!n.empty() && n.front() == ' ') n.erase(n.begin());
      if (!n.empty()) names.push_back(n);
    }
    char title[40];
    char items[10][12];
    float values[10] = {};
    std::fill(&items[0][0], &items[0][0] + 120, ' ');
    fld::set_text(title, 40, "SELECT NC CONFIGURATION FILE TO USE");
    for (std::size_t i = 0; i < names.size(); ++i) fld::set_text(items[i], 12, names[i]);
    fld::set_text(items[names.size()], 12, "DIRECTORY");
    int16_t choice = 0;
    const int16_t count = static_cast<int16_t>(names.size() + 1);
    MENUCALL(MK_CHOOSE, count, title, items, values, choice);
    // A choice above 10 is passed back unchanged as the return code.
    if (choice > 10) {
      IRETCOD = choice;
      return;
    }
    // A choice below 1 or beyond the item count counts as going back.
    if (choice < 1 || choice > count) {
      IRETCOD = ST_BACK;
      return;
    }
    if (choice == count) {
      fld::set_text(PATHDIR.DIRECTRY, "CAMCFG");
      std::string chosen;
      int16_t rcode = 0;
      // A file dialog opens on CAMCFG for *.CFG files; rcode 0 means nothing was chosen.
      SELECT_FILE({"*.CFG "}, 1, chosen, rcode);
      REDRAW(0);
      if (rcode == 0) {
        IRETCOD = ST_BACK;
        return;
      }
      file = std::string(fld::rtrim(chosen));
    } else {
      file = "CAMCFG\\" + names[static_cast<std::size_t>(choice - 1)];
    }
  }
  // The absolute origin is zeroed before NEWZERO; if it fails, NCCFGRESET undoes the
  // configuration.
  NCMOD.XABSOR = NCMOD.YABSOR = NCMOD.ZABSOR = 0.0f;
  NEWZERO(0, IRETCOD);
  if (IRETCOD != ST_DONE) {
    NCCFGRESET();
    return;
  }
  if (nc::load_format(file) != 0) {
    message("ERROR TRYING TO READ CONFIGURATION FILE", IRETCOD);
    // ERRMSG may leave ST_DONE, which becomes ST_BACK so that the caller sees the load as failed.
    if (IRETCOD == ST_DONE) IRETCOD = ST_BACK;
    return;
  }
  if (!nc::output_type_built()) {
    // Writing such a program unconverted would send the controller wrong blocks.
    NCCFGRESET();
    message("ERROR TRYING TO READ CONFIGURATION FILE", IRETCOD);
    if (IRETCOD == ST_DONE) IRETCOD = ST_BACK;
    return;
  }
  if (NCACTION.IDYNAMIT == 1) {
    IRETCOD = ST_FAILED;
    NCCONV(IRETCOD);
    // The start call only clears the writer's state; the load itself succeeded.
    IRETCOD = ST_DONE;
  }
  // For lathe work, the tool shape is drawn at the last move position.
  if (NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1) TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 1);
}
