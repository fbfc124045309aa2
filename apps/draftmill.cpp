#include "app/cadmain.h"
#include "platform/dos.h"
#include "platform/runtime.h"

int main() {
  plat::init("draftmill");
  // Saves cut short by a kill leave their temporary files behind: the working folder is tidied.
  dos::clear_stale_saves("");
  CADMAIN();
  plat::exit_program(0);
}
