#include "core/cadcfg.h"

#include <vector>

#include "platform/dos.h"
#include "platform/le.h"

namespace cadcfg {
Slots builtin() {
  Slots v;
  v.fill(1.0f);
  auto set = [&](int k, float x) { v[static_cast<std::size_t>(k - 1)] = x; };
  set(GRAPHICS_CARD, 1.0f);
  set(ASPECT, 1.25f);
  set(SCREEN_COLOUR, 1.0f);  // colours are the palette number plus one
  set(MENU_COLOUR, 8.0f);
  set(HILITE_COLOUR, 12.0f);
  set(ENTITY_COLOUR, 8.0f);
  set(LINE_STYLE, 1.0f);
  set(INPUT_DEVICE, 2.0f);
  set(UNITS, 2.0f);
  set(AXIS, 2.0f);
  set(MOUSE_SPEED, 100.0f);
  set(AUTOSAVE, 20.0f);
  set(SCALE, 3.0f);
  set(X_CORNER, -12.0f);
  set(Y_CORNER, -10.0f);
  set(CHAIN_GAP, 1.0e-5f);
  return v;
}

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
