// MENU.INI: its lines and the drawing name taken from them, on arbitrary bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/dos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  dos::split_lines(data, size, lines);
  std::string name = "unchanged";
  if (!startup::menu_ini_name(lines, name)) {
    if (name != "unchanged") std::abort();
    return 0;
  }
  // The name comes from the first 60 characters of its line, after "DGN=", upper-cased.
  if (name.size() > 56) std::abort();
  for (char c : name)
    if (c >= 'a' && c <= 'z') std::abort();
  return 0;
}
