// Console input and acknowledged messages of the print program's text screens.
#include <cmath>
#include <string>

#include "print/print.h"
#include "print/writec.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace prnt {
void read_line(std::string& typed, std::size_t max) {
  typed.clear();
  int16_t col0 = 0, row = 0;
  QCPOS(col0, row);
  const std::size_t room = col0 < 80 ? static_cast<std::size_t>(80 - col0) : 0;
  if (max > room) max = room;
  for (;;) {
    int16_t flag = 0, key = 0;
    QINKEY(flag, key);
    if (flag != 1) continue;  // extended keys mean nothing here
    if (key == 13) break;
    if (key == 8) {
      if (!typed.empty()) {
        typed.pop_back();
        QCMOV(static_cast<int16_t>(col0 + typed.size()), row);
        QTYPE(' ', 7);
        QCMOV(static_cast<int16_t>(col0 + typed.size()), row);
      }
      continue;
    }
    if (key < 32 || key > 126 || typed.size() >= max) continue;
    typed.push_back(static_cast<char>(key));
    QTYPE(key, 7);
  }
  QCMOV(0, row > 0 ? static_cast<int16_t>(row - 1) : 0);
}

bool read_real(double& value) {
  std::string typed;
  read_line(typed, 20);
  if (fld::rtrim(typed).empty()) return false;
  bool ok = false;
  const double v = fld::read_f(typed, 0, &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

void message(std::string_view text, int16_t row) {
  QBEEP();
  QCMOV(1, row);
  WRITEC(text);
  QCMOV(1, static_cast<int16_t>(row > 0 ? row - 1 : 0));
  WRITEC(MSG_HIT);
  int16_t flag = 0, key = 0;
  QINKEY(flag, key);
}
}  // namespace prnt
