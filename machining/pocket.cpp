// Pocketing. The boundary (the picked contours, or their offset rings in AUTO mode) is crossed
// by parallel lines and broken where they cross it; the path is then linked from line to line
// along the boundary, turning alternately left and right, and what of the boundary the path
// does not use is deleted. The parallel lines and the linking are worked out on records in
// memory; the commands store what they give. Every stage that can fail does so before it
// leaves anything behind.
#include "machining/pocket_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/boxindex.h"
#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/view.h"
#include "core/xform.h"
#include "drafting/breakent.h"
#include "toolpath/scanline.h"
#include "core/ncrecords.h"
#include "drafting/offset.h"
#include "toolpath/pocket_chain.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

constexpr std::size_t SAVED_MAX = 500;

std::vector<Eva> selection_records();

// Extents of the selection list for the parallel lines: the pieces' own, arcs by their extreme
// points, so that the first line lies on the region's bottom whatever the view shows.
bool selection_area(pocket::Area& a) {
  return hatch::extents(selection_records(), a.xmin, a.ymin, a.xmax, a.ymax);
}

std::vector<Eva> selection_records() {
  std::vector<Eva> v(static_cast<std::size_t>(std::max<int16_t>(std::min(SLCTPTR.NUMPTR, MAXPTRS), 0)));
  for (std::size_t i = 0; i < v.size(); ++i) GETENT(SLCTPTR.IPTRS[i], v[i]);
  return v;
}

// Stores the stretches row by row, as long as the table has room where a row begins.
void store_rows(const pocket::Scan& scan) {
  int32_t row = 0;
  for (const pocket::ScanLine& s : scan.lines) {
    if (s.row != row) {
      if (ENTDAT.NUMENT >= CONFIG.MAXENT) return;
      row = s.row;
    }
    Eva l = s.line;
    ADDENT(l);
  }
}

std::size_t room() { return static_cast<std::size_t>(std::max(CONFIG.MAXENT - ENTDAT.NUMENT, 0)); }

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

void show(const char* title) {
  const char* none[1] = {""};
  cmdmenu::choose(MK_SHOW, title, none, 0);
}

void message(const char* text) {
  int16_t st = 0;
  ERRMSG(text, st);
}

// The roughing parameters of AUTO mode: the step (a step above the tool diameter is a
// percentage of it) and the offset distance; a tool, step and stock that give no path at all are
// asked again. The status of the value menu (0 when given).
int16_t ask_roughing(float& step, float& offdist) {
  for (;;) {
    const char* labels[3] = {"TOOL DIAM =", "STEP      =", "STOCK DIST="};
    float v[3] = {MENUBLK.MENVAL[0], MENUBLK.MENVAL[1], MENUBLK.MENVAL[2]};
    const int16_t vs = cmdmenu::ask_values(MK_VALUES, "ENTER ROUGHING PARAMETERS FOR AUTO MODE", labels, 3, v);
    if (vs != 0) return vs;
    const float td = v[0], sp = v[1], stock = v[2];
    step = sp <= td ? sp : td * sp / 100.0f;
    offdist = td / 2.0f + stock;
    if (std::isfinite(td) && std::isfinite(sp) && std::isfinite(stock) && td > 0.0f && sp > 0.0f &&
        std::isfinite(step) && step > 0.0f && std::isfinite(offdist) && offdist >= 0.0001f) {
      NCRUN.TOOLDIAM = td;
      return 0;
    }
    QBEEP();
  }
}

// The distance between cuts of MANUAL mode, asked again until it is above 0; the pick list is
// cleared once the menu is answered. The status of the value menu (0 when given).
int16_t ask_distance(float& dist) {
  for (;;) {
    const char* labels[1] = {"DISTANCE ="};
    float v[1] = {MENUBLK.MENVAL[0]};
    const int16_t vs = cmdmenu::ask_values(MK_VALUES, "ENTER DISTANCE BETWEEN CUTS", labels, 1, v);
    clear_picks();
    if (vs != 0) return vs;
    if (std::isfinite(v[0]) && v[0] > 0.0f) {
      dist = v[0];
      return 0;
    }
    QBEEP();
  }
}

}  // namespace

namespace pocket {

int32_t scan_count(float dist) {
  Area a{};
  if (!std::isfinite(dist) || dist <= 0.0f || !selection_area(a)) return 0;
  return line_count(a, dist);
}

bool zig(float dist) {
  Area a{};
  if (!selection_area(a)) return true;
  const Scan scan = scan_lines(selection_records(), dist, a, room());
  store_rows(scan);
  return scan.refusal == Refusal::none;
}

}  // namespace pocket

void POCKZIG(float DIST, int16_t& IRETCOD) {
  IRETCOD = 1;
  pocket::zig(DIST);
}

namespace pocket {
bool cut_path(float dist) {
  // The boundary records as they were before the breaking, to put back when it cannot finish.
  std::vector<std::pair<int16_t, Eva>> before;
  for (int16_t k = 0; k < std::min(SLCTPTR.NUMPTR, MAXPTRS); ++k) {
    const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    Eva e{};
    GETENT(n, e);
    before.emplace_back(n, e);
  }
  store::Rollback made;  // the parallel lines and the pieces of the boundary
  auto give_up = [&]() {
    for (const auto& [n, e] : before) SETENT(n, e);
    made.undo();
    SLCTPTR.NUMPTR = 0;
    clear_picks();
    return false;
  };

  show("TIME OUT 1 ...... THINKING HARD !");
  const auto n0 = static_cast<int16_t>(ENTDAT.NUMENT + 1);
  Area area{};
  if (selection_area(area)) {
    const Scan scan = scan_lines(selection_records(), dist, area, room());
    if (scan.refusal != Refusal::none) {
      // More crossings on a scan line than can be held: nothing of this call stays.
      QBEEP();
      return give_up();
    }
    store_rows(scan);
  }
  const int16_t nlast = ENTDAT.NUMENT;
  if (ENTDAT.NUMENT >= CONFIG.MAXENT) return give_up();
  // With no line over it the area may still be there, between two lines: it is cut round.
  const bool no_lines = nlast < n0;
  show("TIME OUT 2 ...... BREAKING CONTOUR");
  if (!no_lines) {
    int16_t bs = n0;
    BRKALL(1, bs);
    if (ENTDAT.NUMENT >= CONFIG.MAXENT) return give_up();
  }
  show("TIME OUT 3 ...... NUMBER CRUNCHING");

  // The boundary pieces (the selection list now holds them all) and the parallel lines, in
  // number order: the boundary's own records come before the lines, its new pieces after.
  std::vector<int16_t> ids(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + std::min(SLCTPTR.NUMPTR, MAXPTRS));
  for (int16_t n = n0; n <= nlast && n >= n0; ++n) ids.push_back(n);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<Eva> recs(ids.size());
  for (std::size_t k = 0; k < ids.size(); ++k) GETENT(ids[k], recs[k]);
  const auto first_line =
      static_cast<std::size_t>(std::lower_bound(ids.begin(), ids.end(), n0) - ids.begin());
  const Path path = link(std::move(recs), first_line, no_lines ? 0 : static_cast<std::size_t>(nlast - n0 + 1),
                         room(), CURMODE.CHAINGAP, dist);
  const auto on_path = [](const Eva& e) { return fld::trunc16(layer_no(e)) == LAYER_PATH; };
  if (no_lines && std::none_of(path.records.begin(), path.records.end(), on_path)) {
    // Nothing to cut: the boundary stays as it is.
    QBEEP();
    return give_up();
  }

  // The path as one chain, so that the chain cut from its start takes every piece whatever the
  // records' numbers; a path that cannot be made one, or that the store has no room for, is
  // refused whole: never a part of it.
  if (!path.no_room.empty()) {
    message(store::MSG_FULL);
    return give_up();
  }
  std::vector<Eva> laid;
  laid.reserve(path.order.size());
  for (const std::size_t k : path.order) laid.push_back(path.records[k]);
  const std::size_t jumps = path.records.size() - path.first_jump;
  Chain chained = one_chain(laid, CURMODE.CHAINGAP, room() > jumps ? room() - jumps : 0);
  // Every record the linking left in the path is a piece of the chain.
  const auto in_path = static_cast<std::size_t>(std::count_if(path.records.begin(), path.records.end(), on_path));
  if (chained.fault == ChainFault::none && in_path != path.order.size()) chained.fault = ChainFault::broken;
  if (chained.fault != ChainFault::none) {
    message(chained.fault == ChainFault::no_room ? store::MSG_FULL : MSG_NOT_WHOLE);
    return give_up();
  }
  // A path that does not start where the operator starts the cut (on the leftmost stretch of the
  // lowest line, from left to right: a level side of the boundary may lie lower than the first
  // line, or the path may have no line) is closed, and taken whole from wherever the cut starts.
  if (!starts_on_lowest_line(chained.pieces)) {
    const std::size_t may_add = room() > jumps ? room() - jumps : 0;
    close_chain(chained, CURMODE.CHAINGAP, may_add > chained.added ? may_add - chained.added : 0);
  }
  std::vector<Eva> stored = path.records;
  for (const ChainPiece& p : chained.pieces)
    if (p.from != ChainPiece::npos) stored[path.order[p.from]] = p.e;
  // A sliver the path passes at a point goes with the boundary it was part of.
  for (const std::size_t d : chained.dropped) layer_no(stored[path.order[d]]) = LAYER_BOUNDARY;
  for (std::size_t k = 0; k < path.first_jump; ++k) SETENT(ids[k], stored[k]);
  for (const ChainPiece& p : chained.pieces) {
    const std::size_t k = p.from == ChainPiece::npos ? stored.size() : path.order[p.from];
    if (k < path.first_jump) continue;
    Eva jump = p.e;
    if (!ADDENT(jump)) return give_up();
    ids.push_back(ENTDAT.NUMENT);
    layer_no(jump) = LAYER_PATH;
    SETENT(ENTDAT.NUMENT, jump);
  }
  for (int32_t w = 0; w < path.identical; ++w) {
    ERRMARK(0.0f, 0.0f);
    fld::set_text(MENUBLK.MENMSG, "WARNING: 2 OR MORE IDENTICAL ENTITIES");
    int16_t st = 0;
    ERRMSG(MENUBLK.MENMSG, st);
  }
  // What of the boundary the path left over goes: other records on the work layer are the
  // operator's.
  for (const int16_t n : ids) {
    Eva e{};
    GETENT(n, e);
    if (fld::trunc16(layer_no(e)) != LAYER_BOUNDARY || type_code(e) <= 0.0f) continue;
    DRAWENT(e, 0);
    type_code(e) = -std::fabs(type_code(e));
    SETENT(n, e);
  }
  SLCTPTR.NUMPTR = 0;
  PACKENT();
  clear_picks();
  made.commit();
  return true;
}
}  // namespace pocket

void POCKET(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  int16_t mode = 0;
  for (;;) {
    const char* items[2] = {"1.AUTO", "2.MANUAL"};
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "POCKET: SELECT ROUGHING FUNCTION", items, 2);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    // A choice that names neither function sets no distance: the menu comes again.
    if (r == 1 || r == 2) {
      mode = r;
      break;
    }
  }
  const bool autom = mode == 1;
  bool island = false;
  std::vector<std::vector<Eva>> chains;  // AUTO mode: the outside shape, then the islands
  float step = 0.0f, offdist = 0.0f;
  store::Rollback rings;  // what AUTO mode makes goes again unless the path is made

  // Undoes what AUTO mode has made when the command cannot finish, off the screen too.
  auto forget_rings = [&]() {
    if (ENTDAT.NUMENT > rings.start()) {
      rings.undo();
      REDRAW(0);
    }
  };

  SLCTPTR.NUMPTR = 0;
  const char* title = "POCKET: INDICATE OUTSIDE SHAPE";
  for (;;) {
    int16_t iside = 1, st = 0;
    CHAINSEL("ISLAND", title, 0, iside, st);
    if (st == ST_BACK) break;
    if (st != 0) {
      clear_picks();
      SLCTPTR.NUMPTR = 0;
      forget_rings();
      IRETCOD = st;
      return;
    }
    if (!autom) {
      title = "ISLAND: INDICATE SHAPE";
      continue;
    }
    if (!island) {
      const int16_t vs = ask_roughing(step, offdist);
      if (vs != 0) {
        clear_picks();
        SLCTPTR.NUMPTR = 0;
        IRETCOD = vs;
        return;
      }
    }
    // The chain as picked, in travel order; the region is made once every contour is known,
    // so that rings near each other are merged rather than laid over each other.
    {
      Mat4 plane{};
      int16_t flag = 0;
      ENTPLN(SLCTPTR.IPTRS.data(), std::min(SLCTPTR.NUMPTR, MAXPTRS), plane, flag);
      if (flag != 1) {
        clear_picks();
        SLCTPTR.NUMPTR = 0;
        IRETCOD = 1;
        return;
      }
      chains.push_back(selection_records());
      // An outside shape the tool cannot enter is said at once, as its offset would say it.
      if (chains.size() == 1 && pocket::clear_region(chains, offdist).empty()) {
        message(offset::MSG_TOO_LARGE);
        clear_picks();
        SLCTPTR.NUMPTR = 0;
        IRETCOD = 2;
        return;
      }
    }
    SLCTPTR.NUMPTR = 0;
    island = true;
    title = "ISLAND: INDICATE SHAPE";
  }

  if (autom && !chains.empty()) {
    SLCTPTR.NUMPTR = 0;
    const std::vector<Eva> region = pocket::clear_region(chains, offdist);
    if (region.empty()) {
      // Nothing of the pocket keeps the tool clear of its walls: said, not passed over.
      message(offset::MSG_TOO_LARGE);
      clear_picks();
      REDRAW(0);
      return;
    }
    if (region.size() > SAVED_MAX) {
      message(pocket::MSG_TOO_MANY);
      clear_picks();
      REDRAW(0);
      IRETCOD = ST_BACK;
      return;
    }
    for (Eva e : region) {
      if (!ADDENT(e)) {
        clear_picks();
        forget_rings();
        return;
      }
      pick::append_ptr(ENTDAT.NUMENT);
    }
  }
  if (SLCTPTR.NUMPTR < 1) {
    clear_picks();
    rings.undo();
    REDRAW(0);
    return;
  }
  float dist = step;
  if (!autom) {
    const int16_t vs = ask_distance(dist);
    if (vs != 0) {
      SLCTPTR.NUMPTR = 0;
      IRETCOD = vs;
      return;
    }
  } else {
    clear_picks();
  }

  // Lines that could never all be stored are refused before any is drawn.
  const int32_t lines = pocket::scan_count(dist);
  if (lines < 1 || lines > CONFIG.MAXENT - ENTDAT.NUMENT) {
    message(pocket::MSG_TOO_MANY);
    SLCTPTR.NUMPTR = 0;
    forget_rings();
    REDRAW(0);
    return;
  }
  if (!pocket::cut_path(dist)) {
    forget_rings();
    REDRAW(0);
    return;
  }
  rings.commit();
  REDRAW(0);
}
