#include "core/nomemory.h"
#include "platform/dos.h"
#include "platform/runtime.h"
#include "setup/postedit.h"

int main() {
  // Memory running out where no routine answers it ends the program with a message of its own.
  nomem::run("postsetup", [] {
    // Saves cut short by a kill leave their temporary files behind: every folder saves go to is
    // tidied.
    dos::clear_stale_saves_at_start();
    POSTEDIT();
    return 0;
  });
}
