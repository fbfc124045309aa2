// LATH ROUGH: takes the shape and the tool from the operator's picks, sets up the working frame,
// has the roughing worked out on copies of the records and stores what comes back. The
// drawing's own records are never moved.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/chain.h"
#include "core/cmdmenu.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/ncrecords.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/view.h"
#include "machining/lathe_command.h"
#include "platform/screen.h"

namespace {
using lathe::frame;
using lathe::to_drawing;
using lathe::to_frame;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

int16_t message(const char* text) {
  int16_t st = 0;
  ERRMSG(text, st);
  return st;
}

void show(const char* title) {
  const char* none[1] = {""};
  cmdmenu::choose(MK_SHOW, title, none, 0);
}

// The extents of the stored shape as the view shows them, taken in the frame.
bool shape_extents(const std::vector<int16_t>& list, const Mat4& m, float& xmin, float& ymin, float& xmax,
                   float& ymax) {
  std::vector<Eva> kept;
  for (int16_t n : list) {
    Eva e{};
    GETENT(n, e);
    kept.push_back(e);
    to_frame(e, m);
    SETENT(n, e);
  }
  const int16_t nptr = SLCTPTR.NUMPTR;
  SLCTPTR.NUMPTR = static_cast<int16_t>(list.size());
  int16_t st = 1;
  FITALL(xmin, ymin, xmax, ymax, st);
  SLCTPTR.NUMPTR = nptr;
  // The records go back exactly as they were.
  for (std::size_t k = 0; k < list.size(); ++k) SETENT(list[k], kept[k]);
  return st == 0;
}

// The records of the list taken into the frame, as copies: the drawing's own stay where they
// are, so that a refusal leaves nothing to put back.
std::vector<Eva> in_frame(const std::vector<int16_t>& list, const Mat4& m) {
  std::vector<Eva> out;
  for (int16_t n : list) {
    Eva e{};
    GETENT(n, e);
    to_frame(e, m);
    out.push_back(e);
  }
  return out;
}

// The picked tool becomes the lathe tool of the NC job, in drawing coordinates with its
// reference point, so that the NC output draws the tool that roughed the shape.
void keep_tool(const std::vector<int16_t>& tool_list, float rx, float ry, float rz) {
  NCRUN.NUMTLPTR = 0;
  for (int16_t n : tool_list) {
    if (NCRUN.NUMTLPTR >= 20) break;
    Eva e{};
    GETENT(n, e);
    std::copy(e.begin(), e.end(), NCRUN.TOOLEVA[static_cast<std::size_t>(NCRUN.NUMTLPTR)].begin());
    ++NCRUN.NUMTLPTR;
  }
  NCRUN.TOOLREF = {rx, ry, rz};
}

// The distance between cuts, asked until it divides the shape's height into a sane number of
// levels; the status of a cancelled question, else 0.
int16_t ask_distance(const lathe::Roughing& work, float& distance) {
  for (;;) {
    const char* labels[1] = {"DISTANCE ="};
    float v[1] = {MENUBLK.MENVAL[0]};
    const int16_t st = cmdmenu::ask_values(MK_VALUES, "ENTER DISTANCE BETWEEN CUTS", labels, 1, v);
    if (st != 0) return st;
    // A distance that divides nothing is asked again.
    if (std::isfinite(v[0]) && v[0] > 0.0f && (work.ymax - work.ymin) / v[0] < 1.0e6f) {
      distance = v[0];
      return 0;
    }
    QBEEP();
  }
}

// The path brought back from the frame into the drawing and stored, each entity drawn as it
// is added.
void store_path(const std::vector<Eva>& path, const Mat4& m) {
  for (Eva e : path) {
    to_drawing(e, m);
    type_code(e) += 20.0f;  // drawn below as stored, not by the append
    if (!ADDENT(e)) continue;
    Eva stored{};
    GETENT(ENTDAT.NUMENT, stored);
    DRAWENT(stored, 1);
  }
}

}  // namespace

void LATHRUF(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  SLCTPTR.NUMPTR = 0;
  auto leave = [&]() {
    clear_picks();
    SLCTPTR.NUMPTR = 0;
  };
  auto refuse = [&](const char* text) {
    IRETCOD = message(text);
    leave();
  };
  int16_t iside = 1, st = 0;
  CHAINSEL("CHAIN ", "LATHE ROUGHING: INDICATE SHAPE", 0, iside, st);
  if (!(st == ST_DONE || (st == ST_BACK && SLCTPTR.NUMPTR >= 1))) {
    IRETCOD = st;
    leave();
    return;
  }
  if (SLCTPTR.CLOSYN == 'Y') {
    refuse(lathe::MSG_OPEN);
    return;
  }
  const int16_t nshape = std::min(SLCTPTR.NUMPTR, MAXPTRS);
  Eva first{}, lastent{};
  GETENT(SLCTPTR.IPTRS[0], first);
  GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(nshape - 1)], lastent);
  float sx, sy, sz, ex, ey, ez, qx, qy, qz;
  ENTEND(first, sx, sy, sz, qx, qy, qz);
  ENTEND(lastent, qx, qy, qz, ex, ey, ez);
  // A shape that ends where it begins is closed however it was picked: it has no working frame.
  if (std::hypot(static_cast<double>(sx) - ex, static_cast<double>(sy) - ey) <= 1.0E-4) {
    refuse(lathe::MSG_OPEN);
    return;
  }

  CHAINSEL("ISLAND", "LATHE ROUGHING: INDICATE TOOL", 0, iside, st);
  clear_picks();
  if (!(st == ST_DONE || (st == ST_BACK && SLCTPTR.NUMPTR > nshape))) {
    IRETCOD = st;
    leave();
    return;
  }
  if (SLCTPTR.CLOSYN != 'Y') {
    refuse(lathe::MSG_CLOSED_TOOL);
    return;
  }
  auto pr = cmdmenu::prompt40("PICK REFERENCE POINT OF TOOL");
  float rx = 0.0f, ry = 0.0f, rz = 0.0f;
  GETPNT('P', pr, rx, ry, rz, st);
  if (st != 0) {
    IRETCOD = st;
    leave();
    return;
  }
  const int16_t ntot = std::min(SLCTPTR.NUMPTR, MAXPTRS);
  const std::vector<int16_t> shape_list(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + nshape);
  const std::vector<int16_t> tool_list(SLCTPTR.IPTRS.begin() + nshape, SLCTPTR.IPTRS.begin() + ntot);

  // The working frame: X from the shape's end to its start. Ends that meet give none.
  const double lx = static_cast<double>(sx) - ex, ly = static_cast<double>(sy) - ey;
  const double len = std::hypot(lx, ly);
  if (!(len > 1.0E-4)) {
    refuse(lathe::MSG_EXTREME);
    return;
  }
  const Mat4 m = frame(lx / len, ly / len);
  lathe::Roughing work;
  work.unit = static_cast<float>(CONFIG.IMMINCH == 1 ? 0.03937007859 : 1.0);
  const float t1 = 0.001f * work.unit;
  work.shape = in_frame(shape_list, m);
  work.tool = in_frame(tool_list, m);
  Vec3 rloc;
  MATTVEC(rloc, m, Vec3{rx, ry, rz});
  work.rx = rloc[0];
  work.ry = rloc[1];

  float xmin, xmax;
  if (!shape_extents(shape_list, m, xmin, work.ymin, xmax, work.ymax)) {
    refuse(lathe::MSG_CONTOUR);
    return;
  }
  Vec3 sl, el;
  MATTVEC(sl, m, Vec3{sx, sy, sz});
  MATTVEC(el, m, Vec3{ex, ey, ez});
  work.start_y = sl[1];
  work.d = sl[0] < el[0] ? 1.0f : -1.0f;
  if (std::fabs(sl[1] - work.ymax) < t1)
    work.vy = -1.0f;
  else if (std::fabs(sl[1] - work.ymin) < t1)
    work.vy = 1.0f;
  else {
    refuse(lathe::MSG_EXTREME);
    return;
  }

  // The tool of the job, in drawing coordinates, and its reference point on the leading side.
  keep_tool(tool_list, rx, ry, rz);
  for (const Eva& t : work.tool) {
    float a[3], b[3];
    ENTEND(t, a[0], a[1], a[2], b[0], b[1], b[2]);
    for (float yy : {a[1], b[1]}) {
      if (work.vy > 0.0f && yy > work.ry + t1) {
        refuse(lathe::MSG_UPPER);
        return;
      }
      if (work.vy < 0.0f && yy < work.ry - t1) {
        refuse(lathe::MSG_LOWER);
        return;
      }
    }
  }

  float distance = 0.0f;
  st = ask_distance(work, distance);
  if (st != 0) {
    IRETCOD = st;
    leave();
    return;
  }
  show("WORKING ........");
  const lathe::Rough rough = lathe::rough(work, distance);
  if (rough.refusal != lathe::Refusal::none ||
      rough.path.size() > static_cast<std::size_t>(CONFIG.MAXENT - ENTDAT.NUMENT)) {
    refuse(rough.refusal == lathe::Refusal::contour ? lathe::MSG_CONTOUR : lathe::MSG_LINES);
    return;
  }
  store_path(rough.path, m);
  leave();
}
