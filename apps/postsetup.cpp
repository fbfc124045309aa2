#include "platform/runtime.h"
#include "setup/postedit.h"

int main() {
  plat::init("postsetup");
  POSTEDIT();
  plat::exit_program(0);
}
