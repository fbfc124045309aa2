// Console input and acknowledged messages of the print program's text screens.
#include <cmath>
#include <string>

#include "print/print.h"
#include "print/writec.h"
#include "platform/console.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace prnt {
bool read_real(double& value) {
  const std::string typed = con::read_line(20);
  if (fld::rtrim(typed).empty()) return false;
  // As the configuration editors read reals: without a period the last five digits are
  // decimals (the prompts ask for a period for that reason).
  bool ok = false;
  const double v = fld::read_f(typed, 5, &ok);
  if (!ok || !std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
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
