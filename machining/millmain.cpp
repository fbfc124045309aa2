// The milling main menu: the NC job it needs, its items and the tool submenu, the tool icon in
// the menu column and the tool-position marker circle.
#include <cmath>
#include <string>

#include "core/display.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/view.h"
#include "machining/chaincut.h"
#include "machining/drill.h"
#include "core/lathetool.h"
#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "machining/nceditor.h"
#include "machining/routing.h"
#include "machining/toolmove.h"
#include "platform/fields.h"
#include "platform/screen.h"

ToolPicRec TOOLPIC;

namespace {
// The marker circle as it was stored, so that only that record is ever erased or deleted.
int16_t g_markent = 0;
Eva g_marker{};

bool lathe_mode() { return CURMODE.ILATHXZ == 1 || NCACTION.ILATHE == 1; }

// The entity g_markent still is the marker circle that was stored under that number.
bool marker_in_place() {
  if (g_markent < 1 || g_markent > ENTDAT.NUMENT) return false;
  Eva e{};
  GETENT(g_markent, e);
  return e == g_marker;
}

// A value in 8 columns for a label, blank when it does not fit.
std::string value8(float v, int decimals) {
  std::string s = fld::fmt_f(v, 8, decimals);
  return s.find('*') != std::string::npos ? std::string(8, ' ') : s;
}

void marker_off() {
  TOOLMARK(0, 0);
  TOOLMARK(0, 3);
}

// Opens a job as at the first entry; false (with the status) when none is open afterwards.
bool open_job(int16_t& IRETCOD) {
  NCFLOPEN(IRETCOD);
  if (IRETCOD != ST_DONE || NCFILE.INCFILOP == 0) {
    if (IRETCOD == ST_DONE) IRETCOD = ST_BACK;
    return false;
  }
  NCMOD2.IFIRSTNC = 1;
  SLCTPTR.NUMPTR = 0;
  int16_t ir = 0;
  TOOLICIN(ir);
  return true;
}

void tool_submenu(int16_t& IRETCOD) {
  while (IRETCOD <= ST_BACK) {
    cmdmenu::set_help("TOOLUPDN");
    std::array<std::string, 9> labels;
    const int16_t n = millmenu::tool_items(labels);
    const char* items[9];
    for (int i = 0; i < 9; ++i) items[i] = labels[static_cast<std::size_t>(i)].c_str();
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "BRING TOOL UP OR DOWN    2D/3D MODES", items, n);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    switch (r) {
      case 1:
      case 5: {
        const bool clear = r == 1;
        const char* label[1] = {clear ? "Z-CLEARANCE=" : "Z-DEPTH    ="};
        float v[1] = {clear ? NCMOD.ZCLEAR : NCMOD.ZCUT};
        const int16_t st = cmdmenu::ask_values(
            MK_VALSHOWN, clear ? "SET CLEARANCE HEIGHT" : "SET CUTTING DEPTH", label, 1, v);
        if (st == 0) {
          if (!millmenu::depth_ok(v[0])) {
            QBEEP();
          } else if (!millmenu::position_fits(NCMOD.XTOOLDIS, NCMOD.YTOOLDIS, NCMOD.ZTOOLDIS, v[0])) {
            // Every move to this height would be refused: the value is not taken.
            int16_t ir = 0;
            nc::refuse(nc::kTooLong, ir);
          } else if (clear) {
            NCMOD.ZCLEAR = v[0];
          } else {
            NCMOD.ZCUT = v[0];
          }
        }
        break;
      }
      case 2:
      case 3:
        toolmove::set_tool(r == 2 ? "UP" : "DN");
        ZMOVE(IRETCOD);
        break;
      case 4: PNTMOVE("TOOLRAMP", IRETCOD); break;
      case 7:
      case 8: NCSTATE.IZ3D = NCSTATE.IZ3D == 0 ? 1 : 0; break;
      case 9:
        if (NCACTION.ILPTINDX == 1) JOGTOOL(IRETCOD);
        break;
      case 6: break;
      default: return;
    }
  }
}

void exit_steps(int16_t& IRETCOD) {
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  marker_off();
  const int16_t kept = CURMODE.IMENCLR;
  CURMODE.IMENCLR = 0;
  TOOLICON(NCSTATE.TOOLUD);
  if (lathe_mode()) TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 0);
  CURMODE.IMENCLR = kept;
  NCRUN.ICUTAUTO = 0;
  DISPLAY.IDISPLAY = 0;
  CURMODE.IML25 = 0;
  nc::set(NCACTION.NCTYP, "");
  (void)IRETCOD;
}
}  // namespace

namespace millmenu {
int16_t marker_entity() { return g_markent; }
void forget_marker() { g_markent = 0; }

bool depth_ok(float z) { return std::isfinite(z); }

bool position_fits(float dx, float dy, float dz, float z) {
  const NcModRec& M = NCMOD;
  auto scale = [](float f) { return f < 0.01f ? 1.0 : static_cast<double>(f); };
  // Incremental words carry steps: the displacement is in none of them, the height in the step
  // to it.
  if (M.IABINC == 0)
    return nc::value_fits((static_cast<double>(z) - MOVDATA.ZLAST) * scale(M.ZSCLFACT));
  const double x = (static_cast<double>(MOVDATA.XLAST) - M.XABSOR + dx) * scale(M.XSCLFACT);
  const double y = (static_cast<double>(MOVDATA.YLAST) - M.YABSOR + dy) * scale(M.YSCLFACT);
  // On the lathe the words are the axis (drawing X) and the radius or diameter (drawing Y); no
  // height is written.
  if (NCACTION.ILATHE == 1) return nc::value_fits(x) && nc::value_fits(NCMOD2.IXIDIAM >= 2 ? 2 * y : y);
  const double h = (static_cast<double>(z) + dz) * scale(M.ZSCLFACT);
  return nc::value_fits(x) && nc::value_fits(y) && nc::value_fits(h);
}

std::string main_title() {
  if (NCACTION.IMORBID == 1) return fld::pad("MILLING MAIN MENU  F1:File  F2:Parameters", 40);
  return fld::pad("MILLING MAIN MENU    F1:file   F2:edit", 40);
}

int16_t main_items(std::array<std::string, 9>& labels) {
  labels = {"1.MODALS", "2.DRILL", "3.POINT MOVE", "4.SINGLE", "5.AUTO", "6.MACROS/TLS", "7.TOOL UP/DN",
            "",         ""};
  labels[3] = fld::pad(labels[3], 12);
  labels[3][9] = '\x1a';
  labels[4] = fld::pad(labels[4], 12);
  labels[4][10] = labels[4][11] = '\x1a';
  if (lathe_mode()) labels[6] = "7.PICK TOOL";
  const bool feed = NCMOD.ISPEED == 1;
  if (NCACTION.IBENDER == 1)
    labels[7] = feed ? "8.BEND MODE" : "8.FEED ONLY";
  else
    labels[7] = feed ? "8.FEED  MODE" : "8.RAPID MODE";
  if (lathe_mode() || NCACTION.IBENDER == 1) return 8;
  labels[8] = "9.CUTALL";
  return 9;
}

int16_t tool_items(std::array<std::string, 9>& labels) {
  labels = {};
  labels[0] = "1.Z=" + value8(NCMOD.ZCLEAR, 4);
  labels[1] = "2.TOOL UP";
  labels[2] = "3.TOOL DOWN";
  labels[3] = "4.RAMP";
  labels[4] = "5.Z=" + value8(NCMOD.ZCUT, NCMOD.ZCUT < -99.0f ? 3 : 4);
  labels[5] = "";
  labels[6] = NCSTATE.IZ3D == 0 ? "Z = 2-D ON" : "Z = 2-D OFF";
  labels[7] = NCSTATE.IZ3D == 0 ? "Z = 3-D OFF" : "Z = 3-D ON";
  if (NCACTION.ILPTINDX != 1) return 8;
  labels[8] = "9.JOG TOOL";
  return 9;
}
}  // namespace millmenu

namespace {
// The redraw's extra for the milling menus: the tool state in the menu column and the lathe tool
// where it stands.
void redraw_tool() {
  if (fld::get_text(NCACTION.NCTYP) != "ML25") return;
  TOOLICON(NCSTATE.TOOLUD);
  if (CURMODE.ILATHXZ == 1 || NCACTION.ILATHE == 1) TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 1);
}
}  // namespace

void MILLENTRY(int16_t& IRETCOD) { MILLMAIN(IRETCOD); }

void MILLMAIN(int16_t& IRETCOD) {
  // A packed table renumbers records: the marker's number names another entity then.
  store::on_pack(millmenu::forget_marker);
  IRETCOD = ST_DONE;
  CURMODE.IML25 = 1;
  nc::set(NCACTION.NCTYP, "ML25");
  set_redraw_extra(redraw_tool);
  NCFILE.ADDSTR.fill(' ');
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  DISPLAY.IDISPLAY = 1;
  DISPLAY.IDISTYP = 1;
  NCFILE.IOTR = 0;
  NCFILE.IGNRDISP = 0;
  // A new drawing starts without a marker of its own; a number kept from the last one would
  // name an operator's entity.
  if (NCMOD2.IFIRSTNC == 0) g_markent = 0;
  if (NCMOD2.IFIRSTNC != 0 && !nc::blank(NCFILE.CAMFILE) && NCFILE.INCFILOP == 1) {
    // The entity last cut is highlighted, and so counts as cut for 9.CUTALL: only when the last
    // record cut it (a point move to it, a G53 or G92 block at it left it uncut).
    const int cut = nc::cut_source(NCSTATE.NUMREC);
    if (cut != 0) PICKLIST(PL_ADD, static_cast<int16_t>(cut), DISPLAY.XLSTSHW, DISPLAY.YLSTSHW);
    if (lathe_mode()) TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 1);
  } else if (!open_job(IRETCOD)) {
    exit_steps(IRETCOD);
    return;
  }
  TOOLICON(NCSTATE.TOOLUD);
  TOOLMARK(RDWRTCMN.ILSTROL, 1);

  while (IRETCOD <= ST_BACK) {
    // A job opening that was cancelled or failed leaves no job: moves would go nowhere.
    if (NCFILE.INCFILOP == 0) {
      marker_off();
      if (!open_job(IRETCOD)) break;
      TOOLICON(NCSTATE.TOOLUD);
      TOOLMARK(RDWRTCMN.ILSTROL, 1);
    }
    cmdmenu::set_help("MILLNC");
    std::array<std::string, 9> labels;
    const int16_t n = millmenu::main_items(labels);
    const char* items[9];
    for (int i = 0; i < 9; ++i) items[i] = labels[static_cast<std::size_t>(i)].c_str();
    const int16_t r = cmdmenu::choose(MK_CHOOSE, millmenu::main_title(), items, n);
    if (r == KEY_F1) {
      marker_off();
      NCFLOPEN(IRETCOD);
      TOOLMARK(static_cast<int16_t>(NCSTATE.NUMREC > 32767 ? 32767 : NCSTATE.NUMREC), 1);
      continue;
    }
    if (r == KEY_F2) {
      if (NCACTION.IMORBID == 1)
        MORBPARM(0, IRETCOD);
      else
        NCEDMENU(IRETCOD);
      continue;
    }
    if (r == 6) {
      NCEDFUNC(fld::pad("MACROS", 12), IRETCOD);
      continue;
    }
    if (r > 10) {
      IRETCOD = r;
      break;
    }
    switch (r) {
      case 1: MILLOPTS(IRETCOD); break;
      case 2: DRILLCYC(IRETCOD); break;
      case 3: PNTMOVE("POINT MOVE", IRETCOD); break;
      case 4: CHAINCUT(fld::pad("single", 12), IRETCOD); break;
      case 5: CHAINCUT(fld::pad("auto", 12), IRETCOD); break;
      case 7:
        if (lathe_mode()) {
          TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 0);
          TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 3);
        } else {
          tool_submenu(IRETCOD);
        }
        break;
      case 8: NCMOD.ISPEED = NCMOD.ISPEED == 1 ? 0 : 1; break;
      case 9:
        if (n < 9) break;
        marker_off();
        CLEARPASS(IRETCOD);
        TOOLMARK(RDWRTCMN.ILSTROL, 1);
        break;
      default: break;
    }
  }
  exit_steps(IRETCOD);
}

void TOOLICIN(int16_t& IRETCOD) {
  (void)IRETCOD;
  set_redraw_extra(redraw_tool);
  static const int16_t seg[8][4] = {{8, 173, 8, 163},   {8, 163, 31, 163},  {31, 173, 31, 163},
                                    {26, 133, 26, 163}, {13, 133, 13, 163}, {13, 133, 26, 133},
                                    {26, 142, 16, 133}, {26, 152, 13, 141}};
  TOOLPIC = ToolPicRec{};
  for (std::size_t i = 0; i < 8; ++i) {
    TOOLPIC.ITLX1[i] = seg[i][0];
    TOOLPIC.ITLY1[i] = seg[i][1];
    TOOLPIC.ITLX2[i] = seg[i][2];
    TOOLPIC.ITLY2[i] = seg[i][3];
  }
  TOOLPIC.NTLSEG = 8;
}

void TOOLICON(const NcText<2>& STATE) {
  const std::string state = nc::full(STATE);
  if (state == "  ") return;
  float f = 1.0f;
  if (CONFIG.ISCRN == 6 || CONFIG.ISCRN == 14)
    f = 0.5714f;
  else if (CONFIG.ISCRN == 18)
    f = 1.14286f;
  const int16_t low = fld::trunc16(-30.0f * f);
  const int nseg = TOOLPIC.NTLSEG < 0 ? 0 : (TOOLPIC.NTLSEG > 30 ? 30 : TOOLPIC.NTLSEG);
  auto pass = [&](int16_t offset, int16_t colour) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(nseg); ++i)
      QLINE(TOOLPIC.ITLX1[i], static_cast<int16_t>(TOOLPIC.ITLY1[i] + offset), TOOLPIC.ITLX2[i],
            static_cast<int16_t>(TOOLPIC.ITLY2[i] + offset), colour);
  };
  int16_t offset = state == "UP" ? low : 0;
  pass(offset, 0);
  const bool lathe = NCACTION.ILATHE > 0 || CURMODE.ILATHXZ > 0;
  if (state == "UP")
    offset = 0;
  else if (state == "DN")
    offset = low;
  int16_t colour = CURMODE.IMENCLR;
  if (lathe)
    colour = 0;
  else
    pass(offset, colour);
  const int16_t y = fld::trunc16(100.0f * f);
  QLINE(2, y, 40, y, colour);
  QLINE(2, static_cast<int16_t>(y - 1), 40, static_cast<int16_t>(y - 1), colour);
}

void TOOLMARK(int16_t IREC, int16_t MODE) {
  if (DESIGNCM.IROLAND != 1) return;
  if (MODE == 1) {
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    if (IREC > 1) {
      int32_t n = IREC;
      int16_t ir = 0;
      TPRECIO("R0", n, ir);
      // A record that cannot be read puts the marker at the origin, not at a stale position.
      if (ir == 0) px = RDWRTCMN.RWVAL[0], py = RDWRTCMN.RWVAL[1], pz = RDWRTCMN.RWVAL[2];
    }
    // An empty drawing has no extents: they count as zero (and make no circle).
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    int16_t ir = 0;
    FITALL(x0, y0, x1, y1, ir);
    if (ir != 0) x0 = y0 = x1 = y1 = 0.0f;
    float r = 0.03f * std::fmax(x1 - x0, y1 - y0);
    if (r < 0.0f) r = 1.0f;
    Eva e{};
    arc_cx(e) = px;
    arc_cy(e) = py;
    arc_cz(e) = pz;
    arc_radius(e) = r;
    arc_start(e) = 0.0f;
    arc_end(e) = static_cast<float>(8.0 * std::atan(1.0));
    set_type(e, ENT_ARC);
    const int16_t kept = CURMODE.ICURCLR;
    CURMODE.ICURCLR = static_cast<int16_t>(CURMODE.IHICOLR + 128);
    const bool stored = ADDENT(e);
    CURMODE.ICURCLR = kept;
    // Only a circle that was stored is the marker; otherwise record NUMENT is an operator's.
    if (stored) {
      g_markent = ENTDAT.NUMENT;
      GETENT(g_markent, g_marker);
    } else {
      g_markent = 0;
    }
    return;
  }
  if (MODE == 0) {
    if (!marker_in_place()) return;
    DRAWENT(g_marker, static_cast<int16_t>(CURMODE.IHICOLR + 128));
    return;
  }
  if (MODE == 3) {
    if (marker_in_place()) {
      Eva e = g_marker;
      type_code(e) = -type_code(e);
      SETENT(g_markent, e);
    }
    g_markent = 0;
  }
}
