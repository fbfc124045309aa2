// DGNFILE and GETFILE with the real screen: status line, progress title and messages. The
// work is done in dgnfile.cpp and pathdir.cpp; this file holds only the calls into the screen
// and prompt routines, and no text objects of its own, so that a program that does not save or
// load drawings never links it.
#include <cstdio>

#include "core/mainmen.h"
#include "core/dgnfile.h"
#include "core/display.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "platform/covered.h"
#include "platform/fields.h"

namespace {
int16_t message(std::string_view text) {
  fld::set_text(MENUBLK.MENMSG, text);
  int16_t ret = 0;
  ERRMSG(MENUBLK.MENMSG, ret);
  return ret;
}

// What the status line covers: a row across the menu column, its frame and the drawing.
scr::Covered g_status_under;

// The line of blanks that ends a file operation takes the status line away: what it covered
// comes back (after a fresh load the redraw has already taken it, and the new drawing stays).
void status_line(std::string_view text) {
  std::array<char, 61> line{};
  fld::set_text(line.data(), 60, text);
  int16_t m = 40;
  PROMPGET(line.data(), m);
  if (fld::rtrim(std::string_view(line.data(), 60)).empty()) {
    // Already put back when merged records were drawn; blanks written then would wipe them.
    g_status_under.put_back();
    return;
  }
  g_status_under.keep(0, 13, 40);
  QQSTR(0, 13, line.data(), 40, CURMODE.IMENCLR);
}

void progress_title() {
  fld::set_text(MENUBLK.MENTITL, "FILING !");
  int16_t ret = 0;
  MENUCALL(MK_SHOW, 0, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
}

void redraw() { REDRAW(0); }
// Merged records are drawn with the status line taken off, so that putting back what it covered
// does not wipe the parts of them that cross it.
void draw(const Eva& e) {
  g_status_under.put_back();
  DRAWENT(e, 1);
}
}  // namespace

void DGNFILE(std::string_view MODE, std::string_view FILTYP, std::string_view NAME, int16_t& IRETCOD) {
  static const dgn::FileUi ui{message, status_line, progress_title, redraw, draw, PCRTANG};
  IRETCOD = dgn::file_op(MODE, FILTYP, NAME, ui);
}

void GETFILE(char ONU, std::string_view FILTYP, std::string& FILNAME, int16_t IOPT, int16_t& IRETCOD) {
  std::array<char, 61> line{};
  IRETCOD = dgn::test_file(ONU, FILTYP, FILNAME, line);
  if (IRETCOD == ST_DONE) return;
  int16_t m = 60;
  PROMPGET(line.data(), m);
  if ((ONU == 'N' || ONU == 'U') && fld::rtrim(FILTYP) == "PRINT") {
    const std::string_view text = fld::rtrim(std::string_view(line.data(), 60));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  } else if (IOPT != -1) {
    message(std::string_view(line.data(), 60));
  }
}
