// One tool move through the whole NC output chain: move preparation, block, line output,
// read-back and window, record file.
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/entfields.h"
#include "core/menu.h"
#include "core/records.h"
#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "machining/ncconv.h"
#include "platform/fields.h"

void NCBLOCK(int16_t& IRETCOD) {
  if (nc::agie15() || NCACTION.IDYNAMIT != 1) {
    NCBLKTXT(IRETCOD);
    return;
  }
  // The word-format writer formats and records the move itself; a move it refuses leaves the
  // positions and the words last written as they were.
  const MovDataRec before = MOVDATA;
  nc::format_block(false, IRETCOD);
  if (IRETCOD != ST_DONE) return;
  NCCONV(IRETCOD);
  if (IRETCOD != ST_DONE) MOVDATA = before;
}

namespace {
void move_one(int16_t& IRETCOD);

constexpr double kTwoPi = 6.283185307179586;

// An arc's ends in the order of travel.
void arc_ends(const Eva& a, double& xs, double& ys, double& xe, double& ye) {
  double a0 = arc_start(a), a1 = arc_end(a);
  if (fld::nint16(direction(a)) != 1) std::swap(a0, a1);
  const double cx = arc_cx(a), cy = arc_cy(a), r = arc_radius(a);
  xs = cx + r * std::cos(a0), ys = cy + r * std::sin(a0);
  xe = cx + r * std::cos(a1), ye = cy + r * std::sin(a1);
}
}  // namespace

namespace {
bool g_height_stated = true;
}  // namespace

namespace nc {
bool gcode_mill() {
  const NcActionRec& A = NCACTION;
  return A.ILATHE == 0 && CURMODE.ILATHXZ == 0 && A.IDYNAMIT == 0 && A.IHEIDENH == 0 && A.ILPTINDX == 0 &&
         A.IBENDER == 0 && A.IHANSVED == 0 && A.IAGIE == 0 && A.ICHARMIL == 0 && A.IMORBID == 0 &&
         A.IHPGL == 0 && NCMOD2.INOG <= 1;
}

void set_height_stated(bool stated) { g_height_stated = stated; }

void z_rapid(float z, int16_t& IRETCOD) { z_move(z, 0, IRETCOD); }

void z_move(float z, int16_t code, int16_t& IRETCOD) {
  NcModRec& M = NCMOD;
  MovDataRec& W = MOVDATA;
  const Eva cut = NCFILE.CUTEVA;
  const int16_t speed = M.ISPEED;
  M.ZCURRENT = z;
  if (M.IABINC == 0) {
    W.MOVVAL[0] = 0.0f;
    W.MOVVAL[1] = 0.0f;
    W.MOVVAL[2] = z - W.ZLAST;
  } else {
    W.MOVVAL[0] = W.XLAST - M.XABSOR + M.XTOOLDIS;
    W.MOVVAL[1] = W.YLAST - M.YABSOR + M.YTOOLDIS;
    W.MOVVAL[2] = z + M.ZTOOLDIS;
  }
  W.MOVVAL[0] *= M.XSCLFACT;
  W.MOVVAL[1] *= M.YSCLFACT;
  W.MOVVAL[2] *= M.ZSCLFACT;
  W.ICODE = code;
  W.NUMVAL = 3;
  NCFILE.CUTEVA.fill(0.0f);
  g_height_stated = true;
  z_word_only(true);
  M.ISPEED = code;
  // The record of the move keeps the tool state it leaves.
  const NcText<2> ud = NCSTATE.TOOLUD;
  const int16_t tooldn = M.ITOOLDN;
  const bool up = z > M.ZCLEAR - 1e-6f;
  M.ITOOLDN = up ? 0 : 1;
  nc::set(NCSTATE.TOOLUD, up ? "UP" : "DN");
  move_one(IRETCOD);
  z_word_only(false);
  M.ISPEED = speed;
  NCFILE.CUTEVA = cut;
  if (IRETCOD != ST_DONE) {
    NCSTATE.TOOLUD = ud;
    M.ITOOLDN = tooldn;
  }
}
}  // namespace nc

// Arcs go out as the format holds them: cut into quarter or half circles where it takes no more,
// and as a straight line when the arc is so short that its ends would be written as one point or
// nearly (a controller would cut a full circle).
void NCMOVE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  // A program's first move in the plane would run at whatever height the tool stands: the tool
  // goes to the clearance (or stays above it) first. The routing machine's Z is a mill's.
  if (!g_height_stated && NCFILE.INCFILOP == 1 && (nc::gcode_mill() || NCACTION.IMORBID == 1)) {
    const int16_t code = MOVDATA.ICODE;
    const bool cycle = type_nearest(NCFILE.CUTEVA) == 0 && (code == 73 || (code >= 81 && code <= 89));
    if (type_nearest(NCFILE.CUTEVA) != 0 || cycle) {
      const float zc = NCMOD.ZCURRENT;
      const NcText<70> words = NCFILE.ADDSTR;  // they belong to the move asked for
      // A cycle's block is prepared already: it goes out after the height.
      const auto values = MOVDATA.MOVVAL;
      const int16_t numval = MOVDATA.NUMVAL;
      NCFILE.ADDSTR.fill(' ');
      nc::z_rapid(std::max(NCMOD.ZCLEAR, MOVDATA.ZLAST), IRETCOD);
      NCFILE.ADDSTR = words;
      NCMOD.ZCURRENT = zc;
      MOVDATA.MOVVAL = values;
      MOVDATA.NUMVAL = numval;
      MOVDATA.ICODE = code;
      if (IRETCOD != ST_DONE) return;
    }
    g_height_stated = true;
  }
  const Eva whole = NCFILE.CUTEVA;
  const int16_t t = type_nearest(whole);
  if (t != 3 && t != 23) return move_one(IRETCOD);
  const double shortest = nc::shortest_arc();
  double a0 = arc_start(whole), a1 = arc_end(whole);
  while (a1 <= a0) a1 += kTwoPi;
  while (a1 - a0 > kTwoPi + 1e-4) a1 -= kTwoPi;
  double xs, ys, xe, ye;
  arc_ends(whole, xs, ys, xe, ye);
  // Ends that meet make a short arc only when the arc is short: a whole circle moved or offset
  // keeps its angles rounded as floats, a few millionths of a radian short of a turn, and its
  // blocks (ends written as one point) give the whole circle. Past half a turn an arc goes out
  // as its chord only when all of it lies within the resolution.
  const double sweep = a1 - a0, r = std::fabs(static_cast<double>(arc_radius(whole)));
  if (std::hypot(xe - xs, ye - ys) < shortest && (sweep < kTwoPi / 2 || r * sweep < shortest)) {
    Eva ln = make_line(static_cast<float>(xs), static_cast<float>(ys), arc_cz(whole), static_cast<float>(xe),
                       static_cast<float>(ye), arc_cz(whole));
    type_code(ln) = t == 23 ? 22.0f : 2.0f;
    line_style(ln) = line_style(whole);
    layer_no(ln) = layer_no(whole);
    colour_no(ln) = colour_no(whole);
    direction(ln) = 1.0f;
    NCFILE.CUTEVA = ln;
    move_one(IRETCOD);
    NCFILE.CUTEVA = whole;
    return;
  }
  const double limit = NCMOD.IQUART == 2 ? kTwoPi / 4 : NCMOD.IQUART == 1 ? kTwoPi / 2 : kTwoPi;
  for (const Eva& piece : nc::split_arc(whole, limit, shortest)) {
    NCFILE.CUTEVA = piece;
    move_one(IRETCOD);
    if (IRETCOD != ST_DONE) break;
  }
  NCFILE.CUTEVA = whole;
}

namespace {
void move_one(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  ENTDAT.ED = NCFILE.CUTEVA;
  // A move that cannot be written or recorded leaves positions and modal memory as they were.
  const MovDataRec move_before = MOVDATA;
  const DisplayRec display_before = DISPLAY;
  const int32_t icurln_before = NCFILE.ICURLN;
  if (type_nearest(NCFILE.CUTEVA) != 0) {
    ENT2MOVE(NCFILE.CUTEVA, NCMOD2.IPARLL, IRETCOD);
    if (IRETCOD != ST_DONE) return;
    if (CONFIG.ISCRN == 6 || CURMODE.IBLCKWHT == 1) ENTARROW(NCFILE.CUTEVA);
  }
  NCBLOCK(IRETCOD);
  if (IRETCOD == ST_FAILED) {
    MOVDATA = move_before;
    nc::refuse(nc::kTooLong, IRETCOD);
    return;
  }
  if (IRETCOD != ST_DONE) return;
  if (!nc::blank(NCFILE.ADDSTR) && !nc::agie15()) {
    std::string s = nc::current_line();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    nc::set_line(s + " " + nc::trimmed(NCFILE.ADDSTR));
    NCFILE.ADDSTR.fill(' ');
  }
  if (NCACTION.IDYNAMIT != 1) {
    NCOUTBLK(IRETCOD);
    if (IRETCOD != ST_DONE) {
      MOVDATA = move_before;
      NCFILE.ICURLN = icurln_before;
      nc::refuse(nc::kTooLong, IRETCOD);
      return;
    }
    NCRDBLK(IRETCOD);
    std::string finished = nc::current_line();
    while (!finished.empty() && finished.back() == ' ') finished.pop_back();
    // A plotter move that goes nowhere writes no command, and an empty record would become an
    // empty line of the program.
    if (IRETCOD == ST_DONE && NCACTION.IHPGL == 1 && finished.empty()) {
      NCFILE.ICURLN = icurln_before;
      return;
    }
    if (IRETCOD != ST_DONE || finished.size() > nc::MAXLINE) {
      // A rewrite for the output type made the line longer than a record holds.
      MOVDATA = move_before;
      DISPLAY = display_before;
      NCFILE.ICURLN = icurln_before;
      if (IRETCOD == ST_DONE) nc::refuse(nc::kTooLong, IRETCOD);
      return;
    }
    NCSTATE.NUMREC += 1;
    RDWRTCMN.IRWPNTR = NCSTATE.ISRCENT;
    int32_t n = 0;
    int16_t ir = 0;
    TPRECIO("W1", n, ir);
    if (ir != 0) {
      NCSTATE.NUMREC -= 1;
      MOVDATA = move_before;
      DISPLAY = display_before;
      NCFILE.ICURLN = icurln_before;
      nc::refuse(nc::kWriteError, IRETCOD);
      return;
    }
  }
  if (fld::get_text(NCSTATE.TOOLUD) == "UP" && NCMOD.ZCURRENT < 0.0f) {
    fld::set_text(NCSTATE.TOOLUD, "DN");
    if (fld::get_text(NCACTION.NCTYP) == "ML25") TOOLICON(NCSTATE.TOOLUD);
  }
}
}  // namespace
