// The feed-or-rapid questions that the tool moves and the chain cut ask before cutting.
#include "core/cmdmenu.h"
#include "core/menu.h"
#include "core/records.h"
#include "ncout/nc.h"
#include "machining/toolmove.h"
#include "platform/screen.h"

namespace toolmove {
int16_t rate_question(const char* title) {
  QBEEP();
  const char* items[2] = {"1.FEED MODE", "2.RAPID MODE"};
  return cmdmenu::choose(MK_CHOOSE, title, items, 2);
}

bool ask_feed_rate(int16_t& IRETCOD) {
  const int16_t r = rate_question("WARNING: FEED RATE IS RAPID, SELECT RATE");
  if (r > 10) {
    IRETCOD = r;
    return false;
  }
  if (r == 1) NCMOD.ISPEED = 1;
  return true;
}
}  // namespace toolmove
