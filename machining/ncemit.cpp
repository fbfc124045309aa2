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
void move_pieces(int16_t& IRETCOD);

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
// What the program has told the controller of where the tool is. A new job's tool stands
// wherever the machine left it: the height and the plane count as stated only once a block
// has written them.
bool g_height_stated = true;
bool g_plane_stated = true;
bool g_plane_pending = false;  // the move being made states the plane
// Canned cycles have left the tool at the height they returned to: the next move that is not the
// next hole of the series states the height first.
bool g_after_cycles = false;
bool g_cycles_cancelled = false;  // and a cancel line ended their series

bool is_cycle(int16_t code) { return code == 73 || (code >= 81 && code <= 89); }

// Whether the move asked for moves the tool: an entity followed, a Z move, a machine-coordinate
// rapid or a cycle. A set position (G92) moves nothing.
bool moves_tool() {
  if (type_nearest(NCFILE.CUTEVA) != 0) return true;
  const int16_t code = MOVDATA.ICODE;
  return code == 0 || code == 1 || code == 2 || code == 3 || code == 53 || is_cycle(code);
}

// Whether the move, made from where the program counts the tool, could run from anywhere: a
// rapid in the plane at the clearance or above, a machine-coordinate rapid, a cycle (it goes
// across at the height it starts at). Anything else (a cut, a plunge, an arc) starts where the
// tool is and needs it there first.
bool runs_from_anywhere() {
  if (nc::lathe_output()) return false;
  const Eva& e = NCFILE.CUTEVA;
  const int16_t t = type_nearest(e);
  if (t == 0) return MOVDATA.ICODE == 53 || is_cycle(MOVDATA.ICODE);
  if (t != 1 && t != 21 && t != 2 && t != 22) return false;
  // The bending machine works the wire at any height: its solid line is a bend from the start.
  if (NCACTION.IBENDER == 1 && (t == 2 || t == 22) && line_style(e) != 2.0f) return false;
  const bool rapid = NCMOD.ISPEED == 0 || ((t == 2 || t == 22) && line_style(e) == 2.0f);
  return rapid && NCSTATE.IZ3D == 0 && NCMOD.ZCURRENT >= NCMOD.ZCLEAR;
}

// A rapid to (x, y) at the height the tool has, as one block.
void rapid_block(float x, float y, int16_t& IRETCOD) { nc::rapid_point(x, y, move_one, IRETCOD); }

// The words of the plane are written again by the next block, whatever the modal memory holds.
void forget_plane() {
  MOVDATA.IVALLST[0] = NC_NOVALUE;
  MOVDATA.IVALLST[1] = NC_NOVALUE;
}

// The start block, one rule for every output with a height: before the program's first move the
// tool goes up to the clearance (or stays above it) with the height word alone, then across to
// where the program counts it with every word of the plane, so that the move runs as drawn from
// wherever the tool stood. On the lathe the height is the radius: out to the tool's home first,
// then along the axis. An incremental program runs from where the operator sets the tool (the
// program zero, at the clearance): nothing can be stated there.
bool state_position(int16_t& IRETCOD) {
  const bool lathe = nc::lathe_output();
  if ((!nc::clearance_output() && !lathe) || NCMOD.IABINC == 0) {
    g_height_stated = g_plane_stated = true;
    return true;
  }
  const Eva cut = NCFILE.CUTEVA;
  const float zc = NCMOD.ZCURRENT;
  const NcText<70> words = NCFILE.ADDSTR;  // they belong to the move asked for
  const NcText<2> ud = NCSTATE.TOOLUD;
  const int16_t tooldn = NCMOD.ITOOLDN, code = MOVDATA.ICODE, numval = MOVDATA.NUMVAL;
  const auto values = MOVDATA.MOVVAL;  // a cycle's or a Z move's block is prepared already
  const bool anywhere = runs_from_anywhere();
  const float counted_x = MOVDATA.XLAST, counted_y = MOVDATA.YLAST;
  NCFILE.ADDSTR.fill(' ');
  if (!g_height_stated) {
    if (lathe) {
      nc::z_word_only(true);
      rapid_block(MOVDATA.XLAST, std::max(MOVDATA.YLAST, nc::lathe_home_radius()), IRETCOD);
      nc::z_word_only(false);
    } else {
      nc::z_rapid(std::max(NCMOD.ZCLEAR, MOVDATA.ZLAST), IRETCOD);
    }
    if (IRETCOD == ST_DONE) g_height_stated = true;
  }
  forget_plane();
  if (IRETCOD == ST_DONE && !g_plane_stated && !anywhere) {
    rapid_block(counted_x, MOVDATA.YLAST, IRETCOD);
    // On the lathe the tool may have gone out beyond where it is counted: back in, along X.
    if (IRETCOD == ST_DONE && std::fabs(MOVDATA.YLAST - counted_y) > 1e-4f)
      rapid_block(counted_x, counted_y, IRETCOD);
    if (IRETCOD == ST_DONE) g_plane_stated = true;
  }
  // A move that runs from anywhere states the plane itself.
  g_plane_pending = !g_plane_stated;
  NCFILE.CUTEVA = cut;
  NCFILE.ADDSTR = words;
  NCSTATE.TOOLUD = ud;
  NCMOD.ITOOLDN = tooldn;
  NCMOD.ZCURRENT = zc;
  MOVDATA.MOVVAL = values;
  MOVDATA.NUMVAL = numval;
  MOVDATA.ICODE = code;
  return IRETCOD == ST_DONE;
}
}  // namespace

namespace nc {
bool gcode_mill() {
  const NcActionRec& A = NCACTION;
  return A.ILATHE == 0 && CURMODE.ILATHXZ == 0 && A.IDYNAMIT == 0 && A.IHEIDENH == 0 && A.ILPTINDX == 0 &&
         A.IBENDER == 0 && A.IHANSVED == 0 && A.IAGIE == 0 && A.ICHARMIL == 0 && A.IMORBID == 0 &&
         A.IHPGL == 0 && NCMOD2.INOG <= 1;
}

bool lathe_output() { return NCACTION.ILATHE == 1; }

bool format_has_height() { return NCMOD.ZCLEAR != 0.0f || NCMOD.ZCUT != 0.0f; }

// Whether the program takes the tool up follows the job's height, not the machine family alone:
// a wire, bending or plotter format with a clearance or a depth moves Z like a mill. The mills
// have their Z axis whatever the numbers.
bool clearance_output() {
  const NcActionRec& A = NCACTION;
  if (A.ILATHE != 0 || CURMODE.ILATHXZ != 0 || agie15()) return false;
  const bool no_z_family = A.IHANSVED != 0 || A.ICHARMIL != 0 || A.IAGIE != 0 || A.IBENDER != 0 || A.IHPGL != 0;
  return !no_z_family || format_has_height();
}

void set_height_stated(bool stated) {
  g_height_stated = g_plane_stated = stated;
  g_after_cycles = g_cycles_cancelled = false;
}

void height_unknown() { g_after_cycles = true; }

void cycles_cancelled() {
  if (g_after_cycles) g_cycles_cancelled = true;
}

void rapid_point(float x, float y, void (*emit)(int16_t&), int16_t& IRETCOD) { plane_move(x, y, 0, emit, IRETCOD); }

void plane_move(float x, float y, int16_t rate, void (*emit)(int16_t&), int16_t& IRETCOD) {
  Eva p{};
  set_type(p, ENT_POINT);
  point_x(p) = x;
  point_y(p) = y;
  point_z(p) = MOVDATA.ZLAST;
  const int16_t speed = NCMOD.ISPEED, iz3d = NCSTATE.IZ3D;
  NCMOD.ISPEED = rate;
  NCSTATE.IZ3D = 0;
  NCMOD.ZCURRENT = MOVDATA.ZLAST;
  NCFILE.CUTEVA = p;
  emit(IRETCOD);
  NCMOD.ISPEED = speed;
  NCSTATE.IZ3D = iz3d;
}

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
  } else if (M.IABINC == 1) {
    g_height_stated = true;
  }
}

void end_position(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (lathe_output()) {
    // Off the part first, outward, and only then along the axis: the end lines may run both
    // axes at once.
    const float out = std::max(MOVDATA.YLAST, lathe_home_radius());
    if (MOVDATA.YLAST < out) {
      z_word_only(true);
      rapid_block(MOVDATA.XLAST, out, IRETCOD);
      z_word_only(false);
      if (IRETCOD != ST_DONE) return;
    }
    if (std::fabs(MOVDATA.XLAST - lathe_home_x()) > 1e-4f)
      rapid_block(lathe_home_x(), MOVDATA.YLAST, IRETCOD);
    return;
  }
  if (clearance_output() && MOVDATA.ZLAST < NCMOD.ZCLEAR) z_rapid(NCMOD.ZCLEAR, IRETCOD);
}
}  // namespace nc

// Arcs go out as the format holds them: cut into quarter or half circles where it takes no more,
// and as a straight line when the arc is so short that its ends would be written as one point or
// nearly (a controller would cut a full circle).
void NCMOVE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  g_plane_pending = false;
  if (g_after_cycles && NCFILE.INCFILOP == 1 && moves_tool()) {
    // Only another cycle goes across at that height, as the holes of a series do (a cycle
    // travels at its R level or its start, both chosen for it); after the cancel line a new
    // series starts from the height stated.
    const bool series = type_nearest(NCFILE.CUTEVA) == 0 && is_cycle(MOVDATA.ICODE) && !g_cycles_cancelled;
    if (!series) g_height_stated = false;
    g_after_cycles = g_cycles_cancelled = false;
  }
  if ((!g_height_stated || !g_plane_stated) && NCFILE.INCFILOP == 1 && moves_tool() &&
      !state_position(IRETCOD))
    return;
  move_pieces(IRETCOD);
  if (IRETCOD == ST_DONE && g_plane_pending) g_plane_stated = true;
  g_plane_pending = false;
}

namespace {
void move_pieces(int16_t& IRETCOD) {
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
  // A line without G words says no arc's sense: such a control runs each arc the short way
  // round, so no piece may reach half a turn (where the two ways are as short, or the short
  // one is the wrong one). A piece that would is cut in equal parts well short of it.
  const bool sense_unwritten = NCMOD2.INOG >= 2 && NCACTION.IDYNAMIT == 0 && NCACTION.IHPGL == 0;
  constexpr double kLongestUnsigned = 0.9 * kTwoPi / 2;
  for (const Eva& piece : nc::split_arc(whole, limit, shortest)) {
    std::vector<Eva> parts{piece};
    double p0 = arc_start(piece), p1 = arc_end(piece);
    while (p1 <= p0) p1 += kTwoPi;
    const int n = static_cast<int>(std::ceil((p1 - p0) / kLongestUnsigned));
    // Parts whose ends would round to one point are not made: the arc goes out as it is.
    const bool parts_long = 2.0 * r * std::sin((p1 - p0) / (2.0 * n)) >= shortest;
    if (sense_unwritten && p1 - p0 > kLongestUnsigned && parts_long) {
      parts.clear();
      for (int k = 0; k < n; ++k) {
        Eva q = piece;
        arc_start(q) = static_cast<float>(p0 + (p1 - p0) * k / n);
        arc_end(q) = static_cast<float>(p0 + (p1 - p0) * (k + 1) / n);
        parts.push_back(q);
      }
      // Clockwise travel runs from the end angle back to the start.
      if (fld::nint16(direction(piece)) != 1) std::reverse(parts.begin(), parts.end());
    }
    for (const Eva& part : parts) {
      NCFILE.CUTEVA = part;
      move_one(IRETCOD);
      if (IRETCOD != ST_DONE) break;
    }
    if (IRETCOD != ST_DONE) break;
  }
  NCFILE.CUTEVA = whole;
}

}  // namespace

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
  // A rapid or feed that writes no coordinate moves nothing: a block of its motion word alone
  // would only be read as a change of mode.
  if (NCACTION.IDYNAMIT != 1 && !nc::agie15() && (MOVDATA.ICODE == 0 || MOVDATA.ICODE == 1) &&
      nc::block_words() == 0 && nc::blank(NCFILE.ADDSTR)) {
    MOVDATA = move_before;
    return;
  }
  // After a canned cycle with a feed of its own the control runs at that feed: the first cut
  // states the program's feed again.
  const std::string feed = (MOVDATA.ICODE >= 1 && MOVDATA.ICODE <= 3 && NCACTION.IDYNAMIT != 1 && !nc::agie15())
                               ? nc::feed_to_restate()
                               : std::string();
  // Words added to the block go after its last word, one space apart.
  auto add_words = [](const std::string& words) {
    std::string s = nc::current_line();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    nc::set_line(s + " " + words);
  };
  if (!feed.empty() && nc::feed_word(nc::current_line()).empty() && nc::feed_word(nc::full(NCFILE.ADDSTR)).empty())
    add_words(feed);
  if (!nc::blank(NCFILE.ADDSTR) && !nc::agie15()) {
    add_words(nc::trimmed(NCFILE.ADDSTR));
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
  if (MOVDATA.ICODE >= 1 && MOVDATA.ICODE <= 3) nc::feed_restated();
  if (fld::get_text(NCSTATE.TOOLUD) == "UP" && NCMOD.ZCURRENT < 0.0f) {
    fld::set_text(NCSTATE.TOOLUD, "DN");
    if (fld::get_text(NCACTION.NCTYP) == "ML25") TOOLICON(NCSTATE.TOOLUD);
  }
}
}  // namespace
