#include "core/cadcfg.h"

#include <vector>

#include "platform/dos.h"
#include "platform/le.h"

namespace cadcfg {
int parse(const uint8_t* data, std::size_t size, Slots& slots) {
  le::Reader r(data, size);
  int n = 0;
  while (n < SLOTS && r.remaining() >= 4) slots[static_cast<std::size_t>(n++)] = r.f32();
  return n;
}

int read(std::string_view name, Slots& slots) {
  std::vector<uint8_t> bytes;
  if (!dos::read_file(name, bytes)) return 0;
  return parse(bytes.data(), bytes.size(), slots);
}

bool write(std::string_view name, const Slots& slots) {
  le::Writer w;
  for (float v : slots) w.f32(v);
  return dos::write_file(name, w.data());
}
}  // namespace cadcfg
