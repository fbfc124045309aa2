// The DXF reader on arbitrary bytes: it hands over no more records than there is room for, each
// of a known type and with finite fields, and a fault keeps the records read before it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drafting/dxfin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const dxfin::Collected all = dxfin::parse(text, 5, 1000);
  for (int32_t room : {1000, 3}) {
    const dxfin::Collected r = room == 1000 ? all : dxfin::parse(text, 5, room);
    if (static_cast<int32_t>(r.items.size()) > room || r.layers > dxfin::MAXLAYERS || r.skipped < 0)
      std::abort();
    // With less room the same records come, in the same order, as far as the room goes.
    if (r.items.size() > all.items.size()) std::abort();
    for (std::size_t k = 0; k < r.items.size(); ++k) {
      const dxfin::Item& it = r.items[k];
      const int t = static_cast<int>(EV(it.rec, 7));
      if (t != ENT_POINT && t != ENT_LINE && t != ENT_ARC) std::abort();
      if (EV(it.rec, 7) != static_cast<float>(t)) std::abort();
      if ((it.layer < 0 || it.layer >= dxfin::MAXLAYERS) && it.layer != 5) std::abort();
      for (float v : it.rec)
        if (!std::isfinite(v)) std::abort();
      if (it.rec != all.items[k].rec) std::abort();
    }
  }
  return 0;
}
