// The stroke font of screen texts and dimension values: loaded from FONT.ASC, drawn at a
// position, size and angle, and measured.
#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/records.h"

constexpr int FONT_POINTS = 1500;

struct ChrFontRec {
  // For code c, NUMCOR[c] holds the number of points, the index (1-based) of the first point in
  // COORD, and the advance width in font units (1000 = one character height; 0 = missing).
  std::array<std::array<int16_t, 3>, 256> NUMCOR{};
  std::array<std::array<int16_t, 2>, FONT_POINTS> COORD{};  // point k in COORD[k-1]: x, y
};
static_assert(sizeof(ChrFontRec) == 7536, "the loaded font record is 7536 bytes");

extern ChrFontRec CHRFONT;

// Loads FONT.ASC from the current directory; a missing or bad file leaves the glyphs read so far
// (at least the replacement box of code 0).
void CHRFNT();
// Same, from a named file.
void CHRFNT_FILE(std::string_view name);
// Draws str centred on (xc, yc) along its baseline at angle ang; the character height is 10 x
// size. A colour of 128 or more draws only the outline box of the string (for dragging).
void TXTDRW(std::string_view str, float xc, float yc, float ang, float size, int16_t icol);
void TXTENT(const Eva& eva, std::string_view str, int16_t icol);
// The strokes of str as TXTDRW draws them (not the outline box), each handed to seg as a
// drawing-unit segment: the one stroke rule for the screen and the printed page.
void TXTSTROKE(std::string_view str, float xc, float yc, float ang, float size,
               void (*seg)(void* ctx, float x1, float y1, float x2, float y2), void* ctx);
// Advance width of the string without trailing blanks, in character heights.
void TXTDIM(std::string_view instr, float& leng);

// The glyph column a character is drawn with: its own, or code 0 when its width is 0.
const std::array<int16_t, 3>& glyph_of(unsigned char c);

// The length of str without its trailing blanks: the characters drawn and measured.
inline std::size_t trimmed_length(std::string_view str) {
  std::size_t n = str.size();
  while (n > 0 && str[n - 1] == ' ') --n;
  return n;
}

// The stroke rule itself: each point of each glyph of str in turn, in drawing units, handed to
// point(x, y, joined) with joined true where a stroke runs to it from the point before.
template <class Point>
void text_points(std::string_view str, float xc, float yc, float ang, float size, Point&& point) {
  const float ca = std::cos(ang), sa = std::sin(ang);
  const float CA = ca * size / 100.0f, SA = sa * size / 100.0f;
  const std::size_t n = trimmed_length(str);
  float w = 0.0f;
  for (std::size_t k = 0; k < n; ++k)
    w += static_cast<float>(glyph_of(static_cast<unsigned char>(str[k]))[2]) / 100.0f;
  float x1 = xc - (w / 2.0f) * size * ca;
  float y1 = yc - (w / 2.0f) * size * sa;
  for (std::size_t k = 0; k < n; ++k) {
    const auto& g = glyph_of(static_cast<unsigned char>(str[k]));
    const int count = g[0], first = g[1];
    for (int j = 0; j < count; ++j) {
      const int idx = first - 1 + j;
      if (idx < 0 || idx >= FONT_POINTS) break;
      const auto& p = CHRFONT.COORD[static_cast<std::size_t>(idx)];
      const float ax = static_cast<float>(std::abs(static_cast<int>(p[0])));
      const float y = static_cast<float>(p[1]);
      const float px = x1 + CA * ax - SA * y;
      const float py = y1 + SA * ax + CA * y;
      point(px, py, j > 0 && p[0] >= 0);
    }
    x1 += ca * static_cast<float>(g[2]) * size / 100.0f;
    y1 += sa * static_cast<float>(g[2]) * size / 100.0f;
  }
}
