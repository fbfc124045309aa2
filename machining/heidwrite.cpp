// The conversational rewrite: a finished G-code move line becomes a straight-line line
// (L ... R F M) or, for an arc, a centre line (CC ... IX ... IY ...) recorded here and a circle
// line (C ... DR- or DR+ R F M) left for the caller; decimal points become commas.
#include <string>

#include "core/menu.h"
#include "ncout/nc.h"
#include "machining/ncconv.h"
#include "platform/fields.h"

namespace {
void commas(std::string& s) {
  for (std::size_t i = 0; i < s.size() && i < 79; ++i)
    if (s[i] == '.') s[i] = ',';
}

std::string rtrim(std::string_view s) { return std::string(fld::rtrim(s)); }

// The signed number of a word whose letter stands just before `at`.
std::string number_at(const std::string& line, std::size_t at) {
  std::size_t e = at;
  while (e < line.size() &&
         (line[e] == '+' || line[e] == '-' || line[e] == '.' || (line[e] >= '0' && line[e] <= '9')))
    ++e;
  return line.substr(at, e - at);
}
}  // namespace

void HEIDWRITE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (NCACTION.IHEIDENH != 1) return;
  std::string line = rtrim(nc::current_line());
  const int code = MOVDATA.ICODE;
  const std::size_t p = line.find("G0");
  if (p != std::string::npos && (code == 0 || code == 1)) {
    line += code == 0 ? " R FMAX M" : " R F M";
    line.replace(p, 3, "L");
  } else if (p != std::string::npos && (code == 2 || code == 3)) {
    const std::size_t i = line.find('I', p + 3);
    if (i != std::string::npos) {
      // The circle line first: the words between the motion word and the I word.
      std::string words = line.substr(p + 3, i - (p + 3));
      while (!words.empty() && words.front() == ' ') words.erase(words.begin());
      words = rtrim(words);
      std::string circle =
          "C" + std::string(words.empty() ? "" : " ") + words + (code == 2 ? " DR- R F M" : " DR+ R F M");
      // The centre line holds the centre words alone: a control that reads X and Y on a CC line
      // takes them as the centre. Centre words from the arc's start are IX and IY; absolute
      // ones are X and Y.
      const std::size_t j = line.find('J', i + 1);
      const std::string iword = number_at(line, i + 1);
      const std::string jword = j == std::string::npos ? std::string() : number_at(line, j + 1);
      const char* ix = NCMOD.ICIRAI == 1 ? "X" : "IX";
      const char* iy = NCMOD.ICIRAI == 1 ? "Y" : "IY";
      std::string centre = line.substr(0, p) + "CC " + ix + iword;
      if (j != std::string::npos) centre += std::string(" ") + iy + jword;
      commas(centre);
      const int32_t kept_icurln = NCFILE.ICURLN;
      nc::set_line(circle);
      int16_t ir = 0;
      NCWRLINE(ir);
      std::string finished = rtrim(nc::current_line());
      if (centre.size() > nc::MAXLINE || finished.size() > nc::MAXLINE) {
        // Neither line is recorded and the move is refused.
        NCFILE.ICURLN = kept_icurln;
        nc::refuse(nc::kTooLong, IRETCOD);
        return;
      }
      // The centre line goes into the job ahead of the circle line.
      nc::set_line(centre);
      nc::show_line(centre);
      NCSTATE.NUMREC += 1;
      RDWRTCMN.IRWPNTR = NCSTATE.ISRCENT;
      int32_t n = 0;
      TPRECIO("W1", n, ir);
      if (ir != 0) {
        NCSTATE.NUMREC -= 1;
        NCFILE.ICURLN = kept_icurln;
        nc::refuse(nc::kWriteError, IRETCOD);
        nc::set_line("");
        return;
      }
      line = finished;
    }
  }
  commas(line);
  nc::set_line(line);
}
