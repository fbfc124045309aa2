// NC jobs: opening a new, last or old job, and finishing it into the NC program file.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/cmdmenu.h"
#include "core/display.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/lathetool.h"
#include "ncout/nc.h"
#include "machining/routing.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

void message(const char* text, int16_t& IRETCOD) { ERRMSG(fld::fmt_a(text, 60), IRETCOD); }

bool lathe_any() { return NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1; }

}  // namespace

void NCCREATE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (NCFILE.INCFILOP == 0 || nc::blank(NCFILE.CAMFILE)) return;
  if (NCSTATE.NUMREC != 0) {
    char title[40];
    char items[10][12];
    float values[10] = {};
    std::fill(&items[0][0], &items[0][0] + 120, ' ');
    fld::set_text(title, 40, "CREATING NC FILE: " + nc::full(NCFILE.CAMFILE).substr(0, 12) + "!");
    int16_t ir = 0;
    MENUCALL(MK_SHOW, 0, title, items, values, ir);
  }
  const bool lathe = NCACTION.ILATHE == 1;
  std::vector<std::string> messages;
  nc::finish_job(messages, nc::show_line);
  for (const std::string& m : messages) message(m.c_str(), IRETCOD);
  if (lathe) TOOLSHAPE(0.0f, 0.0f, 0);
}

namespace nc {
void finish_open_job() {
  if (NCFILE.INCFILOP == 0 || blank(NCFILE.CAMFILE)) return;
  int16_t ir = 0;
  NCCREATE(ir);
  set(NCSTATE.TOOLUD, "UP");
  REDRAW(0);
  if (lathe_any()) TOOLSHAPE(0.0f, 0.0f, 0);
}
}  // namespace nc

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
    if (!nc::job_name_allowed(name)) {
      QBEEP();
      continue;
    }
    return name;
  }
}

}  // namespace

void NCFLOPEN(int16_t& IRETCOD) {
  for (;;) {
    IRETCOD = ST_DONE;
    NCFILE.ICHANL = 33;
    // H at the job menu and at the format list explains opening a job.
    cmdmenu::set_help("NCFLOPEN");
    char title[40];
    char items[10][12];
    float values[10] = {};
    std::fill(&items[0][0], &items[0][0] + 120, ' ');
    fld::set_text(title, 40, "OPEN AN NC FILE  / FILE =" + nc::full(NCFILE.CAMFILE).substr(0, 15));
    fld::set_text(items[0], 12, "1.NEW FILE");
    fld::set_text(items[1], 12, "2.LAST FILE");
    fld::set_text(items[2], 12, "3.OLD FILE");
    int16_t choice = 0;
    MENUCALL(MK_CHOOSE, 3, title, items, values, choice);
    if (choice > 10) {
      IRETCOD = choice;
      return;
    }
    if (choice < 1 || choice > 3) continue;
    CLRMEN();
    std::string tmpname, tapname;
    if (choice == 2) {
      // The job open now is the one LSTNCTMP.REC is to name once it is finished: continuing the
      // job just made is what the last job is for.
      nc::finish_open_job();
      tmpname = nc::last_job_name();
      tapname = nc::program_name_of(tmpname);
    } else {
      std::string name = ask_name(choice == 1 ? "ENTER NAME OF NEW NC FILE TO START:"
                                              : "ENTER NAME OF OLD NC FILE TO CONTINUE");
      if (name.empty()) {
        QBEEP();
        continue;
      }
      tapname = name + ".TAP";
      tmpname = name + ".TMP";
      // A new job replaces both its files: the record file of a job left to be continued is
      // as much the operator's work as its program, so either one makes the question.
      const bool tap_exists = dos::exists(tapname);
      if (choice == 1 && (tap_exists || dos::exists(tmpname))) {
        QBEEP();
        QBEEP();
        QBEEP();
        char answer = 'N';
        ASKYN(fld::fmt_a(tap_exists ? tapname : tmpname, 13) + "ALREADY EXISTS! OVERWRITE ?", answer);
        if (answer != 'Y') continue;
      }
    }
    // The name is settled: the job open so far is finished now, not before (a last job has
    // finished it already, and this does nothing).
    nc::finish_open_job();
    nc::set(NCSTATE.TOOLUD, "UP");
    nc::set(NCFILE.CAMFILE, tapname);
    nc::set(NCFILE.NCTMP, tmpname);
    int16_t ir = 0;
    CAMCFGLD(ir);
    NCFILE.ADDSTR.fill(' ');
    if (ir != 0) {
      // Without a readable format no job is opened.
      NCFILE.INCFILOP = 0;
      IRETCOD = ir > ST_BACK ? ir : int16_t{ST_BACK};
      return;
    }
    if (choice == 1) {
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      const int result = nc::start_new_job(tmpname, nc::show_line);
      if (result == -1) {
        message("ERROR TRYING TO OPEN NC FILE", IRETCOD);
        if (IRETCOD <= ST_BACK) continue;
        return;
      }
      if (result != nc::LIT_OK) {
        nc::refuse(nc::literal_message(result), IRETCOD);
        return;
      }
      if (NCACTION.IMORBID == 1) PANELDIM(IRETCOD);
      return;
    }
    // Last and old jobs continue their record file.
    if (!nc::continue_job(tmpname)) {
      NCFILE.INCFILOP = 0;
      message("ERROR TRYING TO OPEN NC FILE", IRETCOD);
      if (IRETCOD <= ST_BACK) continue;
      return;
    }
    // Highlighted (and so taken as cut by 9.CUTALL) only when the last record cut it.
    if (nc::cut_source(NCSTATE.NUMREC) != 0) PICKLIST(PL_ADD, NCSTATE.ISRCENT, DISPLAY.XLSTSHW, DISPLAY.YLSTSHW);
    return;
  }
}
