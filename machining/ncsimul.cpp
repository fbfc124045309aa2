// Reading an NC program back into the drawing: the file and its format, the start point, the
// three-line listing with its stepping keys, and the plotter that turns each parsed move into
// a line, arc, point or circle (stored on layers 97 to 99, or only drawn while milling).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/entfields.h"
#include "core/filesel.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/picking.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "ncout/nc.h"
#include "ncread/ncread.h"
#include "machining/ncsimul.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
const char* const kReadError = "ERROR TRYING TO READ NC FILE";

// The program being read: its lines and the next one to hand out.
std::vector<std::string> g_lines;
std::size_t g_next = 0;

// Listing window.
struct Listing {
  std::array<std::string, 40> buf;
  int top = 0;
  char step = 0;
  int16_t col = 0;
  std::array<int16_t, 3> rows{2, 1, 0};
};
Listing g_list = [] {
  Listing l;
  for (auto& s : l.buf) s.assign(79, ' ');
  return l;
}();

bool box_screen() { return CONFIG.ISCRN == 20 || CONFIG.ISCRN == 6; }

bool plotted_code(int c) {
  return (c >= 0 && c <= 5) || c == 32 || c == 33 || c == 73 || c == 53 || c == 92 || (c >= 80 && c <= 89);
}

void message(const char* text, int16_t& IRETCOD) { ERRMSG(fld::fmt_a(text, 60), IRETCOD); }

void list_show() {
  for (int i = 0; i < 3; ++i) {
    g_list.top += 1;
    const std::string& l = g_list.top >= 1 && g_list.top <= 40
                               ? g_list.buf[static_cast<std::size_t>(g_list.top - 1)]
                               : std::string(79, ' ');
    QQSTR(g_list.col, g_list.rows[static_cast<std::size_t>(i)], l.substr(0, 78), 78, CURMODE.IMENCLR);
  }
}

int16_t wait_key() {
  int16_t flag = 0, key = 0;
  QINKEY(flag, key);
  return flag == 1 ? key : static_cast<int16_t>(0);
}
}  // namespace

namespace ncread {
std::string listing_line(int k) {
  return (k >= 1 && k <= 40) ? g_list.buf[static_cast<std::size_t>(k - 1)] : std::string();
}
int listing_top() { return g_list.top; }
}  // namespace ncread

void NCLIST(const NcText<79>& LINE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const std::string line(LINE.data(), LINE.size());
  if (fld::rtrim(line).empty()) {
    g_list.top = 0;
    for (int k = 0; k < 3; ++k) g_list.buf[static_cast<std::size_t>(k)].assign(79, ' ');
    list_show();
    return;
  }
  if (DISPLAY.NUMSTR == 1) {
    g_list.step = 0;
    for (auto& s : g_list.buf) s.assign(79, ' ');
    g_list.top = 37;
    g_list.col = 0;
    g_list.rows = {2, 1, 0};
    if (CONFIG.ISCRN == scr::MODE_HERC) {
      // The Hercules page places the window at pixel column 1 and pixel rows 26, 15 and 4:
      // the cells holding them, which are the bottom rows as on the other screens.
      const std::array<int16_t, 3> pixel_rows{26, 15, 4};
      for (std::size_t k = 0; k < 3; ++k) scr::pixel_text_cell(1, pixel_rows[k], g_list.col, g_list.rows[k]);
    }
  }
  int16_t key = 0;
  if (fld::rtrim(line) == "SCROLL BACK") {
    if (g_list.top < 4) {
      QBEEP();
      return;
    }
    g_list.top -= 4;
    list_show();
  } else {
    std::rotate(g_list.buf.begin(), g_list.buf.begin() + 1, g_list.buf.end());
    g_list.buf[39] = line;
    list_show();
  }
  for (;;) {
    if (g_list.step >= '2' && g_list.step <= '9') {
      g_list.step = static_cast<char>(g_list.step - 1);
      key = g_list.step;
    } else {
      key = wait_key();
      if (key == 'E' || key == 'e') DISPLAY.IDISTYP = 0;
      g_list.step = static_cast<char>(key);
    }
    if (key == '-') {
      if (g_list.top >= 4) {
        g_list.top -= 4;
        list_show();
      } else {
        QBEEP();
        g_list.step = 0;
      }
      continue;
    }
    if (g_list.top < 40) {
      g_list.top -= 2;
      list_show();
      continue;
    }
    g_list.top -= 3;
    return;
  }
}

namespace {
// A plotted move drawn (IDISPLAY 1) or stored, and the last plotted point advanced to its end.
void store_plot(const ncread::PlotOut& p, int ICODE) {
  if (plotted_code(ICODE)) {
    CURSTAT.ICURLAY = (ICODE == 0 || ICODE == 5) ? 98 : 99;
    const int16_t layer = CURSTAT.ICURLAY;
    if (DISPLAY.IDISPLAY == 1 && !p.four) {
      Eva e = p.rec;
      colour_no(e) = 11.0f;
      layer_no(e) = layer;
      if (ENTTYP(e) == 3) PCRTANG(2, arc_start(e), arc_end(e));
      DRAWENT(e, 1);
    } else {
      Eva e = p.rec;
      ADDENT(e);
      if (p.point) {
        Eva pt{};
        set_type(pt, ENT_POINT);
        point_x(pt) = p.ex;
        point_y(pt) = p.ey;
        point_z(pt) = p.ez;
        CURSTAT.ICURLAY = 97;
        ADDENT(pt);
        CURSTAT.ICURLAY = layer;
      }
    }
    if (p.circle) {
      Eva c = p.circ;
      if (DISPLAY.IDISPLAY == 1) {
        colour_no(c) = 11.0f;
        layer_no(c) = layer;
        DRAWENT(c, 1);
      } else {
        ADDENT(c);
      }
    }
  }
  DISPLAY.XLSTSHW = p.ex;
  DISPLAY.YLSTSHW = p.ey;
  if (!p.four) DISPLAY.ZLSTSHW = p.ez;
}

// NCPLOT in the plane of the arcs; IRETCOD ST_FAILED when an arc move cannot be drawn.
void plot(std::array<float, 10>& VALUES, int16_t ICODE, float DIVISOR, int plane, int16_t& IRETCOD,
          int diameter = -1) {
  IRETCOD = ST_DONE;
  ncread::PlotOut p;
  if (!ncread::plot_geometry(VALUES, ICODE, DIVISOR, p, plane, diameter)) {
    if (ICODE == 2 || ICODE == 3) IRETCOD = ST_FAILED;
    return;
  }
  store_plot(p, ICODE);
}

}  // namespace

void NCPLOT(std::array<float, 10>& VALUES, int16_t ICODE, float DIVISOR, int16_t& IRETCOD) {
  plot(VALUES, ICODE, DIVISOR, 17, IRETCOD);
}

void RDNCFMT(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const int16_t r0 = NCMOD.IRLINT;
  if (NCMOD.IRLINT < 10) NCMOD.IRLINT = 0;
  DISPLAY.IDISTYP = 1;
  g_lines.clear();
  g_next = 0;
  auto finish = [&] {
    if (r0 >= 0 && r0 <= 3 && NCMOD.IRLINT == 0) NCMOD.IRLINT = r0;
    if (IRETCOD != ST_DONE) {
      g_lines.clear();
      g_next = 0;
    }
  };
  PATHDIR.DIRECTRY.fill(' ');
  std::string chosen;
  int16_t rcode = 0;
  SELECT_FILE({"*.TAP "}, 1, chosen, rcode);
  REDRAW(0);
  if (rcode == 0) {
    IRETCOD = ST_BACK;
    NCMOD.IRLINT = r0;
    return;
  }
  std::vector<uint8_t> data;
  if (!dos::read_file(fld::rtrim(chosen), data)) {
    message(kReadError, IRETCOD);
    IRETCOD = ST_BACK;
    finish();
    return;
  }
  dos::split_lines(data.data(), data.size(), g_lines);
  // The format loading below starts the record counts afresh: a job still open would have its
  // records overwritten by its next move, so it is finished first, its program written whole.
  nc::finish_open_job();
  CAMCFGLD(IRETCOD);
  const int16_t load_status = IRETCOD;
  NCMOD.IABINC = 1;
  const ncread::FormatGuess g = ncread::scan_format(g_lines);
  if (g.abinc >= 0) NCMOD.IABINC = static_cast<int16_t>(g.abinc);
  if (g.point) NCMOD.IRLINT = 0;
  if (g.abinc < 0) {
    for (;;) {
      cmdmenu::set_help("REVABINC");
      const char* items[2] = {"1.ABSOLUTE", "2.INCREMENTAL"};
      const int16_t r = cmdmenu::choose(MK_CHOOSE, "WHAT IS THE FORMAT ?          H = HELP", items, 2);
      if (r > 10) {
        IRETCOD = r;
        finish();
        return;
      }
      if (r == 1 || r == 2) {
        if (r == 2) NCMOD.IABINC = 0;
        break;
      }
    }
  }
  if (!g.point) {
    for (;;) {
      cmdmenu::set_help("REVRLINT");
      const char* items[5] = {"1.WITH POINT", "2.2 DIGIT", "3.3 DIGIT", "4.4 DIGIT", "5.5 DIGIT"};
      const int16_t r = cmdmenu::choose(MK_CHOOSE, "WHAT IS THE FORMAT ?          H =  HELP", items, 5);
      if (r > 10) {
        IRETCOD = r;
        finish();
        return;
      }
      if (r >= 1 && r <= 5) {
        NCMOD.IRLINT = static_cast<int16_t>(r == 1 ? 0 : r + 8);
        break;
      }
    }
  }
  IRETCOD = load_status;
  finish();
}

void SIMZERO(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const char* prompt =
      NCMOD.IABINC == 1 ? "SELECT A ZERO POINT, OR HIT RETURN" : "SELECT START POINT, OR HIT RETURN";
  float x = 0, y = 0;
  int16_t n = 0, key = 0;
  Eva p{};
  for (;;) {
    PICKENT(fld::pad(prompt, 40), x, y, "1      ", n, p, key, 0);
    // A pick away from every point asks again.
    if (key == ST_FAILED) {
      QBEEP();
      continue;
    }
    break;
  }
  if (key == KEY_ENTER) {
    DISPLAY.XLSTSHW = NCMOD.XABSOR;
    DISPLAY.YLSTSHW = NCMOD.YABSOR;
    DISPLAY.ZLSTSHW = NCMOD.ZABSOR;
    IRETCOD = ST_BACK;
    return;
  }
  if (key != 0) {
    IRETCOD = key;
    return;
  }
  DISPLAY.XLSTSHW = point_x(p);
  DISPLAY.YLSTSHW = point_y(p);
  DISPLAY.ZLSTSHW = point_z(p);
  MOVDATA.XLAST = MOVDATA.ULAST = point_x(p);
  MOVDATA.YLAST = MOVDATA.VLAST = point_y(p);
  if (NCMOD.IABINC == 1) {
    NCMOD.XABSOR = point_x(p);
    NCMOD.YABSOR = point_y(p);
    NCMOD.ZABSOR = point_z(p);
  }
  const float px = CURSTAT.SCALE != 0.0f ? CURSTAT.PIXPMM / CURSTAT.SCALE : 1.0f;
  const float d = px != 0.0f ? 9.0f / px : 9.0f;
  Eva l = make_line(point_x(p), point_y(p) - d, point_z(p), point_x(p), point_y(p) + d, point_z(p));
  colour_no(l) = 12.0f;
  direction(l) = 1.0f;
  DRAWENT(l, 1);
  line_x1(l) = point_x(p) - d, line_y1(l) = point_y(p);
  line_x2(l) = point_x(p) + d, line_y2(l) = point_y(p);
  DRAWENT(l, 1);
}

namespace {
// True when X words are diameters: after G7, or in a lathe format that writes them so until G8.
bool diameter_words(int diameter) {
  if (diameter >= 0) return diameter == 1;
  return NCACTION.ILATHE == 1 && (NCMOD2.IXIDIAM == 2 || NCMOD2.IXIDIAM == 3);
}

// A scale factor of the format as the moves take it: 1 where it is set below 0.01.
float usable_scale(float f) { return f >= 0.01f ? f : 1.0f; }

// A change between absolute and incremental words in the middle of a program: incremental words
// count from zero, absolute ones that a line leaves out stay where the tool is.
void switch_distance_mode(int mode, std::array<float, 10>& values, float div, int diameter) {
  NCMOD.IABINC = static_cast<int16_t>(mode);
  if (mode == 0) {
    values.fill(0.0f);
    return;
  }
  const float d = ncread::usable_divisor(div);
  const float x = (DISPLAY.XLSTSHW - NCMOD.XABSOR + NCMOD.XTOOLDIS) * d;
  const float y = (DISPLAY.YLSTSHW - NCMOD.YABSOR + NCMOD.YTOOLDIS) * d;
  const float z = (DISPLAY.ZLSTSHW - NCMOD.ZABSOR + NCMOD.ZTOOLDIS) * d;
  if (NCACTION.ILATHE == 1) {
    values[0] = diameter_words(diameter) ? 2.0f * y : y;
    values[1] = x;
  } else {
    values[0] = x * usable_scale(NCMOD.XSCLFACT) * (diameter == 1 ? 2.0f : 1.0f);
    values[1] = y * usable_scale(NCMOD.YSCLFACT);
    values[2] = z * usable_scale(NCMOD.ZSCLFACT);
  }
}

// Words of G-code programs that move the machine, or shift where its words lead, in ways no
// record of the reading holds: offsets and their rotation (G10, G52, G43.1, whose axis words are
// no move), returns to a home position the machine keeps (G28, G30), probing (G38.n), rigid
// tapping (G33.1), splines (G5.1, G5.2, G5.3) and the lathe cycles (G70 to G72, G74 to G76),
// whose moves the controller works out itself.
bool unheld_motion(const std::vector<ncread::GWord>& words) {
  for (const ncread::GWord& w : words) {
    if (w.sub < 0 && (w.num == 10 || w.num == 28 || w.num == 30 || w.num == 52 || (w.num >= 70 && w.num <= 72) ||
                      (w.num >= 74 && w.num <= 76)))
      return true;
    if (w.sub >= 0 && (w.num == 38 || (w.num == 33 && w.sub == 1) || (w.num == 5 && w.sub >= 1) ||
                       (w.num == 43 && w.sub == 1)))
      return true;
  }
  return false;
}

bool cycle_code(int c) { return c == 73 || (c >= 81 && c <= 89); }

// In G-code the centre words and the radius of an arc hold for their own line only: a word the
// line leaves out is 0 (G2 X10 Y-10 I10 has J0), and the radius or centre form is the one the line
// uses, whatever an earlier arc or cycle line held.
void arc_words_of_the_line(const std::string& words, std::array<float, 10>& v) {
  const bool i = ncread::has_word(words, 'I'), j = ncread::has_word(words, 'J'),
             k = ncread::has_word(words, 'K'), r = ncread::has_word(words, 'R');
  const bool r_in_slot_6 = NCMOD.ICIRCL == 2;
  if (!i && !(r && !r_in_slot_6)) v[3] = 0.0f;
  if (NCACTION.ILATHE == 1) {
    if (!j && !k) v[4] = 0.0f;
  } else {
    if (!j) v[4] = 0.0f;
    if (!k) v[6] = 0.0f;
  }
  if (r_in_slot_6 && !r) v[5] = 0.0f;
  if (r && !r_in_slot_6)
    DISPLAY.IXYA = 1;
  else if (i || j || k)
    DISPLAY.IXYA = 0;
}

// How a reading turns program words into the drawing: the divisor of implied decimals, the
// scale factors, and the program zero with the tool displacement taken off.
struct WordFrame {
  double D, sx, sy, sz, ox, oy, oz;
};
WordFrame word_frame(const ncsimul::Reading& rd) {
  const NcModRec& M = NCMOD;
  return {ncread::usable_divisor(rd.word_divisor()),
          usable_scale(M.XSCLFACT),
          usable_scale(M.YSCLFACT),
          usable_scale(M.ZSCLFACT),
          static_cast<double>(M.XABSOR) - M.XTOOLDIS,
          static_cast<double>(M.YABSOR) - M.YTOOLDIS,
          static_cast<double>(M.ZABSOR) - M.ZTOOLDIS};
}

// The holes of a canned cycle line in the XY plane, as the controller drills them: L repeats
// (each moved by the X and Y increments in an incremental program, on the same spot in an
// absolute one), the R level and depth absolute or, in an incremental program, the R level from
// the height the line starts at and the depth from the R level. Each hole is drawn as the plotter
// draws a cycle move, a dashed line to the bottom and a point there; the tool then stands at the
// R level (G99) or at the height the series began at, when that is higher (G98).
void drill_holes(const std::string& raw, ncsimul::Reading& rd) {
  NcModRec& M = NCMOD;
  std::array<float, 10>& v = rd.values;
  const auto [D, sx, sy, sz, ox, oy, oz] = word_frame(rd);
  const std::size_t rslot = M.ICIRCL == 2 ? 5 : 3;
  if (!rd.in_cycle) rd.start_z = DISPLAY.ZLSTSHW;
  rd.in_cycle = true;
  if (ncread::has_word(raw, 'Z')) rd.cycle_z = v[2];
  if (ncread::has_word(raw, 'R')) rd.cycle_r = v[rslot];
  long reps = 1;
  if (ncread::has_word(raw, 'L')) reps = std::lround(std::clamp(v[7], 0.0f, 1000.0f));
  const bool absolute = M.IABINC != 0;
  const double xscale = rd.diameter == 1 ? 2.0 : 1.0;
  double x = DISPLAY.XLSTSHW, y = DISPLAY.YLSTSHW;
  double rlevel = 0, bottom = 0;
  if (absolute) {
    x = v[0] / D / sx / xscale + ox, y = v[1] / D / sy + oy;
    rlevel = rd.cycle_r / D / sz + oz;
    bottom = rd.cycle_z / D / sz + oz;
  } else {
    rlevel = DISPLAY.ZLSTSHW + rd.cycle_r / D / sz;
    bottom = rlevel + rd.cycle_z / D / sz;
  }
  const double back = rd.retract_r ? rlevel : std::max<double>(rd.start_z, rlevel);
  for (long k = 0; k < reps; ++k) {
    if (!absolute) x += v[0] / D / sx / xscale, y += v[1] / D / sy;
    ncread::PlotOut p;
    p.made = true;
    Eva& r = p.rec;
    set_type(r, ENT_LINE);
    line_x1(r) = DISPLAY.XLSTSHW, line_y1(r) = DISPLAY.YLSTSHW, line_z1(r) = DISPLAY.ZLSTSHW;
    line_x2(r) = static_cast<float>(x), line_y2(r) = static_cast<float>(y), line_z2(r) = static_cast<float>(bottom);
    direction(r) = 1.0f;
    line_style(r) = 2.0f;
    p.point = true;
    p.ex = line_x2(r), p.ey = line_y2(r), p.ez = line_z2(r);
    store_plot(p, rd.code);
    DISPLAY.ZLSTSHW = static_cast<float>(back);
  }
  // A plain move after the series starts from where the tool stands; the next hole of the series
  // takes its depth from the cycle again.
  if (absolute) v[2] = static_cast<float>((DISPLAY.ZLSTSHW - oz) * sz * D);
}
}  // namespace

namespace ncsimul {
namespace {
// Before the first move of a reading: a program whose first move is incremental runs from where
// the operator sets the tool, over its start at the clearance (this package's own incremental
// programs start so), and its first step counts from there.
void first_move(Reading& rd) {
  if (rd.started) return;
  rd.started = true;
  if (NCMOD.IABINC == 0) DISPLAY.ZLSTSHW += NCMOD.ZCLEAR;
}

// A G-code program as an RS-274 controller reads it, not one of the output types with their own
// words (conversational, word format, the wire and routing dialects, plotter commands).
bool plain_gcode() { return nc::plain_gcode() && NCACTION.IDYNAMIT == 0 && NCACTION.IHPGL == 0; }

// G20 and G21 on the line: the first one met is the program's own unit; a change to the other
// one takes the words after it in that unit, and the words the tool stands at are said in it.
void switch_units(const std::vector<ncread::GWord>& gw, Reading& rd) {
  for (const ncread::GWord& w : gw) {
    if (w.sub >= 0 || (w.num != 20 && w.num != 21)) continue;
    if (rd.base_units == 0) rd.base_units = static_cast<int16_t>(w.num);
    rd.units = static_cast<int16_t>(w.num);
  }
  if (rd.units == 0) return;
  const float scale = rd.units == rd.base_units ? 1.0f : (rd.units == 20 ? 25.4f : 1.0f / 25.4f);
  if (scale == rd.unit_scale) return;
  const float k = rd.unit_scale / scale;
  for (float& v : rd.values) v *= k;
  rd.cycle_z *= k;
  rd.cycle_r *= k;
  rd.unit_scale = scale;
}

// The word format's lines: "GOf" (rapid) or "GO" (feed) with one axis and its value, and an arc
// as the lines ARC, XC=, YC= (its centre in program coordinates) and A= (its sweep in degrees,
// "-" clockwise) that draw it from where the tool is. True when the line was one of them (MOVED
// then says whether a move was plotted); false for the axis lines, which the parser reads.
bool word_format_line(const std::string& raw, Reading& rd, bool& moved) {
  moved = false;
  const std::string w = ncread::words_squeezed(raw);
  std::size_t p = 0;
  while (p < w.size() && std::isdigit(static_cast<unsigned char>(w[p]))) ++p;
  while (p < w.size() && w[p] == ' ') ++p;
  const std::string body = w.substr(p);
  if (body.rfind("GOF", 0) == 0) {
    MOVDATA.ICODE = 0;
    rd.arc_open = false;
    return false;
  }
  if (body.rfind("GO", 0) == 0) {
    MOVDATA.ICODE = 1;
    rd.arc_open = false;
    return false;
  }
  if (body == "ARC") {
    rd.arc_open = true;
    rd.arc_xc = rd.arc_yc = 0.0f;
    return true;
  }
  const bool xc = body.rfind("XC=", 0) == 0, yc = body.rfind("YC=", 0) == 0, an = body.rfind("A=", 0) == 0;
  if (!xc && !yc && !an) return false;
  std::string num;
  for (const char c : body.substr(an ? 2 : 3))
    if (c != ' ') num += c;
  char* e = nullptr;
  const double v = std::strtod(num.c_str(), &e);
  if (num.empty() || e == nullptr || *e != '\0' || !std::isfinite(v) || std::fabs(v) > 1.0e7 || !rd.arc_open) {
    ++rd.not_read;
    rd.arc_open = false;
    return true;
  }
  const auto [D, sx, sy, sz, ox, oy, oz] = word_frame(rd);
  if (xc) rd.arc_xc = static_cast<float>(v);
  if (yc) rd.arc_yc = static_cast<float>(v);
  if (!an) return true;
  rd.arc_open = false;
  first_move(rd);
  const double qx = rd.arc_xc / D / sx + ox, qy = rd.arc_yc / D / sy + oy;
  const double lx = DISPLAY.XLSTSHW, ly = DISPLAY.YLSTSHW;
  const double r = std::hypot(lx - qx, ly - qy);
  const double sweep = v / 57.29578;
  if (r < 0.00001 || std::fabs(sweep) < 1.0e-9) {
    ++rd.not_read;
    return true;
  }
  const double a1 = std::atan2(ly - qy, lx - qx), a2 = a1 + sweep;
  ncread::PlotOut out;
  out.made = true;
  Eva& rec = out.rec;
  set_type(rec, ENT_ARC);
  arc_cx(rec) = static_cast<float>(qx);
  arc_cy(rec) = static_cast<float>(qy);
  arc_cz(rec) = DISPLAY.ZLSTSHW;
  arc_radius(rec) = static_cast<float>(r);
  const bool cw = sweep < 0.0;
  arc_start(rec) = static_cast<float>(cw ? a2 : a1);
  arc_end(rec) = static_cast<float>(cw ? a1 : a2);
  direction(rec) = cw ? -1.0f : 1.0f;
  out.ex = static_cast<float>(qx + r * std::cos(a2));
  out.ey = static_cast<float>(qy + r * std::sin(a2));
  out.ez = DISPLAY.ZLSTSHW;
  store_plot(out, cw ? 2 : 3);
  // The axis lines after the arc go on from its end.
  if (NCMOD.IABINC != 0) {
    rd.values[0] = static_cast<float>((out.ex - ox) * sx * D);
    rd.values[1] = static_cast<float>((out.ey - oy) * sy * D);
  }
  moved = true;
  return true;
}

// The conversational lines as the G-code words they stand for: "L" with the axis words, at the
// rapid rate with FMAX ("G00 X... Y..."), a "CC" line's centre kept for the "C" line after it
// ("G02" for DR-, "G03" for DR+, the centre as I and J). Radius compensation, feed and M words
// are not moves. Empty for every other line (program begin and end, tool calls, a CC line).
std::string conversational_words(const std::string& raw, Reading& rd) {
  std::string w = ncread::words_squeezed(raw);
  for (char& c : w)
    if (c == ',') c = '.';
  std::vector<std::string> tok;
  for (std::size_t p = 0; p < w.size();) {
    const std::size_t e = w.find(' ', p);
    tok.push_back(w.substr(p, e == std::string::npos ? std::string::npos : e - p));
    p = e == std::string::npos ? w.size() : e + 1;
  }
  // Blanks inside a number's field are ignored: a letter and its number may stand apart.
  for (std::size_t t = 0; t + 1 < tok.size(); ++t) {
    std::string a = tok[t];
    const bool sign = !a.empty() && (a.back() == '+' || a.back() == '-');
    if (sign) a.pop_back();
    const char n = tok[t + 1].empty() ? ' ' : tok[t + 1][0];
    const bool letter = a == "X" || a == "Y" || a == "Z" || a == "IX" || a == "IY";
    if (letter && ((!sign && (n == '+' || n == '-')) || n == '.' || std::isdigit(static_cast<unsigned char>(n)))) {
      tok[t] += tok[t + 1];
      tok.erase(tok.begin() + static_cast<std::ptrdiff_t>(t + 1));
      --t;
    }
  }
  std::size_t k = 0;
  if (k < tok.size() && !tok[k].empty() && tok[k] != "G90" && tok[k] != "G91" && (std::isdigit(static_cast<unsigned char>(tok[k][0])) || tok[k][0] == 'N'))
    ++k;  // the block number
  if (k >= tok.size()) return {};
  const std::string head = tok[k++];
  auto axis = [](const std::string& t) {
    return t.size() > 1 && (t[0] == 'X' || t[0] == 'Y' || t[0] == 'Z') &&
           (t[1] == '+' || t[1] == '-' || t[1] == '.' || std::isdigit(static_cast<unsigned char>(t[1])));
  };
  if (head == "CC") {
    rd.cc_i = rd.cc_j = "0";
    for (; k < tok.size(); ++k) {
      const std::string& t = tok[k];
      const std::size_t at = t.rfind("IX", 0) == 0 || t.rfind("IY", 0) == 0 ? 1 : 0;
      if (t.size() > at + 1 && t[at] == 'X') rd.cc_i = t.substr(at + 1);
      if (t.size() > at + 1 && t[at] == 'Y') rd.cc_j = t.substr(at + 1);
    }
    return {};
  }
  // A G90 or G91 line among them holds as in any program.
  if (head != "L" && head != "C") return ncread::distance_mode(w) >= 0 ? w : std::string();
  std::string out;
  bool rapid = false, cw = false, any = false;
  for (; k < tok.size(); ++k) {
    const std::string& t = tok[k];
    if (axis(t)) {
      out += " " + t;
      any = true;
    }
    if (t == "FMAX") rapid = true;
    if (t == "DR-") cw = true;
  }
  if (!any) return {};
  if (head == "L") return (rapid ? "G00" : "G01") + out;
  return (cw ? "G02" : "G03") + out + " I" + rd.cc_i + " J" + rd.cc_j;
}

// Plotter commands as the G-code words they stand for: "PA x,y,z" to an absolute point, "PR" by
// a step, "PU" and "PD" with a point to it in the plane, "arc_to_point:cw" or ":ccw" with the
// centre from the arc's start and the end after each axis letter (X,i,x,Y,j,y). The first such
// command of the line counts; queue control, pen selection and the rest are not moves (empty).
std::string plotter_words(const std::string& raw) {
  std::string line(fld::rtrim(raw));
  std::size_t p = 0;
  while (p < line.size() && (line[p] == ' ' || line[p] == 'N' || line[p] == 'n' ||
                             std::isdigit(static_cast<unsigned char>(line[p]))))
    ++p;
  auto fields = [](const std::string& t) {
    std::vector<std::string> f;
    std::size_t a = 0;
    for (;;) {
      const std::size_t e = t.find(',', a);
      f.push_back(t.substr(a, e == std::string::npos ? std::string::npos : e - a));
      if (e == std::string::npos) break;
      a = e + 1;
    }
    return f;
  };
  for (std::size_t a = p; a < line.size();) {
    std::size_t e = line.find(';', a);
    if (e == std::string::npos) e = line.size();
    std::string cmd = line.substr(a, e - a);
    a = e + 1;
    while (!cmd.empty() && cmd.front() == ' ') cmd.erase(cmd.begin());
    std::string low = cmd;
    for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (low.rfind("arc_to_point:", 0) == 0) {
      cmd = low;
      const std::size_t c = cmd.find(',');
      if (c == std::string::npos) return {};
      const std::string sense = cmd.substr(13, c - 13);
      const std::vector<std::string> f = fields(cmd.substr(c + 1));
      if (f.size() != 6 || (sense != "cw" && sense != "ccw")) return {};
      return std::string(sense == "cw" ? "G02" : "G03") + " X" + f[2] + " Y" + f[5] + " I" + f[1] + " J" + f[4];
    }
    std::string op = low.substr(0, 2);
    for (char& ch : op) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (op != "PA" && op != "PR" && op != "PU" && op != "PD") continue;
    const std::vector<std::string> f = fields(cmd.substr(2));
    if (f.size() < 2 || f[0].empty()) continue;
    std::string out = op == "PR" ? "G91 G01" : op == "PA" ? "G90 G01" : "G90 G00";
    out += " X" + f[0] + " Y" + f[1];
    if (op != "PU" && op != "PD" && f.size() >= 3) out += " Z" + f[2];
    // The pen lifted: up to the clearance, then across. A pen already above the clearance (the
    // format's clearance unset, the engraver's set in the job alone) stays at its height: a
    // pen-up never takes the pen down.
    if (op == "PU" && DISPLAY.ZLSTSHW < NCMOD.ZCLEAR) {
      const NcModRec& M = NCMOD;
      const double z = (static_cast<double>(M.ZCLEAR) - M.ZABSOR + M.ZTOOLDIS) * usable_scale(M.ZSCLFACT) *
                       ncread::usable_divisor(ncread::divisor(M.IRLINT, NCMOD2.INCHTOMM));
      char b[48];
      std::snprintf(b, sizeof b, "G90 G00 Z%.4f\n", z);
      out = b + out;
    }
    return out;
  }
  return {};
}

// Output types without G words (no G codes, tab- or comma-separated, the indexers, the motion
// controller): the lines say no motion. A line with centre words is an arc the short way round
// (these controls run no longer arc from one line), any other a move at the one rate. An arc of
// a half or a whole turn names no sense: false.
bool arc_sense_without_g(Reading& rd, bool centre_given) {
  rd.code = 1;
  if (!centre_given) return true;
  const NcModRec& M = NCMOD;
  const auto [D, sx, sy, sz, zx, zy, zz] = word_frame(rd);
  const double lx = DISPLAY.XLSTSHW, ly = DISPLAY.YLSTSHW;
  const double ox = M.IABINC == 0 ? lx : zx;
  const double oy = M.IABINC == 0 ? ly : zy;
  const std::array<float, 10>& v = rd.values;
  const double ex = v[0] / D / sx + ox, ey = v[1] / D / sy + oy;
  const double cx = v[3] / D / sx + (M.ICIRAI == 0 ? lx : ox), cy = v[4] / D / sy + (M.ICIRAI == 0 ? ly : oy);
  const double ux = lx - cx, uy = ly - cy, wx = ex - cx, wy = ey - cy;
  const double cross = ux * wy - uy * wx, r = std::hypot(ux, uy);
  if (r < 0.00001 || std::fabs(cross) <= 1e-6 * r * r + 1e-9) return false;
  rd.code = cross > 0 ? 3 : 2;
  DISPLAY.IXYA = 0;
  return true;
}
}  // namespace

// The program line into the work line (the listing shows it as it stands in the program).
void fill_line(NcText<79>& LINE, const std::string& text) {
  LINE.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < LINE.size(); ++i) LINE[i] = text[i];
}

static bool read_words(const std::string& raw, NcText<79>& LINE, Reading& rd);

bool read_line(const std::string& text, NcText<79>& LINE, Reading& rd) {
  std::string raw = text;
  fill_line(LINE, text);
  if (nc::agie15()) return false;
  if (NCACTION.IDYNAMIT == 1) {
    bool moved = false;
    if (word_format_line(raw, rd, moved)) return moved;
  }
  if (NCACTION.IHEIDENH == 1) {
    raw = conversational_words(raw, rd);
    if (raw.empty()) return false;
  }
  if (NCACTION.IHPGL == 1) {
    raw = plotter_words(raw);
    if (raw.empty()) return false;
    // A lift and a move: each read as a line of its own.
    const std::size_t nl = raw.find('\n');
    if (nl != std::string::npos) {
      const bool lifted = read_words(raw.substr(0, nl), LINE, rd);
      const bool moved = read_words(raw.substr(nl + 1), LINE, rd);
      fill_line(LINE, text);
      return lifted || moved;
    }
  }
  return read_words(raw, LINE, rd);
}

static bool read_words(const std::string& raw, NcText<79>& LINE, Reading& rd) {
  const bool without_g = NCMOD2.INOG >= 2 && NCACTION.IDYNAMIT == 0 && NCACTION.IHPGL == 0;
  // Their words are read as an arc's (I and J centre words, not a second head).
  if (without_g) MOVDATA.ICODE = 2;
  if (ncread::beyond_reading(raw)) {
    ++rd.not_read;
    return false;
  }
  const std::vector<ncread::GWord> gw = ncread::g_words(raw);
  const bool was_diameter = diameter_words(rd.diameter);
  for (const ncread::GWord& w : gw) {
    if (w.sub >= 0) continue;
    if (w.num == 7 || w.num == 8) rd.diameter = w.num == 7 ? 1 : 0;
    if (w.num == 98 || w.num == 99) rd.retract_r = w.num == 99;
  }
  // The X the tool stands at, kept as an absolute word, is now said the other way.
  if (NCMOD.IABINC != 0 && diameter_words(rd.diameter) != was_diameter)
    rd.values[0] *= was_diameter ? 0.5f : 2.0f;
  // So is every word after a change of units.
  if (NCMOD2.INOG <= 1) switch_units(gw, rd);
  // The distance mode of a line holds for its own move too, wherever the word stands.
  const int mode = ncread::distance_mode(raw);
  // An incremental program stands at its start height before it says anything: a switch to
  // absolute words before its first move keeps that height.
  if (mode >= 0 && mode != NCMOD.IABINC && NCMOD.IABINC == 0) first_move(rd);
  if (mode >= 0 && mode != NCMOD.IABINC) switch_distance_mode(mode, rd.values, rd.word_divisor(), rd.diameter);
  // So does the plane of its arcs.
  const int plane = ncread::plane_selected(raw);
  if (plane > 0) rd.plane = static_cast<int16_t>(plane);
  // A move the reading cannot follow is left out and said; the modes its line sets still hold.
  if (NCMOD2.INOG <= 1 && unheld_motion(gw)) {
    ++rd.not_read;
    return false;
  }
  // Words a controller refuses are left out too.
  if (plain_gcode() && ncread::malformed_words(raw)) {
    ++rd.not_read;
    return false;
  }
  // The parser reads a work line of 79 columns: long comments and blanks are taken out first,
  // and a line whose words still run beyond it is left out rather than read in part.
  const std::string words = ncread::words_squeezed(raw);
  if (words.size() >= LINE.size()) {
    ++rd.not_read;
    return false;
  }
  NcText<79> parsed{};
  fld::set_text(parsed, words);
  // A line left out changes no position: the words the tool stands at are those before it.
  const std::array<float, 10> held = rd.values;
  const int16_t ixya = DISPLAY.IXYA, four = NCACTION.I4AXIS;
  auto left_out = [&] {
    ++rd.not_read;
    rd.values = NCMOD.IABINC == 0 ? std::array<float, 10>{} : held;
    DISPLAY.IXYA = ixya;
    NCACTION.I4AXIS = four;
    return false;
  };
  int16_t ir = 0;
  // Centre words hold for their own line: an arc's without G words are known by them.
  if (without_g) rd.values[3] = rd.values[4] = std::numeric_limits<float>::quiet_NaN();
  NCPARSE(parsed, rd.code, rd.values, rd.slot, ir);
  bool centre_given = false;
  if (without_g) {
    centre_given = !std::isnan(rd.values[3]) || !std::isnan(rd.values[4]);
    for (std::size_t k : {std::size_t{3}, std::size_t{4}})
      if (std::isnan(rd.values[k])) rd.values[k] = 0.0f;
  }
  if (ncread::last_unreadable()) return left_out();
  // A drilling cycle, G53 or G92 is written with its own G word in these types too: that line is
  // read as its code says.
  bool own_code = false;
  for (const ncread::GWord& w : gw)
    if (w.sub < 0 && (cycle_code(w.num) || w.num == 53 || w.num == 92) && w.num == rd.code) own_code = true;
  if (without_g && ir == 0 && rd.slot != 0 && !own_code && !arc_sense_without_g(rd, centre_given))
    return left_out();
  if (!cycle_code(rd.code)) rd.in_cycle = false;
  if (ir == -1 || rd.slot == 0 || !plotted_code(rd.code)) return false;
  if (cycle_code(rd.code) && NCACTION.ILATHE == 0 && (NCMOD2.INOG <= 1 || own_code)) {
    // Holes of another plane drill along X or Y from levels the plotter does not draw.
    if (rd.plane != 17) return left_out();
    first_move(rd);
    drill_holes(raw, rd);
    if (NCMOD.IABINC == 0) rd.values.fill(0.0f);
    return true;
  }
  if ((rd.code == 2 || rd.code == 3) && NCMOD2.INOG <= 1 && NCACTION.IHEIDENH == 0 && NCMOD.ICIRCL != 1)
    arc_words_of_the_line(words, rd.values);
  // An arc of more than one turn (G2 ... P3) would be drawn as its last turn only.
  double turns = 1.0;
  if ((rd.code == 2 || rd.code == 3) && NCMOD2.INOG <= 1 && ncread::has_word(raw, 'P', &turns) && turns != 1.0)
    return left_out();
  first_move(rd);
  // G92 says where the tool stands, in absolute words in an incremental program too: an axis
  // it does not name stays where it is (a step of zero would set it to the zero). The separator
  // types name no axis by its letter: their words are taken as they stand.
  if (rd.code == 92 && NCMOD.IABINC == 0 && NCACTION.ILATHE == 0 && NCMOD2.INOG != 3 && NCMOD2.INOG != 11) {
    const float d = ncread::usable_divisor(rd.word_divisor());
    const float at[3] = {DISPLAY.XLSTSHW + NCMOD.XTOOLDIS, DISPLAY.YLSTSHW + NCMOD.YTOOLDIS,
                         DISPLAY.ZLSTSHW + NCMOD.ZTOOLDIS};
    const float scale[3] = {NCMOD.XSCLFACT, NCMOD.YSCLFACT, NCMOD.ZSCLFACT};
    for (std::size_t k = 0; k < 3; ++k)
      if (!ncread::has_word(words, "XYZ"[k])) rd.values[k] = at[k] * scale[k] * d;
  }
  plot(rd.values, rd.code, rd.word_divisor(), rd.plane, ir, rd.diameter);
  // An arc that cannot be drawn in its plane is left out, and said.
  if (ir == ST_FAILED) return left_out();
  if (NCMOD.IABINC == 0) rd.values.fill(0.0f);
  return true;
}
}  // namespace ncsimul

void NCSIMUL(NcText<79>& LINE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  bool open = false;
  const float px = CURSTAT.SCALE != 0.0f ? CURSTAT.PIXPMM / CURSTAT.SCALE : 1.0f;
  const float py = CURSTAT.ASPRAT != 0.0f ? px / CURSTAT.ASPRAT : px;
  const int16_t layer = CURSTAT.ICURLAY, colour = CURMODE.ICURCLR;
  CURSTAT.ICURLAY = 99;
  CURMODE.ICURCLR = 11;
  NCFILE.ICHANL2 = 144;
  // A four-axis program read here says nothing about the NC output that follows.
  const int16_t four = NCACTION.I4AXIS;
  NCACTION.I4AXIS = 0;
  DISPLAY.NUMSTR = 0;
  NCMOD.XABSOR = NCMOD.YABSOR = NCMOD.ZABSOR = 0.0f;
  bool boxed = false;
  auto end = [&] {
    CURSTAT.ICURLAY = layer;
    CURMODE.ICURCLR = colour;
    NCACTION.I4AXIS = four;
    if (boxed) BOXCURS(0);
    if (DISPLAY.IDISTYP == 1) {
      NcText<79> blank{};
      blank.fill(' ');
      int16_t ir = 0;
      NCLIST(blank, ir);
      SHOWSTAT();
    }
    if (open) {
      g_lines.clear();
      g_next = 0;
    }
  };
  RDNCFMT(IRETCOD);
  if (IRETCOD != ST_DONE) {
    end();
    return;
  }
  open = true;
  SIMZERO(IRETCOD);
  if (IRETCOD > ST_BACK) {
    end();
    return;
  }
  IRETCOD = ST_DONE;
  if (box_screen()) {
    BOXINIT(1, 3);
    BOXMOVE(-10, -10);
    BOXCURS(1);
    boxed = true;
  }
  ncsimul::Reading rd;
  rd.div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
  {
    const char* items[2] = {"- :BACKWARDS", "E :TO END"};
    cmdmenu::choose(MK_KEEP, "HIT NUMBERS 1 - 9  TO STEP THROUGH FILE", items, 2);
  }
  while (g_next < g_lines.size()) {
    const std::string& raw = g_lines[g_next++];
    LINE.fill(' ');
    for (std::size_t i = 0; i < raw.size() && i < LINE.size(); ++i) LINE[i] = raw[i];
    if (ncsimul::read_line(raw, LINE, rd) && boxed) {
      const long c = fld::nint32((DISPLAY.XLSTSHW - CURSTAT.XORIG) * px);
      const long r = fld::nint32((DISPLAY.YLSTSHW - CURSTAT.YORIG) * py);
      if (c < 0 || r < 0 || c > CONFIG.IHORRES || r > CONFIG.IVERRES)
        BOXMOVE(-10, -10);
      else
        BOXMOVE(static_cast<int16_t>(c + CURMODE.IXMENADD), static_cast<int16_t>(r));
    }
    // A blank program line has nothing to show; to the listing a blank line means "clear".
    if (DISPLAY.IDISTYP > 0 && !fld::rtrim(raw).empty()) {
      DISPLAY.NUMSTR = static_cast<int16_t>(DISPLAY.NUMSTR < 32767 ? DISPLAY.NUMSTR + 1 : 2);
      int16_t ir = 0;
      NCLIST(LINE, ir);
    }
  }
  end();
  // No part of a program is left out without a word.
  if (rd.not_read > 0) {
    int16_t ir = 0;
    message((std::to_string(rd.not_read) + " LINES NOT READ").c_str(), ir);
  }
}
