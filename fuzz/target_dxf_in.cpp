// The DXF reader on arbitrary bytes: it either refuses the whole file with a message that fits the
// prompt line, or hands over no more records than there is room for, each of a known type and
// with finite fields.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "drafting/dxfin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int32_t room : {1000, 3}) {
    std::istringstream in(text);
    const dxfin::Result r = dxfin::parse(in, 5, room);
    if (!r.ok) {
      if (!r.items.empty() || r.message.empty() || r.message.size() > 60) std::abort();
      continue;
    }
    if (static_cast<int32_t>(r.items.size()) > room || r.layers > dxfin::MAXLAYERS) std::abort();
    for (const dxfin::Item& it : r.items) {
      const int t = static_cast<int>(EV(it.rec, 7));
      if (t != ENT_POINT && t != ENT_LINE && t != ENT_ARC) std::abort();
      if (EV(it.rec, 7) != static_cast<float>(t)) std::abort();
      if (it.layer < 0 || it.layer >= dxfin::MAXLAYERS) {
        if (it.layer != 5) std::abort();
      }
      for (float v : it.rec)
        if (!std::isfinite(v)) std::abort();
    }
  }
  return 0;
}
