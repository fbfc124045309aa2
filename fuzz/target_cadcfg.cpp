// The CAD.CFG reader and the taking of its values into the records, on arbitrary bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/cadcfg.h"
#include "core/globals.h"
#include "core/records.h"
#include "app/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cadcfg::Slots slots{};
  const int n = cadcfg::parse(data, size, slots);
  if (n < 0 || n > cadcfg::SLOTS || static_cast<size_t>(n) != std::min<size_t>(size / 4, cadcfg::SLOTS))
    std::abort();
  if (n < 30) return 0;
  globals::reset();
  CURSTAT.SCALE = 3.0f;
  startup::apply_cadcfg(slots);
  // Whatever the file holds, the view mapping and the chaining stay usable.
  if (!std::isfinite(CURSTAT.ASPRAT) || CURSTAT.ASPRAT <= 0.0f) std::abort();
  if (!std::isfinite(CURSTAT.SCALE) || CURSTAT.SCALE < 0.0001f || CURSTAT.SCALE > 1000.0f) std::abort();
  if (!std::isfinite(CURSTAT.XORIG) || !std::isfinite(CURSTAT.YORIG)) std::abort();
  if (!(CURMODE.CHAINGAP >= 1.0e-5f)) std::abort();
  float p = 0.0f;
  int16_t h = 0, v = 0;
  if (!startup::screen_table(CONFIG.ISCRN, p, h, v)) std::abort();
  return 0;
}
