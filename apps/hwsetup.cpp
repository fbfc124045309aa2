#include "platform/runtime.h"
#include "setup/cfgedit.h"

int main() {
  plat::init("hwsetup");
  CFGEDIT();
  plat::exit_program(0);
}
