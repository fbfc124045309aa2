// After a move's line is finished: read it back and plot it, rewrite it for the output types
// that need it, show it in the NC window.
#include "core/menu.h"
#include "core/records.h"
#include "core/lathetool.h"
#include "ncout/nc.h"
#include "machining/ncconv.h"
#include "ncread/ncread.h"
#include "machining/ncsimul.h"
#include "platform/fields.h"

namespace {
int16_t g_code = 0;
std::array<float, 10> g_values{};
}  // namespace

void NCRDBLK(int16_t& IRETCOD) {
  if (NCACTION.IDYNAMIT == 1) return;
  IRETCOD = ST_DONE;
  // Implied decimals were written with the unit factor too: the read-back divides by both.
  const float divisor = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
  if (NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1) TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 2);
  if (NCFILE.IGNRDISP == 0) {
    NcText<79> line{};
    fld::set_text(line, nc::view(NCFILE.STRING));
    int16_t slot = 0, ir = 0;
    const int16_t layer = CURSTAT.ICURLAY;
    NCPARSE(line, g_code, g_values, slot, ir);
    const int c = g_code;
    if (ir == 0 && ((c >= 0 && c <= 5) || c == 73 || c == 53 || c == 92 || (c >= 80 && c <= 89)))
      NCPLOT(g_values, g_code, divisor, ir);
    CURSTAT.ICURLAY = layer;
  }
  // The record keeps the position the formatter tracks: a line read back alone may lack words
  // the controller keeps modal (no Z on a plane move), and a line that is not a move plots
  // nothing.
  DISPLAY.XLSTSHW = MOVDATA.XLAST;
  DISPLAY.YLSTSHW = MOVDATA.YLAST;
  DISPLAY.ZLSTSHW = MOVDATA.ZLAST;
  NCFILE.IGNRDISP = 0;
  if (NCMOD.IABINC == 0) g_values.fill(0.0f);
  int16_t ir = 0;
  if (NCACTION.IHEIDENH == 1) {
    // A refused rewrite has shown its message; the caller takes the move back.
    HEIDWRITE(ir);
    if (ir != 0) {
      IRETCOD = ir;
      return;
    }
  }
  if (NCMOD2.INOG == 3 || NCMOD2.INOG == 11 || NCMOD2.IPOSTVIJ == 2) ARCWORDS(ir);
  if (NCACTION.IHPGL == 1) {
    HPGLOUT(ir);
    if (ir != 0) {
      IRETCOD = ir;
      return;
    }
  }
  NcText<70> shown{};
  fld::set_text(shown, nc::view(NCFILE.STRING));
  NCDISP3(1, shown, ir);
}
