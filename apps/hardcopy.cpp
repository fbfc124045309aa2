#include "print/print.h"
#include "platform/runtime.h"

int main() {
  plat::init("hardcopy");
  plat::exit_program(HARDCOPY());
}
