// Literal NC lines (start and end lines, custom blocks, tool changes, options) added to the
// job, and the messages of the NC output that stop a command.
#include <string>

#include "core/prompt.h"
#include "machining/nc.h"
#include "platform/fields.h"

namespace {
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
void message(const char* text, int16_t& IRETCOD) {
  ERRMSG(fld::fmt_a(text, 60), IRETCOD);
  if (IRETCOD == 0) IRETCOD = 13;
}
}  // namespace

namespace nc {
// Shown when a finished NC line or one of its numbers does not fit the output format.
const char* const kTooLong = "NC LINE OR VALUE TOO LONG FOR THE OUTPUT FORMAT";
const char* const kWriteError = "ERROR ENCOUNTERED IN CREATING THIS FILE";
void refuse(const char* text, int16_t& IRETCOD) { message(text, IRETCOD); }
}  // namespace nc

void NCADDLIN(int16_t& IRETCOD) {
  IRETCOD = 0;
  std::string text = nc::current_line();
  if (NCACTION.IHANSVED == 1 && text.compare(0, 3, "M00") == 0) text = "Pause";
  if (!nc::blank(NCFILE.ADDSTR) && !nc::agie15()) {
    text = rtrim(text) + nc::trimmed(NCFILE.ADDSTR);
    NCFILE.ADDSTR.fill(' ');
  }
  const int32_t kept = NCFILE.ICURLN;
  std::string out = nc::number_and_mark(text);
  if (rtrim(out).size() > nc::MAXLINE) {
    NCFILE.ICURLN = kept;
    nc::refuse(nc::kTooLong, IRETCOD);
    return;
  }
  nc::set_line(out);
  NCSTATE.NUMREC += 1;
  int16_t ir = 0;
  NcText<70> shown{};
  fld::set_text(shown, out);
  NCDISP3(1, shown, ir);
  fld::set_text(RDWRTCMN.ROLSTR, out);
  int32_t n = 0;
  TPRECIO("W1", n, ir);
  if (ir != 0) {
    NCSTATE.NUMREC -= 1;
    NCFILE.ICURLN = kept;
    nc::refuse(nc::kWriteError, IRETCOD);
    return;
  }
  // The controller's modal state after a literal line is unknown: the next block writes its
  // motion word and coordinates again.
  nc::forget_modal();
}
