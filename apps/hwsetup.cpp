#include "platform/dos.h"
#include "platform/runtime.h"
#include "setup/cfgedit.h"

int main() {
  plat::init("hwsetup");
  // Saves cut short by a kill leave their temporary files behind: every folder saves go to is
  // tidied.
  dos::clear_stale_saves_at_start();
  CFGEDIT();
  plat::exit_program(0);
}
