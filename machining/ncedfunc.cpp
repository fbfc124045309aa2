// The configured lines the NC editor adds to a job: tool changes, custom blocks, codes appended
// to the last line and whole macro files. Kept apart from the editor screens, which the routing
// panel command does not need.
#include <string>
#include <vector>

#include "core/display.h"
#include "core/filesel.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/cmdmenu.h"
#include "ncout/nc.h"
#include "machining/nceditor.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
std::string rtrim(std::string_view s) { return std::string(fld::rtrim(s)); }

// A literal line of the configuration or a macro file added to the job as a numbered line.
// False when it could not be added (the message has been shown).
bool add_line(const std::string& text, int16_t& IRETCOD) {
  nc::set_line(text);
  int16_t ir = 0;
  NCADDLIN(ir);
  if (ir == 0) return true;
  if (ir > ST_BACK) IRETCOD = ir;
  return false;
}
}  // namespace

namespace nceditor {
bool read_record(int32_t n) {
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  return ir == 0;
}

// Appends a code to the text of the last move record; false (nothing changed) when the job has
// no move record yet, the record cannot be read or written, or the line would not fit a record.
int append_to_last(const std::string& code) {
  if (NCSTATE.NUMREC < 2) return APPEND_NO_RECORD;
  const int32_t n = NCSTATE.NUMREC;
  if (!nceditor::read_record(n)) return APPEND_WRITE_FAILED;
  std::string line = rtrim(nc::full(RDWRTCMN.RWSTR));
  const std::string add = rtrim(code);
  std::size_t pos = line.size() + 1;  // 1-based position of the appended text
  if (NCMOD.INOSPACE != 1) ++pos;
  std::string out = fld::pad(line, pos - 1) + add;
  if (rtrim(out).size() > nc::MAXLINE) return APPEND_TOO_LONG;
  fld::set_text(RDWRTCMN.RWSTR, out);
  int32_t k = n;
  int16_t ir = 0;
  TPRECIO("W0", k, ir);
  if (ir != 0) return APPEND_WRITE_FAILED;
  nc::set_line(rtrim(out));
  // The controller's modal state after the added code is unknown.
  nc::forget_modal();
  return APPEND_OK;
}
}  // namespace nceditor

void NCEDFUNC(std::string_view MODE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  NCFILE.ADDSTR.fill(' ');
  const std::string mode(fld::rtrim(MODE));
  if (mode == "MACROS") {
    fld::set_text(PATHDIR.DIRECTRY, "MACROS");
    std::string chosen;
    int16_t rcode = 0;
    SELECT_FILE({"*.MAC ", "*.TLS ", "*.*   "}, 3, chosen, rcode);
    REDRAW(0);
    if (rcode == 0) {
      NCACTION.IMILLATH = 0;
      return;
    }
    std::vector<std::string> lines;
    if (!dos::read_lines(fld::rtrim(chosen), lines)) {
      int16_t ir = 0;
      ERRMSG(fld::fmt_a("ERROR TRYING TO READ NC FILE", 60), ir);
      if (ir > ST_BACK) IRETCOD = ir;
      return;
    }
    for (std::size_t i = 0; i < lines.size() && i < 500; ++i) {
      if (!add_line(fld::fmt_a(lines[i], 70), IRETCOD)) break;
    }
    return;
  }
  int kind = 0;
  const char* title = "";
  if (mode == "TOOL CHANGE")
    kind = 1, title = "TOOL MENU: SELECT NEW TOOL";
  else if (mode == "CUSTOM")
    kind = 2, title = "CUSTOM MENU: SELECT CUSTOM FUNCTION";
  else if (mode == "ADD TO BLOCK")
    kind = 3, title = "ADD TO BLOCK MENU: SELECT FUNCTION";
  else
    return;
  for (;;) {
    std::array<std::string, 10> labels;
    const char* items[10];
    for (std::size_t i = 0; i < 10; ++i) {
      const std::string text = kind == 1   ? nc::full(NCCFGTXT.TOOLCHG[i])
                               : kind == 2 ? nc::full(NCCFGTXT.CUSTBLK[i])
                                           : nc::full(NCCFGTXT.ADDBLK[i]);
      labels[i] = text.substr(0, 12);
      items[i] = labels[i].c_str();
    }
    const int16_t r = cmdmenu::choose(MK_CHOOSE, title, items, 10);
    if (r >= ST_BACK) {
      IRETCOD = r;
      return;
    }
    if (r < 1 || r > 10) continue;
    const std::size_t k = static_cast<std::size_t>(r - 1);
    const bool append = kind == 3 || (kind == 1 && NCACTION.IMORBID == 1);
    if (!append) {
      const std::string text = kind == 1 ? nc::full(NCCFGTXT.TOOLCHG[k]) : nc::full(NCCFGTXT.CUSTBLK[k]);
      if (!add_line(text, IRETCOD) && IRETCOD > ST_BACK) return;
      continue;
    }
    const std::string code =
        kind == 3 ? nc::full(NCCFGTXT.ADDBLK[k]) : nc::full(NCCFGTXT.TOOLCHG[k]).substr(0, 70);
    const int res = nceditor::append_to_last(code);
    if (res == nceditor::APPEND_OK) {
      NcText<70> shown{};
      fld::set_text(shown, nc::line());
      int16_t ir = 0;
      NCDISP3(2, shown, ir);
    } else if (res == nceditor::APPEND_NO_RECORD) {
      QBEEP();
    } else {
      int16_t ir = 0;
      nc::refuse(res == nceditor::APPEND_TOO_LONG ? nc::kTooLong : nc::kWriteError, ir);
      if (ir > ST_BACK) {
        IRETCOD = ir;
        return;
      }
    }
  }
}
