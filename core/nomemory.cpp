#include "core/nomemory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/prompt.h"
#include "platform/runtime.h"

namespace nomem {

void quit() {
  // Nothing here may need much memory: the words go out unformatted first.
  std::fputs(MESSAGE, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  try {
    if (!plat::headless()) {
      int16_t st = 0;
      ERRMSG(MESSAGE, st);
    }
  } catch (...) {
    // The screen cannot show it either: stderr has it.
  }
  try {
    plat::exit_program(EXIT_STATUS);
  } catch (...) {
    std::fflush(stdout);
    std::_Exit(EXIT_STATUS);
  }
}

void run(const char* program, int (*body)()) {
  int status = 0;
  try {
    plat::init(program);
    status = body();
  } catch (const std::bad_alloc&) { quit(); }
  plat::exit_program(status);
}

}  // namespace nomem
