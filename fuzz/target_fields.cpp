// Fixed-width field readers on arbitrary bytes: they must never crash, and what they accept
// must be a finite number that writes back into a field.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int d = data[0] % 10;
  std::string_view f(reinterpret_cast<const char*>(data) + 1, size - 1);
  bool ok = false;
  const double v = fld::read_f(f, d, &ok);
  if (ok && !std::isfinite(v)) std::abort();
  const std::string s = fld::fmt_f(v, 20, d);
  if (s.size() != 20) std::abort();
  fld::read_i(f, &ok);
  for (std::size_t col = 0; col < f.size(); col += 10) fld::read_f(fld::column(f, col, 10), d, &ok);
  fld::trunc16(v);
  fld::nint32(v);
  return 0;
}
