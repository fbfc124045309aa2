#include "platform/dos.h"
#include "platform/runtime.h"
#include "print/print.h"

int main() {
  plat::init("hardcopy");
  // Saves cut short by a kill leave their temporary files behind: every folder saves go to is
  // tidied.
  dos::clear_stale_saves_at_start();
  plat::exit_program(HARDCOPY());
}
