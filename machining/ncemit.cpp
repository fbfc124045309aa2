// One tool move through the whole NC output chain: move preparation, block, line output,
// read-back and window, record file.
#include "core/entfields.h"
#include "core/menu.h"
#include "core/records.h"
#include "machining/millmenu.h"
#include "machining/nc.h"
#include "machining/ncconv.h"
#include "platform/fields.h"

void NCBLOCK(int16_t& IRETCOD) {
  if (nc::agie15() || NCACTION.IDYNAMIT != 1) {
    NCBLKTXT(IRETCOD);
    return;
  }
  // The word-format writer formats and records the move itself; a move it refuses leaves the
  // positions and the words last written as they were.
  const MovDataRec before = MOVDATA;
  nc::format_block(false, IRETCOD);
  if (IRETCOD != ST_DONE) return;
  NCCONV(IRETCOD);
  if (IRETCOD != ST_DONE) MOVDATA = before;
}

void NCMOVE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  ENTDAT.ED = NCFILE.CUTEVA;
  // A move that cannot be written or recorded leaves positions and modal memory as they were.
  const MovDataRec move_before = MOVDATA;
  const DisplayRec display_before = DISPLAY;
  const int32_t icurln_before = NCFILE.ICURLN;
  if (type_nearest(NCFILE.CUTEVA) != 0) {
    ENT2MOVE(NCFILE.CUTEVA, NCMOD2.IPARLL, IRETCOD);
    if (IRETCOD != ST_DONE) return;
    if (CONFIG.ISCRN == 6 || CURMODE.IBLCKWHT == 1) ENTARROW(NCFILE.CUTEVA);
  }
  NCBLOCK(IRETCOD);
  if (IRETCOD == ST_FAILED) {
    MOVDATA = move_before;
    nc::refuse(nc::kTooLong, IRETCOD);
    return;
  }
  if (IRETCOD != ST_DONE) return;
  if (!nc::blank(NCFILE.ADDSTR) && !nc::agie15()) {
    std::string s = nc::current_line();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    nc::set_line(s + " " + nc::trimmed(NCFILE.ADDSTR));
    NCFILE.ADDSTR.fill(' ');
  }
  if (NCACTION.IDYNAMIT != 1) {
    NCOUTBLK(IRETCOD);
    if (IRETCOD != ST_DONE) {
      MOVDATA = move_before;
      NCFILE.ICURLN = icurln_before;
      nc::refuse(nc::kTooLong, IRETCOD);
      return;
    }
    NCRDBLK(IRETCOD);
    std::string finished = nc::current_line();
    while (!finished.empty() && finished.back() == ' ') finished.pop_back();
    // A plotter move that goes nowhere writes no command, and an empty record would become an
    // empty line of the program.
    if (IRETCOD == ST_DONE && NCACTION.IHPGL == 1 && finished.empty()) {
      NCFILE.ICURLN = icurln_before;
      return;
    }
    if (IRETCOD != ST_DONE || finished.size() > nc::MAXLINE) {
      // A rewrite for the output type made the line longer than a record holds.
      MOVDATA = move_before;
      DISPLAY = display_before;
      NCFILE.ICURLN = icurln_before;
      if (IRETCOD == ST_DONE) nc::refuse(nc::kTooLong, IRETCOD);
      return;
    }
    NCSTATE.NUMREC += 1;
    RDWRTCMN.IRWPNTR = NCSTATE.ISRCENT;
    int32_t n = 0;
    int16_t ir = 0;
    TPRECIO("W1", n, ir);
    if (ir != 0) {
      NCSTATE.NUMREC -= 1;
      MOVDATA = move_before;
      DISPLAY = display_before;
      NCFILE.ICURLN = icurln_before;
      nc::refuse(nc::kWriteError, IRETCOD);
      return;
    }
  }
  if (fld::get_text(NCSTATE.TOOLUD) == "UP" && NCMOD.ZCURRENT < 0.0f) {
    fld::set_text(NCSTATE.TOOLUD, "DN");
    if (fld::get_text(NCACTION.NCTYP) == "ML25") TOOLICON(NCSTATE.TOOLUD);
  }
}
