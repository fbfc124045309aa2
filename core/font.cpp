/*
 * Loads a stroke font from a text file into CHRFONT and draws strings with it. CHRFNT_FILE puts
 * all glyph points into CHRFONT.COORD in file order, and gives each code in CHRFONT.NUMCOR its
 * point count, first point and width. glyph_of reads NUMCOR and falls back to code 0 for a code
 * without a width. TXTDIM measures a string from the widths. TXTDRW either outlines the string's
 * box or draws its strokes through text_points and a LineChain, and TXTSTROKE hands the same
 * strokes to a function of the caller.
 */
#include "core/font.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/clip.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

ChrFontRec CHRFONT;

namespace {
// Integers of a free-format read running over the following lines; false at the end of the
// file or at anything that is not a 16-bit integer.
class FreeReader {
 public:
  // next is shared with the caller, so the header loop skips the lines the reader used. Text left
  // on a line after the last value read is dropped with the reader.
  FreeReader(const std::vector<std::string>& lines, std::size_t& next) : lines_(lines), next_(next) {}
  bool read(int16_t& v) {
    for (;;) {
      while (pos_ < cur_.size() && (cur_[pos_] == ' ' || cur_[pos_] == '\t' || cur_[pos_] == ',')) ++pos_;
      if (pos_ < cur_.size()) break;
      if (next_ >= lines_.size()) return false;
      cur_ = lines_[next_++];
      pos_ = 0;
    }
    std::size_t end = pos_;
    while (end < cur_.size() && cur_[end] != ' ' && cur_[end] != '\t' && cur_[end] != ',') ++end;
    const char* b = cur_.data() + pos_;
    const char* e = cur_.data() + end;
    // std::from_chars accepts a leading '-' but not '+', so a '+' is skipped here.
    if (b < e && *b == '+') ++b;
    int value = 0;
    auto [p, ec] = std::from_chars(b, e, value);
    // The whole token must be the number, so '12a' or 40000 ends the read.
    if (ec != std::errc() || p != e || value < -32768 || value > 32767) return false;
    v = static_cast<int16_t>(value);
    pos_ = end;
    return true;
  }

 private:
  const std::vector<std::string>& lines_;
  std::size_t& next_;
  std::string cur_;
  std::size_t pos_ = 0;
};

void draw_segment(float x1, float y1, float x2, float y2, int16_t icol) {
  const float line[6] = {x1, y1, 0.0f, x2, y2, 0.0f};
  PixEnd a, b;
  PIXEND(x1, y1, 0.0f, a);
  PIXEND(x2, y2, 0.0f, b);
  int16_t c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  char flag = 'O';
  PIXSEG(a, b, line, c1, r1, c2, r2, flag);
  // The segment is drawn only when PIXSEG has changed flag from 'O'.
  if (flag == 'O') return;
  if (CONFIG.ISCRN == scr::MODE_HERC)
    HGCLINE(c1, r1, c2, r2, icol);
  else
    DRWLIN(c1, r1, c2, r2, icol);
}
}  // namespace

// NUMCOR entries are {point count, first point numbered from 1, width}. Width 0 marks a code
// without a glyph, which is drawn and measured as code 0.
const std::array<int16_t, 3>& glyph_of(unsigned char c) {
  const auto& g = CHRFONT.NUMCOR[c];
  return g[2] == 0 ? CHRFONT.NUMCOR[0] : g;
}

void CHRFNT() { CHRFNT_FILE("FONT.ASC"); }

void CHRFNT_FILE(std::string_view name) {
  for (auto& col : CHRFONT.NUMCOR) col = {0, 0, 0};
  // Code 0: the replacement glyph, an open box of width 1000 in points 1-4; point 5 is spare.
  const int16_t box[5][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}};
  for (int k = 0; k < 5; ++k) CHRFONT.COORD[static_cast<std::size_t>(k)] = {box[k][0], box[k][1]};
  CHRFONT.NUMCOR[0] = {4, 1, 1000};
  // The 5 box points are in use, so the first glyph from the file starts at point 6, stored at
  // COORD[5].
  int ntot = 5;

  std::vector<std::string> lines;
  if (!dos::read_lines(name, lines)) return;
  std::size_t next = 0;
  while (next < lines.size()) {
    const std::string& head = lines[next++];
    bool ok1 = true, ok2 = true, ok3 = true;
    // Each header holds three 5-character fields: code, point count and width. The points follow
    // as free-format x,y pairs. Any bad header or point ends the load, and the glyphs read so far
    // stay.
    const long long code = fld::read_i(fld::column(head, 0, 5), &ok1);
    const long long n = fld::read_i(fld::column(head, 5, 5), &ok2);
    const long long width = fld::read_i(fld::column(head, 10, 5), &ok3);
    if (!ok1 || !ok2 || !ok3) return;
    if (code < 0 || code > 255) return;
    // A negative count would move the free point backwards over other glyphs.
    if (n < 0 || width < -32768 || width > 32767) return;
    // FONT_POINTS bounds the points of all glyphs together, not of one glyph.
    if (ntot + n > FONT_POINTS) return;
    if (n > 0) {
      FreeReader rd(lines, next);
      for (long long k = 0; k < n; ++k) {
        int16_t x, y;
        if (!rd.read(x) || !rd.read(y)) return;
        CHRFONT.COORD[static_cast<std::size_t>(ntot + k)] = {x, y};
      }
    }
    // A code given twice takes the later entry; the earlier points stay in COORD and still count
    // against FONT_POINTS.
    CHRFONT.NUMCOR[static_cast<std::size_t>(code)] = {static_cast<int16_t>(n), static_cast<int16_t>(ntot + 1),
                                                      static_cast<int16_t>(width)};
    ntot += static_cast<int>(n);
  }
}

void TXTDIM(std::string_view instr, float& leng) {
  const std::size_t n = trimmed_length(instr);
  float sum = 0.0f;
  for (std::size_t k = 0; k < n; ++k)
    sum += static_cast<float>(glyph_of(static_cast<unsigned char>(instr[k]))[2]) / 1000.0f;
  leng = sum;
}

void TXTDRW(std::string_view str, float xc, float yc, float ang, float size, int16_t icol) {
  const float ca = std::cos(ang), sa = std::sin(ang);
  const std::size_t n = trimmed_length(str);
  float w = 0.0f, w1 = 0.0f;
  bool leading = true;
  for (std::size_t k = 0; k < n; ++k) {
    // In hundredths here, so a width of 1000 spans 10*size, the same as the box height below.
    const float cw = static_cast<float>(glyph_of(static_cast<unsigned char>(str[k]))[2]) / 100.0f;
    w += cw;
    if (str[k] != ' ') leading = false;
    if (leading) w1 += cw;
  }
  // Colours from 128 up draw a box instead of text. The box runs from the first non-blank glyph to
  // the end, with the whole string centred on xc. Example: two glyphs of width 1000, no leading
  // blanks and size 1 give w 20, x1 = xc-10*cos(ang), length 20 and height 10.
  if (icol >= 128) {
    const float x1 = xc - (w / 2.0f - w1) * size * ca;
    const float y1 = yc - (w / 2.0f - w1) * size * sa;
    const float l = (w - w1) * size, h = 10.0f * size;
    const float p2x = x1 + l * ca, p2y = y1 + l * sa;
    // The height side runs along the length direction turned a quarter turn to the left, (-sin,
    // cos).
    const float p3x = p2x - h * sa, p3y = p2y + h * ca;
    const float p4x = x1 - h * sa, p4y = y1 + h * ca;
    draw_segment(x1, y1, p2x, p2y, icol);
    draw_segment(p2x, p2y, p3x, p3y, icol);
    draw_segment(p3x, p3y, p4x, p4y, icol);
    draw_segment(p4x, p4y, x1, y1, icol);
    return;
  }
  // Each point is mapped to its pixel once; the strokes go to the line writer as one chain.
  LineChain chain(icol);
  float line[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  PixEnd prev, cur;
  // line holds the previous and current world points, which chain.add needs along with both pixel
  // ends. prev and line[0..1] are updated after the add for the next stroke.
  text_points(str, xc, yc, ang, size, [&](float x, float y, bool joined) {
    PIXEND(x, y, 0.0f, cur);
    line[3] = x;
    line[4] = y;
    if (joined) chain.add(prev, cur, line);
    line[0] = x;
    line[1] = y;
    prev = cur;
  });
  chain.flush();
}

void TXTSTROKE(std::string_view str, float xc, float yc, float ang, float size,
               void (*seg)(void* ctx, float x1, float y1, float x2, float y2), void* ctx) {
  float penx = 0.0f, peny = 0.0f;
  text_points(str, xc, yc, ang, size, [&](float x, float y, bool joined) {
    // Only a joined point makes a segment; one not joined just moves the pen.
    if (joined) seg(ctx, penx, peny, x, y);
    penx = x;
    peny = y;
  });
}

void TXTENT(const Eva& eva, std::string_view str, int16_t icol) {
  TXTDRW(str, text_x(eva), text_y(eva), text_angle(eva), char_size(eva), icol);
}
