// Line clipping against the view window, world-to-pixel mapping and the screen line writers:
// the screen kit's line, and the two direct writers of the 640x480 16-colour screen and the
// 720x348 monochrome screen.
#pragma once
#include <array>
#include <cstdint>

#include "core/matrix.h"
#include "core/records.h"
#include "platform/fields.h"

// The clip window CLPLIN keeps (its mode 1 stores it), read inline by the mapping of each point.
struct ClipWindow {
  float xl = 0.0f, yl = 0.0f, xu = 0.0f, yu = 0.0f;
};
inline ClipWindow CLIPWIN;

// Whether a point lies in the clip window (NaN fails the test).
inline bool in_clip_window(float x, float y) {
  return x >= CLIPWIN.xl && x <= CLIPWIN.xu && y >= CLIPWIN.yl && y <= CLIPWIN.yu;
}
// The pixel column and row of a point of the drawing in the current view, as WTOPIX gives them.
inline int16_t pixel_column(float x) {
  const float px = (x - CURSTAT.XORIG) * CURSTAT.SCLPIXX;
  const int64_t c = static_cast<int64_t>(fld::nint32_of_float(px)) + CURMODE.IXMENADD;
  return static_cast<int16_t>(c < -32768 ? -32768 : (c > 32767 ? 32767 : c));
}
inline int16_t pixel_row(float y) {
  const float py = (y - CURSTAT.YORIG) * CURSTAT.YSCLPIXX;
  return fld::nint16_of_float(py);
}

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
inline void PIXEND(float x, float y, float z, PixEnd& end) {
  if (CURSTAT.I3DSW == 1) TRNS(x, y, z);
  end.inside = in_clip_window(x, y);
  if (end.inside) {
    end.c = pixel_column(x);
    end.r = pixel_row(y);
  }
}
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

// Pixel segments drawn in turn by the line writer of the screen (HGCLINE on the monochrome
// screen, DRWLIN on any other): the same pixels and cells as that writer called for each, with
// the mode looked up and the frame taken once for the run.
struct PixSeg {
  int16_t c1, r1, c2, r2;
};
void DRWSEGS(const PixSeg* segs, int count, int16_t colour);

// The visible segments of a chain (an arc's chords, a text's strokes), gathered for DRWSEGS in
// the order they are added; what is still held is drawn by flush() and at the end of the chain.
class LineChain {
 public:
  explicit LineChain(int16_t colour) : colour_(colour) {}
  LineChain(const LineChain&) = delete;
  LineChain& operator=(const LineChain&) = delete;
  ~LineChain() { flush(); }
  // The segment from a to b as PIXSEG finds it (line: fields 1-6 of a line record).
  void add(const PixEnd& a, const PixEnd& b, const float* line) {
    PixSeg& s = segs_[static_cast<std::size_t>(count_)];
    char flag = 'O';
    PIXSEG(a, b, line, s.c1, s.r1, s.c2, s.r2, flag);
    if (flag == 'O') return;
    if (++count_ == CAPACITY) flush();
  }
  void flush() {
    if (count_ == 0) return;
    DRWSEGS(segs_.data(), count_, colour_);
    count_ = 0;
  }

 private:
  static constexpr int CAPACITY = 128;
  std::array<PixSeg, CAPACITY> segs_;
  int count_ = 0;
  int16_t colour_;
};
