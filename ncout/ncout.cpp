// The line output: block numbers, end-of-line marks, squeezing of the raw block text, the
// separator and arc-sign rewrites, and literal lines added to the job.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "core/menu.h"
#include "ncout/nc.h"
#include "platform/fields.h"

namespace {
std::string g_line;     // the line being built, at full width
std::string g_prev_wr;  // the previous line handed to the block numbering
}  // namespace

namespace nc {
const std::string& line() { return g_line; }

void set_line(std::string_view s) {
  g_line.assign(s);
  fld::set_text(NCFILE.STRING, s);
}

std::string current_line() {
  // The full-width line while STRING still holds it (its first 80 characters, blank-padded).
  const std::string_view field(NCFILE.STRING.data(), NCFILE.STRING.size());
  const std::size_t n = std::min(g_line.size(), field.size());
  if (!g_line.empty() && field.substr(0, n) == std::string_view(g_line).substr(0, n) &&
      field.find_first_not_of(' ', n) == std::string_view::npos)
    return g_line;
  return std::string(field);
}
}  // namespace nc

namespace {
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string end_mark() {
  switch (NCMOD.IEXCLAM) {
    case 1: return "!*";
    case 2: return "$";
    case 3: return "*";
    case 5: return ";";
    default: return "";
  }
}

bool ends_with(const std::string& s, const std::string& t) {
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

namespace nc {
// Block number prefix, number and end mark around the text. A line that already carries the
// end mark does not get a second one.
std::string number_and_mark(std::string text) {
  if (nc::agie15()) {
    std::string t = rtrim(text);
    bool keep = g_prev_wr == "M00";
    g_prev_wr = t;
    if (keep) return text;
  }
  if (NCACTION.IDYNAMIT == 1) {
    NCFILE.ICURLN += 1;
    std::string num = NCFILE.ICURLN < 100 ? fld::fmt_i(NCFILE.ICURLN, 3) : std::to_string(NCFILE.ICURLN);
    for (char& c : num)
      if (c == ' ') c = '0';
    return num + " " + fld::fmt_a(text, 66);
  }
  std::string prefix;
  if (NCMOD.IBLKNUM > 0) {
    int64_t next = static_cast<int64_t>(NCFILE.ICURLN) + NCFILE.ILNINC;
    // Block numbers have at most five digits; past 99999 numbering starts again at the step.
    if (next > 99999 || next < 0) next = NCFILE.ILNINC > 0 ? NCFILE.ILNINC : 0;
    NCFILE.ICURLN = static_cast<int32_t>(next);
    std::string digits = std::to_string(NCFILE.ICURLN);
    if (NCMOD.ILEAD0 >= 1 && NCFILE.ICURLN < 100)
      digits = std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
    prefix = (NCMOD.IBLKNUM == 1 ? "N" : "") + digits;
    if (NCMOD.INOSPACE == 0) prefix += ' ';
  }
  std::string body = rtrim(text);
  std::string out = prefix + body;
  const std::string sp = NCMOD.INOSPACE == 0 ? " " : "";
  if (NCMOD.IEXCLAM == 4) {
    if (!(ends_with(body, ";\"") && !out.empty() && out[0] == '"')) out = "\"" + out + sp + ";\"";
  } else {
    std::string mark = end_mark();
    if (!mark.empty() && !ends_with(body, mark)) out += sp + mark;
  }
  return out;
}
}  // namespace nc

namespace {
using nc::number_and_mark;

bool is_one_of(char c, const char* set) {
  for (; *set; ++set)
    if (c == *set) return true;
  return false;
}

std::string squeeze(const std::string& in) {
  std::string out;
  int z = NCMOD.ILEAD0;
  bool arc_word = false, arc_minus_done = false, number = false, t_seen = false;
  for (char c : in) {
    if (c == '+' || c == '-' || c == '.') {
      if (c == '+' && NCACTION.ICHARMIL == 1) continue;
      if (c == '-' && arc_word && NCMOD2.IPOSTVIJ == 1 && !arc_minus_done) {
        arc_minus_done = true;
        continue;
      }
      out += c;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      out += c;
      z = 0;
      number = true;
    } else if (c == ' ') {
      if (z >= 1) {
        out += '0';
        number = true;
      } else if (NCACTION.IMORBID == 1 && t_seen)
        out += ' ';
    } else {
      if (NCMOD.INOSPACE == 0 && number && c != ',') out += ' ';
      number = false;
      if (is_one_of(c, "XYZIJKQR")) z = NCMOD.ILEAD0;
      arc_word = is_one_of(c, "IJK");
      arc_minus_done = false;
      out += c;
      if (NCACTION.IMORBID == 1 && c == 'T') {
        out += ' ';
        t_seen = true;
      }
    }
  }
  return out;
}
}  // namespace

void NCWRLINE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  std::string out = number_and_mark(nc::current_line());
  nc::set_line(out);
  if (rtrim(out).size() > 80) IRETCOD = ST_FAILED;
}

void NCOUTBLK(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (nc::agie15() || NCACTION.IDYNAMIT == 1) return;
  int32_t kept = NCFILE.ICURLN;
  std::string out = squeeze(number_and_mark(nc::current_line()));
  if (out.size() > nc::MAXLINE) {
    // A record holds 70 characters: a longer line would lose its tail.
    NCFILE.ICURLN = kept;
    IRETCOD = ST_FAILED;
    return;
  }
  nc::set_line(out);
}

void NCSQUEEZE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  std::string out = squeeze(nc::current_line());
  if (out.size() > nc::MAXLINE) {
    IRETCOD = ST_FAILED;
    return;
  }
  nc::set_line(out);
}

void ARCWORDS(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const double t = NCMOD.IRLINT == 3 ? 0.000005 : 0.00005;
  double ival = 0, jval = 0;
  for (int k = 1; k <= 10; ++k) {
    if (nc::word_letter(k) == 'I') ival = MOVDATA.MOVVAL[static_cast<std::size_t>(k - 1)];
    if (nc::word_letter(k) == 'J') jval = MOVDATA.MOVVAL[static_cast<std::size_t>(k - 1)];
  }
  const int type = NCMOD2.INOG + 1;
  std::string in = rtrim(nc::current_line()), out;
  char after = 0;  // 'I' or 'J' when the previous character was that letter
  for (char c : in) {
    if (NCMOD2.IPOSTVIJ == 2 && after != 0) {
      double v = after == 'I' ? ival : jval;
      after = 0;
      if (c == '-') continue;
      if (c == '+') {
        out += '-';
        continue;
      }
      if (std::fabs(v) > t) out += '-';
    }
    if (c == 'I' || c == 'J') after = c;
    if ((type == 4 || type == 12) && is_one_of(c, "XYZIJKR")) {
      out += type == 4 ? '\t' : ',';
      continue;
    }
    out += c;
  }
  nc::set_line(out);
}

void PUTSTR(NcText<70>& LINE, const NcText<70>& TEXT, int16_t N) {
  if (N < 1 || N > 70) return;
  for (int i = N; i <= 70; ++i) LINE[static_cast<std::size_t>(i - 1)] = TEXT[static_cast<std::size_t>(i - N)];
}
