// Canned drilling cycles.
#include "machining/drill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/store.h"
#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "machining/routing.h"
#include "platform/fields.h"

// The NC editor's menu (the program editor of the open job).
void NCEDMENU(int16_t& IRETCOD);

HoleListRec HOLELIST;

namespace drill {
Params& params() {
  static Params p;
  return p;
}

void forget_holes() {
  HOLELIST.NHOLES = 0;
  HOLELIST.IHOLES.fill(0);
}

namespace {
// Where a hole is: a point, or the centre of a circle or arc. False for anything else (a record
// that changed since the hole was remembered).
bool hole_at(int16_t n, Eva& eva) {
  if (n < 1 || n > ENTDAT.NUMENT) return false;
  GETENT(n, eva);
  const int16_t t = type_whole(eva);
  return t == ENT_POINT || t == ENT_ARC;
}

}  // namespace

}  // namespace drill

namespace {
struct Cycle {
  const char* label;
  int16_t code;       // the cycle number of a hole block; 0 keeps the plain move
  int16_t pcode;      // the code of its parameter block
  const char* third;  // the third parameter's label, or nullptr
  bool peck;          // the third value is a peck depth
};
const Cycle kCycles[9] = {
    {"G73 PECK", 73, 113, "PECK  Q=", true},     {"G81 DRILL", 81, 112, nullptr, false},
    {"G83 PECK", 83, 113, "PECK  Q=", true},     {"G84 RH TAP", 84, 112, nullptr, false},
    {"G85 BORING", 85, 112, nullptr, false},     {"G87 BACKBORE", 87, 113, "SHIFT Q=", false},
    {"G88 BORING", 88, 114, "DWELL  P=", false}, {"", 0, 112, nullptr, false},
    {"G80 CANCEL", 0, 0, nullptr, false},
};
const Cycle kRouting = {"B", 81, 112, nullptr, false};

const char* const kBadParams = "FEED AND PECK DEPTH MUST BE ABOVE ZERO";
const char* const kNoCycles = "NO CANNED CYCLES IN THIS FORMAT: G81 OR BLANK ONLY";

struct Call {
  const Cycle* cycle = nullptr;
  std::string name;          // three characters
  int16_t state = 0;         // 0 no hole yet, 1 single, 2 region, 3 repeat
  std::string routing;       // routing text of a region pick
  bool routing_set = false;  // a region pick set it and no parameters came after it
  // The cycle whose parameter words wait in ADDSTR for its next hole, or nullptr.
  const Cycle* words_for = nullptr;
};

bool routing_output() { return NCACTION.IMORBID == 1; }

// Controls that read no canned cycles (the word-format, conversational, indexer and plotter
// outputs, and those without G codes): each hole is drilled with plain moves, and only the
// cycles that are a plain plunge can be asked for there.
bool plain_holes() {
  const NcActionRec& A = NCACTION;
  if (A.IDYNAMIT == 1 || A.IHEIDENH == 1 || A.ILPTINDX == 1 || A.IHPGL == 1) return true;
  const int16_t inog = NCMOD2.INOG;
  return A.IMORBID == 0 && (inog == 2 || inog == 3 || inog == 11);
}

// One plain move to (x, y) at height z, at the rapid rate or the feed; the operator's rate is
// kept.
bool plain_move(float x, float y, float z, int16_t speed, int16_t& IRETCOD) {
  Eva p{};
  set_type(p, ENT_POINT);
  point_x(p) = x;
  point_y(p) = y;
  point_z(p) = z;
  const int16_t kept = NCMOD.ISPEED;
  NCMOD.ISPEED = speed;
  NCMOD.ZCURRENT = z;
  NCFILE.CUTEVA = p;
  NCMOVE(IRETCOD);
  NCMOD.ISPEED = kept;
  return IRETCOD == ST_DONE;
}

// A hole with plain moves: up to the clearance where the tool is, across to the hole, fed down
// to its depth and back up at the rapid rate, so that the tool never travels below the
// clearance between holes.
bool plain_hole(const Eva& hole, int16_t& IRETCOD) {
  static const NcText<2> up = {'U', 'P'}, dn = {'D', 'N'};
  const float zc = NCMOD.ZCLEAR, hx = point_x(hole), hy = point_y(hole);
  TOOLICON(up);
  if (MOVDATA.ZLAST < zc && !plain_move(MOVDATA.XLAST, MOVDATA.YLAST, zc, 0, IRETCOD)) return false;
  if ((std::fabs(MOVDATA.XLAST - hx) > 0.0001f || std::fabs(MOVDATA.YLAST - hy) > 0.0001f) &&
      !plain_move(hx, hy, zc, 0, IRETCOD))
    return false;
  NCMOD.ITOOLDN = 1;
  if (!plain_move(hx, hy, NCMOD.ZCUT + point_z(hole), 1, IRETCOD)) return false;
  TOOLICON(dn);
  if (!plain_move(hx, hy, zc, 0, IRETCOD)) return false;
  TOOLICON(up);
  NCMOD.ITOOLDN = 0;
  fld::set_text(NCSTATE.TOOLUD, "UP");
  return true;
}

void remember(int16_t n) {
  if (HOLELIST.NHOLES < MAXHOLES) {
    HOLELIST.IHOLES[static_cast<std::size_t>(HOLELIST.NHOLES)] = n;
    ++HOLELIST.NHOLES;
  }
}

// Writes the parameter words of a cycle (R, F and Q or P) into ADDSTR, so that the next hole
// block carries them; false when the block could not be formatted.
bool params_block(const Cycle& cy, float r, float f, float third) {
  const int16_t nval = cy.third ? 3 : 2;
  MOVDATA.ICODLST = -1;
  MOVDATA.MOVVAL.fill(0.0f);
  MOVDATA.MOVVAL[0] = r;
  MOVDATA.MOVVAL[1] = f;
  MOVDATA.MOVVAL[2] = nval == 3 ? third : 0.0f;
  MOVDATA.NUMVAL = nval;
  MOVDATA.ICODE = cy.pcode;
  const float xl = MOVDATA.XLAST, yl = MOVDATA.YLAST, zl = MOVDATA.ZLAST;
  int16_t st = 0;
  NCBLOCK(st);
  MOVDATA.XLAST = xl;
  MOVDATA.YLAST = yl;
  MOVDATA.ZLAST = zl;
  // The words R, F and Q or P went into the memory of the words last written; the next hole
  // must write its own coordinates whatever their values.
  nc::forget_modal();
  if (st != 0) return false;
  const int16_t blknum = NCMOD.IBLKNUM;
  NCMOD.IBLKNUM = 0;
  NCFILE.ADDSTR.fill(' ');
  NCOUTBLK(st);
  NCMOD.IBLKNUM = blknum;
  if (st != 0) return false;
  nc::set(NCFILE.ADDSTR, nc::full(NCFILE.STRING).substr(0, 70));
  return true;
}

// Parameter words belong to the cycle they were given for: another cycle states its own set, and
// a plain move or the cancel line takes none (a controller refuses R on them).
void drop_foreign_words(Call& c, const Cycle* next) {
  if (c.words_for == nullptr || c.words_for == next) return;
  NCFILE.ADDSTR.fill(' ');
  c.words_for = nullptr;
}

// Controls that run the canned cycles from their own block: every one but those drilling with
// plain moves, the router's own words and the lathe.
bool canned_cycles() {
  return !plain_holes() && !routing_output() && NCACTION.ILATHE == 0 && CURMODE.ILATHXZ == 0;
}

// In an incremental program the controller takes a cycle's R as the distance from the height its
// series of holes started at to the R level, and its Z as the distance from the R level to the
// bottom, whatever words its lines are written in. The R level the operator sets is a height
// above the program zero, as in an absolute program.
bool incremental_cycles() { return canned_cycles() && NCMOD.IABINC == 0; }

// The scale of the Z words (an unset factor writes them as drawn).
float z_scale() { return NCMOD.ZSCLFACT < 0.01f ? 1.0f : NCMOD.ZSCLFACT; }

// A height of the drawing as the program's Z words count it (tool displacement and scale).
float program_z(float z) { return (z + NCMOD.ZTOOLDIS) * z_scale(); }

// The R level as a height of the drawing.
float r_level(float r) { return r / z_scale() - NCMOD.ZTOOLDIS; }

// The height the R word in force was counted from (incremental programs): a hole that starts
// from another height (a new series) states its R again.
float g_r_from = 0.0f;

// A controller keeps the clearance plane, feed and peck of a canned cycle only while that cycle
// stays in force: a block that starts another cycle (or follows a plain move or a cancel) must
// state them again, from the values last given. Only canned cycles have them: the blank item's
// plain move gets none.
bool restate_params(Call& c) {
  const Cycle& cy = *c.cycle;
  const drill::Params& p = drill::params();
  if (cy.code == 0 || p.f <= 0.0f) return true;
  if (incremental_cycles()) {
    // The words given with F1 were made before the start of this hole was known: they are made
    // again, with the R word counted from where the hole starts.
    const bool fresh = c.words_for == &cy && !fld::rtrim(nc::full(NCFILE.ADDSTR)).empty();
    const float from = MOVDATA.ZLAST;
    if (!fresh && MOVDATA.ICODLST == cy.code && std::fabs(from - g_r_from) < 0.5 * nc::output_unit())
      return true;
    NCFILE.ADDSTR.fill(' ');
    c.words_for = nullptr;
    if (!params_block(cy, p.r - program_z(from), p.f, cy.pcode == 114 ? p.p : p.q)) return false;
    c.words_for = &cy;
    g_r_from = from;
    return true;
  }
  if (MOVDATA.ICODLST == cy.code) return true;
  if (!fld::rtrim(nc::full(NCFILE.ADDSTR)).empty()) return true;  // fresh parameter words come anyway
  if (!params_block(cy, p.r, p.f, cy.pcode == 114 ? p.p : p.q)) return false;
  c.words_for = &cy;
  return true;
}

// The parameter menu and block; false when the operator left it. Values a cycle cannot run with
// are refused and asked again.
bool parameters(Call& c) {
  if (routing_output()) {
    int16_t st = 0;
    MORBPARM(0, st);
    c.routing_set = false;
    return true;
  }
  drill::Params& p = drill::params();
  const Cycle& cy = *c.cycle;
  const int16_t nval = cy.third ? 3 : 2;
  float r = p.r, f = p.f, third = cy.pcode == 114 ? p.p : p.q;
  for (;;) {
    fld::set_text(MENUBLK.MENTITL, c.name + ": ENTER DRILL PARAMETERS");
    for (auto& item : MENUBLK.MENITEM) fld::set_text(item, "");
    fld::set_text(MENUBLK.MENITEM[0], "CLEARANCE R=");
    fld::set_text(MENUBLK.MENITEM[1], "FEED  F=");
    if (cy.third) fld::set_text(MENUBLK.MENITEM[2], cy.third);
    MENUBLK.MENVAL[0] = r;
    MENUBLK.MENVAL[1] = f;
    MENUBLK.MENVAL[2] = third;
    int16_t ret = 0;
    MENUCALL(MK_VALSHOWN, nval, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
    if (ret != 0) return false;
    r = MENUBLK.MENVAL[0], f = MENUBLK.MENVAL[1], third = MENUBLK.MENVAL[2];
    // A feed of zero never reaches the bottom of the hole, a peck of zero never ends the pecking.
    bool ok = std::isfinite(r) && std::isfinite(f) && f > 0.0f;
    if (nval == 3) ok = ok && std::isfinite(third) && (!cy.peck || third > 0.0f);
    int16_t st = 0;
    if (!ok) {
      ERRMSG(kBadParams, st);
      continue;
    }
    // The blank item's plain move takes no parameter words, nor does a control without cycles;
    // the values are kept for the cycles. Values the format's number field cannot hold are
    // refused and asked again: dropped, they would leave every hole without its cycle.
    if (cy.code == 0 || plain_holes()) break;
    NCFILE.ADDSTR.fill(' ');
    c.words_for = nullptr;
    if (params_block(cy, r, f, third)) {
      c.words_for = &cy;
      break;
    }
    NCFILE.ADDSTR.fill(' ');
    nc::refuse(nc::kTooLong, st);
  }
  p.r = r;
  p.f = f;
  if (nval == 3) (cy.pcode == 114 ? p.p : p.q) = third;
  c.routing_set = false;
  return true;
}

// A canned cycle needs its feed (and peck) before its first hole: without them the parameters
// are asked for. False when the operator left that menu.
bool cycle_ready(Call& c) {
  const Cycle& cy = *c.cycle;
  if (routing_output() || plain_holes() || cy.code == 0) return true;
  const drill::Params& p = drill::params();
  if (p.f > 0.0f && !(cy.peck && !(p.q > 0.0f))) return true;
  return parameters(c);
}

// A controller runs no canned cycle with cutter compensation on: it is cancelled first.
bool cancel_compensation(int16_t& IRETCOD) {
  if (!nc::compensation_on() || routing_output() || plain_holes()) return true;
  const NcText<70> words = NCFILE.ADDSTR;
  NCFILE.ADDSTR.fill(' ');
  nc::set_line(std::string("G40") + std::string(77, ' '));
  NCADDLIN(IRETCOD);
  NCFILE.ADDSTR = words;
  if (IRETCOD != ST_DONE) return false;
  // The literal line made the next block write every word: the cycle's own words still wait.
  return true;
}

// Drills the N holes of the selection list once each, nearest first.
void drill_holes(Call& c, int16_t N, int16_t& IRETCOD) {
  static const NcText<2> up = {'U', 'P'}, dn = {'D', 'N'};
  for (int16_t done = 0; done < N; ++done) {
    int16_t best = -1;
    double bestd = 0.0;
    for (int16_t k = 0; k < N; ++k) {
      const int16_t e = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
      if (e == 0) continue;
      Eva ev{};
      GETENT(e, ev);
      // A point, or a circle or arc whose centre stands in the same fields.
      const double dx = static_cast<double>(point_x(ev)) - MOVDATA.XLAST;
      const double dy = static_cast<double>(point_y(ev)) - MOVDATA.YLAST;
      const double d = dx * dx + dy * dy;
      if (best < 0 || d < 0.9 * bestd) {
        best = k;
        bestd = d;
      }
    }
    if (best < 0) break;
    const int16_t ent = SLCTPTR.IPTRS[static_cast<std::size_t>(best)];
    SLCTPTR.IPTRS[static_cast<std::size_t>(best)] = 0;
    Eva eva{};
    if (!drill::hole_at(ent, eva)) continue;
    // The blank item drills with plain moves too: a rapid at depth from hole to hole would cut
    // through the part.
    if (plain_holes() || c.cycle->code == 0) {
      drop_foreign_words(c, c.cycle);
      NCSTATE.ISRCENT = ent;
      {
        int16_t i = 0;
        PICKLIST(PL_DROPPREV, i, 0.0f, 0.0f);
      }
      if (!plain_hole(eva, IRETCOD)) return;
      continue;
    }
    if (!routing_output()) {
      if (!cycle_ready(c)) return;
      if (!cancel_compensation(IRETCOD)) return;
      // From a cut the tool goes up first: the cycle returns to the height it started at. The
      // controller counts an incremental R from the height its series of holes began at; a
      // series that starts at the R level or above comes back there after every hole, so that
      // each hole starts where its R counts from.
      const float up_to =
          incremental_cycles() ? std::max(NCMOD.ZCLEAR, r_level(drill::params().r)) : NCMOD.ZCLEAR;
      if (canned_cycles() && MOVDATA.ZLAST < up_to) {
        const NcText<70> words = NCFILE.ADDSTR;
        NCFILE.ADDSTR.fill(' ');
        nc::z_rapid(up_to, IRETCOD);
        NCFILE.ADDSTR = words;
        if (IRETCOD != ST_DONE) return;
      }
      drop_foreign_words(c, c.cycle);
      // A cycle block without its clearance plane and feed would be refused by the controller.
      if (!restate_params(c)) {
        NCFILE.ADDSTR.fill(' ');
        nc::refuse(nc::kTooLong, IRETCOD);
        return;
      }
    }
    NCSTATE.ISRCENT = ent;
    set_type(eva, ENT_POINT);
    TOOLICON(up);
    NCMOD.ZCURRENT = NCMOD.ZCUT + point_z(eva);
    NCMOD.ITOOLDN = 1;
    if (routing_output()) {
      MOVDATA.ZLAST = 50000.0f;
      NCMOD.ZCURRENT = NCMOD.ZCUT;
    }
    ENT2MOVE(eva, 0, IRETCOD);
    if (IRETCOD != ST_DONE) return;
    {
      int16_t i = 0;
      PICKLIST(PL_DROPPREV, i, 0.0f, 0.0f);
    }
    if (c.cycle->code != 0) MOVDATA.ICODE = c.cycle->code;
    TOOLICON(dn);
    TOOLICON(up);
    const float bottom = NCMOD.ZCURRENT;  // as the move was made for it
    NCMOD.ZCURRENT = NCMOD.ZCLEAR;
    if (!routing_output() && incremental_cycles()) {
      // The depth from the R level; the tool comes back to the height it started at.
      MOVDATA.MOVVAL[2] = program_z(bottom) - drill::params().r;
      MOVDATA.NUMVAL = 3;
      NCMOD.ZCURRENT = MOVDATA.ZLAST;
    }
    NCMOD.ITOOLDN = 0;
    NCFILE.CUTEVA.fill(0.0f);
    if (routing_output() && c.routing_set) nc::set(NCFILE.ADDSTR, c.routing);
    const bool with_words = c.words_for != nullptr && !nc::feed_word(nc::full(NCFILE.ADDSTR)).empty();
    NCMOVE(IRETCOD);
    c.words_for = nullptr;  // the move took them
    if (IRETCOD != ST_DONE) return;
    // A canned cycle leaves the tool at the height it returns to: its start, or its R level where
    // the control returns there. Below the clearance, the next move that is not the next hole of
    // the series states its height first.
    if (c.cycle->code != 0 && !routing_output() &&
        r_level(drill::params().r) < NCMOD.ZCLEAR - 0.5f * static_cast<float>(nc::output_unit()))
      nc::height_unknown();
    // The cycle's feed is the control's feed now.
    if (with_words && !routing_output()) nc::cycle_feed_written();
  }
}

// The pick loop of one cycle. Returns true to leave DRILLCYC with IRETCOD.
bool pick_loop(Call& c, int16_t& IRETCOD) {
  static float px = 0.0f, py = 0.0f;
  for (;;) {
    const std::string prompt = fld::pad(c.name, 3) + ":PICK ENTITY  F1=PARAMETERS  R=REGION";
    int16_t n = 0, key = 0;
    Eva eva{};
    PICKENT(prompt, px, py, "13", n, eva, key, 1);
    NCSTATE.ISRCENT = n;
    int16_t count = 0;
    if (key == 0) {
      if (c.state == 0) HOLELIST.NHOLES = 0;
      SLCTPTR.IPTRS[0] = n;
      SLCTPTR.NUMPTR = 1;
      remember(n);
      c.state = 1;
      count = 1;
    } else if (key == 'R' || key == 'r') {
      if (routing_output()) {
        int16_t st = 0;
        MORBPARM(1, st);
        c.routing = nc::full(NCFILE.ADDSTR);
        c.routing_set = true;
      }
      SLCTPTR.NUMPTR = 0;
      std::array<char, 40> p40{};
      int16_t typebase = 0, code = 0;
      SLCTSET(p40, 'R', "13", typebase, code, 0);
      if (code != 0) {
        IRETCOD = ST_DONE;
        return false;
      }
      if (c.state == 0) HOLELIST.NHOLES = 0;
      for (int16_t k = 0; k < SLCTPTR.NUMPTR; ++k) remember(SLCTPTR.IPTRS[static_cast<std::size_t>(k)]);
      c.state = 2;
      count = SLCTPTR.NUMPTR;
    } else if (key == 59) {
      parameters(c);
      continue;
    } else if (key == 60) {
      // Only holes that are still holes: the drawing may have changed since they were taken.
      int16_t m = 0;
      for (int16_t k = 0; k < HOLELIST.NHOLES; ++k) {
        Eva ev{};
        const int16_t h = HOLELIST.IHOLES[static_cast<std::size_t>(k)];
        if (drill::hole_at(h, ev)) SLCTPTR.IPTRS[static_cast<std::size_t>(m++)] = h;
      }
      SLCTPTR.NUMPTR = m;
      c.state = 3;
      count = m;
    } else {
      NCACTION.IMILLATH = 0;
      IRETCOD = ST_DONE;
      return routing_output();
    }
    drill_holes(c, count, IRETCOD);
    if (IRETCOD != ST_DONE) return true;
    c.routing.clear();
    c.routing_set = false;
  }
}
}  // namespace

void DRILLCYC(int16_t& IRETCOD) {
  static bool registered = false;
  if (!registered) {
    store::on_pack(drill::forget_holes);
    registered = true;
  }
  IRETCOD = ST_DONE;
  NCFILE.ADDSTR.fill(' ');
  Call c;
  while (IRETCOD <= ST_BACK) {
    if (routing_output()) {
      c.cycle = &kRouting;
      c.name.assign(1, 'B');
    } else {
      fld::set_text(MENUBLK.MENTITL, fld::pad("DRILL OPTIONS MENU      F2 = EDIT", 40));
      for (std::size_t k = 0; k < 10; ++k) fld::set_text(MENUBLK.MENITEM[k], k < 9 ? kCycles[k].label : "");
      int16_t ret = 0;
      MENUCALL(MK_CHOOSE, 9, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
      if (ret == 60) {
        NCEDMENU(IRETCOD);
        IRETCOD = ST_DONE;
        continue;
      }
      if (ret > 10) {
        IRETCOD = ret;
        return;
      }
      if (ret < 1 || ret > 9) continue;
      // No cycle is in force on a control without cycles: nothing to cancel.
      if (ret == 9 && plain_holes()) continue;
      if (plain_holes() && kCycles[ret - 1].code != 0 && kCycles[ret - 1].code != 81) {
        int16_t st = 0;
        ERRMSG(kNoCycles, st);
        continue;
      }
      if (ret == 9) {
        drop_foreign_words(c, nullptr);
        // The cancel line moves nothing: the words the control holds stay known, but for the
        // height a cycle left, and the motion word is written again.
        const auto held = MOVDATA.IVALLST;
        const bool after_cycle = MOVDATA.ICODLST == 73 || (MOVDATA.ICODLST >= 81 && MOVDATA.ICODLST <= 89);
        nc::set(NCFILE.STRING, "G80");
        NCADDLIN(IRETCOD);
        if (IRETCOD == ST_DONE) {
          nc::cycles_cancelled();
          MOVDATA.IVALLST = held;
          if (after_cycle) MOVDATA.IVALLST[2] = NC_NOVALUE;
        }
        IRETCOD = ST_DONE;
        continue;
      }
      c.cycle = &kCycles[ret - 1];
      c.name =
          std::string(c.cycle->label).substr(0, std::min<std::size_t>(3, std::string(c.cycle->label).size()));
    }
    if (pick_loop(c, IRETCOD)) return;
  }
}
