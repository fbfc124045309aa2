// The stroke font reader on arbitrary files: loading must never crash, every glyph it keeps must
// lie inside the point table, and drawing and measuring every code must stay in bounds.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/clip.h"
#include "core/font.h"
#include "core/records.h"
#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_font_" + std::to_string(getpid()) + ".asc";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  CHRFNT_FILE(path);
  std::remove(path.c_str());
  for (int c = 0; c < 256; ++c) {
    const auto& g = CHRFONT.NUMCOR[static_cast<std::size_t>(c)];
    if (g[0] < 0 || (g[0] > 0 && (g[1] < 1 || g[1] + g[0] - 1 > FONT_POINTS))) __builtin_trap();
  }
  static bool screen = false;
  if (!screen) {
    QSMODE(18);
    CONFIG.ISCRN = 18;
    CURSTAT.SCLPIXX = CURSTAT.YSCLPIXX = 4;
    float a = 0, b = 0, c = 160, d = 120;
    int16_t iret = 0;
    CLPLIN(1, a, b, c, d, iret);
    screen = true;
  }
  std::string all(256, ' ');
  for (int c = 0; c < 256; ++c) all[static_cast<std::size_t>(c)] = static_cast<char>(c);
  float len = 0;
  TXTDIM(all, len);
  TXTDRW(all, 80, 60, 0.3f, 0.2f, 15);
  TXTDRW(all, 80, 60, 0.3f, 0.2f, 128 + 15);
  return 0;
}
