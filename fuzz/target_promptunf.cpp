// The PROMPT.UNF reader on arbitrary bytes: it must stay inside the file and the tables.
#include <cstdint>
#include <cstdlib>

#include "setup/prompttab.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PrmTabRec tab;
  static PrmLetRec let;
  prompttab::parse(data, size, tab, let);
  return 0;
}
