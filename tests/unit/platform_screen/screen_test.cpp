// Screen kit: drawing conventions, clipping, text cells, scrolling, the box cursor, palette and
// the dumps.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/font437.h"
#include "platform/png.h"
#include "platform/screen.h"
#include "tests/support/generated.h"

namespace {
std::vector<uint8_t> snapshot() {
  return std::vector<uint8_t>(scr::pixels(), scr::pixels() + size_t(scr::width()) * scr::height());
}

void fill_noise(unsigned seed) {
  std::mt19937 rng(seed);
  uint8_t* p = scr::pixels();
  int colours = (scr::mode() == 6 || scr::mode() == 20) ? 2 : 16;
  for (int i = 0; i < scr::width() * scr::height(); ++i) p[i] = uint8_t(rng() % colours);
}

int count_colour(int colour) {
  int n = 0;
  for (int y = 0; y < scr::height(); ++y)
    for (int x = 0; x < scr::width(); ++x) n += scr::get_pixel(x, y) == colour;
  return n;
}

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("dm_screen_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

std::vector<uint8_t> read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(ScreenKit, XorDrawingTwiceRestoresInEveryGraphicsMode) {
  for (int16_t mode : {6, 14, 16, 18, 20}) {
    SCOPED_TRACE(mode);
    QSMODE(mode);
    fill_noise(unsigned(mode));
    auto before = snapshot();
    const int16_t px[] = {20, 300, 250, 40}, py[] = {10, 30, 180, 150};
    for (int pass = 0; pass < 2; ++pass) {
      QLINE(-50, -40, 900, 700, 128 + 14);
      QLINE(5, 100, 400, 100, 128 + 3);
      QDASH(5, 0, 0, 639, 199, 128 + 9);
      QSPNT(7, 7, 128 + 15);
      QPAINT(px, py, 4, 128 + 2, 128 + 12);
      QCMOV(3, 2);
      QTYPE('W', 128 + 13);
      BOXINIT(3, 128 + 15);
    }
    EXPECT_EQ(snapshot(), before);
  }
}

TEST(ScreenKit, PixelsAreClippedAtEveryEdge) {
  QSMODE(16);
  struct Case {
    int x, y;
    bool drawn;
  } cases[] = {
      {0, 0, true},    {639, 0, true}, {0, 349, true},  {639, 349, true},       {-1, 0, false},
      {640, 0, false}, {0, -1, false}, {0, 350, false}, {-32768, 32767, false}, {32767, -32768, false},
  };
  for (const auto& c : cases) {
    QCLEAR(0, 7);
    QSPNT(int16_t(c.x), int16_t(c.y), 5);
    EXPECT_EQ(count_colour(5), c.drawn ? 1 : 0) << c.x << "," << c.y;
    if (c.drawn) { EXPECT_EQ(scr::get_pixel(c.x, c.y), 5); }
  }
}

// A line between far-away points crosses the screen as a proper one-pixel line: one pixel in
// every column for a flat line, each within half a pixel of the true line.
TEST(ScreenKit, HugeLinesAreClippedExactly) {
  QSMODE(18);
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {
      {-30000, -20000, 30000, 20000},
      {32767, 240, -32768, 240},
      {-32768, -32768, 32767, 32767},
      {-20000, 30000, 20000, -30000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
    QCLEAR(0, 7);
    QLINE(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 9);
    bool flat = std::abs(c.x2 - c.x1) >= std::abs(c.y2 - c.y1);
    double slope_num = flat ? c.y2 - c.y1 : c.x2 - c.x1, slope_den = flat ? c.x2 - c.x1 : c.y2 - c.y1;
    int major_size = flat ? 640 : 480;
    int total = 0;
    for (int m = 0; m < major_size; ++m) {
      double ideal = (flat ? c.y1 : c.x1) + (m - (flat ? c.x1 : c.y1)) * slope_num / slope_den;
      int in_line = 0;
      int minor_size = flat ? 480 : 640;
      for (int n = 0; n < minor_size; ++n) {
        if ((flat ? scr::get_pixel(m, n) : scr::get_pixel(n, m)) != 9) continue;
        ++in_line;
        EXPECT_LE(std::abs(n - ideal), 0.5 + 1e-9) << m;
      }
      bool visible = ideal > -0.5 && ideal < minor_size - 0.5;
      if (visible) { EXPECT_EQ(in_line, 1) << "major " << m; }
      total += in_line;
    }
    EXPECT_GT(total, 0);
  }
}

TEST(ScreenKit, ClipWindowKeepsTheSamePixelsInside) {
  QSMODE(16);
  const int16_t lines[][4] = {
      {-100, -50, 700, 400}, {320, -10, 300, 400}, {0, 200, 639, 201}, {600, 10, 10, 340}};
  QCLEAR(0, 7);
  for (const auto& l : lines) QLINE(l[0], l[1], l[2], l[3], 4);
  auto full = snapshot();
  QCLEAR(0, 7);
  scr::set_clip(100, 80, 400, 250);
  for (const auto& l : lines) QLINE(l[0], l[1], l[2], l[3], 4);
  const int16_t px[] = {-500, 900, 900}, py[] = {-500, -500, 900};
  QPAINT(px, py, 3, 6, 6);  // stays inside the window too
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      bool inside = x >= 100 && x <= 400 && y >= 80 && y <= 250;
      uint8_t p = scr::get_pixel(x, y);
      if (!inside) {
        EXPECT_EQ(p, 0) << x << "," << y;
      } else if (p != 6) {
        EXPECT_EQ(p, full[size_t(349 - y) * 640 + x]) << x << "," << y;
      }
    }
  QSMODE(16);  // resets the clip window
  QSPNT(0, 0, 3);
  EXPECT_EQ(scr::get_pixel(0, 0), 3);
}

TEST(ScreenKit, YCountsUpwardFromTheBottom) {
  QSMODE(16);
  QSPNT(2, 0, 7);
  QSPNT(3, 349, 8);
  const uint8_t* p = scr::pixels();
  EXPECT_EQ(p[349 * 640 + 2], 7);  // memory row 349 is the bottom line
  EXPECT_EQ(p[0 * 640 + 3], 8);
  QLINE(10, 5, 10, 9, 2);
  for (int y = 5; y <= 9; ++y) EXPECT_EQ(p[size_t(349 - y) * 640 + 10], 2);
}

TEST(ScreenKit, DashPatternContinuesAlongTheLine) {
  QSMODE(18);
  struct Case {
    int16_t pattern;
    int on;
  } cases[] = {{5, 4}, {2, 1}, {8, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    QCLEAR(0, 7);
    QDASH(c.pattern, 0, 10, 99, 10, 3);    // horizontal
    QDASH(c.pattern, 200, 0, 299, 99, 3);  // diagonal: one pixel per step as well
    QDASH(c.pattern, 400, 99, 400, 0, 3);  // downward: the pattern starts at the first point
    for (int i = 0; i < 100; ++i) {
      bool on = i % (c.on + 2) < c.on;
      EXPECT_EQ(scr::get_pixel(i, 10) == 3, on) << i;
      EXPECT_EQ(scr::get_pixel(200 + i, i) == 3, on) << i;
      EXPECT_EQ(scr::get_pixel(400, 99 - i) == 3, on) << i;
    }
  }
}

TEST(ScreenKit, PolygonFillEvenOddWithBorder) {
  QSMODE(16);
  QCLEAR(0, 7);
  const int16_t sx[] = {10, 20, 20, 10}, sy[] = {10, 10, 20, 20};
  QPAINT(sx, sy, 4, 1, 2);
  for (int y = 5; y <= 25; ++y)
    for (int x = 5; x <= 25; ++x) {
      bool border = (x == 10 || x == 20) && y >= 10 && y <= 20;
      border = border || ((y == 10 || y == 20) && x >= 10 && x <= 20);
      bool inside = x > 10 && x < 20 && y > 10 && y < 20;
      EXPECT_EQ(scr::get_pixel(x, y), border ? 2 : inside ? 1 : 0) << x << "," << y;
    }
  // A five-pointed star drawn in one stroke: its centre is covered twice and stays empty.
  QCLEAR(0, 7);
  int16_t px[5], py[5];
  for (int i = 0; i < 5; ++i) {
    double a = M_PI / 2 + i * 4 * M_PI / 5;
    px[i] = int16_t(std::lround(300 + 100 * std::cos(a)));
    py[i] = int16_t(std::lround(170 + 100 * std::sin(a)));
  }
  QPAINT(px, py, 5, 4, 14);
  EXPECT_EQ(scr::get_pixel(300, 170), 0);
  EXPECT_EQ(scr::get_pixel(300, 255), 4);   // inside the top point
  EXPECT_EQ(scr::get_pixel(300, 270), 14);  // the top vertex itself
  EXPECT_EQ(scr::get_pixel(300, 280), 0);
}

TEST(ScreenKit, TextCellsInEveryMode) {
  struct Case {
    int16_t mode;
    int rows, cell_w, cell_h;
  } cases[] = {{2, 25, 8, 16},  {3, 25, 8, 16},  {6, 25, 8, 8},  {14, 25, 8, 8},
               {16, 25, 8, 14}, {18, 30, 8, 16}, {20, 29, 9, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    QSMODE(c.mode);
    EXPECT_EQ(scr::text_rows(), c.rows);
    bool two = c.mode == 6 || c.mode == 20;
    int16_t attr = two ? 0x01 : 0x1E;  // yellow on blue; on the two-colour screens on and off
    int want_fg = two ? 1 : 14, want_bg = two ? 0 : 1;
    for (int row : {0, c.rows - 1}) {
      QCMOV(5, int16_t(row));
      QTYPE('A', attr);
      int16_t col, r;
      QCPOS(col, r);
      EXPECT_EQ(col, 6);
      EXPECT_EQ(r, row);
      QCMOV(5, int16_t(row));
      int16_t ch, bg, fg;
      QRTEXT(ch, bg, fg);
      EXPECT_EQ(ch, 'A');
      EXPECT_EQ(bg, attr >> 4);
      EXPECT_EQ(fg, attr & 15);
      EXPECT_EQ(scr::cell_char(5, row), 'A');
      EXPECT_EQ(scr::cell_attr(5, row), attr);
      // The glyph sits in the cell's pixels, the cell's bottom line at y = row * cell height.
      const uint8_t* g = font437::glyph(c.cell_h, 'A');
      for (int l = 0; l < c.cell_h; ++l) {
        int y = row * c.cell_h + (c.cell_h - 1 - l);
        if (y >= scr::height()) continue;
        for (int b = 0; b < 8; ++b) {
          bool on = g[l] & (0x80 >> b);
          int want = on ? want_fg : want_bg;
          EXPECT_EQ(scr::get_pixel(5 * c.cell_w + b, y), want) << "line " << l << " bit " << b;
        }
        if (c.cell_w == 9) {
          EXPECT_EQ(scr::get_pixel(5 * 9 + 8, y), want_bg) << "line " << l << " ninth pixel";
        }
      }
    }
  }
}

TEST(ScreenKit, TypeWrapsAndCharRepeatsWithoutMoving) {
  QSMODE(16);
  QCMOV(79, 10);
  QTYPE('x', 7);
  int16_t col, row;
  QCPOS(col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 9);
  QCMOV(76, 3);
  QCHAR('=', 7, 10);  // stops at the end of the line
  QCPOS(col, row);
  EXPECT_EQ(col, 76);
  for (int c = 76; c < 80; ++c) EXPECT_EQ(scr::cell_char(c, 3), '=');
  EXPECT_EQ(scr::cell_char(0, 2), ' ');
}

TEST(ScreenKit, ScrollTextWindows) {
  QSMODE(3);
  QCLEAR(0, 7);
  // Window of 4 rows and 3 columns whose lower left cell is (10, 2); rows 2..5 hold '2'..'5'.
  for (int r = 0; r < 8; ++r) {
    QCMOV(9, int16_t(r));
    QCHAR(int16_t('0' + r), 7, 5);
  }
  QUSCRL(4, 1, 10, 2, 3, 1, 15);
  const char* up[8] = {"00000", "11111", "2   2", "32223", "43334", "54445", "66666", "77777"};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(scr::cell_char(9 + c, r), up[r][c]) << r << "," << c;
  EXPECT_EQ(scr::cell_attr(10, 2), 0x1F);
  QDSCRL(4, 2, 10, 2, 3, 0, 7);
  EXPECT_EQ(scr::cell_char(10, 2), '3');  // each row takes the one two lines higher
  EXPECT_EQ(scr::cell_char(10, 3), '4');
  EXPECT_EQ(scr::cell_char(10, 5), ' ');
  EXPECT_EQ(scr::cell_char(10, 4), ' ');
  QUSCRL(4, 0, 10, 2, 3, 0, 7);  // 0 lines clears the window
  for (int r = 2; r < 6; ++r) EXPECT_EQ(scr::cell_char(11, r), ' ');
  EXPECT_EQ(scr::cell_char(9, 3), '3');
  // The pixels moved with the cells: a scrolled graphics window carries its drawing along.
  QSMODE(16);
  QSPNT(80, 14 * 2 + 3, 12);  // inside cell (10, 2)
  QUSCRL(3, 1, 10, 2, 2, 0, 7);
  EXPECT_EQ(scr::get_pixel(80, 14 * 3 + 3), 12);
  EXPECT_EQ(scr::get_pixel(80, 14 * 2 + 3), 0);
}

TEST(ScreenKit, ClearEmptiesCellsAndPixels) {
  QSMODE(18);
  fill_noise(3);
  QCMOV(0, 0);
  QTYPE('Q', 7);
  QCLEAR(0, 7);
  EXPECT_EQ(count_colour(0), 640 * 480);
  EXPECT_EQ(scr::cell_char(0, 0), ' ');
}

TEST(ScreenKit, BoxCursorSaveUnderRestores) {
  struct Case {
    int16_t type;
    int side;
  } cases[] = {{1, 1}, {2, 3}, {3, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    QSMODE(20);
    fill_noise(7);
    auto before = snapshot();
    BOXINIT(c.type, 1);
    BOXMOVE(100, 100);
    BOXCURS(1);  // already shown: must not save its own pixels
    int h = c.side / 2;
    EXPECT_EQ(scr::get_pixel(100 - h, 100 + h), 1);
    if (c.side > 1) {  // hollow
      EXPECT_EQ(scr::get_pixel(100, 100), before[size_t(347 - 100) * 720 + 100]);
    }
    BOXMOVE(0, 347);  // partly off the screen
    EXPECT_EQ(scr::get_pixel(100 - h, 100 + h), before[size_t(347 - 100 - h) * 720 + 100 - h]);
    BOXCURS(0);
    EXPECT_EQ(snapshot(), before);
  }
}

TEST(ScreenKit, UnsupportedModeIsReportedAndIgnored) {
  QSMODE(18);
  testing::internal::CaptureStdout();
  QSMODE(13);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, " The mode: 13 that you entered in QSMODE is not supported!\n");
  EXPECT_EQ(scr::mode(), 18);
  EXPECT_EQ(scr::height(), 480);
}

TEST(ScreenKit, PaletteBackgroundHueAndGreyRamp) {
  QSMODE(18);
  EXPECT_EQ(scr::palette(1), 0x0000AAu);
  EXPECT_EQ(scr::palette(14), 0xFFFF55u);
  QCOLOR(1, 0);
  EXPECT_EQ(scr::palette(0), 0x0000AAu);
  QSHADE(33.3f, 33.3f, 33.3f);
  unsigned last = 0;
  for (int i : {0, 8, 7, 15}) {  // black, dark grey, light grey, white: a rising ramp
    uint32_t p = scr::palette(i);
    EXPECT_EQ(p >> 16, (p >> 8) & 255);
    EXPECT_EQ(p >> 16, p & 255);
    if (i != 0) { EXPECT_GT(p & 255, last); }
    last = p & 255;
  }
  QHUE(0, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(scr::palette(0), 0xFFFFFFu);
  QHUE(3, 1.0f, 0.5f, 0.0f, 0.5f);
  EXPECT_EQ(scr::palette(3), 0x804000u);
  QSMODE(18);  // a mode change brings the standard colours back
  EXPECT_EQ(scr::palette(0), 0u);
}

// The PNG holds the frame with the palette applied: header, size, and every pixel.
TEST(ScreenKit, PngDumpIsTheFrame) {
  for (int16_t mode : {3, 16, 20}) {
    SCOPED_TRACE(mode);
    QSMODE(mode);
    QCMOV(0, 0);
    QTYPE(0xDB, 0x4E);
    QLINE(0, 0, 300, 200, 10);
    std::string path = temp_path("frame.png");
    ASSERT_TRUE(scr::write_png(path));
    auto f = read_all(path);
    std::filesystem::remove(path);
    ASSERT_GT(f.size(), 33u);
    const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_TRUE(std::equal(sig, sig + 8, f.begin()));
    auto be32 = [&](size_t o) {
      return uint32_t(f[o]) << 24 | uint32_t(f[o + 1]) << 16 | uint32_t(f[o + 2]) << 8 | f[o + 3];
    };
    EXPECT_EQ(std::string(f.begin() + 12, f.begin() + 16), "IHDR");
    EXPECT_EQ(be32(16), uint32_t(scr::width()));
    EXPECT_EQ(be32(20), uint32_t(scr::height()));
    EXPECT_EQ(f[24], 8);
    EXPECT_EQ(f[25], 2);
    // Walk the chunks, checking each CRC, and inflate the image data.
    std::vector<uint8_t> idat;
    size_t o = 8;
    bool end = false;
    while (o + 12 <= f.size()) {
      uint32_t len = be32(o);
      std::string type(f.begin() + o + 4, f.begin() + o + 8);
      ASSERT_LE(o + 12 + len, f.size());
      EXPECT_EQ(be32(o + 8 + len), uint32_t(crc32(0, f.data() + o + 4, len + 4))) << type;
      if (type == "IDAT") idat.insert(idat.end(), f.begin() + o + 8, f.begin() + o + 8 + len);
      if (type == "IEND") end = true;
      o += 12 + len;
    }
    EXPECT_TRUE(end);
    std::vector<uint8_t> raw(size_t(scr::height()) * (scr::width() * 3 + 1));
    uLongf rawlen = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawlen, idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(rawlen, raw.size());
    std::vector<uint32_t> rgb;
    scr::rgb(rgb);
    for (int y = 0; y < scr::height(); ++y) {
      const uint8_t* r = &raw[size_t(y) * (scr::width() * 3 + 1)];
      ASSERT_EQ(r[0], 0);
      for (int x = 0; x < scr::width(); ++x) {
        uint32_t c = uint32_t(r[1 + x * 3]) << 16 | uint32_t(r[2 + x * 3]) << 8 | r[3 + x * 3];
        ASSERT_EQ(c, rgb[size_t(y) * scr::width() + x]) << x << "," << y;
      }
    }
  }
}

TEST(ScreenKit, CellsDumpIsUtf8TopRowFirst) {
  QSMODE(18);
  QCMOV(0, 29);
  for (int ch : {0xC9, 0xCD, int('A'), 0x00, 0xE1, 0x03}) QTYPE(int16_t(ch), 7);
  QCMOV(79, 0);
  QTYPE('z', 7);
  std::string path = temp_path("cells.txt");
  ASSERT_TRUE(scr::write_cells(path));
  std::ifstream f(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) lines.push_back(l);
  std::filesystem::remove(path);
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0].substr(0, 13), "\u2554\u2550A \u00DF\u2665");
  EXPECT_EQ(lines[29], std::string(79, ' ') + "z");
  for (size_t i = 1; i < 29; ++i) EXPECT_EQ(lines[i], std::string(80, ' '));
}

// Any character in any colour written anywhere over any picture: each pixel of its cell is the
// font's bit in the foreground, or the background, or (colour 128 and more on the graphics
// screens) the old pixel exclusive-or the foreground; every pixel outside the cell is unchanged.
// The expected pixels are worked out here from the font bitmaps alone.
TEST(ScreenKit, GeneratedGlyphsMatchTheFontBitPerBit) {
  struct Mode {
    int16_t mode;
    int width, height, rows, cell_w, cell_h;
    bool two_colour, text;
  };
  const Mode modes[] = {{3, 640, 400, 25, 8, 16, false, true},   {6, 640, 200, 25, 8, 8, true, false},
                        {14, 640, 200, 25, 8, 8, false, false},  {16, 640, 350, 25, 8, 14, false, false},
                        {18, 640, 480, 30, 8, 16, false, false}, {20, 720, 348, 29, 9, 12, true, false}};
  const int cases = testsupport::generated_cases(200, 20);
  const uint64_t seed = testsupport::generated_seed(20261217);
  for (int k = 0; k < cases; ++k) {
    std::mt19937_64 rng(seed + uint64_t(k));
    const Mode& m = modes[rng() % std::size(modes)];
    QSMODE(m.mode);
    fill_noise(unsigned(rng()));
    const auto before = snapshot();
    const int col = int(rng() % 80), row = int(rng() % unsigned(m.rows));
    const uint8_t ch = uint8_t(rng()), attr = uint8_t(rng());
    QCMOV(int16_t(col), int16_t(row));
    QTYPE(ch, attr);
    const auto after = snapshot();
    auto colour = [&](int c) { return m.two_colour ? (c ? 1 : 0) : c; };
    const bool xr = !m.text && attr >= 128;
    const int fg = colour(attr & 15), bg = m.text ? (attr >> 4) & 7 : colour((attr >> 4) & 7);
    const int top = m.height - (row + 1) * m.cell_h;  // memory row of the cell's first line
    // The Hercules cell shows the 14-line glyph less its top two lines, and a ninth pixel that
    // the line-drawing characters 0xC0-0xDF fill as their eighth.
    const uint8_t* glyph = m.cell_h == 8    ? font437::glyphs8[ch]
                           : m.cell_h == 12 ? font437::glyphs14[ch] + 2
                           : m.cell_h == 14 ? font437::glyphs14[ch]
                                            : font437::glyphs16[ch];
    int wrong = 0;
    for (int y = 0; y < m.height && wrong == 0; ++y)
      for (int x = 0; x < m.width; ++x) {
        const size_t i = size_t(y) * m.width + x;
        int want = before[i];
        const int line = y - top, bit = x - col * m.cell_w;
        if (line >= 0 && line < m.cell_h && bit >= 0 && bit < m.cell_w) {
          const bool on =
              bit < 8 ? (glyph[line] & (0x80 >> bit)) != 0 : ch >= 0xC0 && ch <= 0xDF && (glyph[line] & 1);
          want = xr ? (on ? before[i] ^ fg : before[i]) : (on ? fg : bg);
        }
        if (after[i] != want) {
          ++wrong;
          ADD_FAILURE() << "seed " << seed + uint64_t(k) << ": mode " << m.mode << " char " << int(ch)
                        << " attr " << int(attr) << " at " << col << "," << row << ": pixel " << x << "," << y
                        << " is " << int(after[i]) << ", not " << want;
          break;
        }
      }
  }
}

// The Hercules page's text places: rows beyond its 29 cell rows are pixel places (the column a
// pixel column with them), columns beyond its 80 cells pixel columns over a cell row; every
// other place is a cell as on the other screens.
TEST(ScreenKit, HerculesTextPositionsOffTheGridArePixels) {
  QSMODE(20);
  ASSERT_EQ(scr::text_rows(), 29);
  const struct {
    int16_t x, y, col, row;
  } cases[] = {
      {1, 337, 0, 28},   // prompt line and menu title
      {1, 325, 0, 27},   // first menu item
      {1, 181, 0, 15},   // the extra "MAIN MENU" row
      {83, 319, 9, 26},  // a value below its label
      {70, 319, 7, 26},  // the value field's mark
      {120, 2, 13, 2},   // NC window, oldest line
      {230, 1, 25, 1},   // calculator expression
      {5, 10, 5, 10},    // a cell
      {79, 28, 79, 28},  // the last cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    QCLEAR(0, 1);
    QCMOV(c.x, c.y);
    int16_t col = -1, row = -1;
    QCPOS(col, row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(row, c.row);
    QTYPE('H', 1);
    QTYPE('I', 1);
    EXPECT_EQ(scr::cell_char(c.col, c.row), 'H');
    if (c.col + 1 < 80) { EXPECT_EQ(scr::cell_char(c.col + 1, c.row), 'I'); }
    // The glyph's pixels stand in that cell: 'H' has its left stroke in the cell's first pixel
    // column, on its middle line.
    EXPECT_EQ(scr::get_pixel(c.col * 9 + 1, c.row * 12 + 6), 1);
  }
  int16_t col = 0, row = 0;
  scr::pixel_text_cell(1, -7, col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, -1);
  scr::pixel_text_cell(719, 347, col, row);
  EXPECT_EQ(col, 79);
  EXPECT_EQ(row, 28);
  // The other screens keep every place a cell: a column past the grid writes nothing.
  QSMODE(16);
  QCMOV(120, 2);
  QTYPE('H', 7);
  for (int c = 0; c < 80; ++c) EXPECT_EQ(scr::cell_char(c, 2), ' ');
}

// Text written again over text, whatever was drawn between (lines, points, polygons, the box
// cursor, exclusive-or characters, scrolls, clears, raw pixel writes): once every cell is
// written with its own character and colour, the screen is the one those cells give when typed
// on a fresh screen.
TEST(ScreenKit, GeneratedRewrittenTextShowsItsGlyphs) {
  const int16_t modes[] = {3, 6, 14, 16, 18, 20};
  const int cases = testsupport::generated_cases(150, 15);
  const uint64_t seed = testsupport::generated_seed(20261218);
  for (int k = 0; k < cases; ++k) {
    std::mt19937_64 rng(seed + uint64_t(k));
    const int16_t mode = modes[rng() % std::size(modes)];
    QSMODE(mode);
    const int rows = scr::text_rows(), w = scr::width(), h = scr::height();
    auto any = [&](int n) { return int16_t(rng() % unsigned(n)); };
    // A few lines of text repeated with small changes, as a window writes its lines again.
    std::vector<std::string> lines(4);
    for (auto& l : lines)
      for (int i = 0; i < 20; ++i) l.push_back(char('A' + any(6)));
    for (int step = 0; step < 40; ++step) {
      switch (rng() % 11) {
        case 0: QLINE(any(w), any(h), any(w), any(h), int16_t(any(16) + (rng() % 2 ? 128 : 0))); break;
        case 1: QDASH(5, any(w), any(h), any(w), any(h), any(16)); break;
        case 2: QSPNT(any(w), any(h), any(16)); break;
        case 3: {
          const int16_t x[] = {any(w), any(w), any(w)}, y[] = {any(h), any(h), any(h)};
          QPAINT(x, y, 3, any(16), any(16));
          break;
        }
        case 4:
          BOXINIT(int16_t(1 + any(3)), any(16));
          BOXMOVE(any(w), any(h));
          if (rng() % 2) BOXCURS(0);
          break;
        case 5:
          QCMOV(any(80), any(rows));
          QTYPE(any(256), int16_t(128 + any(16)));
          break;
        case 6: QUSCRL(any(6), any(3), any(70), any(int(rows) - 6), any(30), any(8), any(16)); break;
        case 7: scr::pixels()[size_t(any(w)) + size_t(any(h)) * size_t(w)] ^= 1; break;
        case 8: {
          // A direct writer that names the rectangle it keeps to, which may reach off the screen.
          const int x1 = any(w + 40) - 20, y1 = any(h + 40) - 20, x2 = x1 + any(40) - 20,
                    y2 = y1 + any(40) - 20;
          uint8_t* p = scr::pixels_in(x1, y1, x2, y2);
          for (int y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), h - 1); ++y)
            for (int x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), w - 1); ++x)
              if (rng() % 3 == 0) p[size_t(h - 1 - y) * size_t(w) + size_t(x)] ^= 1;
          break;
        }
        default: {
          auto& l = lines[rng() % lines.size()];
          l[rng() % l.size()] = char('A' + any(6));
          const int16_t row = any(4), colour = any(16);

          QCMOV(13, row);
          for (char c : l) QTYPE(c, colour);
          break;
        }
      }
    }
    BOXCURS(0);
    std::vector<uint8_t> ch(size_t(80) * rows), attr(ch.size());
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 80; ++c) {
        ch[size_t(r) * 80 + c] = scr::cell_char(c, r);
        attr[size_t(r) * 80 + c] = scr::cell_attr(c, r);
      }
    auto type_all = [&] {
      for (int r = rows - 1; r >= 0; --r) {
        QCMOV(0, int16_t(r));
        for (int c = 0; c < 80; ++c) QTYPE(ch[size_t(r) * 80 + c], attr[size_t(r) * 80 + c]);
      }
    };
    type_all();
    const auto got = snapshot();
    QSMODE(mode);
    fill_noise(unsigned(k));
    type_all();
    const auto want = snapshot();
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "seed " << seed + uint64_t(k) << ": mode " << mode << ": pixel " << i % size_t(w)
                      << "," << i / size_t(w) << " is " << int(got[i]) << ", not " << int(want[i]);
        break;
      }
  }
}

// A run of characters typed in one call is the same as typing them one by one: pixels, cells and
// cursor, from any place (off the grid, near the end of a line, on the bottom line), in any colour.
TEST(ScreenKit, GeneratedTextRunIsTypedAsItsCharacters) {
  const int16_t modes[] = {3, 6, 14, 16, 18, 20};
  const int cases = testsupport::generated_cases(300, 30);
  const uint64_t seed = testsupport::generated_seed(20261220);
  for (int k = 0; k < cases; ++k) {
    std::vector<uint8_t> pixels[2], cells[2];
    int16_t cursor[2][2] = {};
    for (int way = 0; way < 2; ++way) {
      std::mt19937_64 rng(seed + uint64_t(k));
      const int16_t mode = modes[rng() % std::size(modes)];
      QSMODE(mode);
      const int rows = scr::text_rows(), w = scr::width(), h = scr::height();
      auto any = [&](int n) { return int16_t(rng() % unsigned(n)); };
      for (int step = 0; step < 12; ++step) {
        // What is on the screen before: text and lines over it.
        if (rng() % 2) {
          QCMOV(any(80), any(rows));
          for (int i = any(30); i > 0; --i) QTYPE(int16_t('A' + any(4)), any(16));
        } else {
          QLINE(any(w), any(h), any(w), any(h), any(16));
        }
      }
      std::string text;
      for (int i = any(90); i > 0; --i) text.push_back(char('A' + any(4)));
      const int16_t col = int16_t(any(100) - 10), row = int16_t(any(rows + 4) - 2);
      const int count = any(172) - 2;  // none at all, too
      const int16_t colour = int16_t(any(16) + (rng() % 4 == 0 ? 128 : 0));
      QCMOV(col, row);
      if (way == 0) {
        for (int i = 0; i < count; ++i)
          QTYPE(
              int16_t(static_cast<unsigned char>(std::size_t(i) < text.size() ? text[std::size_t(i)] : ' ')),
              colour);
      } else {
        scr::type_text(text, count, colour);
      }
      pixels[way] = snapshot();
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 80; ++c) {
          cells[way].push_back(scr::cell_char(c, r));
          cells[way].push_back(scr::cell_attr(c, r));
        }
      QCPOS(cursor[way][0], cursor[way][1]);
    }
    ASSERT_EQ(pixels[0], pixels[1]) << "seed " << seed + uint64_t(k);
    ASSERT_EQ(cells[0], cells[1]) << "seed " << seed + uint64_t(k);
    ASSERT_EQ(cursor[0][0], cursor[1][0]) << "seed " << seed + uint64_t(k);
    ASSERT_EQ(cursor[0][1], cursor[1][1]) << "seed " << seed + uint64_t(k);
  }
}
