// The routing machine's own blocks: the panel size written once when a job starts, and the
// spindle speed and tool numbers added to a block.
#include "machining/routing.h"

#include <array>
#include <cmath>
#include <string>

#include "core/menu.h"
#include "core/cmdmenu.h"
#include "ncout/nc.h"
#include "machining/nceditor.h"
#include "core/ncrecords.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
MenuVals g_panel{};  // the panel size asked last
MenuVals g_parms{};  // speed and tool numbers asked last
std::array<char, 40> g_text{};

// A kind-22 value menu over the kept values; they are kept again whatever was typed.
int16_t ask(const char* title, const char* const* labels, int16_t n, MenuVals& kept) {
  for (std::size_t i = 0; i < 10; ++i) MENUBLK.MENVAL[i] = kept[i];
  fld::set_text(MENUBLK.MENTITL, title);
  for (int16_t i = 0; i < n; ++i) fld::set_text(MENUBLK.MENITEM[static_cast<std::size_t>(i)], labels[i]);
  int16_t st = 0;
  MENUCALL(MK_VALSHOWN, n, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
  if (st != 0) return st;
  for (std::size_t i = 0; i < 10; ++i) kept[i] = MENUBLK.MENVAL[i];
  return 0;
}
}  // namespace

namespace routing {
// The parameter text for a speed and six tool numbers: "V" and the speed when it is above 0,
// "T" before the first tool above 0, each number followed by a blank; a tool number of three
// digits or more ends the text there.
std::string parameter_text(float v, const float* t) {
  std::string s;
  if (v > 0.0f) s = "V" + std::to_string(static_cast<int>(v)) + " ";
  bool first = true;
  for (int k = 0; k < 6; ++k) {
    const float tk = t[k];
    if (!(tk >= 1.0f)) continue;
    if (first) s += "T";
    first = false;
    if (tk >= 100.0f) break;
    s += std::to_string(static_cast<int>(tk)) + " ";
  }
  return s.size() > 40 ? s.substr(0, 40) : s;
}
}  // namespace routing

void PANELDIM(int16_t& IRETCOD) {
  if (NCACTION.IMORBID == 0) return;
  const char* labels[3] = {"DX   =", "DY   =", "DZ   ="};
  int16_t ir = 0;
  for (;;) {
    const int16_t st = ask("ENTER PANEL DIMENSIONS", labels, 3, g_panel);
    if (st != 0) {
      IRETCOD = st;
      return;
    }
    MOVDATA.NUMVAL = 3;
    for (std::size_t i = 0; i < 3; ++i) MOVDATA.MOVVAL[i] = g_panel[i];
    MOVDATA.ICODE = 111;
    // The panel block is no tool position.
    const float xl = MOVDATA.XLAST, yl = MOVDATA.YLAST, zl = MOVDATA.ZLAST;
    NCBLOCK(ir);
    MOVDATA.XLAST = xl;
    MOVDATA.YLAST = yl;
    MOVDATA.ZLAST = zl;
    if (ir == 0) break;
    // A dimension the number field cannot hold is refused and asked again, never dropped.
    int16_t m = 0;
    nc::refuse(nc::kTooLong, m);
  }
  // No block number for this block: the line is squeezed here and gets only its end mark when
  // it is recorded, so that neither a number nor a second end mark is added there.
  const int16_t blknum = NCMOD.IBLKNUM;
  NCMOD.IBLKNUM = 0;
  NCFILE.ADDSTR.fill(' ');
  NCSQUEEZE(ir);
  if (ir == 0) NCADDLIN(ir);
  NCMOD.IBLKNUM = blknum;
  if (ir != 0) {
    IRETCOD = ir;
    return;
  }
  NCEDFUNC(fld::pad("ADD TO BLOCK", 12), ir);
  IRETCOD = ST_DONE;
}

void MORBPARM(int16_t IMODE, int16_t& IRETCOD) {
  if (NCACTION.IMORBID == 0) return;
  const char* labels[7] = {"V    =", "T    =", "T    =", "T    =", "T    =", "T    =", "T    ="};
  for (;;) {
    const int16_t st = ask("MORBIDELLI: PARAMETERS", labels, 7, g_parms);
    if (st != 0) {
      IRETCOD = st;
      return;
    }
    // The speed is one digit in the text.
    if (std::isfinite(g_parms[0]) && g_parms[0] < 10.0f) break;
    QBEEP();
  }
  float tools[6];
  for (std::size_t k = 0; k < 6; ++k) tools[k] = std::isfinite(g_parms[k + 1]) ? g_parms[k + 1] : 0.0f;
  fld::set_text(g_text, routing::parameter_text(g_parms[0], tools));
  nc::set(NCFILE.ADDSTR, std::string(g_text.data(), g_text.size()) + std::string(30, ' '));
  if (IMODE == 1) return;

  // The line written last is the last record: the text goes behind its last character.
  int32_t n = NCSTATE.NUMREC;
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  if (ir != 0) {
    // Only the header is there: it is no block to add to.
    QBEEP();
    NCFILE.ADDSTR.fill(' ');
    IRETCOD = ST_DONE;
    return;
  }
  NcText<70> line = RDWRTCMN.RWSTR;
  int16_t len = static_cast<int16_t>(nc::trimmed(line).size() + 1);
  if (NCMOD.INOSPACE == 0) {
    if (len <= 70) line[static_cast<std::size_t>(len - 1)] = ' ';
    ++len;
  }
  NcText<70> text{};
  text.fill(' ');
  std::copy(g_text.begin(), g_text.end(), text.begin());
  PUTSTR(line, text, len);
  RDWRTCMN.RWSTR = line;
  n = NCSTATE.NUMREC;
  TPRECIO("W0", n, ir);
  if (ir != 0) {
    NCFILE.ADDSTR.fill(' ');
    nc::refuse(nc::kWriteError, IRETCOD);
    return;
  }
  nc::set(NCFILE.STRING, nc::full(line));
  NCDISP3(2, line, ir);
  NCFILE.ADDSTR.fill(' ');
  IRETCOD = ST_DONE;
}
