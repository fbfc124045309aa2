// Pocketing. The boundary (the picked contours, or their offset rings in AUTO mode) is crossed
// by parallel lines and broken where they cross it; the path is then linked from line to line
// along the boundary, turning alternately left and right, and what of the boundary the path
// does not use is deleted. Every stage that can fail does so before it leaves anything behind.
#include "machining/pocket.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/view.h"
#include "drafting/breakent.h"
#include "core/ncrecords.h"
#include "drafting/offset.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

constexpr std::size_t SAVED_MAX = 500;
constexpr int32_t LINK_MAX = 500;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

void show(const char* title) {
  const char* none[1] = {""};
  cmdmenu::choose(MK_SHOW, title, none, 0);
}

void message(const char* text) {
  int16_t st = 0;
  ERRMSG(text, st);
}

void set_layer(int16_t n, int16_t layer) {
  Eva e{};
  GETENT(n, e);
  EV(e, 8) = layer;
  SETENT(n, e);
}

// Extents of the selection list for the parallel lines.
bool extents(float& xmin, float& ymin, float& xmax, float& ymax) {
  int16_t st = 1;
  FITALL(xmin, ymin, xmax, ymax, st);
  return st == 0;
}

// The angle of the direction leaving the junction backwards along e (e's end of travel there).
double back_angle(const Eva& e) {
  float dx, dy, dz;
  ENTDIR(e, dx, dy, dz);
  return std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + PI_D();
}

// The next entity at a branch: the leftmost continuation for turn +1, the rightmost for -1.
int16_t turn_rule(int16_t cur, int16_t inext, int16_t isecond, int16_t turn) {
  Eva c{}, a{}, b{};
  GETENT(cur, c);
  GETENT(inext, a);
  GETENT(isecond, b);
  EV(a, 10) = -EV(a, 10);
  EV(b, 10) = -EV(b, 10);
  const float a0 = static_cast<float>(back_angle(c));
  float a1 = static_cast<float>(back_angle(a)), a2 = static_cast<float>(back_angle(b));
  float b1 = a0, b2 = a0;
  PCRTANG(2, a1, b1);
  PCRTANG(2, a2, b2);
  const float s1 = b1 - a1, s2 = b2 - a2;
  if (turn == 1) return s1 < s2 ? inext : isecond;
  return s1 < s2 ? isecond : inext;
}

// The continuation of the path at the end of an entity, among this call's own entities only
// (the boundary pieces, the parallel lines and the jumps): the operator's other geometry never
// becomes path. Candidates are tried in number order and turned to start at the join, as the
// drawing-wide continuation does.
class Continuation {
 public:
  explicit Continuation(const std::vector<int16_t>& own) {
    std::vector<offset::BoxGrid::Box> boxes;
    for (int16_t n : own) boxes.push_back(ends_box(n));
    grid_ = std::make_unique<offset::BoxGrid>(boxes, 2.0 * std::max(CURMODE.CHAINGAP, 1.0E-6f));
    for (int16_t n : own) add(n);
  }
  void add(int16_t n) {
    Eva e{};
    GETENT(n, e);
    float sx, sy, sz, fx, fy, fz;
    ENTEND(e, sx, sy, sz, fx, fy, fz);
    grid_->insert(n, {sx, sy, sx, sy});
    grid_->insert(n, {fx, fy, fx, fy});
    own_.insert(n);
  }
  bool owns(int16_t n) const { return own_.count(n) != 0; }
  // As CHAINNXT in its pocketing mode: INEXT and ISECOND, status 2 for two or more, or the
  // status of the identical-entities warning.
  void next(int16_t cur, int16_t& inext, int16_t& isecond, int16_t& st) const {
    inext = isecond = st = 0;
    Eva c{};
    GETENT(cur, c);
    float sx, sy, sz, ex, ey, ez;
    ENTEND(c, sx, sy, sz, ex, ey, ez);
    int count = 0;
    for (const int32_t j32 : grid_->query({ex, ey, ex, ey})) {
      const auto j = static_cast<int16_t>(j32);
      if (j == cur) continue;
      Eva e{};
      GETENT(j, e);
      if (fld::trunc16(EV(e, 15)) == 1) continue;
      float x = ex, y = ey, z = ez;
      int16_t match = 0;
      ENDMATCH(e, x, y, z, match);
      if (match != 1) continue;
      SETENT(j, e);
      ++count;
      if (count == 1) inext = j;
      if (count == 2) {
        isecond = j;
        st = 2;
        return;
      }
    }
    if (count == 0) return;
    Eva n{};
    GETENT(inext, n);
    bool same = true;
    for (int k = 1; k <= 7; ++k) same = same && EV(c, k) == EV(n, k);
    if (same) {
      ERRMARK(0.0f, 0.0f);
      fld::set_text(MENUBLK.MENMSG, "WARNING: 2 OR MORE IDENTICAL ENTITIES");
      ERRMSG(MENUBLK.MENMSG, st);
    }
  }

 private:
  static offset::BoxGrid::Box ends_box(int16_t n) {
    Eva e{};
    GETENT(n, e);
    float sx, sy, sz, fx, fy, fz;
    ENTEND(e, sx, sy, sz, fx, fy, fz);
    return {std::min(sx, fx), std::min(sy, fy), std::max(sx, fx), std::max(sy, fy)};
  }
  std::unique_ptr<offset::BoxGrid> grid_;
  std::unordered_set<int16_t> own_;
};

// The path, run by run, from the parallel lines n0..nlast over this call's boundary pieces.
// Entities handed back to the boundary layer are added to `handed_back`.
void link(int16_t n0, int16_t nlast, const std::vector<int16_t>& boundary, std::vector<int16_t>& handed_back) {
  std::vector<int16_t> own = boundary;
  for (int16_t n = n0; n <= nlast && n >= n0; ++n) own.push_back(n);
  Continuation cont(own);
  std::unordered_set<int16_t> in_path;  // this call's path, whatever the layers say
  auto to_path = [&](int16_t n) {
    set_layer(n, pocket::LAYER_PATH);
    in_path.insert(n);
  };
  auto to_boundary = [&](int16_t n) {
    set_layer(n, pocket::LAYER_BOUNDARY);
    in_path.erase(n);
  };
  int32_t count = 0;
  int16_t start = n0;
  int16_t first_free = n0;  // no parallel line before it is free
  for (;;) {
    int16_t turn = 1;
    int16_t cur = start;
    int16_t last = 0;     // the last entity this run added after its first line
    int16_t dropped = 0;  // an entity handed back to the boundary as the run ended
    to_path(cur);
    for (;;) {
      if (++count > LINK_MAX) break;
      int16_t inext = 0, isecond = 0, st = 0;
      cont.next(cur, inext, isecond, st);
      if (inext == 0) break;
      int16_t next = 0;
      auto parallel = [&](int16_t n) { return n >= n0 && n <= nlast; };
      if (parallel(inext)) {
        next = inext;
        turn = static_cast<int16_t>(-turn);
      } else if (isecond != 0 && parallel(isecond)) {
        next = isecond;
        turn = static_cast<int16_t>(-turn);
      } else if (st == 0) {
        next = inext;
      } else if (st == 2 && isecond != 0) {
        next = turn_rule(cur, inext, isecond, turn);
      } else {
        break;
      }
      if (in_path.count(next) != 0) {
        if (last != 0) {
          to_boundary(last);
          dropped = last;
          handed_back.push_back(last);
          if (parallel(last)) first_free = std::min(first_free, last);
        }
        break;
      }
      to_path(next);
      last = next;
      cur = next;
    }
    // The path ends where the entity kept last ends its travel (where the dropped one began).
    Eva e{};
    GETENT(dropped != 0 ? dropped : cur, e);
    float sx, sy, sz, ex, ey, ez;
    ENTEND(e, sx, sy, sz, ex, ey, ez);
    const float px = dropped != 0 ? sx : ex, py = dropped != 0 ? sy : ey;
    int16_t found = 0;
    for (int16_t n = first_free; n <= nlast && n >= n0; ++n)
      if (in_path.count(n) == 0) {
        found = n;
        break;
      }
    if (found == 0) return;
    first_free = found;
    Eva f{};
    GETENT(found, f);
    float qx, qy, qz, fx, fy, fz;
    ENTEND(f, qx, qy, qz, fx, fy, fz);
    Eva jump{};
    EV(jump, 1) = px;
    EV(jump, 2) = py;
    EV(jump, 3) = qz;
    EV(jump, 4) = qx;
    EV(jump, 5) = qy;
    EV(jump, 6) = qz;
    EV(jump, 7) = ENT_LINE;
    EV(jump, 9) = 2.0f;
    EV(jump, 10) = 1.0f;
    if (ADDENT(jump)) {
      to_path(ENTDAT.NUMENT);
      cont.add(ENTDAT.NUMENT);
    }
    start = found;
  }
}

// The boundary records as they were before the breaking, to put back when it cannot finish.
using Snapshot = std::vector<std::pair<int16_t, Eva>>;
Snapshot snapshot() {
  Snapshot s;
  for (int16_t k = 0; k < std::min(SLCTPTR.NUMPTR, MAXPTRS); ++k) {
    Eva e{};
    GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
    s.emplace_back(SLCTPTR.IPTRS[static_cast<std::size_t>(k)], e);
  }
  return s;
}

}  // namespace

namespace pocket {
int32_t scan_count(float dist) {
  if (!std::isfinite(dist) || dist <= 0.0f) return 0;
  float xmin, ymin, xmax, ymax;
  if (!extents(xmin, ymin, xmax, ymax)) return 0;
  const double n = (static_cast<double>(ymax) - ymin) / dist + 1.0;
  if (!std::isfinite(n) || n > 2.0e9) return INT32_MAX;
  return static_cast<int32_t>(n);
}
}  // namespace pocket

namespace {

// Where a boundary piece goes from its end (x, y): +1 above the scan line, -1 below, 0 when the
// point is not an end of the piece or the piece runs along the line there.
int leaves_to(const Eva& e, float x, float y) {
  constexpr double near = 0.001;
  float sx, sy, sz, fx, fy, fz;
  ENTEND(e, sx, sy, sz, fx, fy, fz);
  const bool at_start = std::hypot(x - sx, y - sy) <= near;
  const bool at_end = std::hypot(x - fx, y - fy) <= near;
  if (at_start == at_end) return 0;
  double oy = at_start ? fy : sy;
  if (fld::trunc16(EV(e, 7)) == ENT_ARC) {
    // A point a little way into the arc from that end.
    float a1 = EV(e, 5), a2 = EV(e, 6);
    PCRTANG(2, a1, a2);
    float qx, qy, qz;
    ARCPT(e, a1, qx, qy, qz);
    const bool lo_end = std::hypot(x - qx, y - qy) <= near;
    const double step = std::min((static_cast<double>(a2) - a1) / 2.0, 0.01);
    ARCPT(e, static_cast<float>(lo_end ? a1 + step : a2 - step), qx, qy, qz);
    oy = qy;
  }
  const double v = oy - y;
  if (std::fabs(v) < 1.0E-7) return 0;
  return v > 0.0 ? 1 : -1;
}

}  // namespace

namespace pocket {
bool zig(float DIST) {
  float xmin, ymin, xmax, ymax;
  if (!extents(xmin, ymin, xmax, ymax)) return true;
  const int32_t n = scan_count(DIST);
  const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
  struct Cross {
    float x, y, key;
    bool tangent;
    int16_t src;  // position of its piece in the selection list
    int side;     // where that piece goes from here when this is one of its ends (see leaves_to)
  };
  std::vector<Eva> pieces(static_cast<std::size_t>(std::max<int16_t>(count, 0)));
  std::vector<offset::BoxGrid::Box> boxes(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    GETENT(SLCTPTR.IPTRS[i], pieces[i]);
    boxes[i] = offset::box_of(pieces[i]);
  }
  // The pieces a scan line can meet are found by their heights, not by trying every piece.
  offset::BoxGrid grid(boxes, 1.0E-3);
  for (std::size_t i = 0; i < boxes.size(); ++i) grid.insert(static_cast<int32_t>(i), boxes[i]);
  for (int32_t k = 1; k <= n; ++k) {
    if (ENTDAT.NUMENT >= CONFIG.MAXENT) return true;  // no room: every further line would be refused
    const float y = static_cast<float>(ymin + (k - 1) * static_cast<double>(DIST));
    Eva scan{};
    EV(scan, 1) = xmin;
    EV(scan, 2) = y;
    EV(scan, 4) = xmax;
    EV(scan, 5) = y;
    EV(scan, 7) = ENT_LINE;
    std::vector<Cross> pts;
    for (const int32_t i : grid.query({xmin, y, xmax, y})) {
      const Eva& e = pieces[static_cast<std::size_t>(i)];
      float x1, y1, x2, y2;
      int16_t c = -1;
      INTENT(e, scan, x1, y1, x2, y2, c);
      const bool tangent = fld::trunc16(EV(e, 7)) == ENT_ARC && c == 1;
      for (int16_t q = 0; q < c && q < 2; ++q) {
        const float px = q == 0 ? x1 : x2, py = q == 0 ? y1 : y2;
        int16_t on = -1;
        ONENT2(px, py, e, on);
        if (on != 1) continue;
        float key = 0.0f;
        DIST3(px, py, 0.0f, xmin, ymin, 0.0f, key);
        pts.push_back({px, py, key, tangent, static_cast<int16_t>(i), tangent ? 0 : leaves_to(e, px, py)});
      }
    }
    if (pts.size() > MAX_CROSS) return false;
    // Ordering by the key. Points within 0.001 of each other are one place of the boundary: the
    // first found stands for them. Two pieces meeting there at a vertex cross the scan line when
    // they go on to opposite sides of it and only touch it when they go on to the same side; a
    // touch is taken twice, so that the cut runs on through it.
    std::vector<std::size_t> order(pts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pts[a].key < pts[b].key; });
    std::vector<std::size_t> sorted;
    for (std::size_t g = 0; g < order.size();) {
      std::size_t h = g + 1;
      while (h < order.size() && pts[order[h]].key - pts[order[g]].key <= 0.001f) ++h;
      std::size_t first = order[g];
      for (std::size_t q = g; q < h; ++q) first = std::min(first, order[q]);
      sorted.push_back(first);
      if (h - g == 2) {
        const Cross& a = pts[order[g]];
        const Cross& b = pts[order[g + 1]];
        if (a.src != b.src && a.side != 0 && a.side == b.side) sorted.push_back(first);
      }
      g = h;
    }
    // Lines between the sorted points; a tangent touch carries the cut on.
    Eva lastline{};
    int16_t lastnum = 0;
    std::size_t i = 0;
    const std::size_t ms = sorted.size();
    while (ms >= 2) {
      const Cross& s = pts[sorted[i]];
      float sx = s.x, sy = s.y;
      bool replace = false;
      if (i > 0 && lastnum != 0) {
        float d = 0.0f;
        DIST3(sx, sy, 0.0f, EV(lastline, 4), EV(lastline, 5), 0.0f, d);
        if (d < 0.001f) {
          replace = true;
          sx = EV(lastline, 1);
          sy = EV(lastline, 2);
        }
      }
      ++i;
      if (i >= ms) break;
      const Cross& f = pts[sorted[i]];
      Eva l{};
      EV(l, 1) = sx;
      EV(l, 2) = sy;
      EV(l, 4) = f.x;
      EV(l, 5) = f.y;
      EV(l, 7) = ENT_LINE;
      EV(l, 9) = 1.0f;
      EV(l, 10) = 1.0f;
      if (replace) {
        if (REPLENT(lastnum, l)) GETENT(lastnum, lastline);
      } else if (ADDENT(l)) {
        lastnum = ENTDAT.NUMENT;
        lastline = l;
      }
      if (i + 1 >= ms) break;
      if (!f.tangent) ++i;
    }
  }
  return true;
}
}  // namespace pocket

void POCKZIG(float DIST, int16_t& IRETCOD) {
  IRETCOD = 1;
  pocket::zig(DIST);
}

namespace pocket {
bool cut_path(float dist) {
  const Snapshot before = snapshot();
  const int16_t before_lines = ENTDAT.NUMENT;
  auto give_up = [&]() {
    for (const auto& [n, e] : before) SETENT(n, e);
    ENTDAT.NUMENT = before_lines;
    SLCTPTR.NUMPTR = 0;
    clear_picks();
    return false;
  };

  show("TIME OUT 1 ...... THINKING HARD !");
  const int16_t n0 = static_cast<int16_t>(ENTDAT.NUMENT + 1);
  if (!pocket::zig(dist)) {
    // More crossings on a scan line than can be held: nothing of this call stays.
    QBEEP();
    return give_up();
  }
  const int16_t nlast = ENTDAT.NUMENT;
  if (ENTDAT.NUMENT >= CONFIG.MAXENT) return give_up();
  if (nlast < n0) {
    // Nothing to cut: the boundary stays as it is.
    QBEEP();
    return give_up();
  }
  show("TIME OUT 2 ...... BREAKING CONTOUR");
  int16_t bs = n0;
  BRKALL(1, bs);
  if (ENTDAT.NUMENT >= CONFIG.MAXENT) return give_up();
  show("TIME OUT 3 ...... NUMBER CRUNCHING");
  std::vector<int16_t> boundary(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + std::min(SLCTPTR.NUMPTR, MAXPTRS));
  for (int16_t n : boundary) set_layer(n, pocket::LAYER_BOUNDARY);

  std::vector<int16_t> handed_back;
  link(n0, nlast, boundary, handed_back);
  boundary.insert(boundary.end(), handed_back.begin(), handed_back.end());

  // Only the boundary pieces that the path left over go: other records on the work layer are
  // the operator's.
  for (int16_t n : boundary) {
    Eva e{};
    GETENT(n, e);
    if (fld::trunc16(EV(e, 8)) != pocket::LAYER_BOUNDARY || EV(e, 7) <= 0.0f) continue;
    DRAWENT(e, 0);
    EV(e, 7) = -std::fabs(EV(e, 7));
    SETENT(n, e);
  }
  SLCTPTR.NUMPTR = 0;
  PACKENT();
  clear_picks();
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
  std::vector<int16_t> saved;
  float step = 0.0f, offdist = 0.0f;
  const int16_t n_start = ENTDAT.NUMENT;  // everything after it is made by this command

  // Undoes what AUTO mode has made when the command cannot finish.
  auto forget_rings = [&]() {
    if (ENTDAT.NUMENT > n_start) {
      ENTDAT.NUMENT = n_start;
      REDRAW(0);
    }
  };

  SLCTPTR.NUMPTR = 0;
  const char* title = "POCKET: INDICATE OUTSIDE SHAPE";
  for (;;) {
    int16_t iside = 1, st = 0;
    CHAINSEL("ISLAND", title, 0, iside, st);
    if (st == ST_BACK) {
      if (autom) {
        SLCTPTR.NUMPTR = 0;
        for (int16_t n : saved) pick::append_ptr(n);
      }
      break;
    }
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
      for (;;) {
        const char* labels[3] = {"TOOL DIAM =", "STEP      =", "STOCK DIST="};
        float v[3] = {MENUBLK.MENVAL[0], MENUBLK.MENVAL[1], MENUBLK.MENVAL[2]};
        const int16_t vs = cmdmenu::ask_values(MK_VALUES, "ENTER ROUGHING PARAMETERS FOR AUTO MODE", labels, 3, v);
        if (vs != 0) {
          clear_picks();
          SLCTPTR.NUMPTR = 0;
          IRETCOD = vs;
          return;
        }
        const float td = v[0], sp = v[1], stock = v[2];
        step = sp <= td ? sp : td * sp / 100.0f;
        offdist = td / 2.0f + stock;
        // A tool, step and stock that give no path at all are asked again.
        if (std::isfinite(td) && std::isfinite(sp) && std::isfinite(stock) && td > 0.0f && sp > 0.0f &&
            std::isfinite(step) && step > 0.0f && std::isfinite(offdist) && offdist >= 0.0001f) {
          NCRUN.TOOLDIAM = td;
          break;
        }
        QBEEP();
      }
    }
    int16_t iwind = 1, ws = 0;
    CHAINWND(iwind, ws);
    if (ws != 0) {
      clear_picks();
      REDRAW(0);
      return;
    }
    if (island) iwind = static_cast<int16_t>(-iwind);
    const int16_t n0 = ENTDAT.NUMENT;
    int16_t oc = 1;
    OFFCHAIN(offdist, iwind, oc, 0.0f);
    if (oc != 0) {
      clear_picks();
      SLCTPTR.NUMPTR = 0;
      forget_rings();
      IRETCOD = oc;
      return;
    }
    SLCTPTR.NUMPTR = 0;
    for (int16_t n = static_cast<int16_t>(n0 + 1); n <= ENTDAT.NUMENT && n > n0; ++n) {
      Eva e{};
      GETENT(n, e);
      if (EV(e, 7) == 2.0f || EV(e, 7) == 3.0f) saved.push_back(n);
    }
    if (saved.size() > SAVED_MAX) {
      message(pocket::MSG_TOO_MANY);
      clear_picks();
      forget_rings();
      IRETCOD = ST_BACK;
      return;
    }
    island = true;
    title = "ISLAND: INDICATE SHAPE";
  }

  if (SLCTPTR.NUMPTR < 1) {
    clear_picks();
    REDRAW(0);
    return;
  }
  float dist = step;
  if (!autom) {
    for (;;) {
      const char* labels[1] = {"DISTANCE ="};
      float v[1] = {MENUBLK.MENVAL[0]};
      const int16_t vs = cmdmenu::ask_values(MK_VALUES, "ENTER DISTANCE BETWEEN CUTS", labels, 1, v);
      clear_picks();
      if (vs != 0) {
        SLCTPTR.NUMPTR = 0;
        IRETCOD = vs;
        return;
      }
      if (std::isfinite(v[0]) && v[0] > 0.0f) {
        dist = v[0];
        break;
      }
      QBEEP();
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
  REDRAW(0);
}
