// The print program's main routine: which drawing (hand-over files or the file window), the
// font and the drawing, the set-up screen, then the dump file.
#include <array>
#include <string>
#include <vector>

#include "core/filesel.h"
#include "core/font.h"
#include "core/matrix.h"
#include "core/pathdir.h"
#include "print/print.h"
#include "print/writec.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/printer.h"
#include "platform/screen.h"

namespace {
constexpr std::size_t NAMELEN = 60;

// A hand-over text line fits its 60-character field (trailing blanks do not count).
bool fits(const std::string& line) { return fld::rtrim(line).size() <= NAMELEN; }

// SITREX.DAT: the drawing name and the geometry path put in front of it.
bool read_sitrex() {
  std::vector<std::string> lines;
  if (!dos::read_lines("SITREX.DAT", lines)) return false;
  const prnt::Sitrex r = prnt::parse_sitrex(lines, PATHDIR.DRWNAME, PATHDIR.GEOPATH);
  if (r == prnt::Sitrex::too_long) prnt::message(prnt::MSG_SITREX_LONG, 20);
  return r == prnt::Sitrex::ok;
}
}  // namespace

namespace prnt {
Sitrex parse_sitrex(const std::vector<std::string>& lines, std::array<char, 60>& drwname,
                    std::array<char, 60>& geopath) {
  if (lines.size() < 2) return Sitrex::missing;
  if (!fits(lines[0]) || !fits(lines[1])) return Sitrex::too_long;
  fld::set_text(drwname, lines[0]);
  fld::set_text(geopath, lines[1]);
  return Sitrex::ok;
}

bool exitstat_asks() {
  std::vector<uint8_t> b;
  if (!dos::read_file("EXITSTAT.REC", b) || b.size() < 4) return false;
  if (b[0] == 'X' && b[1] == 'X' && b[2] == 'X' && b[3] == 'X') return false;
  return dos::write_file("EXITSTAT.REC", {'X', 'X', 'X', 'X'});
}
}  // namespace prnt

namespace {
// Steps up to the dump file; returns the exit status.
int print_run() {
  int16_t IRETCOD = 0;
  int16_t ISCLOPT = 0;
  int16_t IPAPSIZ = 1;
  std::array<char, NAMELEN> FILNAME;
  FILNAME.fill(' ');
  PATHDIR.DRWNAME.fill(' ');
  PATHDIR.IGEOPATH = 0;
  bool FROMLAST = false;

  if (read_sitrex()) {
    PATHDIR.IGEOPATH = 1;
    FILNAME = PATHDIR.DRWNAME;
  }
  if (prnt::exitstat_asks()) {
    std::array<char, NAMELEN> last;
    if (dgn::read_last_drawing(last) && !fld::get_text(last).empty()) {
      PATHDIR.DRWNAME = last;
      FILNAME = last;
      FROMLAST = true;
    } else {
      prnt::message(prnt::MSG_LASTDGN, 20);
    }
  }
  if (PATHDIR.IGEOPATH == 1) {
    int16_t ir = 0;
    PATHGEO(FILNAME, ir);
    if (ir != 0) {
      prnt::message(prnt::MSG_PATH_LONG, 20);
      PATHDIR.IGEOPATH = 0;
      FROMLAST = false;
    }
  }
  if (PATHDIR.IGEOPATH != 1 && !FROMLAST) {
    PATHDIR.DIRECTRY.fill(' ');
    FILNAME.fill(' ');
    std::string chosen;
    int16_t rcode = 0;
    SELECT_FILE({"*.DGN "}, 0, chosen, rcode, NAMELEN);
    if (rcode != 1) return 0;
    fld::set_text(FILNAME, chosen);
  }
  CHRFNT();
  QSMODE(scr::MODE_TEXT40);
  READFIL(std::string_view(FILNAME.data(), FILNAME.size()), IRETCOD);
  if (IRETCOD != 0) {
    // The message stays until it has been read; nothing was printed.
    WRITEC(prnt::MSG_HIT);
    int16_t flag = 0, key = 0;
    QINKEY(flag, key);
    return 1;
  }
  PRSETUP(ISCLOPT, IPAPSIZ, IRETCOD);
  if (IRETCOD != 0) return 0;
  DINIT(fld::pad("DUMPFILE.TMP", 80));
  PRNTSUB(ISCLOPT, IPAPSIZ, IRETCOD);
  DFINIS();
  return 0;
}
}  // namespace

int HARDCOPY() {
  NCINIT();
  ENTDAT.NUMENT = 0;
  TXTDAT.NUMTXT = 0;
  CURSTAT = CurStatRec{};
  MATINI(CURSTAT.MAT3D);
  PRNTSTAT = PrntStatRec{};
  PRINTCFG = PrintCfgRec{};
  QSMODE(scr::MODE_TEXT40);
  const int status = print_run();
  NCEND();
  QSMODE(scr::MODE_TEXT40);
  return status;
}
