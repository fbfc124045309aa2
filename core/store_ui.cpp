// The store operations with the real screen: display, prompt line and angle normalisation.
#include "core/display.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/prompt.h"
#include "core/store.h"
#include "platform/fields.h"

namespace {
void show(std::string_view text) {
  fld::set_text(MENUBLK.MENMSG, text);
  int16_t ret = 0;
  ERRMSG(MENUBLK.MENMSG, ret);  // the key that answers it is not passed on
}

const store::Screen& screen() {
  static const store::Screen s{DRAWENT, show, PCRTANG};
  return s;
}
}  // namespace

bool ADDENT(Eva& EVA) { return store::append(EVA, screen()); }
bool REPLENT(int16_t I, Eva& EVA) { return store::replace(I, EVA, screen()); }
void DELLAST() { store::delete_last(screen()); }
