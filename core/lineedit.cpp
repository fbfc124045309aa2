/*
 * Draws, reads, clears and recolours runs of text cells through the screen kit's cursor calls,
 * putting the text cursor back after each run, and builds a one-line mask editor on them. EDITLINE
 * stamps the current mask (EIDX) into the line, lists the masks on row Y - 3 with the current one
 * highlighted, then takes MOUSKEY events. Sideways mouse travel and Tab change the mask, printable
 * keys insert, editing keys move or delete, and Enter, the left button or Esc end it. On leaving,
 * it blanks the hint and mask rows.
 */
#include "core/lineedit.h"

#include <algorithm>
#include <cmath>

#include "core/filesel.h"
#include "core/mouse.h"
#include "platform/fields.h"
#include "platform/screen.h"

// Kept between calls, so the editor reopens on the mask last chosen.
int16_t EIDX = 1;

namespace {
constexpr int16_t SCREEN_COLS = 80;

// Cells of a run that lie on the screen: the run is cut at the right edge; rows outside the
// page give nothing.
int16_t visible_len(int16_t x, int16_t y, int16_t len) {
  // A run at x = 75 with len 12 keeps 5 cells; a run starting off the page keeps none.
  if (x < 0 || x >= SCREEN_COLS || y < 0 || y >= scr::text_rows() || len <= 0) return 0;
  return static_cast<int16_t>(std::min<int>(len, SCREEN_COLS - x));
}

// The file-name part of a mask line replaced by a mask (or the line becomes the mask alone
// when it does not split). The line keeps at least its former length.
void put_mask(std::string& str, const std::string& mask) {
  const std::size_t len = str.size();
  std::string drive, dir, file;
  bool err = false;
  FNAME_PARSE(str, drive, dir, file, err);
  if (err) {
    str = mask;
  } else {
    FNAME_CONC(str, drive, dir, mask);
  }
  // Trailing blanks from the join are dropped, then the line is padded back to its old width. A
  // longer path stays longer, so the field never shrinks.
  str = std::string(fld::rtrim(str));
  if (str.size() < len) str.resize(len, ' ');
}

const std::string& mask_at(const std::vector<std::string>& fext, int16_t i) {
  static const std::string none;
  // An index outside 1 to fext.size() yields the static empty string.
  if (i < 1 || static_cast<std::size_t>(i) > fext.size()) return none;
  return fext[static_cast<std::size_t>(i - 1)];
}

int trimmed_len(const std::string& s) { return static_cast<int>(fld::rtrim(s).size()); }
}  // namespace

void WLIN(int16_t X, int16_t Y, int16_t LEN, std::string_view STR, int16_t ATTR) {
  const int16_t n = visible_len(X, Y, LEN);
  if (n == 0) return;
  int16_t cx = 0, cy = 0;
  QCPOS(cx, cy);
  for (int16_t i = 0; i < n; ++i) {
    // A STR shorter than the run is padded with spaces, so the whole run is always overwritten.
    const unsigned char c =
        static_cast<std::size_t>(i) < STR.size() ? static_cast<unsigned char>(STR[i]) : ' ';
    QCMOV(static_cast<int16_t>(X + i), Y);
    QCHAR(static_cast<int16_t>(c), ATTR, 1);
  }
  QCMOV(cx, cy);
}

void RLIN(int16_t X, int16_t Y, int16_t LEN, std::string& STR, std::vector<uint8_t>& ATTR) {
  const int16_t n = visible_len(X, Y, LEN);
  // STR and ATTR always hold LEN cells; cells that are not visible stay blank with attribute 0.
  STR.assign(static_cast<std::size_t>(std::max<int16_t>(LEN, 0)), ' ');
  ATTR.assign(STR.size(), 0);
  if (n == 0) return;
  int16_t cx = 0, cy = 0;
  QCPOS(cx, cy);
  for (int16_t i = 0; i < n; ++i) {
    int16_t ch = 0, bg = 0, fg = 0;
    QCMOV(static_cast<int16_t>(X + i), Y);
    QRTEXT(ch, bg, fg);
    STR[static_cast<std::size_t>(i)] = static_cast<char>(ch);
    // Attribute byte is background * 16 + foreground; background 7 on foreground 0 gives 112, the
    // highlight EDITLINE uses.
    ATTR[static_cast<std::size_t>(i)] = static_cast<uint8_t>((bg & 15) * 16 + (fg & 15));
  }
  QCMOV(cx, cy);
}

void CLRLIN(int16_t X, int16_t Y, int16_t LEN, int16_t ATTR) {
  const int16_t n = visible_len(X, Y, LEN);
  if (n == 0) return;
  int16_t cx = 0, cy = 0;
  QCPOS(cx, cy);
  QCMOV(X, Y);
  QCHAR(' ', ATTR, n);
  QCMOV(cx, cy);
}

void UATTR(int16_t X, int16_t Y, int16_t LEN, int16_t ATTR) {
  const int16_t n = std::min<int16_t>(LEN, SCREEN_COLS);
  std::string text;
  std::vector<uint8_t> attrs;
  // Keeps the characters and rewrites them with the new attribute.
  RLIN(X, Y, n, text, attrs);
  WLIN(X, Y, n, text, ATTR);
}

namespace {
std::string name_cell(std::string_view s) {
  // Names are cut or padded to exactly 12 cells, so a column never spills into the next one 15
  // cells on.
  return fld::pad(s.substr(0, std::min<std::size_t>(s.size(), 12)), 12);
}
}  // namespace

void CSCROLU(int16_t NCOL, std::string_view NEWSTRING) {
  const int16_t x = static_cast<int16_t>(15 * NCOL);
  QUSCRL(23, 1, x, 0, 14, 0, 7);
  WLIN(x, 0, 12, name_cell(NEWSTRING), 7);
}

void CSCROLD(int16_t NCOL, std::string_view NEWSTRING) {
  const int16_t x = static_cast<int16_t>(15 * NCOL);
  QDSCRL(23, 1, x, 0, 14, 0, 7);
  WLIN(x, 22, 12, name_cell(NEWSTRING), 7);
}

void CURSOR_BLNK() { QCSIZ(32, 32); }
void CURSOR_TIN() { QCSIZ(1, 2); }
void CURSOR_SOLID() { QCSIZ(1, 7); }

void TOUPPER(std::string& STR) {
  for (char& c : STR)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c & 0xDF);
}

void TOLOWER(std::string& STR) {
  for (char& c : STR)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c | 0x20);
}

int16_t ZQINKEY() {
  int16_t flag = 0, key = 0;
  QINKEY(flag, key);
  // Flag 1 with key 13 gives 269, which is fwkey::KEYENTER.
  return static_cast<int16_t>(256 * flag + key);
}

// Floor rather than truncation: -0.5 gives -1, so leftward mouse travel steps as soon as it
// crosses a whole number.
int16_t MATHINT(float X) { return fld::trunc16(std::floor(static_cast<double>(X))); }

void EDITLINE(std::string& STR, int16_t X, int16_t Y, int16_t ATTR, const std::vector<std::string>& FEXT,
              int16_t MAXEIDX, int16_t& RETCODE) {
  using namespace fwkey;
  put_mask(STR, mask_at(FEXT, EIDX));

  // Taken after the mask was stamped in, so Esc returns to the masked line.
  const std::string STRSAVE = STR;
  // POS is 1-based and kept within 1 to MAXPOS, except that typing into the last cell leaves it at
  // MAXPOS + 1.
  const int MAXPOS = static_cast<int>(STR.size());
  int POS = 1;
  const auto show_line = [&] {
    CURSOR_BLNK();
    WLIN(X, Y, static_cast<int16_t>(MAXPOS), STR, ATTR);
    CURSOR_TIN();
    // One beyond a full field the cursor waits on the field's last visible cell.
    const int col = std::min(X + POS - 1, SCREEN_COLS - 1);
    QCMOV(static_cast<int16_t>(col), Y);
  };
  QCMOV(X, Y);
  WLIN(X, Y, static_cast<int16_t>(MAXPOS), STR, ATTR);

  WLIN(X, static_cast<int16_t>(Y - 2), 39, "Use TAB key to switch through the masks", 7);
  const auto mask_cells = [&](int16_t i, int16_t attr) {
    WLIN(static_cast<int16_t>(X + FEXTLEN * (i - 1)), static_cast<int16_t>(Y - 3), FEXTLEN,
         fld::pad(mask_at(FEXT, i), FEXTLEN), attr);
  };
  for (int16_t i = 1; i <= MAXEIDX; ++i) mask_cells(i, 7);
  UATTR(static_cast<int16_t>(X + FEXTLEN * (EIDX - 1)), static_cast<int16_t>(Y - 3), FEXTLEN, 112);
  show_line();

  float ABSMOUDX = 0.0f;
  int16_t OLDMOUDX = 0;

  const auto switch_mask = [&](int step) {
    POS = 1;
    UATTR(static_cast<int16_t>(X + FEXTLEN * (EIDX - 1)), static_cast<int16_t>(Y - 3), FEXTLEN, 7);
    EIDX = static_cast<int16_t>(EIDX + step);
    // Tab wraps around at both ends; mouse stepping stops at the first and last mask instead.
    if (EIDX > MAXEIDX) EIDX = 1;
    if (EIDX < 1) EIDX = std::max<int16_t>(MAXEIDX, 1);
    put_mask(STR, mask_at(FEXT, EIDX));
    UATTR(static_cast<int16_t>(X + FEXTLEN * (EIDX - 1)), static_cast<int16_t>(Y - 3), FEXTLEN, 112);
  };
  const auto remove_at = [&](int p) {  // p from 1 to MAXPOS
    STR.erase(static_cast<std::size_t>(p - 1), 1);
    // A blank is appended after each removal so the line keeps its field width.
    STR.push_back(' ');
  };

  for (;;) {
    int16_t IE = 1, IBUTKEY = 0, ir = -1;
    float DX = 0.0f, DY = 0.0f;
    MOUSKEY(IE, IBUTKEY, DX, DY, ir);

    if (IE == 1 && IBUTKEY == 0) {
      // Six units of DX make one step. From OLDMOUDX 0, DX 6 brings ABSMOUDX to 1.0 and steps
      // right, setting OLDMOUDX to 1. A following DX of -1 gives about 0.83, which is below 1, so
      // it steps left and OLDMOUDX becomes 0.
      ABSMOUDX += DX / 6.0f;
      if (ABSMOUDX - OLDMOUDX >= 1.0f) {
        if (EIDX < MAXEIDX) switch_mask(+1);
        OLDMOUDX = MATHINT(ABSMOUDX);
      } else if (ABSMOUDX - OLDMOUDX < 0.0f) {
        if (EIDX > 1) switch_mask(-1);
        OLDMOUDX = MATHINT(ABSMOUDX);
      }
      show_line();
      continue;
    }

    int code;
    if (IE == 1 && IBUTKEY == 1) {
      code = KEYENTER;
    } else if (IE == 1 && IBUTKEY >= 32 && IBUTKEY <= 122) {
      // Past the last cell there is nowhere to put a character.
      if (trimmed_len(STR) < MAXPOS && POS <= MAXPOS) {
        STR.insert(static_cast<std::size_t>(POS - 1), 1, static_cast<char>(IBUTKEY));
        STR.pop_back();
        ++POS;
      }
      show_line();
      continue;
    } else {
      // Plain keys are shifted by 256, so Tab (9) becomes 265 (KEYTAB).
      code = IE == 1 ? 256 + IBUTKEY : IBUTKEY;
    }

    if (code == KEYTAB) {
      switch_mask(+1);
    } else if (code == KEYLEFT) {
      POS = std::max(POS - 1, 1);
    } else if (code == KEYRIGHT) {
      POS = std::min(POS + 1, MAXPOS);
    } else if (code == KEYEND) {
      // End puts the cursor just after the last non-blank character, but never past the field.
      POS = std::min(trimmed_len(STR) + 1, MAXPOS);
    } else if (code == KEYHOME) {
      POS = 1;
    } else if (code == KEYDEL) {
      if (POS <= MAXPOS) remove_at(POS);
    } else if (code == KEYBS) {
      if (POS > 1) {
        --POS;
        remove_at(POS);
      }
    } else if (code == KEYESC) {
      STR = STRSAVE;
      show_line();
      RETCODE = 1;
      break;
    } else if (code == KEYENTER) {
      RETCODE = 0;
      break;
    }
    show_line();
  }
  // Blanks the full 80 columns of the hint row and the mask row.
  CLRLIN(0, static_cast<int16_t>(Y - 2), 80, 7);
  CLRLIN(0, static_cast<int16_t>(Y - 3), 80, 7);
}
