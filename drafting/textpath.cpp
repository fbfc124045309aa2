/*
 * Turns a text record into line records that follow the strokes of its screen font. segments walks
 * each glyph's points in CHRFONT and yields solid strokes with dashed pen moves between them.
 * append_path stores those lines and takes them all back if the entity table fills. TXTPTHC picks
 * texts and converts them, deleting each one whose path was stored.
 */
#include "drafting/textpath.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "core/display.h"
#include "core/entfields.h"
#include "core/font.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/store.h"
#include "platform/fields.h"

namespace textpath {

std::vector<Seg> segments(const Eva& text) {
  std::vector<Seg> out;
  const int16_t idx = fld::nint16(text_index(text));
  // An index outside the text table names no string: there is nothing to convert.
  if (idx < 1 || idx > MAXTXT) return out;
  const auto& str = TXTDAT.TXTSTR[static_cast<std::size_t>(idx - 1)];
  const std::string_view s(str.data(), str.size());
  const std::size_t n = fld::rtrim(s).size();
  const double xc = text_x(text), yc = text_y(text), size = char_size(text), a = text_angle(text);
  const double ca = std::cos(a), sa = std::sin(a), k = size / 100.0;
  double w = 0.0;
  // w is the text's width in character sizes: each glyph's third field is its advance in
  // hundredths of the size.
  for (std::size_t i = 0; i < n; ++i) w += glyph_of(static_cast<unsigned char>(s[i]))[2] / 100.0;
  // Starting half that width back along the text angle centres the string on (xc, yc); e.g. width
  // 3.0 at size 2 and angle 0 starts 3 units left of xc.
  double bx = xc - size * (w / 2.0) * ca, by = yc - size * (w / 2.0) * sa;
  bool any = false;
  float endx = 0.0f, endy = 0.0f;  // end of the last line appended
  for (std::size_t i = 0; i < n; ++i) {
    const auto& g = glyph_of(static_cast<unsigned char>(s[i]));
    float penx = 0.0f, peny = 0.0f;
    // g[0] counts the glyph's points and g[1] is the first one's 1-based place in CHRFONT.COORD;
    // an index past the table ends the glyph early.
    for (int j = 0; j < g[0]; ++j) {
      const int pt = g[1] - 1 + j;
      if (pt < 0 || pt >= FONT_POINTS) break;
      const auto& p = CHRFONT.COORD[static_cast<std::size_t>(pt)];
      const double fx = std::abs(static_cast<int>(p[0])), fy = p[1];
      const float x = static_cast<float>(bx + k * (ca * fx - sa * fy));
      const float y = static_cast<float>(by + k * (sa * fx + ca * fy));
      // A negative X marks a pen-up point: the pen moves there without a stroke, and each other
      // point after the first draws from the pen. When a stroke does not begin where the last one
      // ended, a dashed move fills the gap so the path stays continuous; the first stroke has none
      // before it.
      if (j > 0 && p[0] >= 0) {
        if (any && (penx != endx || peny != endy)) out.push_back({endx, endy, penx, peny, 2});
        out.push_back({penx, peny, x, y, 1});
        any = true;
        endx = x, endy = y;
      }
      penx = x, peny = y;
    }
    bx += size * (g[2] / 100.0) * ca;
    by += size * (g[2] / 100.0) * sa;
  }
  return out;
}

bool append_path(const Eva& text, int32_t& stored) {
  stored = 0;
  for (const Seg& sg : segments(text)) {
    Eva e = make_line(sg.x1, sg.y1, sg.x2, sg.y2);
    line_style(e) = sg.style;
    // A line refused while the table still has room is skipped, and the rest of the path is still
    // appended.
    if (ADDENT(e)) {
      ++stored;
    } else if (ENTDAT.NUMENT >= CONFIG.MAXENT) {
      // Half a path would be cut as if it were the whole text.
      for (; stored > 0; --stored) DELLAST();
      return false;
    }
  }
  return true;
}

}  // namespace textpath

void TXTPATH(const Eva& EVA) {
  int32_t stored = 0;
  textpath::append_path(EVA, stored);
}

void TXTPTHC(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  SLCTPTR.NUMPTR = 0;
  auto prompt = fld::pad("SELECT TEXT TO CONVERT TO PATH", 40);
  std::array<char, 40> buf{};
  fld::set_text(buf, prompt);
  int16_t base = 0;
  SLCTSET(buf, 'S', "7      ", base, IRETCOD, 1);
  if (IRETCOD != ST_DONE) {
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    return;
  }
  for (int16_t k = 0; k < SLCTPTR.NUMPTR; ++k) {
    const int16_t num = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva text{};
    GETENT(num, text);
    DRAWENT(text, 0);
    int32_t stored = 0;
    // The text stays when nothing could be made of it, or the table filled on the way.
    if (!textpath::append_path(text, stored) || stored == 0) {
      DRAWENT(text, 1);
      continue;
    }
    // -fabs makes the type code negative whatever its sign, and that is what takes the text out
    // once its path is stored.
    type_code(text) = -std::fabs(type_code(text));
    SETENT(num, text);
  }
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  SLCTPTR.NUMPTR = 0;
}
