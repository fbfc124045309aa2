// Chain selection by the operator: the first entity, its direction and side, further entities by
// hand or by the walk, and the confirmation.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/chain.h"
#include "core/cursor.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/ncrecords.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
constexpr const char* LINES_AND_ARCS = "23     ";

std::array<char, 40> prompt40(std::string_view s) {
  std::array<char, 40> p{};
  fld::set_text(p, s);
  return p;
}

// The last shown tool position, where a cut-all chain starts its travel.
void tool_position(float& x, float& y) {
  x = DISPLAY.XLSTSHW;
  y = DISPLAY.YLSTSHW;
}

bool line_or_arc(const Eva& e) {
  const int16_t t = type_whole(e);
  return t == ENT_LINE || t == ENT_ARC;
}
// The first entity set to travel towards its end nearer the point the direction was shown at
// (for CUTALL, away from its end nearer the tool, so that the chain starts where the tool
// stands), and its ends of travel: the chain's start S and its end P so far.
void orient_first(int16_t first, bool cutall, float x, float y, Eva& eva, float& sx, float& sy, float& sz,
                  float& px, float& py, float& pz) {
  GETENT(first, eva);
  float nx, ny, nz, fx, fy, fz;
  if (cutall) {
    float tx, ty;
    tool_position(tx, ty);
    ENDSORT(eva, 1, tx, ty, 0.0f, nx, ny, nz, fx, fy, fz);
    direction(eva) = -direction(eva);
  } else {
    ENDSORT(eva, 1, x, y, 0.0f, nx, ny, nz, fx, fy, fz);
  }
  ENTEND(eva, sx, sy, sz, px, py, pz);
  SETENT(first, eva);
  SETPATR(4, SLCTPTR.NUMPTR, fld::trunc16(direction(eva)));
}

// The entities the chain took after entry n0 of the selection lose their pick marks: a caller
// that does not keep them marked would leave them drawn as picked.
void unmark_chain(int16_t n0) {
  Eva e{};
  for (int16_t k = static_cast<int16_t>(n0 + 1); k <= std::min(SLCTPTR.NUMPTR, MAXPTRS); ++k) {
    const int16_t ent = SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)];
    GETENT(ent, e);
    pick_mark(e) = 0.0f;
    SETENT(ent, e);
  }
}

// The operator may delete the last entity ('.') at any prompt of the selection, and that may be
// one the chain already holds: its record keeps no ends to travel by. It is found by its number
// alone (records above 1000 cost a transfer each). The position in the selection list of the
// first entity of the chain (entries after n0) that is gone, 0 when every one still stands.
int16_t first_gone(int16_t n0) {
  for (int16_t k = static_cast<int16_t>(n0 + 1); k <= std::min(SLCTPTR.NUMPTR, MAXPTRS); ++k)
    if (pick::gone(SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)])) return k;
  return 0;
}

// The chain cut back to its entries before position `gone` in both lists (entry n0 + i of the
// selection list stands at k0 + i of the pick list); P moves to the end of travel of the new
// last entity. The pick that came with the delete is dropped with them: it was made against a
// chain end that is no longer there.
void cut_back(int16_t n0, int16_t k0, int16_t gone, float& px, float& py, float& pz) {
  SLCTPTR.NUMPTR = static_cast<int16_t>(gone - 1);
  PICKLIST(PL_KEEPFIRST, static_cast<int16_t>(k0 + (gone - 1 - n0)), 0.0f, 0.0f);
  Eva e{};
  GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(SLCTPTR.NUMPTR - 1)], e);
  float sx, sy, sz;
  ENTEND(e, sx, sy, sz, px, py, pz);
}

// The direction arrow on the first entity while further entities are picked. It is an
// exclusive-or figure, so it stands on the screen only while the cursor waits (the cursor shows
// it and takes it off): the picks' highlights, the walk and the list's redraws between the
// prompts, and an entity erased by the point key under it, would otherwise overwrite its
// pixels and leave them changed when it goes. An arrow whose entity was deleted shows no more.
struct ChainArrow {
  int16_t first = 0;
  float x = 0.0f, y = 0.0f;  // the direction point
};
ChainArrow g_arrow;

void chain_arrow(int16_t mode) {
  if (mode == 0 || pick::gone(g_arrow.first)) {
    CURTRACK(0.0f, 0.0f, 0);
    return;
  }
  // The arrow is drawn on the current entity: for the time of the drawing that is the first.
  const int16_t current = SLCTPTR.ICURSLCT;
  SLCTPTR.ICURSLCT = g_arrow.first;
  CURTRACK(g_arrow.x, g_arrow.y, 2);
  SLCTPTR.ICURSLCT = current;
}

// The arrow stands for the prompts of one chain and never outlives the selection.
class ArrowStands {
 public:
  ArrowStands(int16_t first, float x, float y) {
    g_arrow = {first, x, y};
    CURTRACK(0.0f, 0.0f, 0);  // from here on the cursor shows it
    was_ = cursor::set_standing(chain_arrow);
  }
  ~ArrowStands() {
    cursor::set_standing(was_);
    CURTRACK(0.0f, 0.0f, 0);
  }
  ArrowStands(const ArrowStands&) = delete;
  ArrowStands& operator=(const ArrowStands&) = delete;

 private:
  cursor::Standing was_ = nullptr;
};
}  // namespace

void CHAINSEL(std::string_view ROLE, std::string_view PROMPT, int16_t KEEP, int16_t& ISIDE,
              int16_t& IRETCOD) {
  const std::string role = fld::pad(ROLE, 6);
  const bool cutall = role == "CUTALL";
  const bool walk_at_once = role == "ISLAND" || role == "NONE  ";
  const bool direction_role = !cutall && !walk_at_once;
  for (;;) {
    IRETCOD = ST_DONE;
    const float gap = CURMODE.CHAINGAP;
    const int16_t n0 = SLCTPTR.NUMPTR;
    const int16_t k0 = PICKBLK.NUMPICK;
    int16_t stopflag = 0;
    int16_t stopent = 0;
    SLCTPTR.CLOSYN = 'N';

    // Both lists as they were at the start, a beep, and the first pick again.
    auto restart = [&]() {
      SLCTPTR.NUMPTR = n0;
      int16_t keep = k0;
      PICKLIST(PL_KEEPFIRST, keep, 0.0f, 0.0f);
      CURTRACK(0.0f, 0.0f, 0);
      QBEEP();
    };
    auto abort = [&](int16_t key) {
      SLCTPTR.NUMPTR = n0;
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      CURTRACK(0.0f, 0.0f, 0);
      IRETCOD = key;
    };

    // The first entity.
    int16_t first = 0;
    float x = 0.0f, y = 0.0f;
    Eva eva{};
    if (cutall) {
      first = SLCTPTR.ICURSLCT;
      GETENT(first, eva);
      // Without a current line or arc there is no chain to follow.
      if (!line_or_arc(eva)) {
        IRETCOD = ST_FAILED;
        return;
      }
    } else {
      int16_t key = 0;
      PICKENT(PROMPT, x, y, LINES_AND_ARCS, first, eva, key, 1);
      if (key != 0) {
        IRETCOD = key;
        return;
      }
    }
    if (!pick::append_ptr(first)) {
      abort(ST_BACK);
      return;
    }

    if (direction_role) {
      CURMODE.IARROW = 1;
      auto prompt =
          prompt40(role == "DIRSID" ? "INDICATE DIRECTION AND SIDE OF TOOL" : "INDICATE DIRECTION OF CHAIN");
      int16_t key = 0;
      PICKPNT(prompt, x, y, key);
      if (key != 0) {
        abort(key);
        return;
      }
      if (first_gone(n0) != 0) {
        // The first entity was deleted under the direction prompt: there is nothing to give a
        // direction to, so the chain is picked again.
        restart();
        continue;
      }
    }

    // Direction of the first entity; the chain start S and end P are its ends of travel.
    float sx, sy, sz, px, py, pz;
    orient_first(first, cutall, x, y, eva, sx, sy, sz, px, py, pz);

    bool confirm = false;
    std::optional<ArrowStands> arrow;
    if (direction_role) {
      CURTRACK(x, y, 1);
      ISIDE = chain::side_of(eva, x, y);
      arrow.emplace(first, x, y);
    }
    // A first entity that closes on itself (a full circle) is the whole chain, whatever the
    // role: an island or a tool drawn as one circle is as closed as one picked with a direction,
    // and the walk must not glue whatever touches its seam onto it.
    if (!cutall) {
      const double dx = static_cast<double>(px) - sx, dy = static_cast<double>(py) - sy,
                   dz = static_cast<double>(pz) - sz;
      if (std::sqrt(dx * dx + dy * dy + dz * dz) < gap) {
        SLCTPTR.CLOSYN = 'Y';
        confirm = true;
      }
    }

    // By hand and by the walk, until the chain is complete.
    bool walk = !direction_role;
    bool again = false;
    while (!confirm && !again) {
      if (!walk) {
        int16_t n = 0, key = 0;
        Eva e{};
        PICKENT("INDICATE NEXT/LAST ENTITY ...OR HIT ]", x, y, LINES_AND_ARCS, n, e, key, 1);
        if (key != 0 && key != ']' && key != 8 && key != KEY_ENTER) {
          abort(key);
          return;
        }
        if (const int16_t gone = first_gone(n0); gone != 0) {
          if (gone == n0 + 1) {  // the first entity: the chain is picked again
            again = true;
            continue;
          }
          // A later one: the chain ends before it, and the operator goes on from there.
          cut_back(n0, k0, gone, px, py, pz);
          QBEEP();
          continue;
        }
        if (key == ']') {
          stopflag = 0;
          IRETCOD = ST_DONE;
          walk = true;
        } else if (key == 8) {
          if (!chain::back_one(n0, px, py, pz)) QBEEP();
          continue;
        } else if (key == KEY_ENTER) {
          IRETCOD = ST_DONE;
          confirm = true;
          continue;
        } else {
          const chain::Hand h = chain::add_by_hand(n, e, px, py, pz, gap);
          if (h != chain::Hand::away) continue;
          stopflag = 1;
          stopent = n;
          walk = true;
        }
      }
      int16_t result = 0;
      CHAINFND(gap, stopflag, stopent, sx, sy, sz, px, py, pz, 1, result);
      if (cutall) {
        IRETCOD = ST_DONE;
        return;
      }
      walk = false;
      if (result == 23) continue;
      confirm = true;
    }
    if (again) {
      restart();
      continue;
    }

    CURTRACK(0.0f, 0.0f, 0);
    char answer = 'N';
    ASKYN("SELECTION OK ?", answer);
    if (answer == 'Y') {
      if (KEEP == 0) unmark_chain(n0);
      return;
    }
    SLCTPTR.NUMPTR = n0;
    int16_t keep = k0;
    PICKLIST(PL_KEEPFIRST, keep, 0.0f, 0.0f);
  }
}
