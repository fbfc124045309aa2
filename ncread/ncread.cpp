// The NC line parser, the format guess of a program read back and the implied-decimal divisor.
#include "ncread/ncread.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/fields.h"

namespace {
constexpr int kCols = 79;

bool in_move_set(int g) {
  return g <= 5 || g == 32 || g == 33 || g == 73 || (g >= 81 && g <= 85) || g == 87 || g == 88 || g == 53 ||
         g == 92;
}

bool starts_words_after_g(int g) {
  return g <= 5 || g == 32 || g == 33 || (g >= 80 && g <= 89) || g == 73 || g == 53 || g == 92;
}

// Tab-separated output (type 4) writes a tab in place of each word's letter, comma-separated
// output (type 12) a comma; in every other program a tab is a blank between words.
char slot_separator() { return NCMOD2.INOG == 3 ? '\t' : NCMOD2.INOG == 11 ? ',' : '\0'; }
bool tab_slots() { return slot_separator() == '\t'; }

// Formats without G words may open an arc line with its I word standing for X; G-code programs
// give I as the arc centre wherever it stands.
bool opening_i_is_x() { return NCMOD2.INOG > 1; }

bool word_start_letter(char c) {
  if (c == '\t' || c == ',') return c == slot_separator();
  switch (c) {
    case 'X':
    case 'Y':
    case 'I':
    case 'J':
    case 'U':
    case 'V':
    case 'K':
    case 'L':
    case '\t':
    case 'A':
    case 'Z':
    case 'R': return true;
    default: return false;
  }
}

// The slot of an address letter (0 when the letter is not one), with the side effects on IXYA
// and the four-axis switch. first: no address letter was met on the line before.
int slot_of(char c, bool first, int code) {
  const bool lathe = NCACTION.ILATHE == 1;
  const int circl = NCMOD.ICIRCL;
  switch (c) {
    case 'X':
    case 'U': return 1;
    case 'Y': return 2;
    case 'V': return (NCACTION.IMORBID == 1) ? 0 : 2;
    case 'Z': return lathe ? 2 : 3;
    case 'W': return 3;
    case 'I':
      if (circl == 1 || (first && opening_i_is_x())) return 1;
      if (code == 1 && !first) {
        NCACTION.I4AXIS = 1;
        return 5;
      }
      DISPLAY.IXYA = 0;
      return 4;
    case 'J':
      if (circl == 1) return 2;
      if (code == 1) {
        if (!first) NCACTION.I4AXIS = 1;
        return 6;
      }
      DISPLAY.IXYA = 0;
      return 5;
    case 'R':
      if (circl == 2) {
        DISPLAY.IXYA = 0;
        return 6;
      }
      DISPLAY.IXYA = 1;
      return 4;
    case 'A': DISPLAY.IXYA = 1; return 4;
    case 'C': return 5;
    case 'K': return lathe ? 5 : 7;
    case 'L': return 8;
    default: return 0;
  }
}

// The replacement letters of the format read as the system's own.
char unswapped(char c) {
  if (SWAPAXIS.ISWAPAXS != 1) return c;
  for (std::size_t k = 0; k < 8; ++k) {
    const char to = SWAPAXIS.SWAPUNIT[1][k];
    if (to != ' ' && to != '\0' && c == to) return SWAPAXIS.SWAPUNIT[0][k];
  }
  return c;
}

bool number_char(char c) {
  return c == '+' || c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
}

// The collected number field as a value; false when it cannot be read.
bool convert(std::string_view field, float& value) {
  std::string s;
  s.reserve(field.size());
  for (char c : field)
    if (c != ' ') s += c;
  // Signs only before the digits, at most one point, at least one digit.
  bool digit = false, point = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '+' || c == '-') {
      if (i != 0) return false;
    } else if (c == '.') {
      if (point) return false;
      point = true;
    } else {
      digit = true;
    }
  }
  if (!digit) return false;
  if (NCMOD.IRLINT < 10) {
    // A word without a point in a program with points is a whole number, as every controller
    // reads it.
    bool finite = false;
    const double d = fld::read_f(s, 0, &finite);
    if (!finite || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(d);
    return true;
  }
  if (point) return false;
  // Implied decimals: the digits are a count that must fit 32 bits.
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  while (i + 1 < s.size() && s[i] == '0') ++i;  // leading zeros carry nothing
  if (s.size() - i > 10) return false;
  const long long n = std::stoll(s);
  if (n > std::numeric_limits<int32_t>::max() || n < std::numeric_limits<int32_t>::min()) return false;
  value = static_cast<float>(n);
  return true;
}

bool g_unreadable = false;

// The words of text (see words_only) into out, n characters, blank past the text's end. Letters
// are raised as the C locale's toupper raises them: ASCII only.
void words_into(std::string_view text, char* out, std::size_t n) {
  const std::size_t k = std::min(text.size(), n);
  bool in_paren = false;
  std::size_t i = 0;
  for (; i < k; ++i) {
    const char c = text[i];
    if (in_paren) {
      if (c == ')') in_paren = false;
      out[i] = ' ';
    } else if (c == '(') {
      in_paren = true;
      out[i] = ' ';
    } else if (c == ';') {
      break;
    } else {
      out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  if (i < n) std::memset(out + i, ' ', n - i);
}
}  // namespace

namespace ncread {
std::string words_only(std::string_view text) {
  std::string l(text.size(), ' ');
  words_into(text, l.data(), l.size());
  return l;
}

std::string words_squeezed(std::string_view text) {
  const std::string l = words_only(text);
  std::string out;
  out.reserve(l.size());
  for (const char c : l) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<GWord> g_words(std::string_view text) {
  const std::string l = words_only(text);
  std::vector<GWord> out;
  for (std::size_t p = 0; p < l.size(); ++p) {
    if (l[p] != 'G') continue;
    std::size_t q = p + 1;
    while (q < l.size() && l[q] == ' ') ++q;
    std::size_t e = q;
    while (e < l.size() && std::isdigit(static_cast<unsigned char>(l[e]))) ++e;
    if (e == q || e - q > 4) continue;
    GWord w;
    w.num = static_cast<int>(std::strtol(l.substr(q, e - q).c_str(), nullptr, 10));
    if (e + 1 < l.size() && l[e] == '.' && std::isdigit(static_cast<unsigned char>(l[e + 1]))) {
      std::size_t f = e + 1;
      while (f < l.size() && std::isdigit(static_cast<unsigned char>(l[f]))) ++f;
      w.sub = static_cast<int>(std::strtol(l.substr(e + 1, std::min<std::size_t>(f - e - 1, 4)).c_str(), nullptr, 10));
      e = f;
    }
    out.push_back(w);
    p = e - 1;
  }
  return out;
}

int distance_mode(std::string_view text) {
  int mode = -1;
  // G90.1 and G91.1 are about arc centres.
  for (const GWord& w : g_words(text))
    if (w.sub < 0 && (w.num == 90 || w.num == 91)) mode = w.num == 90 ? 1 : 0;
  return mode;
}

int plane_selected(std::string_view text) {
  int plane = -1;
  for (const GWord& w : g_words(text))
    if (w.sub < 0 && w.num >= 17 && w.num <= 19) plane = w.num;
  return plane;
}

bool has_word(std::string_view text, char letter, double* value) {
  const std::string l = words_only(text);
  for (std::size_t p = 0; p < l.size(); ++p) {
    if (l[p] != letter) continue;
    std::size_t q = p + 1;
    while (q < l.size() && (l[q] == ' ' || l[q] == '\t')) ++q;
    if (q < l.size() && number_char(l[q])) {
      if (value) {
        std::size_t e = q;
        while (e < l.size() && number_char(l[e])) ++e;
        *value = std::strtod(l.substr(q, e - q).c_str(), nullptr);
      }
      return true;
    }
  }
  return false;
}

bool beyond_reading(std::string_view text) {
  const std::string l = words_only(text);
  if (l.find_first_of("#[") != std::string::npos) return true;  // parameters and expressions
  // A word whose letter is none the reading knows, such as the polar words @ (distance) and
  // ^ (angle): the move it makes cannot be drawn from the other words.
  for (const char c : l) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == ' ' || c == '\t' || c == '+' || c == '-' || c == '.' || c == '/' ||
        c == '%' || c == ',' || c == ':' || c == '!' || c == '$' || c == '*' || c == '\r' || u >= 0x80 ||
        u < 0x20)
      continue;
    return true;
  }
  for (std::size_t p = 0; p < l.size(); ++p) {
    const char c = l[p];
    if (c == 'O') {
      // A program number (O1234) is understood; a named or numbered subroutine, call or
      // loop (O100 SUB, O<NAME> CALL, O101 WHILE ...) is not.
      std::size_t q = p + 1;
      if (q < l.size() && l[q] == '<') return true;
      while (q < l.size() && std::isdigit(static_cast<unsigned char>(l[q]))) ++q;
      while (q < l.size() && l[q] == ' ') ++q;
      if (q < l.size() && std::isalpha(static_cast<unsigned char>(l[q]))) {
        static const char* const kFlow[] = {"SUB",    "ENDSUB",    "CALL",  "RETURN",   "IF",
                                            "ELSE",   "ENDIF",     "WHILE", "ENDWHILE", "DO",
                                            "REPEAT", "ENDREPEAT", "BREAK", "CONTINUE"};
        for (const char* k : kFlow)
          if (l.compare(q, std::strlen(k), k) == 0) return true;
      }
    }
    if (c == 'M') {
      std::size_t q = p + 1;
      while (q < l.size() && l[q] == ' ') ++q;
      std::size_t e = q;
      while (e < l.size() && std::isdigit(static_cast<unsigned char>(l[e]))) ++e;
      if (e > q && std::strtol(l.substr(q, e - q).c_str(), nullptr, 10) == 98)
        return true;  // subprogram call
    }
  }
  return false;
}

bool malformed_words(std::string_view text) {
  const std::string l = words_only(text);
  std::array<bool, 26> seen{};
  for (std::size_t p = 0; p < l.size(); ++p) {
    const char c = l[p];
    if (c < 'A' || c > 'Z') continue;
    std::size_t q = p + 1;
    while (q < l.size() && (l[q] == ' ' || l[q] == '\t')) ++q;
    // A letter without its number (X Y3, Zinf, Xnan).
    if (q >= l.size() || !number_char(l[q])) return true;
    // Two words of one letter (X1 X2): only G and M words come more than once on a line.
    if (c != 'G' && c != 'M') {
      if (seen[static_cast<std::size_t>(c - 'A')]) return true;
      seen[static_cast<std::size_t>(c - 'A')] = true;
    }
    p = q;
    while (p + 1 < l.size() && (number_char(l[p + 1]) || l[p + 1] == ' ' || l[p + 1] == '\t')) ++p;
  }
  return false;
}

bool last_unreadable() { return g_unreadable; }
}  // namespace ncread

namespace ncread {
FormatGuess scan_format(const std::vector<std::string>& lines) {
  FormatGuess g;
  bool g9seen = false;
  for (std::size_t n = 0; n < lines.size() && n < 10; ++n) {
    // Comments say nothing about the format, and words are read whatever their letter case.
    const std::string l =
        words_only(std::string_view(lines[n]).substr(0, std::min<std::size_t>(lines[n].size(), kCols)));
    bool marked = false;
    for (std::size_t p = 0; p < l.size(); ++p) {
      const char c = l[p];
      if (c == 'G') {
        if (p + 2 < l.size() && l[p + 1] == '9' && (l[p + 2] == '0' || l[p + 2] == '1')) {
          if (!g9seen) g.abinc = l[p + 2] == '0' ? 1 : 0;
          g9seen = true;
          p += 2;
        }
        // The G word's characters are not looked at again.
        while (p + 1 < l.size() && std::isdigit(static_cast<unsigned char>(l[p + 1]))) ++p;
        continue;
      }
      if (c == 'X' || c == 'Y')
        marked = true;
      else if (c == '.' && marked)
        g.point = true;
    }
  }
  return g;
}

float divisor(int16_t irlint, int16_t inchtomm) {
  if (irlint < 10) return 1.0f;
  static const float kDiv[4] = {100.0f, 1000.0f, 10000.0f, 100000.0f};
  const int k = irlint > 13 ? 3 : irlint - 10;
  float d = kDiv[k];
  if (inchtomm == 1) d *= 2.54f;
  if (inchtomm == 2) d *= 25.4f;
  return d;
}

void parse(std::string_view text, int16_t& code, std::array<float, 10>& values, int16_t& slot,
           int16_t& status) {
  // Letters in either case are words; comments are blanked whole.
  std::array<char, kCols> line;
  words_into(text, line.data(), line.size());
  status = 0;
  g_unreadable = false;
  slot = 0;
  int cin = NCMOD2.INOG > 1 ? MOVDATA.ICODE : code;
  int g = cin;
  auto at = [&](int p) { return line[static_cast<std::size_t>(p - 1)]; };
  int p = 1;
  int start = 0;  // column where the words begin
  // A dwell (G04) moves nothing and leaves the motion in force; its words are its own, unless a
  // motion word follows on the same line, whose words are then read as usual.
  bool dwell = false;
  for (;; ++p) {
    if (p > kCols) {
      status = -1;
      code = static_cast<int16_t>(g);
      return;
    }
    const char c = at(p);
    if (c == '!' || c == '[' || c == '(' || c == '$' || c == '*') {
      code = static_cast<int16_t>(g);
      return;
    }
    if (!dwell && in_move_set(cin) && word_start_letter(c)) {
      if ((c == 'L' && NCACTION.IHEIDENH == 1) || (c == 'V' && NCACTION.IMORBID == 1)) continue;
      start = p;
      break;
    }
    if (!in_move_set(cin) && c == '/') {
      cin = 0;
      g = 0;
      start = p + 1;
      break;
    }
    // Blanks in a G word's number are ignored as in any other (G 1 is G1).
    int gd = p + 1;
    while (c == 'G' && gd < kCols && at(gd) == ' ') ++gd;
    if (c == 'G' && gd <= kCols && std::isdigit(static_cast<unsigned char>(at(gd)))) {
      p = gd - 1;
      int num = at(p + 1) - '0';
      ++p;
      if (p < kCols && std::isdigit(static_cast<unsigned char>(at(p + 1)))) {
        num = num * 10 + (at(p + 1) - '0');
        ++p;
      }
      // A G number with a fraction (G33.1, G92.1, G5.2) is another code than its whole part,
      // and none of them is a motion the plotter draws.
      if (p + 1 < kCols && at(p + 1) == '.' && std::isdigit(static_cast<unsigned char>(at(p + 2)))) {
        p += 2;
        while (p < kCols && std::isdigit(static_cast<unsigned char>(at(p + 1)))) ++p;
        continue;
      }
      MOVDATA.ICODLST = static_cast<int16_t>(num);
      if (num == 4) {
        dwell = true;
        continue;
      }
      // A cycle cancelled moves nothing itself; a motion word on its line (G80 G00 X0) is read.
      if (num == 80) {
        dwell = true;
        g = 80;
        continue;
      }
      // Only a motion word changes the motion in force: G90 X10. after a G01 still feeds.
      if (!starts_words_after_g(num)) continue;
      g = num;
      start = p + 1;
      break;
    }
  }
  // The words.
  int cur = 0;
  bool first = true;
  for (p = start; p <= kCols; ++p) {
    const char c = unswapped(at(p));
    if (c == '!' || c == '*' || c == '$') break;
    // A number no controller can take (Zinf, Xnan, Finf) is no number: the line is not read.
    if (c >= 'A' && c <= 'Z') {
      int q = p + 1;
      while (q <= kCols && at(q) == ' ') ++q;
      if (q + 2 <= kCols) {
        const std::string word{at(q), at(q + 1), at(q + 2)};
        if (word == "INF" || word == "NAN") {
          g_unreadable = true;
          status = -1;
          code = static_cast<int16_t>(g);
          return;
        }
      }
    }
    if (c == '\t' || c == ',') {
      // Tab- or comma-separated output: the separator stands for the next word's letter.
      if (c != slot_separator()) continue;
      ++cur;
    } else {
      const int s = slot_of(c, first, g);
      if (s == 0) continue;
      first = false;
      cur = s;
    }
    slot = static_cast<int16_t>(cur);
    // Every character of the number counts: a number cut short would be read as another.
    // Blanks in the number's field are ignored, between the letter and the number too (X 10.0,
    // and the word format's GOfZ  0.5000 and GO X 60.0000); in tab-separated output a tab
    // is the next word's letter, elsewhere a blank. With leading zeros the field starts as a row
    // of zeros that the number's characters replace from the left.
    std::string field;
    int n = 0;
    int q = p + 1, last = p;
    auto blank = [&](char b) { return b == ' ' || (b == '\t' && !tab_slots()); };
    while (q <= kCols && (number_char(at(q)) || blank(at(q)))) {
      if (number_char(at(q))) {
        field += at(q);
        ++n;
        last = q;
      }
      ++q;
    }
    if (NCMOD.ILEAD0 >= 1 && NCMOD.ILEAD0 <= 3 && field.size() < static_cast<std::size_t>(5 + NCMOD.ILEAD0))
      field.resize(static_cast<std::size_t>(5 + NCMOD.ILEAD0), '0');
    p = last;
    if (n == 0) continue;
    // A number that runs to the end of the line may have lost its tail.
    if (last >= kCols) break;
    float v = 0.0f;
    if (!convert(field, v)) {
      g_unreadable = true;
      status = -1;
      code = static_cast<int16_t>(g);
      return;
    }
    if (cur >= 1 && cur <= 10) values[static_cast<std::size_t>(cur - 1)] = v;
  }
  code = static_cast<int16_t>(g);
}
}  // namespace ncread

void NCPARSE(const NcText<79>& LINE, int16_t& ICODE, std::array<float, 10>& VALUES, int16_t& ISLOT,
             int16_t& IRETCOD) {
  ncread::parse(std::string_view(LINE.data(), LINE.size()), ICODE, VALUES, ISLOT, IRETCOD);
}
