// The machineable font readers on arbitrary files: both forms must read every code without
// crashing, keep no more steps than the file can hold, and place every point they give.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drafting/fntfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  fnt::Setting set;
  set.h = 10, set.q = 1.5, set.slant = 0.2, set.angle = 0.7;
  for (int c = 0; c <= 256; ++c) {
    fnt::IndexGlyph g;
    fnt::index_glyph(file, c, g);
    if (g.steps.size() * 12 > size) __builtin_trap();
    for (const auto& s : g.steps) {
      float x = 0, y = 0;
      fnt::place(set, 1e-5, s.x, s.y, x, y);
    }
  }
  std::vector<fnt::DrawRec> recs;
  fnt::draw_records(file, recs);
  if (recs.size() * 36 + 2 > size + 36) __builtin_trap();
  for (const auto& r : recs) {
    float x = 0, y = 0;
    fnt::place(set, 1e-4, r.f[0], r.f[1], x, y);
  }
  return 0;
}
