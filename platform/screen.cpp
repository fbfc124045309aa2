// The screen kit over a frame of palette indices (one byte per pixel, top row first in memory;
// every coordinate the callers pass counts upward from the bottom).
//
// Text cells: 80 columns by 25 rows (30 in mode 18). In graphics modes a character is drawn
// into the pixels (cells 8 wide; 8, 14 or 16 lines high by mode) and its code and colour are
// kept in the cell array for read-back; in the text modes the cells are drawn as 640x400 with
// 8x16 glyphs. A colour is an attribute byte: foreground in bits 0-3, background in bits 4-6;
// in graphics modes bit 7 draws by exclusive-or instead (pixels and glyph foreground).
//
// Polygon fill uses the even-odd rule with pixel centres on the scan lines.
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sys/time.h>
#include <vector>

#include "platform/dos.h"
#include "platform/font437.h"
#include "platform/png.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {
constexpr int COLS = 80;
constexpr int MAXROWS = 30;

struct ModeInfo {
  int16_t mode;
  int width, height, rows, cell_w, cell_h;
  bool two_colour, text;
};
// The Hercules page holds 80 by 29 cells of 9 by 12 pixels, so that its 720 x 348 pixels are
// all text cells and the programs' pixel-like text rows there (12 apart) fall on cell rows.
constexpr ModeInfo MODES[] = {
    {2, 640, 400, 25, 8, 16, false, true},   {3, 640, 400, 25, 8, 16, false, true},
    {6, 640, 200, 25, 8, 8, true, false},    {14, 640, 200, 25, 8, 8, false, false},
    {16, 640, 350, 25, 8, 14, false, false}, {18, 640, 480, 30, 8, 16, false, false},
    {20, 720, 348, 29, 9, 12, true, false},
};

constexpr uint32_t STD_PALETTE[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
};

struct Box {
  int side = 1;
  int16_t colour = 15;
  int x = -100, y = -100;  // centre
  bool shown = false;
  std::vector<std::array<int, 3>> saved;  // x, y, old value
};

struct Screen {
  ModeInfo info = MODES[4];
  std::vector<uint8_t> pix = std::vector<uint8_t>(640 * 350, 0);
  std::array<Cell, COLS * MAXROWS> cells{};
  // 1 where a cell's pixels are exactly its character drawn plain (nothing drawn over it since),
  // so that writing the same character and colour there again leaves the pixels as they are.
  std::array<uint8_t, COLS * MAXROWS> shown{};
  // False while no cell is marked in shown, so that a writer has nothing to take back: a whole
  // drawing after a mode set costs no more than its pixels.
  bool any_shown = false;
  std::array<uint32_t, 16> palette{};
  int clip_x1 = 0, clip_y1 = 0, clip_x2 = 639, clip_y2 = 349;
  int cur_col = 0, cur_row = 24;
  int16_t csr_bottom = 1, csr_top = 2;
  Box box;
  uint64_t generation = 0;
  uint64_t resets = 0;  // mode sets and clears
  Screen() { std::copy(std::begin(STD_PALETTE), std::end(STD_PALETTE), palette.begin()); }
};

// The screen is made at its first use (callers may draw from their own start-up) and lives as
// long as the process. Every routine here reaches it many times per character or line: the
// lookup is a pointer test small enough to be inlined everywhere, the making kept out of line.
Screen* g_screen = nullptr;
[[gnu::noinline]] void make_screen() { g_screen = new Screen; }
inline Screen& S() {
  if (g_screen == nullptr) [[unlikely]]
    make_screen();
  return *g_screen;
}

inline int W() { return S().info.width; }
inline int H() { return S().info.height; }

// Palette index for a drawing colour (without the exclusive-or bit). The two-colour screens
// show any non-zero colour as the foreground so that 16-colour callers stay visible.
inline uint8_t index_of(int colour) {
  int c = colour & 15;
  if (S().info.two_colour) return c ? 1 : 0;
  return uint8_t(c);
}

inline bool in_clip(int x, int y) {
  const Screen& s = S();
  return x >= s.clip_x1 && x <= s.clip_x2 && y >= s.clip_y1 && y <= s.clip_y2;
}

// Plots an already clipped pixel (y upward).
inline void plot_raw(int x, int y, uint8_t value, bool xr) {
  Screen& s = S();
  uint8_t& p = s.pix[size_t(H() - 1 - y) * W() + x];
  p = xr ? uint8_t(p ^ value) : value;
  const int c = x / s.info.cell_w, r = y / s.info.cell_h;
  if (c < COLS && r < s.info.rows) s.shown[size_t(r) * COLS + c] = 0;
}

inline void plot(int x, int y, int16_t colour) {
  if (in_clip(x, y)) plot_raw(x, y, index_of(colour), colour >= 128);
}

void reset_palette() {
  Screen& s = S();
  std::copy(std::begin(STD_PALETTE), std::end(STD_PALETTE), s.palette.begin());
  if (s.info.two_colour) s.palette[1] = 0xFFFFFF;
}

void touch() { ++S().generation; }

// The cells under a pixel rectangle (inclusive, y upward, already inside the screen) no longer
// show just their characters.
void unshow(int x1, int y1, int x2, int y2) {
  Screen& s = S();
  if (!s.any_shown) return;
  const int c1 = std::max(x1, 0) / s.info.cell_w, c2 = std::min(x2 / s.info.cell_w, COLS - 1);
  const int r1 = std::max(y1, 0) / s.info.cell_h, r2 = std::min(y2 / s.info.cell_h, s.info.rows - 1);
  for (int r = r1; r <= r2; ++r)
    if (c1 <= c2) std::memset(&s.shown[size_t(r) * COLS + c1], 0, size_t(c2 - c1 + 1));
}
void unshow_all() {
  S().shown.fill(0);
  S().any_shown = false;
}

// For each glyph row byte, the eight pixels it covers as a byte mask (0xFF where the bit is
// set, leftmost pixel in the lowest address), so that a row is written as one 64-bit word.
static_assert(std::endian::native == std::endian::little, "glyph rows are stored as little-endian words");
constexpr std::array<uint64_t, 256> ROW_MASK = [] {
  std::array<uint64_t, 256> m{};
  for (int v = 0; v < 256; ++v)
    for (int b = 0; b < 8; ++b)
      if (v & (0x80 >> b)) m[size_t(v)] |= uint64_t(0xFF) << (8 * b);
  return m;
}();

// A byte repeated in all eight bytes of a word.
// Whether the blank's glyph is empty in every font, so that a cleared cell shows a blank.
const uint8_t BLANK_IS_EMPTY = [] {
  for (int r = 0; r < 8; ++r)
    if (font437::glyphs8[' '][r]) return 0;
  for (int r = 0; r < 14; ++r)
    if (font437::glyphs14[' '][r]) return 0;
  for (int r = 0; r < 16; ++r)
    if (font437::glyphs16[' '][r]) return 0;
  return 1;
}();

constexpr uint64_t splat(uint8_t v) { return uint64_t(v) * 0x0101010101010101ull; }

inline uint64_t load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// Draws character ch with attribute attr into the pixels of a cell (column, row upward): each
// glyph row is one word of eight pixels, foreground where its bits are set and background (or,
// by exclusive-or, unchanged) elsewhere.
void draw_glyph(int col, int row, uint8_t chr, uint8_t attr) {
  Screen& s = S();
  const int ch = s.info.cell_h, w = s.info.width, h = s.info.height;
  const int top = h - (row + 1) * ch;  // memory row of the cell's first line
  const int r0 = std::max(0, -top), r1 = std::min(ch, h - top);
  const uint8_t* g = font437::glyph(ch, chr);
  const bool xr = !s.info.text && attr >= 128;
  const uint64_t fg = splat(index_of(attr & 15));
  const uint64_t bg = splat(s.info.text ? uint8_t((attr >> 4) & 7) : index_of((attr >> 4) & 7));
  uint8_t* line = s.pix.data() + size_t(top + r0) * w + size_t(col) * s.info.cell_w;
  if (s.info.cell_w == 9) {
    // The ninth pixel is background, except that the line-drawing characters carry their
    // eighth pixel on into it, so that frames and rules join from cell to cell.
    const bool carry = chr >= 0xC0 && chr <= 0xDF;
    const uint8_t fg1 = uint8_t(fg), bg1 = uint8_t(bg);
    for (int r = r0; r < r1; ++r, line += w) {
      const uint64_t m = ROW_MASK[g[r]];
      const bool on = carry && (g[r] & 1);
      if (xr) {
        store8(line, load8(line) ^ (fg & m));
        if (on) line[8] ^= fg1;
      } else {
        store8(line, (fg & m) | (bg & ~m));
        line[8] = on ? fg1 : bg1;
      }
    }
    return;
  }
  for (int r = r0; r < r1; ++r, line += w) {
    const uint64_t m = ROW_MASK[g[r]];
    if (xr)
      store8(line, load8(line) ^ (fg & m));
    else
      store8(line, (fg & m) | (bg & ~m));
  }
}

void draw_cell(int col, int row) {
  const Cell& c = S().cells[size_t(row) * COLS + col];
  draw_glyph(col, row, c.ch, c.attr);
}

inline void put_cell(int col, int row, int16_t ch, int16_t colour) {
  Screen& s = S();
  if (col < 0 || col >= COLS || row < 0 || row >= s.info.rows) return;
  if (!s.info.text && colour >= 128) {
    // An exclusive-or character (a selection bar, a dragged mark) is an overlay: drawn twice it
    // is gone, so the cell keeps the text beneath it for read-back and dumps.
    draw_glyph(col, row, uint8_t(ch), uint8_t(colour));
    s.shown[size_t(row) * COLS + col] = 0;
    return;
  }
  const size_t i = size_t(row) * COLS + col;
  Cell& c = s.cells[i];
  // A window that writes its lines again (the NC window at every block) mostly rewrites the
  // characters already there.
  if (s.shown[i] && c.ch == uint8_t(ch) && c.attr == uint8_t(colour)) return;
  c.ch = uint8_t(ch);
  c.attr = uint8_t(colour);
  draw_cell(col, row);
  s.shown[i] = 1;
  s.any_shown = true;
}

// One character at the cursor, which then moves on (past the last column to the start of the
// line below; it stays on the bottom line).
inline void type_at_cursor(Screen& s, int16_t ch, int16_t colour) {
  put_cell(s.cur_col, s.cur_row, ch, colour);
  if (++s.cur_col >= COLS) {
    s.cur_col = 0;
    if (s.cur_row > 0) --s.cur_row;
  }
}

void fill_cells_pixels(int col, int row, int cols, int rows, uint8_t attr) {
  // Blank cells: the background colour everywhere.
  Screen& s = S();
  uint8_t bg = s.info.text ? uint8_t((attr >> 4) & 7) : index_of((attr >> 4) & 7);
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) s.cells[size_t(r) * COLS + c] = Cell{' ', attr};
    std::memset(&s.shown[size_t(r) * COLS + col], BLANK_IS_EMPTY, size_t(cols));
    if (BLANK_IS_EMPTY) s.any_shown = true;
    int top = H() - (r + 1) * s.info.cell_h;
    for (int l = 0; l < s.info.cell_h; ++l) {
      int my = top + l;
      if (my < 0 || my >= H()) continue;
      std::memset(&s.pix[size_t(my) * W() + size_t(col) * s.info.cell_w], bg, size_t(cols) * s.info.cell_w);
    }
  }
}

// Copies the cells and pixels of one text row of a window to another row.
void copy_row(int col, int cols, int from, int to) {
  Screen& s = S();
  for (int c = col; c < col + cols; ++c) {
    s.cells[size_t(to) * COLS + c] = s.cells[size_t(from) * COLS + c];
    s.shown[size_t(to) * COLS + c] = s.shown[size_t(from) * COLS + c];
  }
  const int ch = s.info.cell_h, cw = s.info.cell_w;
  for (int l = 0; l < ch; ++l) {
    int fy = H() - (from + 1) * ch + l, ty = H() - (to + 1) * ch + l;
    if (fy < 0 || ty < 0 || fy >= H() || ty >= H()) continue;
    std::memmove(&s.pix[size_t(ty) * W() + size_t(col) * cw], &s.pix[size_t(fy) * W() + size_t(col) * cw],
                 size_t(cols) * cw);
  }
}

// Scrolls a text window; up moves its contents toward the top line.
void scroll(bool up, int rows, int lines, int col, int row, int cols, int bg, int fg) {
  Screen& s = S();
  int c1 = std::max(col, 0), c2 = std::min(col + cols, COLS);
  int r1 = std::max(row, 0), r2 = std::min(row + rows, s.info.rows);  // rows r1..r2-1
  if (c1 >= c2 || r1 >= r2) return;
  int n = r2 - r1;
  uint8_t attr = uint8_t(((bg & 15) << 4) | (fg & 15));
  if (lines <= 0 || lines >= n) {
    fill_cells_pixels(c1, r1, c2 - c1, n, attr);
  } else if (up) {
    for (int r = r2 - 1; r >= r1 + lines; --r) copy_row(c1, c2 - c1, r - lines, r);
    fill_cells_pixels(c1, r1, c2 - c1, lines, attr);
  } else {
    for (int r = r1; r < r2 - lines; ++r) copy_row(c1, c2 - c1, r + lines, r);
    fill_cells_pixels(c1, r2 - lines, c2 - c1, lines, attr);
  }
  touch();
}

// The pixels of a line from (x1, y1) to (x2, y2), both ends included, one per step along the
// longer axis (Bresenham). fn(x, y) is called for each in order.
template <class Fn>
inline void walk(int x1, int y1, int x2, int y2, Fn&& fn) {
  int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int x = x1, y = y1;
  if (adx >= ady) {
    int d = 2 * ady - adx;
    for (int i = 0; i <= adx; ++i) {
      fn(x, y);
      if (d > 0) {
        y += sy;
        d -= 2 * adx;
      }
      d += 2 * ady;
      x += sx;
    }
  } else {
    int d = 2 * adx - ady;
    for (int i = 0; i <= ady; ++i) {
      fn(x, y);
      if (d > 0) {
        x += sx;
        d -= 2 * ady;
      }
      d += 2 * adx;
      y += sy;
    }
  }
}

// The same walk over frame memory for a line wholly inside the clip window.
template <bool XR>
void fast_line(int x1, int y1, int x2, int y2, uint8_t v) {
  Screen& s = S();
  int w = s.info.width;
  int adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
  long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? -w : w;  // memory rows run downward
  uint8_t* p = s.pix.data() + size_t(s.info.height - 1 - y1) * w + x1;
  long major = sx, minor = sy;
  int n = adx, m = ady;
  if (ady > adx) {
    major = sy;
    minor = sx;
    n = ady;
    m = adx;
  }
  int d = 2 * m - n;
  for (int i = 0;; ++i) {
    if constexpr (XR)
      *p ^= v;
    else
      *p = v;
    if (i == n) break;  // no step past the last pixel: it may be the frame's first or last byte
    if (d > 0) {
      p += minor;
      d -= 2 * n;
    }
    d += 2 * m;
    p += major;
  }
}

// A line with an optional dash pattern (on pixels drawn, off skipped, continuing along the
// line). Lines wholly outside the clip window are dropped at once; the pixels of a partly
// visible line are the same as if it had been drawn on an unbounded screen.
void line(int x1, int y1, int x2, int y2, int16_t colour, int on, int off) {
  Screen& s = S();
  if ((x1 < s.clip_x1 && x2 < s.clip_x1) || (x1 > s.clip_x2 && x2 > s.clip_x2) ||
      (y1 < s.clip_y1 && y2 < s.clip_y1) || (y1 > s.clip_y2 && y2 > s.clip_y2))
    return;
  touch();
  uint8_t v = index_of(colour);
  bool xr = colour >= 128;
  if (off == 0 && in_clip(x1, y1) && in_clip(x2, y2)) {
    unshow(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    if (xr)
      fast_line<true>(x1, y1, x2, y2, v);
    else
      fast_line<false>(x1, y1, x2, y2, v);
    return;
  }
  int period = on + off, phase = 0;
  walk(x1, y1, x2, y2, [&](int x, int y) {
    if ((off == 0 || phase < on) && in_clip(x, y)) plot_raw(x, y, v, xr);
    if (off) phase = (phase + 1) % period;
  });
}

// The same pixel walk into a mask (for the polygon outline), without its last pixel.
void line_mask(int x1, int y1, int x2, int y2, std::vector<uint8_t>& mask, int mx, int my, int mw, int mh) {
  walk(x1, y1, x2, y2, [&](int x, int y) {
    if (x == x2 && y == y2) return;
    if (x >= mx && x < mx + mw && y >= my && y < my + mh) mask[size_t(y - my) * mw + (x - mx)] = 2;
  });
}

void box_hide() {
  Box& b = S().box;
  if (!b.shown) return;
  for (auto it = b.saved.rbegin(); it != b.saved.rend(); ++it)
    plot_raw((*it)[0], (*it)[1], uint8_t((*it)[2]), false);
  b.saved.clear();
  b.shown = false;
  touch();
}

void box_show() {
  Box& b = S().box;
  if (b.shown) return;
  int h = b.side / 2;
  auto save_plot = [&](int x, int y) {
    if (!in_clip(x, y)) return;
    b.saved.push_back({x, y, S().pix[size_t(H() - 1 - y) * W() + x]});
    plot_raw(x, y, index_of(b.colour), b.colour >= 128);
  };
  for (int y = b.y - h; y <= b.y + h; ++y)
    for (int x = b.x - h; x <= b.x + h; ++x)
      if (b.side == 1 || x == b.x - h || x == b.x + h || y == b.y - h || y == b.y + h) save_plot(x, y);
  b.shown = true;
  touch();
}

int clock_override = -1;  // seconds of the day from the input script, or -1 for real time
}  // namespace

// Script clock lines freeze the time of day (declared in script.h).
namespace script {
void set_clock(int seconds_of_day) { clock_override = seconds_of_day; }
}  // namespace script

void QSMODE(int16_t mode) {
  const ModeInfo* m = nullptr;
  for (const auto& mi : MODES)
    if (mi.mode == mode) m = &mi;
  if (!m) {
    std::printf(" The mode: %d that you entered in QSMODE is not supported!\n", int(mode));
    std::fflush(stdout);
    return;
  }
  Screen& s = S();
  s.info = *m;
  s.pix.assign(size_t(m->width) * m->height, 0);
  s.cells.fill(Cell{});
  // The blank cells are not taken as shown: the first text written draws its cells, and the
  // lines drawn before any text have no cells to take back.
  s.shown.fill(0);
  s.any_shown = false;
  reset_palette();
  scr::reset_clip();
  s.cur_col = 0;
  s.cur_row = m->rows - 1;
  s.box.shown = false;
  s.box.saved.clear();
  ++s.resets;
  touch();
  plat::log_event("mode " + std::to_string(mode));
}

// The background colour is palette entry 0 of the graphics modes; in the text modes it would
// be the border, which is not shown.
void QCOLOR(int16_t background, int16_t palette) {
  if (S().info.text) return;
  S().palette[0] = STD_PALETTE[background & 15];
  touch();
}

// Proportions 0..1 of each primary, scaled by the brightness 0..1.
void QHUE(int16_t reg, float red, float green, float blue, float brightness) {
  auto comp = [&](float c) {
    float v = c * brightness;
    if (!(v > 0)) return 0u;
    if (v >= 1) return 255u;
    return unsigned(std::lround(v * 255));
  };
  S().palette[reg & 15] = (comp(red) << 16) | (comp(green) << 8) | comp(blue);
  touch();
}

// Turns every palette entry grey: the percentages weigh its red, green and blue.
void QSHADE(float red, float green, float blue) {
  for (auto& p : S().palette) {
    double g = (red * ((p >> 16) & 255) + green * ((p >> 8) & 255) + blue * (p & 255)) / 100.0;
    unsigned v = !(g > 0) ? 0u : g >= 255 ? 255u : unsigned(std::lround(g));
    p = (v << 16) | (v << 8) | v;
  }
  touch();
}

void QCSIZ(int16_t bottom, int16_t top) {
  S().csr_bottom = bottom;
  S().csr_top = top;
  touch();
}

// On the Hercules page the programs give text places there as pixels: the menu's and the
// prompt line's rows (12 apart from 337 down) with their columns, and columns such as 120 for
// the NC window over the cell rows of the other screens. A row beyond the cell grid is such a
// pixel place, its column a pixel column too; a column beyond the grid is a pixel column over
// a cell row. The cursor goes to the cell holding the pixel.
void QCMOV(int16_t column, int16_t row) {
  Screen& s = S();
  int16_t c = 0, r = 0;
  scr::text_position_cell(column, row, c, r);
  s.cur_col = c;
  s.cur_row = r;
  touch();
}

void QCPOS(int16_t& column, int16_t& row) {
  column = int16_t(S().cur_col);
  row = int16_t(S().cur_row);
}

// Writes at the cursor and advances; past the last column the cursor goes to the start of the
// line below (it stays on the bottom line).
void QTYPE(int16_t ch, int16_t colour) {
  type_at_cursor(S(), ch, colour);
  touch();
}

namespace scr {
void type_text(std::string_view text, int count, int16_t colour) {
  if (count <= 0) return;
  Screen& s = S();
  int i = 0;
  if (s.cur_row >= 0 && s.cur_row < s.info.rows && s.cur_col >= 0 && s.cur_col < COLS &&
      (s.info.text || colour < 128)) {
    // The part on the cursor's line, written plain: a cell that shows its character already is
    // passed over as put_cell would, without the call.
    const int n = std::min(count, COLS - s.cur_col);
    const size_t base = size_t(s.cur_row) * COLS + size_t(s.cur_col);
    const uint8_t attr = uint8_t(colour);
    // The characters of the run, blank past the text's end.
    char line[COLS];
    const size_t in_text = std::min(size_t(n), text.size());
    if (in_text > 0) std::memcpy(line, text.data(), in_text);
    std::memset(line + in_text, ' ', size_t(n) - in_text);
    static_assert(sizeof(Cell) == 2, "cells are compared as pairs of bytes");
    const uint64_t attrs = (uint64_t(attr) << 8) * 0x0001000100010001ull;
    // Four characters as four cells (character, attribute).
    auto pairs = [attrs](const char* p) {
      uint32_t v = 0;
      std::memcpy(&v, p, 4);
      uint64_t x = v;
      x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
      x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
      return x | attrs;
    };
    while (i < n) {
      const int end = std::min(i + 8, n);
      if (end - i == 8) {
        // Eight cells at a time where they show their characters already.
        uint64_t shown = 0, lo = 0, hi = 0;
        std::memcpy(&shown, &s.shown[base + size_t(i)], 8);
        std::memcpy(&lo, &s.cells[base + size_t(i)], 8);
        std::memcpy(&hi, &s.cells[base + size_t(i) + 4], 8);
        if (shown == 0x0101010101010101ull && lo == pairs(line + i) && hi == pairs(line + i + 4)) {
          i = end;
          continue;
        }
      }
      for (; i < end; ++i) {
        const uint8_t ch = uint8_t(line[i]);
        Cell& c = s.cells[base + size_t(i)];
        if (s.shown[base + size_t(i)] && c.ch == ch && c.attr == attr) continue;
        c.ch = ch;
        c.attr = attr;
        draw_glyph(s.cur_col + i, s.cur_row, ch, attr);
        s.shown[base + size_t(i)] = 1;
        s.any_shown = true;
      }
    }
    s.cur_col += n;
    if (s.cur_col >= COLS) {
      s.cur_col = 0;
      if (s.cur_row > 0) --s.cur_row;
    }
  }
  for (; i < count; ++i) {
    const unsigned char c =
        std::size_t(i) < text.size() ? static_cast<unsigned char>(text[std::size_t(i)]) : ' ';
    type_at_cursor(s, int16_t(c), colour);
  }
  touch();
}
}  // namespace scr

// Repeats the character along the cursor's line, up to its end.
void QCHAR(int16_t ch, int16_t colour, int16_t count) {
  Screen& s = S();
  for (int i = 0; i < count && s.cur_col + i < COLS; ++i) put_cell(s.cur_col + i, s.cur_row, ch, colour);
  touch();
}

void QRTEXT(int16_t& ch, int16_t& background, int16_t& foreground) {
  Screen& s = S();
  ch = 0;
  background = foreground = 0;
  if (s.cur_col < 0 || s.cur_col >= COLS || s.cur_row < 0 || s.cur_row >= s.info.rows) return;
  const Cell& c = s.cells[size_t(s.cur_row) * COLS + s.cur_col];
  ch = c.ch;
  background = c.attr >> 4;
  foreground = c.attr & 15;
}

void QUSCRL(int16_t rows, int16_t lines, int16_t column, int16_t row, int16_t columns, int16_t background,
            int16_t foreground) {
  scroll(true, rows, lines, column, row, columns, background, foreground);
}

void QDSCRL(int16_t rows, int16_t lines, int16_t column, int16_t row, int16_t columns, int16_t background,
            int16_t foreground) {
  scroll(false, rows, lines, column, row, columns, background, foreground);
}

void QCLEAR(int16_t background, int16_t foreground) {
  Screen& s = S();
  s.box.shown = false;
  s.box.saved.clear();
  fill_cells_pixels(0, 0, COLS, s.info.rows, uint8_t(((background & 15) << 4) | (foreground & 15)));
  // Pixels outside the cell grid (the right band of the 720-wide screen) clear too.
  uint8_t bg = s.info.text ? uint8_t(background & 7) : index_of(background & 7);
  const int used = COLS * s.info.cell_w;
  if (W() > used)
    for (int y = 0; y < H(); ++y) std::memset(&s.pix[size_t(y) * W() + used], bg, size_t(W() - used));
  ++s.resets;
  touch();
}

void QSPNT(int16_t x, int16_t y, int16_t colour) {
  plot(x, y, colour);
  touch();
}

void QLINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  line(x1, y1, x2, y2, colour, 1, 0);
}

void QDASH(int16_t pattern, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  int on = std::max(pattern - 1, 0);
  if (on == 0) return;
  line(x1, y1, x2, y2, colour, on, 2);
}

void QPAINT(const int16_t* x, const int16_t* y, int16_t count, int16_t fill, int16_t border) {
  if (count <= 0) return;
  Screen& s = S();
  int minx = x[0], maxx = x[0], miny = y[0], maxy = y[0];
  for (int i = 1; i < count; ++i) {
    minx = std::min<int>(minx, x[i]);
    maxx = std::max<int>(maxx, x[i]);
    miny = std::min<int>(miny, y[i]);
    maxy = std::max<int>(maxy, y[i]);
  }
  int mx = std::max(minx, s.clip_x1), my = std::max(miny, s.clip_y1);
  int mw = std::min(maxx, s.clip_x2) - mx + 1, mh = std::min(maxy, s.clip_y2) - my + 1;
  if (mw <= 0 || mh <= 0) return;
  touch();
  // 1 = inside, 2 = outline; every pixel is written once so that exclusive-or works.
  std::vector<uint8_t> mask(size_t(mw) * mh, 0);
  std::vector<double> xs;
  for (int py = my; py < my + mh; ++py) {
    double sy = py + 0.5;
    xs.clear();
    for (int i = 0; i < count; ++i) {
      int j = (i + 1) % count;
      double ya = y[i], yb = y[j];
      if ((ya <= sy) == (yb <= sy)) continue;
      xs.push_back(x[i] + (sy - ya) * (x[j] - x[i]) / (yb - ya));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Pixels whose centres lie between the crossings.
      int a = int(std::ceil(xs[k] - 0.5)), b = int(std::floor(xs[k + 1] - 0.5));
      a = std::max(a, mx);
      b = std::min(b, mx + mw - 1);
      for (int px = a; px <= b; ++px) mask[size_t(py - my) * mw + (px - mx)] = 1;
    }
  }
  for (int i = 0; i < count; ++i) {
    int j = (i + 1) % count;
    line_mask(x[i], y[i], x[j], y[j], mask, mx, my, mw, mh);
  }
  if (count == 1) mask[size_t(y[0] - my) * mw + (x[0] - mx)] = 2;  // a single vertex is its own outline
  uint8_t fv = index_of(fill), bv = index_of(border);
  for (int py = 0; py < mh; ++py)
    for (int px = 0; px < mw; ++px) {
      uint8_t m = mask[size_t(py) * mw + px];
      if (m == 1)
        plot_raw(mx + px, my + py, fv, fill >= 128);
      else if (m == 2)
        plot_raw(mx + px, my + py, bv, border >= 128);
    }
}

void QTIME(int16_t& hours, int16_t& minutes, int16_t& seconds, int16_t& hundredths) {
  if (clock_override >= 0) {
    hours = int16_t(clock_override / 3600);
    minutes = int16_t(clock_override / 60 % 60);
    seconds = int16_t(clock_override % 60);
    hundredths = 0;
    return;
  }
  timeval tv{};
  gettimeofday(&tv, nullptr);
  time_t t = tv.tv_sec;
  tm lt{};
  localtime_r(&t, &lt);
  hours = int16_t(lt.tm_hour);
  minutes = int16_t(lt.tm_min);
  seconds = int16_t(lt.tm_sec);
  hundredths = int16_t(tv.tv_usec / 10000);
}

void QBEEP() { plat::log_event("beep"); }

void BOXINIT(int16_t type, int16_t colour) {
  box_hide();
  Box& b = S().box;
  b.side = type >= 3 ? 7 : type == 2 ? 3 : 1;
  b.colour = colour;
}

void BOXMOVE(int16_t x, int16_t y) {
  box_hide();
  S().box.x = x;
  S().box.y = y;
  box_show();
}

void BOXCURS(int16_t on) {
  if (on == 1)
    box_show();
  else if (on == 0)
    box_hide();
}

namespace scr {
int16_t mode() { return S().info.mode; }
void pixel_text_cell(int x, int y, int16_t& column, int16_t& row) {
  auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  column = int16_t(floor_div(x, S().info.cell_w));
  row = int16_t(floor_div(y, S().info.cell_h));
}
int width() { return W(); }
int height() { return H(); }
int text_rows() { return S().info.rows; }
int cell_width() { return S().info.cell_w; }
int cell_height() { return S().info.cell_h; }
void text_position_cell(int16_t column, int16_t row, int16_t& cell_column, int16_t& cell_row) {
  const Screen& s = S();
  cell_column = column;
  cell_row = row;
  if (s.info.mode == MODE_HERC && (column >= COLS || row >= s.info.rows)) {
    int16_t pc = 0, pr = 0;
    pixel_text_cell(column, row, pc, pr);
    cell_column = pc;
    if (row >= s.info.rows) cell_row = pr;
  }
}
const uint8_t* pixels_to_read() { return S().pix.data(); }
uint64_t resets() { return S().resets; }
uint8_t* pixels() {
  unshow_all();  // the caller may write anywhere
  touch();
  return S().pix.data();
}
uint8_t* pixels_in(int x1, int y1, int x2, int y2) {
  Screen& s = S();
  touch();
  if (!s.any_shown) return s.pix.data();
  const int lx = std::max(std::min(x1, x2), 0), hx = std::min(std::max(x1, x2), s.info.width - 1);
  const int ly = std::max(std::min(y1, y2), 0), hy = std::min(std::max(y1, y2), s.info.height - 1);
  if (lx <= hx && ly <= hy) unshow(lx, ly, hx, hy);
  return s.pix.data();
}
uint8_t get_pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= W() || y >= H()) return 0;
  return S().pix[size_t(H() - 1 - y) * W() + x];
}
void set_clip(int x1, int y1, int x2, int y2) {
  Screen& s = S();
  s.clip_x1 = std::max(std::min(x1, x2), 0);
  s.clip_y1 = std::max(std::min(y1, y2), 0);
  s.clip_x2 = std::min(std::max(x1, x2), W() - 1);
  s.clip_y2 = std::min(std::max(y1, y2), H() - 1);
}
void reset_clip() { set_clip(0, 0, W() - 1, H() - 1); }
uint8_t cell_char(int column, int row) {
  if (column < 0 || column >= COLS || row < 0 || row >= S().info.rows) return 0;
  return S().cells[size_t(row) * COLS + column].ch;
}
uint8_t cell_attr(int column, int row) {
  if (column < 0 || column >= COLS || row < 0 || row >= S().info.rows) return 0;
  return S().cells[size_t(row) * COLS + column].attr;
}
uint32_t palette(int index) { return S().palette[index & 15]; }
void rgb(std::vector<uint32_t>& out) {
  const Screen& s = S();
  out.resize(s.pix.size());
  for (size_t i = 0; i < s.pix.size(); ++i) out[i] = s.palette[s.pix[i] & 15];
}
bool write_png(const std::string& path) {
  std::vector<uint32_t> c;
  rgb(c);
  auto bytes = png::encode_rgb(c.data(), W(), H());
  return !bytes.empty() && dos::write_host_file(path, bytes);
}
bool write_cells(const std::string& path) {
  std::string text;
  for (int r = S().info.rows - 1; r >= 0; --r) {
    for (int c = 0; c < COLS; ++c) {
      char32_t u = font437::unicode[S().cells[size_t(r) * COLS + c].ch];
      if (u < 0x80) {
        text += char(u);
      } else if (u < 0x800) {
        text += char(0xC0 | (u >> 6));
        text += char(0x80 | (u & 0x3F));
      } else {
        text += char(0xE0 | (u >> 12));
        text += char(0x80 | ((u >> 6) & 0x3F));
        text += char(0x80 | (u & 0x3F));
      }
    }
    text += '\n';
  }
  return dos::write_host_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}
void present() { video::current().present(video::current_frame()); }
}  // namespace scr

namespace video {
Frame current_frame() {
  const Screen& s = S();
  Frame f{};
  f.pixels = s.pix.data();
  f.width = s.info.width;
  f.height = s.info.height;
  f.palette = s.palette.data();
  f.text_mode = s.info.text;
  f.cursor_x = s.cur_col * s.info.cell_w;
  f.cursor_y = H() - (s.cur_row + 1) * s.info.cell_h;
  // Cursor lines are given in an 8-line cell counted from the bottom; 32 or more hides it.
  bool hidden = s.csr_bottom >= 32 || s.csr_top >= 32 || s.cur_col < 0 || s.cur_col >= COLS ||
                s.cur_row < 0 || s.cur_row >= s.info.rows;
  int lo = std::clamp<int>(std::min(s.csr_bottom, s.csr_top), 0, 7);
  int hi = std::clamp<int>(std::max(s.csr_bottom, s.csr_top), 0, 7);
  f.cursor_top = hidden ? 1 : 15 - (hi * 2 + 1);
  f.cursor_bottom = hidden ? 0 : 15 - lo * 2;
  return f;
}
uint64_t frame_generation() { return S().generation; }
}  // namespace video
