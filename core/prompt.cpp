// Prompt line and messages: the part that the companion programs share.
#include "core/prompt.h"

#include <cstring>

#include "core/mainmen.h"
#include "core/menu.h"
#include "core/records.h"
#include "platform/covered.h"
#include "platform/fields.h"
#include "platform/screen.h"

std::string hooked(std::string text) {
  int16_t m = static_cast<int16_t>(text.size());
  PROMPGET(text.data(), m);
  return text;
}

// The top text row of the screen as it is now: a message shown on the start screen or another
// text screen of a 640 x 480 or Hercules configuration must land on that screen's own 25 rows.
// On the Hercules page the top row is the one its menus and prompts use (pixel row 337), so
// the menu area cleared below it is the one the menus fill.
int16_t PROMPTROW() {
  if (CONFIG.ISCRN == scr::MODE_VGA && scr::text_rows() == 30) return 29;
  if (CONFIG.ISCRN == scr::MODE_HERC && scr::text_rows() == 29) return 28;
  return 24;
}

void QQSTR(int16_t X, int16_t Y, std::string_view STRING, int16_t NCHAR, int16_t ICOL) {
  if (NCHAR <= 0) return;
  QCMOV(X, Y);
  scr::type_text(STRING, NCHAR, ICOL);
}

void PSTRLENG(std::string_view INSTR, int16_t& NCH, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  NCH = 0;
  const std::size_t n = INSTR.size() < 100 ? INSTR.size() : 100;
  for (std::size_t i = n; i > 0; --i) {
    if (INSTR[i - 1] != ' ') {
      NCH = static_cast<int16_t>(i);
      return;
    }
  }
}

void CLRMEN() {
  const int16_t top = PROMPTROW();
  const int16_t col = CURMODE.IMENCLR;
  QQSTR(0, top, "", 66, col);
  for (int16_t r = 1; r <= 17; ++r) QQSTR(0, static_cast<int16_t>(top - r), "", 12, col);
}

namespace {
// The message routine proper, on a 60-character field the caller owns.
void show_message(char* ERRTXT, int16_t& IRETCOD) {
  IRETCOD = ST_BACK;
  std::string line(80, ' ');
  std::memcpy(line.data(), ERRTXT, 50);
  for (std::size_t i = 0; i < 50; ++i) {
    if (line[i] == '\0') line[i] = ' ';  // a message field never filled reads as blanks
  }
  line.replace(50, 13, "...HIT RETURN");
  std::memset(ERRTXT, ' ', 60);
  line = fld::pad(hooked(line), 80);
  if (CURMODE.IML25 != 1) CLRMEN();
  QBEEP();
  const int16_t row = CONFIG.ISCRN == scr::MODE_HERC ? 337 : PROMPTROW();
  // The message line runs on over the drawing at the right of the menu area (and over the
  // menu title in the milling menus): that comes back when the message goes.
  scr::Covered under;
  under.keep(1, row, 79);
  QQSTR(1, row, line, 79, CURMODE.IMENCLR);
  int16_t flag = 0, key = 0;
  QINKEY(flag, key);
  if (!under.put_back()) {
    QCMOV(1, row);
    QCHAR(' ', CURMODE.IMENCLR, 80);
  }
  switch (key) {
    case 'A':
    case 'L':
    case 'P':
    case 'T':
    case 'Z':
    case ']': IRETCOD = key; break;
    default: break;
  }
}

}  // namespace

void ERRMSG(char (&ERRTXT)[60], int16_t& IRETCOD) { show_message(ERRTXT, IRETCOD); }
void ERRMSG(std::array<char, 60>& ERRTXT, int16_t& IRETCOD) { show_message(ERRTXT.data(), IRETCOD); }

void ERRMSG(std::string_view ERRTXT, int16_t& IRETCOD) {
  char text[60];
  fld::set_text(text, sizeof text, ERRTXT);
  show_message(text, IRETCOD);
}
