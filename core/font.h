// The stroke font of screen texts and dimension values: loaded from FONT.ASC, drawn at a
// position, size and angle, and measured.
#pragma once
#include <array>
#include <cstdint>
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
