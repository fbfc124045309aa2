// NC jobs: opening a new, last or old job, and finishing it into the NC program file.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "machining/lathetool.h"
#include "machining/nc.h"
#include "machining/routing.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

void message(const char* text, int16_t& IRETCOD) {
  ERRMSG(fld::fmt_a(text, 60), IRETCOD);
}

bool lathe_any() { return NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void close_job() {
  if (NCACTION.ILATHE == 1) TOOLSHAPE(0.0f, 0.0f, 0);
  nc::recfile_close();
  NCFILE.INCFILOP = 0;
}

bool write_last_job_name() {
  std::vector<uint8_t> data(NCFILE.NCTMP.begin(), NCFILE.NCTMP.end());
  return dos::write_file(nc::kLastJobFile, data);
}
}  // namespace

void NCCREATE(int16_t& IRETCOD) {
  IRETCOD = 0;
  if (NCFILE.INCFILOP == 0 || nc::blank(NCFILE.CAMFILE)) return;
  if (NCSTATE.NUMREC == 0) { close_job(); return; }
  const int32_t kept_icurln = NCFILE.ICURLN;
  const int16_t kept_blknum = NCMOD.IBLKNUM;
  const int32_t kept_numrec = NCSTATE.NUMREC;
  {
    char title[40];
    char items[10][12];
    float values[10] = {};
    std::fill(&items[0][0], &items[0][0] + 120, ' ');
    fld::set_text(title, 40, "CREATING NC FILE: " + nc::full(NCFILE.CAMFILE).substr(0, 12) + "!");
    int16_t ir = 0;
    MENUCALL(3, 0, title, items, values, ir);
  }
  if (!nc::recfile_write_header()) {
    message(nc::kWriteError, IRETCOD);
    close_job();
    return;
  }
  for (int k = 1; k <= 10; ++k) {
    const auto& ln = NCMOD.NCLINE[static_cast<std::size_t>(10 + k - 1)];
    if (nc::blank(ln)) break;
    if (k >= NCMOD.ILNEND) NCMOD.IBLKNUM = 0;
    nc::set_line(nc::full(ln));
    int16_t ir = 0;
    NCADDLIN(ir);
    if (ir != 0) {
      // The end lines could not be recorded: the job stays on disk to be finished again.
      NCMOD.IBLKNUM = kept_blknum;
      NCFILE.ICURLN = kept_icurln;
      IRETCOD = ir;
      close_job();
      return;
    }
  }
  const int32_t kept = NCSTATE.NUMREC;
  NCFILE.ICURLN = kept_icurln;
  NCMOD.IBLKNUM = kept_blknum;
  std::vector<std::string> lines;
  if (!nc::program_lines(kept, lines)) {
    message(nc::kWriteError, IRETCOD);
    close_job();
    return;
  }
  bool last_saved = true;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!write_last_job_name()) last_saved = false;
    if (dos::write_lines(fld::get_text(NCFILE.CAMFILE), lines)) break;
    if (attempt == 0) {
      std::string t = "UNABLE TO OPEN FILE \"" + nc::full(NCFILE.CAMFILE).substr(0, 12) +
                      "\", SAVING AS: TEMP.TAP";
      message(t.c_str(), IRETCOD);
      nc::set(NCFILE.CAMFILE, "TEMP.TAP");
    } else {
      message("CANNOT OPEN THIS NC FILE", IRETCOD);
    }
  }
  // The header counts the records without the end lines, so that a continued job goes on
  // before them and gets them once, at its end.
  NCSTATE.NUMREC = kept_numrec;
  if (!nc::recfile_write_header()) last_saved = false;
  if (!last_saved) {
    // The program is written; only continuing it later may be lost.
    message(nc::kWriteError, IRETCOD);
  }
  close_job();
}

namespace {
// Asks for a job name; empty after a cancel. Names the controller would get no text for are
// refused.
std::string ask_name(const char* prompt) {
  for (;;) {
    std::string p = fld::fmt_a(prompt, 40), text = std::string(40, ' ');
    int16_t len = 0, ir = 0;
    GETSTRG(p, text, len, ir);
    std::string name(fld::rtrim(text));
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (ir != 0 || name.empty()) return {};
    if (upper(name).rfind("AGIE15", 0) == 0) { QBEEP(); continue; }
    return name;
  }
}

// Restores the tool state from the last record of a continued job.
bool resume_from_last_record() {
  int32_t n = NCSTATE.NUMREC;
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  if (ir != 0) return false;
  nc::set_line(nc::full(RDWRTCMN.RWSTR));
  MOVDATA.XLAST = DISPLAY.XLSTSHW = RDWRTCMN.RWVAL[0];
  MOVDATA.YLAST = DISPLAY.YLSTSHW = RDWRTCMN.RWVAL[1];
  MOVDATA.ZLAST = DISPLAY.ZLSTSHW = RDWRTCMN.RWVAL[2];
  NCMOD.ZCURRENT = RDWRTCMN.RWVAL[2];
  NCSTATE.ISRCENT = nc::source_entity_usable(RDWRTCMN.IRWPNTR) ? RDWRTCMN.IRWPNTR : 0;
  NCSTATE.TOOLUD = RDWRTCMN.T2;
  NCMOD.ZCLEAR = RDWRTCMN.RWVAL[3];
  NCMOD.ZCUT = RDWRTCMN.RWVAL[4];
  if (NCSTATE.ISRCENT != 0) PICKLIST(1, NCSTATE.ISRCENT, DISPLAY.XLSTSHW, DISPLAY.YLSTSHW);
  return true;
}
}  // namespace

void NCFLOPEN(int16_t& IRETCOD) {
  for (;;) {
    IRETCOD = 0;
    NCFILE.ICHANL = 33;
    char title[40];
    char items[10][12];
    float values[10] = {};
    std::fill(&items[0][0], &items[0][0] + 120, ' ');
    fld::set_text(title, 40, "OPEN AN NC FILE  / FILE =" + nc::full(NCFILE.CAMFILE).substr(0, 15));
    fld::set_text(items[0], 12, "1.NEW FILE");
    fld::set_text(items[1], 12, "2.LAST FILE");
    fld::set_text(items[2], 12, "3.OLD FILE");
    int16_t choice = 0;
    MENUCALL(1, 3, title, items, values, choice);
    if (choice > 10) { IRETCOD = choice; return; }
    if (choice < 1 || choice > 3) continue;
    CLRMEN();
    std::string tmpname, tapname;
    if (choice == 2) {
      tmpname = nc::last_job_name();
      tapname = nc::program_name_of(tmpname);
    } else {
      std::string name = ask_name(choice == 1 ? "ENTER NAME OF NEW NC FILE TO START:"
                                              : "ENTER NAME OF OLD NC FILE TO CONTINUE");
      if (name.empty()) { QBEEP(); continue; }
      tapname = name + ".TAP";
      tmpname = name + ".TMP";
      if (choice == 1 && dos::exists(tapname)) {
        QBEEP(); QBEEP(); QBEEP();
        char answer = 'N';
        ASKYN(fld::fmt_a(tapname, 13) + "ALREADY EXISTS! OVERWRITE ?", answer);
        if (answer != 'Y') continue;
      }
    }
    // The name is settled: the job open so far is finished now, not before.
    if (NCFILE.INCFILOP == 1 && !nc::blank(NCFILE.CAMFILE)) {
      int16_t ir = 0;
      NCCREATE(ir);
      nc::set(NCSTATE.TOOLUD, "UP");
      REDRAW(0);
      if (lathe_any()) TOOLSHAPE(0.0f, 0.0f, 0);
    }
    nc::set(NCSTATE.TOOLUD, "UP");
    nc::set(NCFILE.CAMFILE, tapname);
    nc::set(NCFILE.NCTMP, tmpname);
    int16_t ir = 0;
    CAMCFGLD(ir);
    NCFILE.ADDSTR.fill(' ');
    if (ir != 0) {
      // Without a readable format no job is opened.
      NCFILE.INCFILOP = 0;
      IRETCOD = ir > 13 ? ir : 13;
      return;
    }
    if (choice == 1) {
      PICKLIST(0, 0, 0.0f, 0.0f);
      NCSTATE.NUMREC = 1;
      if (!nc::recfile_create(tmpname)) {
        message("ERROR TRYING TO OPEN NC FILE", IRETCOD);
        if (IRETCOD <= 13) continue;
        return;
      }
      NCFILE.INCFILOP = 1;
      NCRUN.ICUTAUTO = 0;
      const int16_t kept_blknum = NCMOD.IBLKNUM;
      for (int k = 1; k <= 10; ++k) {
        const auto& ln = NCMOD.NCLINE[static_cast<std::size_t>(k - 1)];
        if (nc::blank(ln)) break;
        NCMOD.IBLKNUM = k < NCMOD.ILNSTRT ? 0 : kept_blknum;
        nc::set_line(nc::full(ln) + std::string(40, ' '));
        NCFILE.ADDSTR.fill(' ');
        NCADDLIN(IRETCOD);
        if (IRETCOD != 0) { NCMOD.IBLKNUM = kept_blknum; return; }
      }
      NCMOD.IBLKNUM = kept_blknum;
      if (NCACTION.IMORBID == 1) PANELDIM(IRETCOD);
      return;
    }
    // Last and old jobs continue their record file.
    int32_t numrec = 0, icurln = 0;
    int16_t ispeed = 0, iabinc = 0;
    bool ok = !tmpname.empty() && nc::recfile_open(tmpname) &&
              nc::recfile_read_header(numrec, icurln, ispeed, iabinc);
    if (ok) {
      // A header that counts more records than the file holds (a stop during a write) counts
      // the records present.
      int32_t present = nc::recfile_count();
      if (numrec > present) numrec = present;
      NCSTATE.NUMREC = numrec < 1 ? 1 : numrec;
      NCFILE.ICURLN = icurln;
      NCMOD.ISPEED = ispeed;
      NCMOD.IABINC = iabinc;
      if (NCSTATE.NUMREC > 1) ok = resume_from_last_record();
    }
    if (!ok) {
      nc::recfile_close();
      NCFILE.INCFILOP = 0;
      message("ERROR TRYING TO OPEN NC FILE", IRETCOD);
      if (IRETCOD <= 13) continue;
      return;
    }
    NCRUN.ICUTAUTO = 0;
    NCFILE.INCFILOP = 1;
    return;
  }
}
