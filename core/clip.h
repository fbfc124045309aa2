// Line clipping against the view window, world-to-pixel mapping and the screen line writers:
// the screen kit's line, and the two direct writers of the 640x480 16-colour screen and the
// 720x348 monochrome screen.
#pragma once
#include <cstdint>

// Mode 1 stores the window (xs, ys)-(xe, ye); mode -1 returns it; any other mode clips the
// segment: iret 0 wholly inside (unchanged), 1 clipped to the visible part, 2 invisible
// (unchanged).
void CLPLIN(int16_t imode, float& xs, float& ys, float& xe, float& ye, int16_t& iret);
// Projects (3-D view), clips and maps a line (fields 1-6 of a line record) to pixels. flag 'O'
// when nothing is visible (pixels untouched), else 'I'. spare is always set to 0.
void LINPIX(const float* line, int16_t& c1, int16_t& r1, int16_t& c2, int16_t& r2, char& flag,
            int16_t& spare);
void WTOPIX(float x, float y, int16_t& column, int16_t& row);
// One point of a chain of segments (an arc's chords, a text's strokes) as LINPIX takes a segment's
// end: after the 3-D view, whether it lies in the clip window, and its pixel when it does. Each
// point of a chain is so mapped once, not once for each segment it ends.
struct PixEnd {
  bool inside = false;
  int16_t c = 0, r = 0;
};
void PIXEND(float x, float y, float z, PixEnd& end);
// LINPIX of the segment from a to b, both found by PIXEND from the points that line (fields 1-6
// of a line record) holds: the pixels of the ends where both lie in the window (as LINPIX finds
// them then), else LINPIX itself.
inline void PIXSEG(const PixEnd& a, const PixEnd& b, const float* line, int16_t& c1, int16_t& r1, int16_t& c2,
                   int16_t& r2, char& flag) {
  if (a.inside && b.inside) {
    c1 = a.c;
    r1 = a.r;
    c2 = b.c;
    r2 = b.r;
    flag = 'I';
    return;
  }
  int16_t spare = 0;
  LINPIX(line, c1, r1, c2, r2, flag, spare);
}
void DRWLIN(int16_t c1, int16_t r1, int16_t c2, int16_t r2, int16_t colour);
void VGALINE(int16_t c1, int16_t r1, int16_t c2, int16_t r2, int16_t colour);
void HGCLINE(int16_t c1, int16_t r1, int16_t c2, int16_t r2, int16_t colour);
