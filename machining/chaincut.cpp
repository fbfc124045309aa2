// Chain cutting and the cut of one entity.
#include "machining/chaincut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/chain.h"
#include "core/cmdmenu.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/records.h"
#include "ncout/nc.h"
#include "machining/routing.h"
#include "machining/toolmove.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
enum : int16_t { AUTO = 1, SINGLE = 2 };

// What a run keeps for the next call.
struct ChainRun {
  int16_t mode = SINGLE;
  int16_t current = 0;
  int16_t next = 0;
  int16_t first = 0;
  int16_t last = 0;  // -1: to the end of the chain
  float dir_x = 0.0f, dir_y = 0.0f;
  float arrow_dx = 0.0f, arrow_dy = 0.0f, arrow_dz = 0.0f;
  bool arrow_shown = false;
  std::string routing;  // 40 characters
};
ChainRun g_run;

void erase_arrow() {
  if (!g_run.arrow_shown) return;
  DIRARROW(0, g_run.dir_x, g_run.dir_y, g_run.arrow_dx, g_run.arrow_dy, g_run.arrow_dz, 0);
  g_run.arrow_shown = false;
}

bool picked(int16_t n) {
  Eva e{};
  GETENT(n, e);
  return fld::trunc16(pick_mark(e)) == 1;
}

// Every entity stands in the pick list once: a second append would only fill the list (and, at its
// bound, refuse the entities still to come).
void list_once(int16_t mode, int16_t n, float x, float y) {
  if (!picked(n)) PICKLIST(mode, n, x, y);
}

void drop_before_last() {
  int16_t i = 0;
  PICKLIST(PL_DROPPREV, i, 0.0f, 0.0f);
}

// The last entity is picked among all entities, the first one included, but it must not stay in
// the pick list: the chain's walk skips listed entities and has to reach it. An entity that was
// already listed keeps its mark.
void unlist_last_pick(int16_t n) {
  bool listed_before = false;
  for (int16_t k = 1; k < PICKBLK.NUMPICK; ++k) {
    int16_t e = 0;
    GETPATR(1, k, e);
    if (e == n || e == -n) listed_before = true;
  }
  int16_t i = 0;
  PICKLIST(PL_DROPLAST, i, 0.0f, 0.0f);
  if (listed_before) {
    Eva eva{};
    GETENT(n, eva);
    pick_mark(eva) = 1.0f;
    SETENT(n, eva);
  }
}

// The operator's pick of the entity to cut next. False (status in IRETCOD) when the pick was left.
bool pick_entity(int16_t& IRETCOD) {
  static float px = 0.0f, py = 0.0f;
  int16_t n = 0, key = 0;
  Eva eva{};
  PICKENT("INDICATE LINE OR ARC", px, py, "23", n, eva, key, 1);
  if (key != 0) {
    NCRUN.ICUTAUTO = 0;
    IRETCOD = key;
    return false;
  }
  drop_before_last();
  g_run.current = g_run.first = n;
  GETENT(n, eva);
  if (NCRUN.ICUTAUTO == 2) {
    // The new entity starts at the end nearer to where the last cut ended.
    // Without a usable last entity (a job of another drawing) the tool position stands for it.
    float xs, ys, zs, xe = MOVDATA.XLAST, ye = MOVDATA.YLAST, ze = MOVDATA.ZLAST;
    if (nc::source_entity_usable(NCSTATE.ISRCENT)) {
      Eva lastcut{};
      GETENT(NCSTATE.ISRCENT, lastcut);
      ENTEND(lastcut, xs, ys, zs, xe, ye, ze);
    }
    float xn, yn, zn, xf, yf, zf;
    ENDSORT(eva, 0, xe, ye, ze, xn, yn, zn, xf, yf, zf);
    direction(eva) = -direction(eva);
    SETENT(n, eva);
    list_once(1, n, px, py);
    return true;
  }
  CURMODE.IARROW = 1;
  std::array<char, 40> prompt{};
  fld::set_text(prompt, "INDICATE DIRECTION");
  float dx = px, dy = py;
  PICKPNT(prompt, dx, dy, key);
  if (key != 0) {
    NCRUN.ICUTAUTO = 0;
    int16_t i = 0;
    PICKLIST(PL_CLEAR, i, 0.0f, 0.0f);
    if (NCSTATE.ISRCENT > 0 && NCSTATE.ISRCENT <= ENTDAT.NUMENT)
      PICKLIST(PL_ADD, NCSTATE.ISRCENT, 0.0f, 0.0f);
    IRETCOD = key;
    return false;
  }
  float xn, yn, zn, xf, yf, zf;
  ENDSRT2(eva, dx, dy, xn, yn, zn, xf, yf, zf);
  SETENT(n, eva);
  list_once(1, n, px, py);
  ENTDIR(eva, g_run.arrow_dx, g_run.arrow_dy, g_run.arrow_dz);
  g_run.dir_x = dx;
  g_run.dir_y = dy;
  DIRARROW(0, dx, dy, g_run.arrow_dx, g_run.arrow_dy, g_run.arrow_dz, 1);
  g_run.arrow_shown = true;
  return true;
}

// Where the travel along a line or arc begins (the opposite end of the one the move goes to).
bool travel_start(const Eva& e, int16_t type, float& x, float& y, float& z) {
  const bool fwd = fld::nint16(direction(e)) == 1;
  if (type == ENT_LINE) {
    x = fwd ? line_x1(e) : line_x2(e);
    y = fwd ? line_y1(e) : line_y2(e);
    z = fwd ? line_z1(e) : line_z2(e);
    return true;
  }
  if (type == ENT_ARC) {
    const double a = fwd ? arc_start(e) : arc_end(e);
    x = static_cast<float>(arc_cx(e) + arc_radius(e) * std::cos(a));
    y = static_cast<float>(arc_cy(e) + arc_radius(e) * std::sin(a));
    z = arc_cz(e);
    return true;
  }
  return false;
}
bool travel_start(const Eva& e, int16_t type, float& x, float& y) {
  float z = 0.0f;
  return travel_start(e, type, x, y, z);
}

bool far_from_tool(float x, float y) {
  const double gap = std::max({static_cast<double>(CURMODE.CHAINGAP), 2 * nc::output_unit(), 0.001});
  return std::hypot(static_cast<double>(x) - MOVDATA.XLAST, static_cast<double>(y) - MOVDATA.YLAST) > gap;
}

// The tool up or down ("UP", "DN") at a rate of its own (0 rapid, 1 feed), the job's rate kept;
// the move's status.
int16_t tool_at_rate(const char* state, int16_t rate) {
  nc::set(NCSTATE.TOOLUD, state);
  const int16_t speed = NCMOD.ISPEED;
  NCMOD.ISPEED = rate;
  int16_t st = 0;
  ZMOVE(st);
  NCMOD.ISPEED = speed;
  return st;
}

// The tool up to the clearance at the rapid rate. A tool above it (a 3-D chain drawn higher) stays
// where it is: a lift never takes the tool down towards what it has just cut.
bool lift(int16_t& IRETCOD) {
  if (MOVDATA.ZLAST >= NCMOD.ZCLEAR) {
    nc::set(NCSTATE.TOOLUD, "UP");
    return true;
  }
  const int16_t st = tool_at_rate("UP", 0);
  if (st != ST_DONE) IRETCOD = st;
  return st == ST_DONE;
}

// A rapid in the plane at the height the tool has.
bool rapid_to(float x, float y, int16_t& IRETCOD) {
  nc::rapid_point(x, y, NCMOVE, IRETCOD);
  return IRETCOD == ST_DONE;
}

// A feed to (x, y) at the tool's height; the job's rate and the 3-D switch are kept.
bool feed_to(float x, float y, int16_t& IRETCOD) {
  nc::plane_move(x, y, 1, NCMOVE, IRETCOD);
  return IRETCOD == ST_DONE;
}
}  // namespace

void CHAINCUT(std::string_view MODE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  NCFILE.ADDSTR.fill(' ');
  g_run.first = 0;
  g_run.last = 0;
  erase_arrow();
  const std::string mode = fld::pad(MODE, 12);
  if (mode.compare(0, 4, "auto") == 0) {
    g_run.mode = AUTO;
    if (NCACTION.IMORBID == 1) {
      int16_t st = 0;
      MORBPARM(1, st);
      g_run.routing = nc::full(NCFILE.ADDSTR).substr(0, 40);
    }
  } else if (mode.compare(0, 6, "single") == 0) {
    g_run.mode = SINGLE;
    g_run.routing = std::string(40, ' ');
  }
  if (g_run.routing.size() != 40) g_run.routing = std::string(40, ' ');

  for (;;) {  // a branch met in the first pass starts here again
    {
      int16_t i = 0;
      PICKLIST(PL_KEEPLAST, i, 0.0f, 0.0f);
    }
    if (NCRUN.ICUTAUTO == 0 || NCRUN.ICUTAUTO == 2) {
      if (!pick_entity(IRETCOD)) return;
    }
    if (g_run.mode == AUTO) {
      static float lx = 0.0f, ly = 0.0f;
      int16_t n = 0, key = 0;
      Eva eva{};
      PICKENT("MACHINE TO: PICK LAST ENTITY (OR HIT ])", lx, ly, "23", n, eva, key, 3);
      if (key == 0) unlist_last_pick(n);
      if (key == ']') {
        g_run.last = -1;
        IRETCOD = ST_DONE;
      } else if (key != 0) {
        IRETCOD = key;
        return;
      } else {
        g_run.last = n;
      }
      erase_arrow();
    }

    bool restart = false;
    // One pass more than there are entities: a chain through every entity still finds its end.
    const int32_t passes = ENTDAT.NUMENT + 1;
    for (int32_t pass = 1; pass <= passes; ++pass) {
      if (NCRUN.ICUTAUTO == 0 || NCRUN.ICUTAUTO == 2) {
        NCRUN.ICUTAUTO = 1;
      } else {
        int16_t next = 0, second = 0, st = 0;
        CHAINNXT(g_run.mode == SINGLE ? int16_t{1} : int16_t{0}, g_run.current, next, second, st);
        g_run.next = next;
        if (st == 2) {
          IRETCOD = ST_DONE;
          if (pass == 1) {
            NCRUN.ICUTAUTO = 2;
            restart = true;
            break;
          }
        }
        if (next == 0 || next == g_run.first) {
          NCRUN.ICUTAUTO = 0;
          return;
        }
        if (g_run.mode == SINGLE) drop_before_last();
        g_run.current = next;
        nc::set(NCFILE.ADDSTR, g_run.routing + std::string(30, ' '));
      }
      CUTENT(g_run.current, 'Y', IRETCOD);
      // A move the output refused stops the run: going on would cut from where the tool is
      // straight to the end of the next entity.
      if (IRETCOD != ST_DONE) return;
      if (g_run.mode == SINGLE) return;
      if (g_run.current == g_run.last) return;
    }
    if (!restart) return;
  }
}

void CUTENT(int16_t IENT, char ACT, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (NCACTION.IMORBID != 1) NCFILE.ADDSTR.fill(' ');
  if (IENT < 1 || IENT > ENTDAT.NUMENT) return;
  Eva eva{};
  GETENT(IENT, eva);
  const int16_t type = type_whole(eva);
  list_once(4, IENT, 0.0f, 0.0f);

  if (ACT == 'Y' && NCACTION.ILATHE != 1 && NCACTION.IBENDER != 1) {
    std::string ud = nc::full(NCSTATE.TOOLUD);
    const bool router = NCACTION.IMORBID == 1;
    // The routing words belong to the cut's own block, not to the moves that reach it.
    const NcText<70> words = NCFILE.ADDSTR;
    if (router) NCFILE.ADDSTR.fill(' ');
    if (line_style(eva) == 1.0f) {
      // A cut that starts away from the tool (the first entity of a chain, or one past a gap)
      // goes there at the clearance and plunges there: fed straight at depth it would cut
      // through the part to the entity's end.
      float sx = 0.0f, sy = 0.0f, sz = 0.0f;
      const bool has_start = travel_start(eva, type, sx, sy, sz);
      if (has_start && far_from_tool(sx, sy)) {
        if (MOVDATA.ZLAST < NCMOD.ZCLEAR || ud == "DN") {
          if (!lift(IRETCOD)) return;
        }
        if (!rapid_to(sx, sy, IRETCOD)) return;
        ud = "UP";
      }
      // In 3-D the cut's height is the entity's own: the tool goes to its start's height where it
      // stands, before the cut, and does not slope down to the entity's end.
      const bool three_d = NCSTATE.IZ3D == 1 && has_start;
      if (three_d && std::fabs(MOVDATA.ZLAST - sz) > 1e-6f) {
        NCMOD.ZCURRENT = sz;
        tool_at_rate("DN", 1);
      } else if (!three_d && (ud == "UP" || (router && MOVDATA.ZLAST > NCMOD.ZCUT))) {
        tool_at_rate("DN", 1);
      }
      // A cut at depth in rapid mode is asked about, as the tool-down command asks.
      // The wire machines have no tool up: every solid entity is a cut; so is every solid entity
      // in 3-D, at whatever height it was drawn.
      const bool wire = NCACTION.IHANSVED == 1 || NCACTION.ICHARMIL == 1;
      if (NCMOD.ISPEED == 0 && (MOVDATA.ZLAST < NCMOD.ZCLEAR || wire || three_d) &&
          !toolmove::ask_feed_rate(IRETCOD))
        return;
    } else if (line_style(eva) == 2.0f && !router) {
      int16_t st = ST_DONE;
      lift(st);
    }
    if (router) NCFILE.ADDSTR = words;
  }

  // The bending machine has no tool to raise: it goes to a cut that starts away from where it
  // stands in the feed-only mode, so that the bend is made from the entity's own start (an arc's
  // centre is counted from there).
  if (ACT == 'Y' && NCACTION.IBENDER == 1 && line_style(eva) == 1.0f) {
    float sx = 0.0f, sy = 0.0f;
    if (travel_start(eva, type, sx, sy) && far_from_tool(sx, sy) && !rapid_to(sx, sy, IRETCOD)) return;
  }

  // On the lathe a solid entity is a cut whatever the tool's position (there is no tool up).
  // One that starts away from the tool is reached at the rapid rate out, along and in: the
  // tool first out to the tool's home radius (or the start's, if larger), clear of the part and
  // its stock, then along the axis, then in; not fed straight to its end through whatever lies
  // between. A cut across the axis (a face) is reached from in front of it, beside the stock
  // that may stand on the face. In rapid mode the cut is asked about as on the mill.
  if (ACT == 'Y' && NCACTION.ILATHE == 1 && line_style(eva) == 1.0f) {
    // The rate question comes before anything moves: Esc leaves the tool where it is.
    if (NCMOD.ISPEED == 0 && !toolmove::ask_feed_rate(IRETCOD)) return;
    float sx = 0.0f, sy = 0.0f;
    if (travel_start(eva, type, sx, sy) && far_from_tool(sx, sy)) {
      const float out = std::max({MOVDATA.YLAST, sy, nc::lathe_home_radius()});
      const bool face = type == ENT_LINE && std::fabs(line_x2(eva) - line_x1(eva)) < 1e-4f &&
                        std::fabs(line_y2(eva) - line_y1(eva)) >= 1e-4f;
      const float front = NCMOD.ZCLEAR > 0.0f ? NCMOD.ZCLEAR : 1.0f;
      const float ax = face ? sx + (MOVDATA.XLAST >= sx ? front : -front) : sx;
      // The rapids stop clear of the stock, which may stand at the start itself (a roughing path
      // starts just inside the bar): in along X only to the clearance outside the start, the
      // rest fed; in front of a face all the way in, then fed onto it along the axis.
      const float stop = face ? sy : sy + front;
      if (MOVDATA.YLAST < out && !rapid_to(MOVDATA.XLAST, out, IRETCOD)) return;
      if (far_from_tool(ax, out) && !rapid_to(ax, out, IRETCOD)) return;
      if (stop < MOVDATA.YLAST && far_from_tool(ax, stop) && !rapid_to(ax, stop, IRETCOD)) return;
      if (far_from_tool(ax, sy) && !feed_to(ax, sy, IRETCOD)) return;
      if (far_from_tool(sx, sy) && !feed_to(sx, sy, IRETCOD)) return;
    }
  }

  // The routing machine lifts the tool over a dashed entity and feeds it down again where the
  // cut goes on: at depth the rapid would go through the panel.
  if (ACT == 'Y' && NCACTION.IMORBID == 1) {
    static bool lifted = false;  // over a dashed entity of this chain
    const bool dashed = line_style(eva) == 2.0f;
    if (dashed && MOVDATA.ZLAST < NCMOD.ZCLEAR) {
      const NcText<70> words = NCFILE.ADDSTR;
      NCFILE.ADDSTR.fill(' ');
      nc::z_rapid(NCMOD.ZCLEAR, IRETCOD);
      NCFILE.ADDSTR = words;
      NCMOD.ZCURRENT = NCMOD.ZCLEAR;
      if (IRETCOD != ST_DONE) return;
      lifted = true;
    } else if (!dashed && lifted && MOVDATA.ZLAST > NCMOD.ZCUT) {
      lifted = false;
      const NcText<70> words = NCFILE.ADDSTR;
      NCFILE.ADDSTR.fill(' ');
      nc::z_move(NCMOD.ZCUT, 1, IRETCOD);
      NCFILE.ADDSTR = words;
      if (IRETCOD != ST_DONE) return;
    }
  }

  // An arc is written from where the tool stands about the arc's own centre. A chain joins ends
  // up to the chain gap apart, so the tool may stand that far off the arc's start (its end, for
  // an arc travelled backwards): the block's ends would then lie on circles of different radii,
  // which a controller refuses or cuts as another arc. The tool is fed to the start first, at the
  // height it cuts at, whenever the written ends would differ.
  if (ACT == 'Y' && type == ENT_ARC && line_style(eva) == 1.0f) {
    float sx = 0.0f, sy = 0.0f;
    if (travel_start(eva, type, sx, sy) &&
        std::hypot(static_cast<double>(sx) - MOVDATA.XLAST, static_cast<double>(sy) - MOVDATA.YLAST) >
            nc::output_unit()) {
      // The routing words belong to the arc's block, not to the step onto its start.
      const NcText<70> words = NCFILE.ADDSTR;
      NCFILE.ADDSTR.fill(' ');
      const bool fed = feed_to(sx, sy, IRETCOD);
      NCFILE.ADDSTR = words;
      if (!fed) return;
    }
  }

  // NCMOVE cuts an arc into the pieces the format takes.
  {
    NCSTATE.ISRCENT = IENT;
    RDWRTCMN.IRWPNTR = IENT;
    NCFILE.CUTEVA = eva;
    NCMOVE(IRETCOD);
    if (IRETCOD != ST_DONE) return;
  }
}
