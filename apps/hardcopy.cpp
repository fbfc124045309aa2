#include "platform/dos.h"
#include "platform/runtime.h"
#include "print/print.h"

int main() {
  plat::init("hardcopy");
  // Saves cut short by a kill leave their temporary files behind: the working folder is tidied.
  dos::clear_stale_saves("");
  plat::exit_program(HARDCOPY());
}
