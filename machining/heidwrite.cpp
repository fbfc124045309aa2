// The conversational rewrite: a finished G-code move line becomes a straight-line line
// (L ... R F M) or, for an arc, a centre line (CC ... IX ... IY ...) recorded here and a circle
// line (C ... DR- or DR+ R F M) left for the caller; decimal points become commas.
#include <string>

#include "core/menu.h"
#include "machining/nc.h"
#include "machining/ncconv.h"
#include "platform/fields.h"

namespace {
void commas(std::string& s) {
  for (std::size_t i = 0; i < s.size() && i < 79; ++i)
    if (s[i] == '.') s[i] = ',';
}

std::string rtrim(std::string_view s) { return std::string(fld::rtrim(s)); }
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
      std::string centre = line.substr(0, p) + "CC" + line.substr(p + 3);
      const std::size_t ci = centre.find('I', p + 2);
      centre.replace(ci, 1, "IX");
      const std::size_t cj = centre.find('J', ci + 2);
      if (cj != std::string::npos) centre.replace(cj, 1, "IY");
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
