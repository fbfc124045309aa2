#include "platform/dos.h"
#include "platform/runtime.h"
#include "setup/postedit.h"

int main() {
  plat::init("postsetup");
  // Saves cut short by a kill leave their temporary files behind: every folder saves go to is
  // tidied.
  dos::clear_stale_saves_at_start();
  POSTEDIT();
  plat::exit_program(0);
}
