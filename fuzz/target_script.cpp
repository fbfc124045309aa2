// Input script reader: any bytes must parse into well-formed events or be reported.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream err;
  for (const auto& e : script::parse(in, err)) {
    uint8_t packet[5];
    // Each tablet event must pack into five bytes without a fault.
    if (e.kind == script::Kind::Tablet) script::tablet_packet(e, packet);
    // Key and extended codes must lie from 1 to 255.
    if ((e.kind == script::Kind::Key || e.kind == script::Kind::Ext) && (e.a < 1 || e.a > 255))
      __builtin_trap();
    // A clock value must be less than 86400, the seconds of one day.
    if (e.kind == script::Kind::Clock && (e.a < 0 || e.a >= 86400)) __builtin_trap();
  }
  return 0;
}
