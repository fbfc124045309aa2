// Bitmap glyphs of the PC code page 437 in 8-pixel-wide cells of 8, 14 and 16 rows (top row
// first, bit 7 the leftmost pixel), and the Unicode character of each code.
#pragma once
#include <cstdint>

namespace font437 {
extern const uint8_t glyphs8[256][8];
extern const uint8_t glyphs14[256][14];
extern const uint8_t glyphs16[256][16];
// Unicode of each code; code 0 maps to a blank.
extern const char32_t unicode[256];

// The glyph rows for a cell height: 8, 14 or 16 (any other height gets the nearest one above);
// a 12-line cell takes the 14-line glyph without its top two lines, which letters and digits
// leave blank.
inline const uint8_t* glyph(int height, uint8_t ch) {
  if (height <= 8) return glyphs8[ch];
  if (height == 12) return glyphs14[ch] + 2;
  if (height <= 14) return glyphs14[ch];
  return glyphs16[ch];
}
}  // namespace font437
