/*
 * Runs the COPY menu: an item picks copy or move and translate, rotate or mirror, then operation
 * gathers a vector option or a mirror line, a selection list in SLCTPTR and the points, counts or
 * increments that option needs. The sketch, point, increment and mirror routes fill one Pass that
 * transform applies to the stored records, while the drag route places records itself with the
 * cursor. Both read the selection through SLCTPTR.IPTRS, clamped to MAXPTRS, and appended copies
 * land at ENTDAT.NUMENT.
 */
#include "drafting/copymove.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/entfields.h"
#include "core/cursor.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/xform.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace copymove {

// The fourth column first takes -from so that the rotation and scaling act about from; to is added
// only after both calls, so it is neither rotated nor scaled.
Mat4 copy_matrix(const Vec3& from, const Vec3& to, const Vec3& angs, float s) {
  Mat4 m;
  MATINI(m);
  for (int i = 0; i < 3; ++i) MEL(m, i + 1, 4) = -from[static_cast<std::size_t>(i)];
  MATROT(m, angs);
  MATSCL(m, s);
  for (int i = 0; i < 3; ++i) {
    const auto k = static_cast<std::size_t>(i);
    MEL(m, i + 1, 4) = static_cast<float>(static_cast<double>(MEL(m, i + 1, 4)) + to[k]);
  }
  return m;
}

// Example: item 5 and factor 2.5 give "5.SCALE2.500"; a factor of 12 drops to two decimals,
// "5.SCALE12.00", so the factor keeps five characters.
std::string scale_label(int item, float s) {
  return std::to_string(item) + ".SCALE" + fld::fmt_f(s, 5, s >= 10.0f ? 2 : 3);
}

// Both bounds are inclusive, and a value that is not a number fails both comparisons.
bool scale_ok(float s) { return s >= 0.01f && s <= 999.0f; }

}  // namespace copymove

namespace copymove {

// Every copy is computed from the selected records as they were before the command.
void transform(const Pass& op) {
  // The pointer count is clamped to 0..MAXPTRS so a negative or oversized NUMPTR cannot read past
  // IPTRS.
  const int count = std::max(0, std::min<int>(SLCTPTR.NUMPTR, MAXPTRS));
  const std::vector<int16_t> sel(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + count);
  // d is the step between copies, added to the running to after each pass; for a rotation from
  // equals to, so d is zero and only the angle grows.
  const Vec3 d{op.to[0] - op.from[0], op.to[1] - op.from[1], op.to[2] - op.from[2]};
  // All originals are read before any record is rewritten or appended, so a move's rewrites and
  // the appended copies never feed into later passes.
  std::vector<Eva> originals(sel.size());
  for (std::size_t k = 0; k < sel.size(); ++k) GETENT(sel[k], originals[k]);
  // A move erases every original first, so none stays drawn at its old place.
  if (!op.copy)
    for (const Eva& e : originals) DRAWENT(e, 0);
  Vec3 angs = op.angs, to = op.to;
  float s = op.s;
  // A mirror and a move make exactly one pass whatever the count holds.
  const int16_t copies = op.mirror || !op.copy ? int16_t{1} : op.copies;
  // Example: from (0,0,0), to (10,0,0), s 2, three copies: pass 0 uses to (10,0,0) and scale 2,
  // pass 1 (20,0,0) and 4, pass 2 (30,0,0) and 8; the angles accumulate the same way.
  for (int16_t c = 0; c < copies; ++c) {
    const Mat4 m = copy_matrix(op.from, to, angs, s);
    for (std::size_t k = 0; k < sel.size(); ++k) {
      Eva e = originals[k];
      int16_t code = 0;
      // The mirror takes only the X and Y of from and to, so it reflects about their line in plan.
      if (op.mirror)
        MIRENT(op.from[0], op.from[1], op.to[0], op.to[1], e, code);
      else
        TRNENT(angs, s, m, e, code);
      if (op.copy) {
        // The copy starts with a cleared pick mark instead of the original's.
        pick_mark(e) = 0.0f;
        // A full table refuses every further copy: the append reports it once and the copies end.
        if (ENTDAT.NUMENT >= CONFIG.MAXENT) {
          ADDENT(e);
          return;
        }
        ADDENT(e);
      } else {
        SETENT(sel[k], e);
        DRAWENT(e, 1);
      }
    }
    for (int i = 0; i < 3; ++i) {
      const auto k = static_cast<std::size_t>(i);
      to[k] += d[k];
      angs[k] += op.angs[k];
    }
    // The scale compounds: pass k (from 0) uses op.s to the power k+1.
    s *= op.s;
  }
}

}  // namespace copymove

namespace {

using cmdmenu::ask_values;
using cmdmenu::choose;
using cmdmenu::prompt40;

// The values match COPY items 1 to 3, and items 6 to 8 less five, so a menu choice is stored
// directly as the kind.
enum Kind { TRANSLATE = 1, ROTATE = 2, MIRROR = 3 };
// V_NONE stays for a mirror, which asks for no vector; the others follow vector menu items 1 to 4.
enum Vector { V_NONE, V_SKETCH, V_POINTS, V_DRAG, V_INC };

// The answers of one COPY pass: p1 and p2 become the Pass's from and to, n its count of copies,
// and title heads the selection and value menus.
struct Op {
  bool copy = true;
  int kind = TRANSLATE;
  float s = 1.0f;
  Vec3 angs{0.0f, 0.0f, 0.0f};
  Vec3 p1{0.0f, 0.0f, 0.0f};
  Vec3 p2{0.0f, 0.0f, 0.0f};
  int16_t n = 1;
  std::string title;
};

std::string word(const Op& op) { return op.copy ? "COPY" : "MOVE"; }

// The kind without its offsets and without the sign of a deleted record (where base_kind keeps
// a deleted code as it is).
int16_t kind_any_sign(const Eva& e) {
  // Example: a whole type of -27 gives 27 and then 7.
  int16_t t = type_whole(e);
  if (t < 0) t = static_cast<int16_t>(-t);
  return static_cast<int16_t>(t % 10);
}

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

// The scale factor's value menu; the vector options come back whatever the answer, unless a
// main-menu jump passes up.
int16_t ask_scale(Op& op) {
  float v[1] = {1.0f};
  const char* labels[1] = {"SCALE  ="};
  const int16_t st = ask_values(MK_VALSHOWN, "ENTER SCALE FACTOR", labels, 1, v);
  if (st > ST_BACK) return st;
  // Only an accepted menu stores the factor; one out of range beeps and keeps the factor held
  // before.
  if (st == 0) {
    if (copymove::scale_ok(v[0]))
      op.s = v[0];
    else
      QBEEP();
  }
  return 0;
}

// 0 with the vector option chosen, or the status to leave the command with.
int16_t vector_option(Op& op, Vector& v) {
  // A pending choice stands in for the first menu only; queued becomes -1 after it, so every later
  // pass shows the menu.
  int16_t queued = cmdmenu::take_pending(3);
  for (;;) {
    // Drag and typed increments are offered only for a translation at scale 1; any other scale
    // shrinks the menu to three items, SCALE becoming item 3 instead of 5.
    const bool full = op.kind == TRANSLATE && op.s == 1.0f;
    std::string title = op.kind == ROTATE ? "ROTATE AROUND A Point OR Sketch POSITION"
                                          : word(op) + ": TRANSLATE, SELECT VECTOR OPTION";
    std::string inc = "4.INC X-Y";
    if (CURMODE.ILATHXZ == 1)
      inc = "4.INC X-Z";
    else if (CURSTAT.I3DSW == 1)
      inc = "4.INC X-Y-Z";
    const int16_t n = full ? 5 : 3;
    const std::string scale = copymove::scale_label(n, op.s);
    const char* items5[5] = {"1.SKETCH", "2.BY POINTS", "3.DRAG", inc.c_str(), scale.c_str()};
    const char* items3[3] = {"1.SKETCH", op.kind == ROTATE ? "2.POINT" : "2.BY POINTS", scale.c_str()};
    int16_t r = queued;
    queued = -1;
    if (r < 0) r = choose(MK_QUESTION, title, full ? items5 : items3, n);
    if (r > 10) return r;
    // The last item is always SCALE; after it the loop rebuilds title and items with the new
    // factor.
    if (r == n) {
      const int16_t st = ask_scale(op);
      if (st != 0) return st;
      continue;
    }
    if (r < 1 || r > n) continue;
    const Vector map[5] = {V_SKETCH, V_POINTS, V_DRAG, V_INC, V_NONE};
    v = map[r - 1];
    return 0;
  }
}

// Builds the selection list: 0 with entities selected, -2 when the COPY menu is to come back
// with nothing selected, or a status above 13.
int16_t select(const Op& op) {
  // The count is reset here so a new selection never joins the previous command's.
  SLCTPTR.NUMPTR = 0;
  std::string title = op.title;
  // A mirror accepts only filter kinds 1 to 3, the other operations 1 to 7.
  const char* filter = op.kind == MIRROR ? "123" : "1234567";
  for (;;) {
    char mode = 'S';
    int16_t code = 0;
    SELMODE(title, 3, "SCR", mode, code);
    if (code > ST_BACK) return code;
    // A nonzero code at or below ST_BACK ends picking: with nothing selected the COPY menu returns
    // through -2, else the list stands.
    if (code != 0) {
      if (SLCTPTR.NUMPTR == 0) return -2;
      break;
    }
    int16_t st = 0;
    for (;;) {
      auto pr = prompt40(title);
      int16_t base = 0;
      SLCTSET(pr, mode, filter, base, st, mode == 'R' ? 2 : 1);
      if (st > ST_BACK) return st;
      // In mode S each successful pick asks for another, until a nonzero status ends the inner
      // loop.
      if (mode == 'S' && st == 0) continue;
      break;
    }
    // An empty list starts the selection mode again instead of asking about more.
    if (SLCTPTR.NUMPTR == 0) continue;
    char answer = 'N';
    ASKYN("DO YOU WANT TO PICK MORE ENTITIES ?", answer);
    // On Y the count is not reset, so the next pass works on the list as it stands under a new
    // title.
    if (answer == 'Y') {
      title = "PICK MORE ENTITIES";
      continue;
    }
    break;
  }
  clear_picks();
  return 0;
}

int16_t get_point(char mode, const char* prompt, Vec3& p) {
  auto pr = prompt40(prompt);
  int16_t st = 0;
  GETPNT(mode, pr, p[0], p[1], p[2], st);
  return st;
}

int16_t points(Op& op, Vector v) {
  const char mode = v == V_SKETCH ? 'S' : 'P';
  // A rotation asks one point and copies it to p2, so from equals to and the pass turns about that
  // point without carrying it.
  if (op.kind == ROTATE) {
    const int16_t st = get_point(
        mode, v == V_SKETCH ? "INDICATE POSITION TO ROTATE AROUND" : "PICK POINT TO ROTATE AROUND", op.p1);
    op.p2 = op.p1;
    return st;
  }
  int16_t st = get_point(
      mode, v == V_SKETCH ? "VECTOR: INDICATE \"FROM\" POSITION" : "VECTOR: INDICATE \"FROM\" POINT", op.p1);
  if (st != 0) return st;
  return get_point(mode, v == V_SKETCH ? "VECTOR: INDICATE \"TO\" POSITION" : "VECTOR: INDICATE \"TO\" POINT",
                   op.p2);
}

// The copies and angles of a translation or rotation, asked again until they can be used.
int16_t values(Op& op) {
  // deg is radians per degree, since atan(1) is a quarter of pi.
  const double deg = std::atan(1.0) / 45.0;
  for (;;) {
    const char* labels[4] = {};
    float vals[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int16_t nangs = 0;
    if (op.kind == ROTATE) {
      if (CURSTAT.I3DSW == 1) {
        labels[0] = "X-ANGL.=", labels[1] = "Y-ANGL.=", labels[2] = "Z-ANGL.=";
        nangs = 3;
      } else {
        labels[0] = "ANGLE =";
        nangs = 1;
      }
    } else if (!op.copy) {
      return 0;
    }
    int16_t n = nangs;
    if (op.copy) {
      labels[n] = "# COPIES=";
      vals[n] = 1.0f;
      ++n;
    }
    for (int16_t k = 0; k < nangs; ++k) vals[k] = 0.0f;
    const int16_t st = ask_values(MK_VALSHOWN, op.title, labels, n, vals);
    if (st != 0) return st;
    bool bad = false;
    Vec3 angs{0.0f, 0.0f, 0.0f};
    // One plan angle goes into Z, three into X, Y and Z. The test admits at most 12.56 radians:
    // 719 degrees gives 12.549 and passes, 720 gives 12.566 and beeps; negative angles are not
    // limited here.
    for (int16_t k = 0; k < nangs; ++k) {
      const double a = vals[k] * deg;
      // An angle that is not a number can be turned by nothing.
      if (!(a <= 12.56)) bad = true;
      angs[static_cast<std::size_t>(nangs == 1 ? 2 : k)] = static_cast<float>(a);
    }
    int16_t copies = 1;
    // The count must pass whole16 and be at least 1, so 0 beeps and the menu is asked again.
    if (op.copy && !cmdmenu::whole16(vals[n - 1], copies)) bad = true;
    if (copies <= 0) bad = true;
    if (bad) {
      QBEEP();
      continue;
    }
    op.angs = angs;
    op.n = copies;
    return 0;
  }
}

int16_t increments(Op& op) {
  // In lathe mode the second value is Z and only two deltas are asked, even with 3D on.
  const bool lathe = CURMODE.ILATHXZ == 1;
  const bool three = CURSTAT.I3DSW == 1 && !lathe;
  for (;;) {
    const char* labels[4] = {"DELTA X =", lathe ? "DELTA Z =" : "DELTA Y =", nullptr, nullptr};
    float vals[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int16_t n = 2;
    if (three) labels[n++] = "DELTA Z =";
    if (op.copy) {
      labels[n] = "# COPIES =";
      vals[n] = 1.0f;
      ++n;
    }
    const int16_t st = ask_values(MK_VALSHOWN, word(op) + ": TRANSLATE DISPLACE", labels, n, vals);
    if (st != 0) return st;
    int16_t copies = 1;
    if (op.copy) {
      const float c = vals[n - 1];
      // The count must lie in 0..MAXENT, which also rejects a value that is not a number; after
      // trunc16 a result of 0 becomes 1.
      if (!(c >= 0.0f) || c > static_cast<float>(CONFIG.MAXENT)) {
        QBEEP();
        continue;
      }
      copies = fld::trunc16(c);
      if (copies == 0) copies = 1;
    }
    // The vector runs from the origin to the typed deltas, so transform carries each copy by that
    // displacement.
    op.p1 = {0.0f, 0.0f, 0.0f};
    op.p2 = {vals[0], vals[1], three ? vals[2] : 0.0f};
    // In lathe mode typed X moves to the second component and Z to the first: X 5 and Z 2 give p2
    // (2,5,0).
    if (lathe) std::swap(op.p2[0], op.p2[1]);
    op.n = copies;
    return 0;
  }
}

std::vector<int16_t> selection() {
  const int count = std::min<int>(SLCTPTR.NUMPTR, MAXPTRS);
  return std::vector<int16_t>(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + std::max(count, 0));
}

// Drags the selection; copies one after another until a key ends the drag.
int16_t drag(const Op& op) {
  // Each copy pass appends the current list in placing form and points IPTRS at the new records,
  // so the cursor drags the copies and the next pass copies from the copy just placed.
  for (;;) {
    const std::vector<int16_t> sel = selection();
    if (op.copy) {
      for (std::size_t k = 0; k < sel.size(); ++k) {
        Eva e;
        GETENT(sel[k], e);
        set_type(e, kind_any_sign(e) + ENT_PLACING);
        pick_mark(e) = 0.0f;
        if (!ADDENT(e)) {
          // No room for the whole copy: the part already made goes again.
          for (std::size_t j = 0; j < k; ++j) {
            // Pointers 0..k-1 already name this pass's copies; those are marked deleted and the
            // pointers set back to sel, the records this pass copied from.
            const int16_t i = SLCTPTR.IPTRS[j];
            Eva c;
            GETENT(i, c);
            set_type(c, -kind_any_sign(c));
            SETENT(i, c);
            SLCTPTR.IPTRS[j] = sel[j];
          }
          return 0;
        }
        SLCTPTR.IPTRS[k] = ENTDAT.NUMENT;
      }
    } else {
      for (int16_t i : sel) {
        Eva e;
        GETENT(i, e);
        DRAWENT(e, 0);
        // A move erases each record and stores it hidden for the drag.
        set_type(e, kind_any_sign(e) + ENT_HIDDEN);
        SETENT(i, e);
      }
    }
    // Drag arrow mode is on only for this one PICKPNT call.
    CURMODE.IARROW = ARROW_DRAG;
    auto pr = prompt40("MOVE THE MOUSE OR USE ARROW KEYS TO DRAG");
    float x = 0.0f, y = 0.0f;
    int16_t st = 0;
    PICKPNT(pr, x, y, st);
    CURMODE.IARROW = 0;
    for (std::size_t k = 0; k < sel.size(); ++k) {
      const int16_t i = SLCTPTR.IPTRS[k];
      Eva e;
      GETENT(i, e);
      const int16_t t = kind_any_sign(e);
      // A placed drag, or any move even when cancelled, gets its plain kind back and is drawn; a
      // cancelled copy is stored with the negated kind, marking it deleted.
      if (st == 0 || !op.copy) {
        set_type(e, t);
        DRAWENT(e, 1);
      } else {
        set_type(e, -t);
      }
      SETENT(i, e);
    }
    // A copy loops for another copy until the drag is cancelled; a move ends after one drag.
    if (!op.copy || st != 0) return st;
  }
}

int16_t operation(Op& op) {
  static const char* kinds[4] = {"", "TRANSLATE", "ROTATE", "MIRROR"};
  op.title = word(op) + ": " + kinds[op.kind];
  Vector v = V_NONE;
  // A mirror picks one line (filter kind 2) and uses its two ends as from and to; no vector menu
  // is shown.
  if (op.kind == MIRROR) {
    float x = 0.0f, y = 0.0f;
    int16_t n = 0, key = 0;
    Eva line{};
    PICKENT("SELECT MIRRORING LINE", x, y, "2", n, line, key, 3);
    if (key != 0) return key;
    op.p1 = {line_x1(line), line_y1(line), line_z1(line)};
    op.p2 = {line_x2(line), line_y2(line), line_z2(line)};
  } else {
    const int16_t st = vector_option(op, v);
    if (st != 0) return st;
  }
  int16_t st = select(op);
  // -2 means nothing was selected, which returns to the COPY menu rather than leaving it.
  if (st == -2) return 0;
  if (st != 0) return st;
  // Drag places records itself and returns; a mirror's V_NONE goes straight to the pass with no
  // angles.
  switch (v) {
    case V_SKETCH:
    case V_POINTS:
      st = points(op, v);
      if (st == 0) st = values(op);
      break;
    case V_DRAG: return drag(op);
    case V_INC: st = increments(op); break;
    default: break;
  }
  if (st != 0) return st;
  copymove::Pass pass;
  pass.copy = op.copy;
  pass.mirror = op.kind == MIRROR;
  pass.from = op.p1;
  pass.to = op.p2;
  pass.angs = op.angs;
  pass.s = op.s;
  pass.copies = op.n;
  copymove::transform(pass);
  return 0;
}

}  // namespace

void COPYMOV(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  int16_t queued = cmdmenu::take_pending(2);
  for (;;) {
    cmdmenu::set_help("COPY");
    // The fourth and fifth items are a gap and a heading; choosing them, like any other unlisted
    // number up to 10, shows the menu again.
    const char* items[8] = {"1.TRANSLATE",  "2.ROTATE",    "3.MIRROR", "",
                            "*** MOVE ***", "6.TRANSLATE", "7.ROTATE", "8.MIRROR"};
    int16_t r = queued;
    queued = -1;
    if (r < 0) r = choose(MK_CHOOSE, "*** COPY ***", items, 8);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    Op op;
    if (r >= 1 && r <= 3) {
      op.copy = true;
      op.kind = r;
    } else if (r >= 6 && r <= 8) {
      op.copy = false;
      op.kind = r - 5;
    } else {
      continue;
    }
    const int16_t st = operation(op);
    clear_picks();
    // A status at or below ST_BACK returns to the COPY menu; a higher one leaves with it.
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}
