#include "app/cadmain.h"
#include "platform/runtime.h"

int main() {
  plat::init("draftmill");
  CADMAIN();
  plat::exit_program(0);
}
