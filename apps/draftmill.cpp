#include "app/cadmain.h"
#include "app/startup.h"
#include "core/nomemory.h"
#include "platform/runtime.h"

int main() {
  // Memory running out where no routine answers it ends the program with a message of its own.
  nomem::run("draftmill", [] {
    // Saves cut short by a kill leave their temporary files behind: every folder saves go to is
    // tidied.
    startup::clear_stale_saves();
    CADMAIN();
    return 0;
  });
}
