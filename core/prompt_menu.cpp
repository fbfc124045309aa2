// Questions, typed lines and the status read-outs of the main program.
#include <cstring>

#include "core/mainmen.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/prompt.h"
#include "core/records.h"
#include "platform/covered.h"
#include "platform/fields.h"
#include "platform/screen.h"

StatMsgRec STATMSG;

void ASKYN(std::string_view PROMPT, char& ANSWER) {
  char saved[40];
  std::memcpy(saved, MENUBLK.MENTITL, sizeof saved);
  fld::set_text(MENUBLK.MENTITL, sizeof MENUBLK.MENTITL, PROMPT);
  fld::set_text(MENUBLK.MENITEM[0], 12, "1.YES");
  fld::set_text(MENUBLK.MENITEM[1], 12, "2.NO");
  int16_t result = 0;
  MENUCALL(MK_QUESTION, 2, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, result);
  if (result == 1) {
    ANSWER = 'Y';
  } else if (result == 'N') {
    // N is also the milling menu's letter, but typed at a question that reads "Y/N" it means
    // no: taken as an escape it went ahead with "DELETE ALL ?" and the like.
    ANSWER = 'N';
  } else if (result > 10) {
    ANSWER = 'Q';
  } else {
    ANSWER = 'N';
  }
  std::memcpy(MENUBLK.MENTITL, saved, sizeof saved);
}

void GETSTRG(std::string& PROMPT, std::string& TEXT, int16_t& LENGTH, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  CLRMEN();
  TEXT.assign(40, ' ');
  // Work buffer of 41 characters: NUL first, so that an untouched buffer can be told apart.
  std::string buf(41, ' ');
  buf[0] = '\0';
  const bool herc = CONFIG.ISCRN == scr::MODE_HERC;
  const std::string prompt = fld::pad(hooked(fld::pad(PROMPT, 40)), 40);
  PROMPT.assign(40, ' ');
  const int16_t prow = herc ? static_cast<int16_t>(CONFIG.IVERRES - 11) : PROMPTROW();
  const int16_t irow = herc ? static_cast<int16_t>(prow - 11) : static_cast<int16_t>(prow - 1);
  const int16_t col = CURMODE.IMENCLR;
  QQSTR(herc ? 1 : 0, prow, prompt, 40, col);
  // The input line runs on from the menu column over the drawing; what it covers (the typed
  // text and the blank after it, 41 cells) comes back when the line is taken.
  scr::Covered under;
  under.keep(1, irow, 41);
  int16_t typed = 0, shown = 0;
  for (;;) {
    if (typed == 0) {
      QQSTR(1, irow, "_", 1, col);
    } else {
      QQSTR(1, irow, buf, shown, col);
    }
    int16_t ie = 1, code = 0, iret = 0;
    float dx = 0.0f, dy = 0.0f;
    MOUSKEY(ie, code, dx, dy, iret);
    if (code == 0 || ie != 1) continue;
    if (code >= 32 && code <= 126) {
      // The buffer holds 40 characters; further keys are refused with a beep.
      if (typed >= 40) {
        QBEEP();
        continue;
      }
      ++typed;
      buf[static_cast<std::size_t>(typed - 1)] = static_cast<char>(code);
      shown = static_cast<int16_t>(typed + 1);
    } else if (code == 8) {
      if (typed > 0) --typed;
      for (std::size_t i = static_cast<std::size_t>(typed); i < 41; ++i) buf[i] = ' ';
    } else if (code == 2 || code == 3) {
      IRETCOD = ST_BACK;
      LENGTH = 0;
      break;
    } else if (code == 1 || code == KEY_ENTER) {
      if (buf[0] == '\0' || buf[0] == '\r') {
        IRETCOD = ST_BACK;
        LENGTH = 0;
        break;
      }
      int16_t n = 0, r = 0;
      PSTRLENG(std::string_view(buf.data(), 40), n, r);
      LENGTH = n;
      if (n == 0) {
        IRETCOD = ST_BACK;
      } else {
        TEXT.replace(0, static_cast<std::size_t>(n), buf, 0, static_cast<std::size_t>(n));
      }
      break;
    }
  }
  if (!under.put_back() && shown > 0) QQSTR(1, irow, "", shown, col);
}

void SHOWSTAT() {
  float x = CURSTAT.XORIG, y = CURSTAT.YORIG, z = 0.0f;
  const bool lathe = CURMODE.ILATHXZ == 1;
  if (lathe) {
    x = 2.0f * CURSTAT.YORIG;
    y = CURSTAT.XORIG;
  }
  VIEWBCK(x, y, z);
  const float s = CURSTAT.SCALE;
  const int d = s > 99.0f ? 2 : (s < 1.0f ? 4 : 3);
  const std::string sx = fld::fmt_f(x, 9, 3), sy = fld::fmt_f(y, 9, 3), sz = fld::fmt_f(z, 9, 3);
  const std::string text = hooked("LAYER=  " + fld::fmt_i(CURSTAT.ICURLAY, 4));
  const int16_t col = CURMODE.IMENCLR;
  QQSTR(0, 4, text, 12, col);
  QQSTR(0, 3, hooked("SCALE=" + fld::fmt_f(s, 6, d)), 12, col);
  const std::string second = lathe ? "ZC=" : "YC=";
  if (CURSTAT.I3DSW != 0) {
    QQSTR(0, 2, hooked("XC=" + sx), 12, col);
    QQSTR(0, 1, hooked(second + sy), 12, col);
    QQSTR(0, 0, hooked("ZC=" + sz), 12, col);
  } else {
    QQSTR(0, 1, hooked("XC=" + sx), 12, col);
    QQSTR(0, 0, hooked(second + sy), 12, col);
  }
}

void STATLIN(int16_t& IRETCOD) {
  QQSTR(0, PROMPTROW(), std::string_view(STATMSG.STATTXT, 80), 79, CURMODE.IMENCLR);
  IRETCOD = ST_DONE;
}
