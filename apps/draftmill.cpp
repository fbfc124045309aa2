#include "app/cadmain.h"
#include "platform/dos.h"
#include "platform/runtime.h"

int main() {
  plat::init("draftmill");
  // Saves cut short by a kill leave their temporary files behind: every folder saves go to is
  // tidied.
  dos::clear_stale_saves_at_start();
  CADMAIN();
  plat::exit_program(0);
}
