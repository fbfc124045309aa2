// Literal NC lines (start and end lines, custom blocks, tool changes, options) added to the
// job, and the messages of the NC output that stop a command.
#include <string>

#include "core/menu.h"
#include "core/prompt.h"
#include "ncout/nc.h"
#include "platform/fields.h"

namespace {
void message(const char* text, int16_t& IRETCOD) {
  ERRMSG(fld::fmt_a(text, 60), IRETCOD);
  if (IRETCOD == ST_DONE) IRETCOD = ST_BACK;
}
}  // namespace

namespace nc {
void refuse(const char* text, int16_t& IRETCOD) { message(text, IRETCOD); }
}  // namespace nc

namespace nc {
void show_line(const std::string& line) {
  NcText<70> shown{};
  fld::set_text(shown, line);
  int16_t ir = 0;
  NCDISP3(1, shown, ir);
}
}  // namespace nc

void NCADDLIN(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const int result = nc::add_literal();
  if (result != nc::LIT_OK) {
    nc::refuse(nc::literal_message(result), IRETCOD);
    return;
  }
  nc::show_line(nc::line());
}
