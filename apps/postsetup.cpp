#include "platform/dos.h"
#include "platform/runtime.h"
#include "setup/postedit.h"

int main() {
  plat::init("postsetup");
  // Saves cut short by a kill leave their temporary files behind: the working folder is tidied.
  dos::clear_stale_saves("");
  POSTEDIT();
  plat::exit_program(0);
}
