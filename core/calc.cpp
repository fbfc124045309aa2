// Calculator arithmetic and the reading of typed value-field texts. Everything is computed in
// 32-bit floats, as the values are stored; a result that is not a finite number is never
// handed on.
#include "core/calc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>

#include "platform/fields.h"

namespace {

constexpr std::size_t NUMTXT = 10;  // room for the text of one number

struct CalcName {
  const char* text;
  int16_t code;
};
constexpr CalcName kNames[] = {
    {"PI", TK_PI},     {"ABS", TK_ABS},     {"SIN", TK_SIN},     {"COS", TK_COS},     {"TAN", TK_TAN},
    {"RSIN", TK_RSIN}, {"RCOS", TK_RCOS},   {"RTAN", TK_RTAN},   {"ASIN", TK_ASIN},   {"ACOS", TK_ACOS},
    {"ATAN", TK_ATAN}, {"RASIN", TK_RASIN}, {"RACOS", TK_RACOS}, {"RATAN", TK_RATAN}, {"SQRT", TK_SQRT},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Reads a number text (digits, at most one point, an optional leading minus) as a real of a
// 20-character field with 6 implied decimals. A text without any digit cannot be read.
bool read_number(std::string_view text, float& value) {
  bool digit = false;
  int points = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (is_digit(c)) {
      digit = true;
    } else if (c == '.') {
      ++points;
    } else if (!(c == '-' && i == 0)) {
      return false;
    }
  }
  if (!digit || points > 1 || text.size() > 20) return false;
  bool ok = false;
  double v = fld::read_f(text, 6, &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = static_cast<float>(v);
  return std::isfinite(value);
}

// Left number to the power of an integer, by repeated squaring in single precision.
float int_power(float a, int32_t n) {
  int64_t e = n;
  bool invert = e < 0;
  if (invert) e = -e;
  float result = 1.0f;
  float base = a;
  while (e > 0) {
    if (e & 1) result *= base;
    e >>= 1;
    if (e > 0) base *= base;
  }
  return invert ? 1.0f / result : result;
}

// Applies one operator or function; false for a bad expression.
bool apply(int16_t code, float a, float b, float& r) {
  switch (code) {
    case TK_PI: r = CALC_PI; break;
    case TK_ABS: r = std::fabs(b); break;
    case TK_SIN: r = std::sin(b / CALC_DEGRAD); break;
    case TK_COS: r = std::cos(b / CALC_DEGRAD); break;
    case TK_TAN: r = std::tan(b / CALC_DEGRAD); break;
    case TK_RSIN: r = std::sin(b); break;
    case TK_RCOS: r = std::cos(b); break;
    case TK_RTAN: r = std::tan(b); break;
    case TK_ASIN:
    case TK_ACOS:
    case TK_RASIN:
    case TK_RACOS:
      if (!(b >= -1.0f && b <= 1.0f)) return false;
      if (code == TK_ASIN) r = std::asin(b) * CALC_DEGRAD;
      if (code == TK_ACOS) r = std::acos(b) * CALC_DEGRAD;
      if (code == TK_RASIN) r = std::asin(b);
      if (code == TK_RACOS) r = std::acos(b);
      break;
    case TK_ATAN: r = std::atan(b) * CALC_DEGRAD; break;
    case TK_RATAN: r = std::atan(b); break;
    case TK_SQRT:
      if (!(b >= 0.0f)) return false;
      r = std::sqrt(b);
      break;
    case TK_POW:
      if (!std::isfinite(b)) return false;
      r = int_power(a, fld::nint32(b));
      break;
    case TK_DIV:
      if (!(std::fabs(b) >= CALC_MINDIV)) return false;
      r = a / b;
      break;
    case TK_MUL: r = a * b; break;
    case TK_SUB: r = a - b; break;
    case TK_ADD: r = a + b; break;
    default: return false;
  }
  return std::isfinite(r);
}

}  // namespace

void CALCTOK(int16_t& NTOK, std::string_view LINE, CalcVals& VALS, CalcCodes& CODES, int16_t& IRET) {
  IRET = 0;
  NTOK = 0;
  std::string t;
  for (std::size_t i = 0; i < LINE.size() && i < 80; ++i) {
    char c = LINE[i];
    if (c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    t.push_back(c);
  }
  const std::size_t L = t.size();
  int depth = 0;  // brackets must pair up, or a step would reach outside the list
  std::size_t pos = 0;
  while (pos < L) {
    if (NTOK >= CALC_MAXTOK) {
      IRET = -1;
      return;
    }
    ++NTOK;
    float& val = VALS[static_cast<std::size_t>(NTOK - 1)];
    int16_t& code = CODES[static_cast<std::size_t>(NTOK - 1)];
    val = 0.0f;
    code = TK_NONE;
    if (is_digit(t[pos]) || t[pos] == '.') {
      std::size_t end = pos;
      bool point = false;
      while (end < L && (is_digit(t[end]) || t[end] == '.')) {
        if (t[end] == '.') point = true;
        ++end;
      }
      std::string num = t.substr(pos, end - pos);
      if (!point) num.push_back('.');
      if (num.size() > NUMTXT || !read_number(num, val)) {
        IRET = -1;
        return;
      }
      pos = end;
    }
    if (pos >= L) break;
    char c = t[pos];
    switch (c) {
      case '(':
        code = TK_OPEN;
        ++depth;
        break;
      case ')':
        code = TK_CLOSE;
        if (--depth < 0) {
          IRET = -1;
          return;
        }
        break;
      case '*':
        if (pos + 1 < L && t[pos + 1] == '*') {
          code = TK_POW;
          ++pos;
        } else {
          code = TK_MUL;
        }
        break;
      case '/': code = TK_DIV; break;
      case '-': code = TK_SUB; break;
      case '+': code = TK_ADD; break;
      default:
        if (is_letter(c)) {
          std::size_t end = pos;
          while (end < L && is_letter(t[end])) ++end;
          std::string_view name(t.data() + pos, end - pos);
          for (const auto& n : kNames) {
            if (name == n.text) code = n.code;
          }
          if (code == TK_NONE) {
            IRET = -1;
            return;
          }
          pos = end - 1;
        }
        break;
    }
    if (code == TK_NONE) {
      IRET = -1;
      return;
    }
    ++pos;
  }
  if (depth != 0) IRET = -1;
}

void CALCEVAL(int16_t& NTOK, CalcVals& VALS, CalcCodes& CODES, float& RESULT, int16_t& IRET) {
  IRET = 0;
  const int n = NTOK;
  if (n < 1 || n > CALC_MAXTOK) {
    IRET = -1;
    return;
  }
  auto V = [&](int i) -> float& { return VALS[static_cast<std::size_t>(i - 1)]; };
  auto C = [&](int i) -> int16_t& { return CODES[static_cast<std::size_t>(i - 1)]; };

  int best = 0, bestcode = 0, p = 0, q = 0;
  for (int i = 1; i <= n; ++i) {
    int c = C(i);
    if (c == TK_OPEN) {
      p = i;
      best = i;
      bestcode = c;
      continue;
    }
    if (c == TK_CLOSE) {
      if (p > 0) {
        q = i;
        break;
      }
      continue;
    }
    if (c == TK_NONE) continue;
    if (best == 0 || c < bestcode) {
      best = i;
      bestcode = c;
    }
  }
  if (best == 0 || (p > 0 && q == 0)) {
    IRET = -1;
    return;
  }

  int k = best, shift = 1;
  float r = 0.0f;
  if (p > 0 && q == p + 1) {
    k = p;
    shift = 2;
    r = V(q);
  } else {
    if (p > 0) {
      k = 0;
      for (int i = p + 1; i < q; ++i) {
        if (k == 0 || C(i) < C(k)) k = i;
      }
    }
    if (k + 1 > n || !apply(C(k), V(k), V(k + 1), r)) {
      IRET = -1;
      return;
    }
  }
  if (k + shift > n) {
    IRET = -1;
    return;
  }
  RESULT = r;
  V(k) = r;
  C(k) = C(k + shift);
  for (int j = k + 1; j + shift <= n; ++j) {
    V(j) = V(j + shift);
    C(j) = C(j + shift);
  }
  NTOK = static_cast<int16_t>(n - shift);
}

void CALCLINE(std::string_view LINE, float& VALUE, int16_t& IRET) {
  int16_t ntok = 0;
  CalcVals vals{};
  CalcCodes codes{};
  CALCTOK(ntok, LINE, vals, codes, IRET);
  if (IRET != 0) return;
  if (ntok < 1) {
    IRET = -1;
    return;
  }
  // Work on a copy so that a step that fails leaves the caller's value as it was.
  float result = vals[0];
  if (ntok > 2) {
    for (int step = 0; step < CALC_MAXTOK && ntok > 1; ++step) {
      CALCEVAL(ntok, vals, codes, result, IRET);
      if (IRET != 0) return;
    }
    if (ntok != 1) {
      IRET = -1;
      return;
    }
  }
  if (!std::isfinite(result)) {
    IRET = -1;
    return;
  }
  VALUE = result;
}

void CALCNUM(std::string_view TEXT, float& VALUE, bool& FRACTION, int16_t& IRET) {
  IRET = 0;
  const std::size_t slash = TEXT.find('/');
  FRACTION = slash != std::string_view::npos;
  const std::size_t point = TEXT.find('.');
  if (!FRACTION) {
    std::string t(TEXT);
    if (point == std::string_view::npos) t.push_back('.');
    if (!read_number(t, VALUE)) IRET = 13;
    return;
  }
  float whole = 0.0f;
  std::size_t numstart = 0;
  if (point != std::string_view::npos) {
    // A point behind the slash puts the slash into the whole part, which cannot be read.
    if (!read_number(TEXT.substr(0, point + 1), whole)) {
      IRET = 13;
      return;
    }
    whole = std::fabs(whole);
    numstart = point + 1;
  }
  float num = 0.0f, den = 0.0f;
  std::string ntext(TEXT.substr(numstart, slash - numstart));
  ntext.push_back('.');
  std::string dtext(TEXT.substr(slash + 1));
  dtext.push_back('.');
  if (!read_number(ntext, num) || !read_number(dtext, den)) {
    IRET = 13;
    return;
  }
  if (!(std::fabs(den) >= CALC_MINDIV)) {
    IRET = 1;
    return;
  }
  VALUE = whole + std::fabs(num) / den;
}

std::string CALCSHOW(float VALUE) {
  float m = std::fabs(VALUE);
  int d = 6;
  if (m >= 10000.0f)
    d = 2;
  else if (m >= 1000.0f)
    d = 3;
  else if (m >= 99.9999f)
    d = 4;
  else if (m >= 9.99999f)
    d = 5;
  return fld::fmt_f(VALUE, 9, d);
}

// ---------------------------------------------------------------------------------------------
// The value field and the calculator on the screen.

#include "core/mainmen.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/prompt.h"
#include "core/records.h"
#include "platform/screen.h"
#include "core/ncrecords.h"

namespace {

// While the calculator runs the NC mode word reads "NONE", so that nothing takes its keys for
// milling input; the word is given back when it ends.
struct NcModeWord {
  NcModeWord() : saved(NCACTION.NCTYP) { std::memcpy(NCACTION.NCTYP.data(), "NONE", 4); }
  ~NcModeWord() { NCACTION.NCTYP = saved; }
  NcText<4> saved;
};

bool herc_mode() { return CONFIG.ISCRN == scr::MODE_HERC; }

struct TextCell {
  int16_t col, row;
};
// The text cell a screen place names (a pixel place on the Hercules page).
TextCell cell_of(int16_t col, int16_t row) {
  TextCell c{col, row};
  scr::text_position_cell(col, row, c.col, c.row);
  return c;
}

void put(int16_t col, int16_t row, int16_t ch) {
  QCMOV(col, row);
  QTYPE(ch, CURMODE.IMENCLR);
}

// The calculator line's cells: the bad-expression message from column 60 to 72 (blanked up to
// 73), and nothing past the row's last column, so that nothing runs on into the row below.
constexpr int16_t MSG_COL = 60, MSG_END = 74, LAST_COL = 79;

// Blanks the cells from column `from` up to the one before `to`, on this row only.
void blank_to(int16_t from, int16_t to, int16_t row) {
  to = std::min<int16_t>(to, LAST_COL + 1);
  if (to > from) QQSTR(from, row, "", static_cast<int16_t>(to - from), CURMODE.IMENCLR);
}

// The result as the line shows it: six decimals, fewer where the cells left on the row
// (room) are not enough; asterisks, as in a number field too narrow for it, where even the
// whole figure does not fit.
std::string result_text(float v, int room) {
  std::string shown;
  for (int d = 6; d >= 0; --d) {
    const std::string f = fld::fmt_f(v, 15, d);
    const std::size_t first = f.find_first_not_of(' ');
    shown = first == std::string::npos ? std::string() : f.substr(first);
    if (static_cast<int>(shown.size()) <= room) return shown;
  }
  return std::string(static_cast<std::size_t>(std::max(room, 0)), '*');
}

// One code from the keyboard and mouse: waits until there is a key or a button.
int16_t next_code() {
  for (;;) {
    int16_t ie = 1, code = 0, r = 0;
    float dx = 0.0f, dy = 0.0f;
    MOUSKEY(ie, code, dx, dy, r);
    if (code > 0) return code;
  }
}

}  // namespace

void CALCFLD(int16_t ITYPE, int16_t COL, int16_t ROW, float& VALUE, int16_t& IRET, int16_t& IMMED) {
  IRET = 0;
  IMMED = 0;
  const int16_t colour = CURMODE.IMENCLR;
  // The field is worked in text cells, so that each typed character takes the next cell also
  // where the caller names its place in pixels (the Hercules page).
  // The '?' stands on the field's ninth cell on every screen: the field then keeps to the
  // cells of the menu column that the menu's next clearing blanks (left of its separator).
  const TextCell at = cell_of(COL, ROW);
  const int16_t qcol = static_cast<int16_t>(at.col + 8);
  COL = at.col;
  ROW = at.row;
  const bool defaulted = ITYPE == MK_VALSHOWN;

restart:
  bool minus = false, point = false, slash = false;
  IRET = 0;
  if (!defaulted) VALUE = 0.0f;
  put(qcol, ROW, '?');
  std::string text;
  bool typed_any = false;

  for (;;) {
    const int16_t count = static_cast<int16_t>(text.size());
    if (!(defaulted && !typed_any)) put(static_cast<int16_t>(COL + count), ROW, '_');
    int16_t code = 0;
    if (TABLETDEV()) {
      int16_t st = 0, ie = 1;
      float x = 0.0f, y = 0.0f;
      do { GETLOC(ie, code, x, y, st); } while (code == 0 && st == 0);
      if (code == 2 || code == KEY_ESC) {
        IRET = 13;
        return;
      }
      if (code == 4) {
        IRET = ST_MAINMENU;
        return;
      }
      if (code == 1) code = KEY_ENTER;
      if (st != 0) {
        IRET = st;
        break;
      }
    } else {
      code = next_code();
      if (code == 2 || code == KEY_ESC) {
        IRET = 13;
        return;
      }
      if (code == 1) code = KEY_ENTER;
    }
    int16_t st = 0, imm = 0;
    KEYXLAT(code, st, imm);
    if (st == KEY_ENTER || st == 'C') st = 0;
    if (imm == '.' || imm == 'R') imm = 0;
    if (st != 0 || imm != 0) {
      IRET = st;
      IMMED = imm;
      break;
    }

    bool evaluate = false;
    bool show = false;
    if (code >= '-' && code <= '9') {
      const char c = static_cast<char>(code);
      bool ok = true;
      if (c == '-' && count != 0) ok = false;
      if (c == '.' && point) ok = false;
      if (c == '/' && slash) ok = false;
      if (!ok) {
        QBEEP();
        continue;
      }
      put(static_cast<int16_t>(COL + count), ROW, code);
      text.push_back(c);
      if (c == '-') minus = true;
      if (c == '.') point = true;
      if (c == '/') slash = true;
      if (defaulted && !typed_any) {
        // What is typed replaces the default, which the menu shows from the field's first cell
        // and which may be ten characters long: its rest goes, on both sides of the '?'.
        QQSTR(static_cast<int16_t>(COL + 2), ROW, "", static_cast<int16_t>(qcol - COL - 2), colour);
        QQSTR(static_cast<int16_t>(qcol + 1), ROW, "", static_cast<int16_t>(MENU_VALUE_WIDTH - (qcol + 1 - COL)),
              colour);
      }
      typed_any = true;
      if (text.size() < 9) continue;
      evaluate = true;
    } else if (code == 8) {
      if (count == 0) continue;
      put(static_cast<int16_t>(COL + count), ROW, ' ');  // the old underscore
      put(static_cast<int16_t>(COL + count - 1), ROW, ' ');
      const char c = text.back();
      if (c == '-') minus = false;
      if (c == '.') point = false;
      if (c == '/') slash = false;
      text.pop_back();
      continue;
    } else if (code == KEY_ENTER) {
      if (!(defaulted && !typed_any)) put(static_cast<int16_t>(COL + count), ROW, ' ');
      if (text.empty()) {
        IRET = defaulted ? ST_DONE : ST_BACK;
        break;
      }
      evaluate = true;
    } else if (code == 'C') {
      const std::string label = hooked("CALCULATE ");
      QQSTR(COL, ROW, label, 10, colour);
      int16_t r = 0;
      CALC(VALUE, r);
      if (VALUE < 0.0f) minus = true;
      show = true;
    } else {
      continue;
    }

    if (evaluate) {
      float v = 0.0f;
      bool frac = false;
      int16_t r = 0;
      CALCNUM(text, v, frac, r);
      if (r == ST_BACK) {
        IRET = ST_BACK;
        break;
      }
      if (r == 1) {  // denominator too small
        QBEEP();
        goto restart;
      }
      VALUE = v;
      show = frac;
    }
    if (show) {
      if (minus) VALUE = -std::fabs(VALUE);
      QQSTR(COL, ROW, CALCSHOW(VALUE), 9, colour);
    }
    // A value that is not a finite number is as out of range as a huge one.
    if (!std::isfinite(VALUE) || std::fabs(VALUE) > CALCFLD_LIMIT) {
      QBEEP();
      goto restart;
    }
    VALUE = minus ? -std::fabs(VALUE) : std::fabs(VALUE);
    break;
  }
  put(qcol, ROW, ' ');
}

void CALC(float& VALUE, int16_t& IRET) {
  const NcModeWord mode_word;
  IRET = 0;
  const bool herc = herc_mode();
  const int16_t row = herc ? 1 : 0;
  // Places in text cells: on the Hercules page the label and the expression are given in
  // pixels, and every character must still take a cell of its own.
  const int16_t lcol = cell_of(herc ? 120 : 13, row).col;
  const int16_t ecol = cell_of(herc ? 230 : 25, row).col;
  const int16_t colour = CURMODE.IMENCLR;
  QQSTR(lcol, row, hooked("CALCULATOR:"), 11, colour);
  std::string line(78, ' ');
  line += "+0";
  int16_t len = 0;
  int16_t rlen = 0;

  for (;;) {
    // Editing.
    put(static_cast<int16_t>(ecol + len), row, '_');
    int16_t code = 0;
    if (CONFIG.ITBLT == DEV_SUMMA12 || CONFIG.ITBLT == DEV_SUMMA9) {
      int16_t st = 0, ie = 1;
      float x = 0.0f, y = 0.0f;
      do { GETLOC(ie, code, x, y, st); } while (code == 0 && st == 0);
      if (st == ST_BACK) code = KEY_ENTER;
    } else {
      code = next_code();
      if (code == 2) code = KEY_ENTER;
    }
    bool done = false;
    if (code == KEY_ENTER || code == '=') {
      if (len == 0) {
        done = true;
      } else {
        put(static_cast<int16_t>(ecol + len), row, '=');
        float v = VALUE;
        int16_t r = 0;
        CALCLINE(line, v, r);
        if (r != 0) {
          const std::string msg = fld::pad(hooked("BAD EQUATION!  "), 15);
          QBEEP();
          QQSTR(MSG_COL, row, msg, 13, colour);
          next_code();
          // A long expression runs under the message: it is written again where it stood.
          QQSTR(ecol, row, line, len, colour);
          blank_to(static_cast<int16_t>(ecol + len), MSG_END, row);
          continue;
        }
        VALUE = v;
        const std::string shown = result_text(v, static_cast<int>(LAST_COL - (ecol + len)));
        rlen = static_cast<int16_t>(shown.size());
        QQSTR(static_cast<int16_t>(ecol + len + 1), row, shown, rlen, colour);
        done = true;
      }
    } else if (code == 8) {
      if (len > 0) {
        put(static_cast<int16_t>(ecol + len), row, ' ');
        --len;
        line[static_cast<std::size_t>(len)] = ' ';
        put(static_cast<int16_t>(ecol + len), row, ' ');
      }
    } else if (len < 50) {
      put(static_cast<int16_t>(ecol + len), row, code);
      line[static_cast<std::size_t>(len)] = static_cast<char>(code);
      ++len;
    }
    if (!done) continue;

    // Result shown (or nothing evaluated): Backspace corrects, Enter leaves.
    for (;;) {
      const int16_t c = next_code();
      if (c == 8) {
        // The '=' and the result go, also where a result reached past the message's place.
        blank_to(static_cast<int16_t>(ecol + len), std::max<int16_t>(MSG_END, static_cast<int16_t>(ecol + len + 1 + rlen)),
                 row);
        rlen = 0;
        break;
      }
      if (c == KEY_ENTER) {
        blank_to(lcol, static_cast<int16_t>(lcol + 13 + len + rlen), row);
        return;
      }
    }
  }
}
