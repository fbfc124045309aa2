#include "drafting/textent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "drafting/fntfile.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

float FNTHGT = 0.0f;

namespace textent {

std::string font_name(std::string_view fontfile) {
  // The whole name is searched: a long directory part must not hide the font's own name.
  std::string name(fld::rtrim(fontfile));
  for (int k = 0; k < 10; ++k) {
    const auto slash = name.find('\\');
    if (slash == std::string::npos) break;
    name = name.substr(slash + 1);
  }
  return name;
}

std::string shown_name(std::string_view fontfile) { return fld::pad(font_name(fontfile), 12).substr(0, 12); }

bool indexed_font(std::string_view name) {
  // DOS names know no case; the file window lists names in lower case. The name is compared
  // whole: one that merely starts like a supplied font is a font drawing of its own.
  std::string up(fld::rtrim(name));
  for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  static const char* const kIndexed[] = {"ENGLISH.FNT", "ROMAN.FNT",  "GOTHIC.FNT",
                                         "HELV.FNT",    "SCRIPT.FNT", "SPEC.FNT"};
  for (const char* n : kIndexed)
    if (up == n) return true;
  return false;
}

}  // namespace textent

bool TXTADD(std::string_view STR, Eva& EVA) {
  if (TXTDAT.NUMTXT >= MAXTXT) {
    TXTDAT.NUMTXT = std::min<int16_t>(TXTDAT.NUMTXT, MAXTXT);
    int16_t st = 0;
    ERRMSG("CANNOT HAVE MORE THAN 200 TEXT ENTITIES", st);
    return false;
  }
  if (TXTDAT.NUMTXT < 0) TXTDAT.NUMTXT = 0;
  ++TXTDAT.NUMTXT;
  fld::set_text(TXTDAT.TXTSTR[static_cast<std::size_t>(TXTDAT.NUMTXT - 1)], STR);
  text_index(EVA) = static_cast<float>(TXTDAT.NUMTXT);
  if (!ADDENT(EVA)) {
    // No entity indexes the string: the slot goes back.
    fld::set_text(TXTDAT.TXTSTR[static_cast<std::size_t>(TXTDAT.NUMTXT - 1)], "");
    --TXTDAT.NUMTXT;
    return false;
  }
  return true;
}

namespace {

void append_line(float xs, float ys, float zs, float xe, float ye, float ze, float style) {
  Eva e = make_line(xs, ys, zs, xe, ye, ze);
  line_style(e) = style;
  ADDENT(e);
}

}  // namespace

void TXTENTER(int16_t& IRETCOD) {
  if (FNTHGT < 0.001f) FNTHGT = CONFIG.IMMINCH == 0 ? 10.0f : 1.0f;
  IRETCOD = ST_DONE;
  const std::string fontfile(fld::rtrim(fld::get_text(CURSTAT.FONTFILE)));
  const std::string name = textent::shown_name(fontfile);
  const bool indexed = textent::indexed_font(textent::font_name(fontfile));

  PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f);
  std::string prompt = fld::pad("ENTER TEXT (FONT =", 33);
  prompt[32] = ')';
  prompt.replace(19, 12, name);
  std::string text;
  int16_t length = 0, st = 0;
  GETSTRG(prompt, text, length, st);
  if (st != 0 || length <= 0) return;

  const char* labels[4] = {"HEIGHT    =", "X:Y RATIO =", "SLOPE/ANGLE=", "SLANT     ="};
  fld::set_text(MENUBLK.MENTITL, "ENTER TEXT PARAMETERS");
  for (int k = 0; k < 4; ++k) fld::set_text(MENUBLK.MENITEM[k], labels[k]);
  MENUBLK.MENVAL[0] = FNTHGT;
  MENUBLK.MENVAL[1] = 1.0f;
  MENUCALL(MK_VALSHOWN, 4, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  if (st < 0) return;
  const float hv = std::fabs(MENUBLK.MENVAL[0]);
  FNTHGT = hv;
  fnt::Setting set;
  set.h = hv;
  set.q = MENUBLK.MENVAL[1];
  set.angle = MENUBLK.MENVAL[2] / 57.29578f;
  float slant = MENUBLK.MENVAL[3];
  if (slant > 60.0f) slant = 0.0f;
  set.slant = slant / 57.29578f;

  float x = 0.0f, y = 0.0f;
  int16_t n = 0, key = 0;
  Eva start{};
  // The text starts at an existing point entity. A pick that finds none beeps and asks again,
  // so that the text and its values typed so far are not lost; a key still ends the command.
  for (;;) {
    PICKENT(fld::pad("PICK THE POINT WHERE TEXT STARTS", 40), x, y, "1    ", n, start, key, 1);
    PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f);
    if (key != ST_FAILED) break;
    QBEEP();
  }
  if (key != 0) return;
  set.x0 = point_x(start);
  set.y0 = point_y(start);
  float px = point_x(start), py = point_y(start), pz = point_z(start);

  // The file is read once for the whole text; one that cannot be opened is reported once and
  // nothing is written.
  std::vector<uint8_t> file;
  if (!dos::read_file(fontfile, file)) {
    std::string missing = fontfile;
    GETFILE('O', "FONT", missing, 0, st);
    if (st == 0) ERRMSG("ERROR ENCOUNTERED READING/WRITING THIS FILE", st);
    if (st > ST_BACK) IRETCOD = st;
    return;
  }
  std::vector<fnt::DrawRec> recs;
  const bool whole = !indexed && fnt::draw_records(file, recs);
  // Trailing blanks are no part of the text: a font drawing may give the blank a glyph.
  for (int16_t k = 0; k < length && k < static_cast<int16_t>(text.size()); ++k) {
    const int c = static_cast<unsigned char>(text[static_cast<std::size_t>(k)]);
    if (indexed) {
      fnt::IndexGlyph g;
      fnt::index_glyph(file, c, g);
      for (const auto& s : g.steps) {
        float ex = 0.0f, ey = 0.0f;
        fnt::place(set, 1e-5, s.x, s.y, ex, ey);
        append_line(px, py, pz, ex, ey, 0.0f, s.pen == 1.0f ? 2.0f : 1.0f);
        px = ex, py = ey, pz = 0.0f;
      }
      if (g.complete) set.a += static_cast<double>(g.width) * set.q * set.h;
    } else {
      double w = 0.0;
      for (const auto& r : recs) {
        if (fld::nint16(r.f[7]) != c) continue;
        // Only lines make strokes: deleted records, arcs and the rest of the drawing are no
        // part of the glyph.
        if (fld::nint16(r.f[6]) != ENT_LINE) continue;
        w = std::max({w, static_cast<double>(r.f[0]), static_cast<double>(r.f[3])});
        float sx = 0.0f, sy = 0.0f, ex = 0.0f, ey = 0.0f;
        fnt::place(set, 1e-4, r.f[0], r.f[1], sx, sy);
        fnt::place(set, 1e-4, r.f[3], r.f[4], ex, ey);
        append_line(sx, sy, r.f[2], ex, ey, r.f[5], r.f[8]);
      }
      if (whole) set.a += w * set.q * set.h;
    }
  }
}

void FNTSAVE(std::string_view /*MODE*/, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const std::string fontfile(fld::rtrim(fld::get_text(CURSTAT.FONTFILE)));
  // A supplied font is read in the indexed form: a font drawing saved over it would be read
  // back as nonsense, and the font would be lost.
  if (textent::indexed_font(textent::font_name(fontfile))) {
    QBEEP();
    return;
  }
  std::string line = fld::pad("SAVING :", 60);
  line.replace(10, 12, textent::shown_name(fontfile));
  QQSTR(13, 0, line, 40, CURMODE.IMENCLR);
  cmdmenu::choose(MK_SHOW, "FILING !", nullptr, 0);

  std::vector<fnt::DrawRec> recs(static_cast<std::size_t>(std::max<int16_t>(ENTDAT.NUMENT, 0)));
  for (int16_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    Eva e;
    GETENT(i, e);
    for (int k = 0; k < 9; ++k) recs[static_cast<std::size_t>(i - 1)].f[k] = e[static_cast<std::size_t>(k)];
  }
  float mat[16];
  for (int k = 0; k < 16; ++k) mat[k] = CURSTAT.MAT3D[static_cast<std::size_t>(k)];
  if (!dos::write_file(fontfile, fnt::draw_file(recs, CURSTAT.I3DSW, mat)))
    ERRMSG("ERROR ENCOUNTERED READING/WRITING THIS FILE", IRETCOD);
  QQSTR(13, 0, "", 40, CURMODE.IMENCLR);
}
