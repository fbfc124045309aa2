// Help window.
#include "core/help.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/menu.h"
#include "core/prompt.h"
#include "platform/covered.h"
#include "platform/dos.h"
#include "platform/fields.h"

namespace {
constexpr int16_t kColour = 14;
constexpr int16_t kLeft = 13;
constexpr int16_t kTop = 23;
// What the box covers: 67 cells from its left edge on every row from the top edge down to the
// blanked row below the bottom edge.
scr::Covered g_under;
}  // namespace

namespace help {
void take_off() {
  if (!g_under.put_back()) REDRAW(0);
}
}  // namespace help

void SHOWHLP(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const std::string_view subject(HELPBLOK.CURSUB, sizeof HELPBLOK.CURSUB);
  int16_t n = 0, r = 0;
  PSTRLENG(subject, n, r);
  const std::string name = "DHELP\\" + std::string(subject.substr(0, static_cast<std::size_t>(n))) + ".HLP";
  std::vector<std::string> lines;
  // A subject name with a control character or NUL cannot name a help file.
  bool usable = true;
  for (int16_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(subject[static_cast<std::size_t>(i)]) < 32) usable = false;
  }
  if (!usable || !dos::read_lines(name, lines)) {
    HELPBLOK.IHELPON = 0;
    return;
  }
  const bool milling = subject.substr(0, 6) == "MILMEN";
  const int limit = milling ? 18 : 21;
  const int16_t bottom = milling ? 4 : 1;

  g_under.keep(kLeft, kTop, 67, kTop - bottom + 2);
  QQSTR(kLeft, kTop, std::string(67, static_cast<char>(220)), 67, kColour);
  int16_t row = kTop - 1;
  for (int i = 0; i < limit; ++i, --row) {
    std::string cells(67, ' ');
    cells[0] = static_cast<char>(177);
    cells[66] = static_cast<char>(177);
    if (static_cast<std::size_t>(i) < lines.size()) {
      const std::string& l = lines[static_cast<std::size_t>(i)];
      for (std::size_t k = 0; k < 65 && k < l.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(l[k]);
        cells[k + 1] = c < 32 ? ' ' : static_cast<char>(c);  // a tab or stray control shows blank
      }
    }
    QQSTR(kLeft, row, cells, 67, kColour);
  }
  QQSTR(kLeft, bottom, std::string(67, static_cast<char>(223)), 67, kColour);
  QQSTR(kLeft, static_cast<int16_t>(bottom - 1), "", 66, kColour);
  std::memcpy(HELPBLOK.LSTSUB, HELPBLOK.CURSUB, sizeof HELPBLOK.LSTSUB);
}
