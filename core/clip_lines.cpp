// The screen line writers: the kit's line and the direct writers of the 640x480 16-colour screen
// and of the 720x348 monochrome screen, which write the screen memory themselves.
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "core/clip.h"
#include "core/records.h"
#include "platform/screen.h"

namespace {
// Bresenham walk shared by the direct writers: dmax + 1 points from (x1, y1) to (x2, y2).
template <class Plot>
void walk(int x1, int y1, int x2, int y2, Plot plot) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool along_x = dx >= dy;
  const int dmax = along_x ? dx : dy, dmin = along_x ? dy : dx;
  int d = 2 * dmin - dmax;
  int x = x1, y = y1;
  for (int k = 0; k <= dmax; ++k) {
    plot(x, y);
    if (d < 0) {
      d += 2 * dmin;
    } else {
      d += 2 * (dmin - dmax);
      if (along_x)
        y += sy;
      else
        x += sx;
    }
    if (along_x)
      x += sx;
    else
      y += sy;
  }
}
}  // namespace

void DRWLIN(int16_t c1, int16_t r1, int16_t c2, int16_t r2, int16_t colour) {
  if (CONFIG.ISCRN == scr::MODE_VGA)
    VGALINE(c1, r1, c2, r2, colour);
  else
    QLINE(c1, r1, c2, r2, colour);
}

namespace {
// VGALINE's pixels in the 640x480 frame mem, its cells already marked.
void vga_segment(uint8_t* mem, int16_t c1, int16_t r1, int16_t c2, int16_t r2, int16_t colour) {
  constexpr int W = 640, H = 480;
  const uint8_t value = static_cast<uint8_t>(colour & 0x0F);
  const bool xr = (colour & 0x80) != 0;
  int x1 = c1, y1 = (H - 1) - r1, x2 = c2, y2 = (H - 1) - r2;
  // Lines wholly on the screen (nearly all of them) skip the per-pixel test and step the
  // address: one pixel along the major axis, a row (640 bytes) or a column along the minor one.
  const bool on_screen = x1 >= 0 && x1 < W && x2 >= 0 && x2 < W && y1 >= 0 && y1 < H && y2 >= 0 && y2 < H;
  if (on_screen) {
    if (x1 > x2) {  // the walk runs from the smaller column
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const std::ptrdiff_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? W : -W;
    const bool along_x = dx >= dy;
    const int dmax = along_x ? dx : dy, dmin = along_x ? dy : dx;
    const std::ptrdiff_t major = along_x ? sx : sy, minor = along_x ? sy : sx;
    // The walk is made twice, for writing and for exclusive-or, so that the loop of the common
    // plain write tests nothing but its own end.
    auto run = [&](auto set) {
      uint8_t* p = mem + static_cast<std::ptrdiff_t>(y1) * W + x1;
      int d = 2 * dmin - dmax;
      for (int k = 0;; ++k) {
        set(*p);
        if (k == dmax) break;
        if (d < 0) {
          d += 2 * dmin;
        } else {
          d += 2 * (dmin - dmax);
          p += minor;
        }
        p += major;
      }
    };
    if (xr)
      run([value](uint8_t& px) { px = static_cast<uint8_t>(px ^ value); });
    else
      run([value](uint8_t& px) { px = value; });
    return;
  }
  auto put = [&](int x, int r) {
    // Every pixel is clipped: the window's top edge maps to row 480, one past the screen.
    if (!on_screen && (x < 0 || x >= W || r < 0 || r >= H)) return;
    uint8_t& p = mem[static_cast<std::size_t>(r) * W + static_cast<std::size_t>(x)];
    p = xr ? static_cast<uint8_t>(p ^ value) : value;
  };
  if (x1 == x2) {
    const int lo = y1 < y2 ? y1 : y2, hi = y1 < y2 ? y2 : y1;
    if (x1 < 0 || x1 >= W) return;
    for (int r = lo < 0 ? 0 : lo; r <= hi && r < H; ++r) put(x1, r);
    return;
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y1 == y2) {
    if (y1 < 0 || y1 >= H) return;
    for (int x = x1 < 0 ? 0 : x1; x <= x2 && x < W; ++x) put(x, y1);
    return;
  }
  walk(x1, y1, x2, y2, put);
}
}  // namespace

void VGALINE(int16_t c1, int16_t r1, int16_t c2, int16_t r2, int16_t colour) {
  if (scr::mode() != scr::MODE_VGA) {
    // Not in the 640x480 mode: the kit's own line, which clips.
    QLINE(c1, r1, c2, r2, colour);
    return;
  }
  vga_segment(scr::pixels_in(c1, r1, c2, r2), c1, r1, c2, r2, colour);
}

void DRWSEGS(const PixSeg* segs, int count, int16_t colour) {
  if (count <= 0) return;
  if (CONFIG.ISCRN == scr::MODE_HERC) {
    for (int k = 0; k < count; ++k) HGCLINE(segs[k].c1, segs[k].r1, segs[k].c2, segs[k].r2, colour);
    return;
  }
  if (CONFIG.ISCRN != scr::MODE_VGA || scr::mode() != scr::MODE_VGA) {
    for (int k = 0; k < count; ++k) QLINE(segs[k].c1, segs[k].r1, segs[k].c2, segs[k].r2, colour);
    return;
  }
  if (!scr::cells_shown()) {
    // No cell to mark: the frame is taken once for the run.
    uint8_t* mem = scr::pixels_in(segs[0].c1, segs[0].r1, segs[0].c2, segs[0].r2);
    for (int k = 0; k < count; ++k) vga_segment(mem, segs[k].c1, segs[k].r1, segs[k].c2, segs[k].r2, colour);
    return;
  }
  for (int k = 0; k < count; ++k) {
    const PixSeg& s = segs[k];
    vga_segment(scr::pixels_in(s.c1, s.r1, s.c2, s.r2), s.c1, s.r1, s.c2, s.r2, colour);
  }
}

// A colour of 128 or more flips each pixel, as on every other screen, so that a figure drawn
// twice (the cursor's feedback, a dragged text, the tool marks) leaves the page as it was;
// any other colour of 1 or more sets it, 0 or less clears it.
void HGCLINE(int16_t c1, int16_t r1, int16_t c2, int16_t r2, int16_t colour) {
  constexpr int W = 720, H = 348;
  const bool xr = colour >= 128;
  uint8_t* mem = scr::pixels_in(c1, r1, c2, r2);
  if (mem == nullptr || scr::width() != W || scr::height() != H) {
    QLINE(c1, r1, c2, r2, static_cast<int16_t>(xr ? 129 : colour >= 1 ? 1 : 0));
    return;
  }
  const uint8_t value = colour >= 1 ? 1 : 0;
  walk(c1, (H - 1) - r1, c2, (H - 1) - r2, [&](int x, int r) {
    // Column 0 and the top row are never written.
    if (x > 0 && x < W && r > 0 && r < H) {
      uint8_t& p = mem[static_cast<std::size_t>(r) * W + static_cast<std::size_t>(x)];
      p = xr ? static_cast<uint8_t>(p ^ 1) : value;
    }
  });
}
