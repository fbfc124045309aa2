#include "drafting/hatching.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/chain.h"
#include "core/cmdmenu.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/xform.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "toolpath/scanline.h"

HatchMemRec HATCHMEM;

namespace {

// The boundary in the selection list; false (nothing selected) when the operator left.
bool select_boundary(int16_t& status) {
  SLCTPTR.NUMPTR = 0;
  const char* title = "ENTITIES TO BE HATCHED";
  for (;;) {
    char letter = ' ';
    int16_t code = 0;
    SELMODE(title, 3, "SCR", letter, code);
    if (code != 0) {
      status = code;
      return SLCTPTR.NUMPTR > 0 && code <= ST_BACK;
    }
    std::array<char, 40> prompt{};
    int16_t st = 0, typebase = 0;
    do {
      SLCTSET(prompt, letter, "123    ", typebase, st, letter == 'R' ? 2 : 1);
    } while (letter == 'S' && st == 0);
    if (st > ST_BACK) {
      status = st;
      return false;
    }
    if (SLCTPTR.NUMPTR > 0) title = "SELECT MORE";
  }
}

// Every end of a line or arc of the boundary meets an end of another (within the chain gap, as
// the chain selection joins them): the boundary is closed. A whole circle is closed by itself;
// points have no ends.
bool closed(const std::vector<Eva>& boundary) {
  struct End {
    float x, y, z;
    std::size_t piece;
  };
  std::vector<End> ends;
  for (std::size_t i = 0; i < boundary.size(); ++i) {
    const int16_t t = base_kind(boundary[i]);
    if (t != ENT_LINE && t != ENT_ARC) continue;
    float sx, sy, sz, fx, fy, fz;
    ENTEND(boundary[i], sx, sy, sz, fx, fy, fz);
    if (t == ENT_ARC && chain::joins(sx, sy, sz, fx, fy, fz, CURMODE.CHAINGAP)) continue;
    ends.push_back({sx, sy, sz, i});
    ends.push_back({fx, fy, fz, i});
  }
  std::sort(ends.begin(), ends.end(), [](const End& a, const End& b) { return a.x < b.x; });
  const float gap = CURMODE.CHAINGAP;
  auto meet = [&](std::size_t i, std::size_t j) {
    return ends[j].piece != ends[i].piece &&
           chain::joins(ends[i].x, ends[i].y, ends[i].z, ends[j].x, ends[j].y, ends[j].z, gap);
  };
  for (std::size_t i = 0; i < ends.size(); ++i) {
    bool met = false;
    for (std::size_t j = i; j-- > 0 && !met && ends[i].x - ends[j].x < gap;) met = meet(i, j);
    for (std::size_t j = i + 1; j < ends.size() && !met && ends[j].x - ends[i].x < gap; ++j) met = meet(i, j);
    if (!met) return false;
  }
  return true;
}

// The point key may delete the last entity at any prompt of the selection, one already
// selected among them. It leaves the selection; the rest is hatched as chosen while it still
// bounds a closed area. False (after the message) when the deletion left nothing to hatch.
bool still_bounded(int16_t& status) {
  if (pick::drop_gone() == 0) return true;
  std::vector<Eva> rest;
  for (int16_t k = 0; k < SLCTPTR.NUMPTR; ++k) {
    Eva e{};
    GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
    rest.push_back(e);
  }
  if (!rest.empty() && closed(rest)) return true;
  fld::set_text(MENUBLK.MENMSG, "BOUNDARY NO LONGER CLOSED, NOTHING HATCHED");
  ERRMSG(MENUBLK.MENMSG, status);
  return false;
}

bool flat_in_drawing_plane() {
  Mat4 plane{};
  int16_t flag = 0;
  ENTPLN(SLCTPTR.IPTRS.data(), SLCTPTR.NUMPTR, plane, flag);
  return flag == 1 && std::fabs(std::fabs(MEL(plane, 3, 3)) - 1.0f) <= 0.001f &&
         std::fabs(MEL(plane, 3, 4)) <= 0.001f;
}

}  // namespace

void HATCH(int16_t& IRETCOD) {
  const int16_t layer = CURSTAT.ICURLAY;
  CURSTAT.ICURLAY = HATCH_LAYER;
  IRETCOD = ST_DONE;
  for (;;) {
    const char* labels[2] = {"HATCH DIST=", "HATCH ANGL="};
    float v[2] = {HATCHMEM.HATDIST, HATCHMEM.HATANG};
    IRETCOD = cmdmenu::ask_values(MK_VALSHOWN, "ENTER PARAMETERS FOR HATCHING", labels, 2, v);
    if (IRETCOD != ST_DONE) break;
    // A distance of 0 gives no count of lines: the hatch takes what other typed distances take.
    if (!cmdmenu::distance_ok(v[0]) || !std::isfinite(v[1])) {
      QBEEP();
      continue;
    }
    HATCHMEM.HATDIST = v[0];
    HATCHMEM.HATANG = v[1];
    if (!select_boundary(IRETCOD)) break;
    IRETCOD = 1;
    if (!still_bounded(IRETCOD)) break;
    if (!flat_in_drawing_plane()) {
      fld::set_text(MENUBLK.MENMSG, "ONLY 2-D CURVES ALLOWED FOR HATCHING");
      ERRMSG(MENUBLK.MENMSG, IRETCOD);
      break;
    }
    std::vector<Eva> boundary;
    for (int16_t k = 0; k < SLCTPTR.NUMPTR; ++k) {
      Eva e{};
      GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
      boundary.push_back(e);
    }
    const int32_t room = std::max<int32_t>(0, CONFIG.MAXENT - ENTDAT.NUMENT) + 1;
    for (const auto& s : hatch::lines(boundary, HATCHMEM.HATDIST, HATCHMEM.HATANG, room)) {
      Eva e = make_line(s.x1, s.y1, s.x2, s.y2);
      line_style(e) = 1.0f;
      direction(e) = 1.0f;
      ADDENT(e);
      if (ENTDAT.NUMENT >= CONFIG.MAXENT) break;
    }
    IRETCOD = ST_DONE;
    break;
  }
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  CURSTAT.ICURLAY = layer;
}
