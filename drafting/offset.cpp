// The offset command: a single line or arc, or a whole chain from the selection (brought into
// its plane, offset by offset::ring_of, appended and brought back), and the joining of separate
// contours by bridges.
#include "drafting/offset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/chain.h"
#include "core/cmdmenu.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/xform.h"
#include "platform/screen.h"

namespace {
void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

bool live_line_or_arc(const Eva& e) {
  const int16_t t = type_whole(e);
  return t == ENT_LINE || t == ENT_ARC;
}

// Appends a record the offset made, not drawn yet (it is drawn once out of the chain's plane).
// A piece the trimming cut away keeps its slot as a deleted record, as the table has always
// kept them.
void append_made(Eva e) {
  const bool cut_away = type_code(e) < 0.0f;
  if (cut_away) type_code(e) = -type_code(e);
  type_code(e) += 20.0f;
  if (!ADDENT(e) || !cut_away) return;
  type_code(e) = -type_code(e);
  SETENT(ENTDAT.NUMENT, e);
}

// The common plane of the chain in the list. The plane finder tells a plane by three points
// that lie a thousandth or more apart and span it; a ring narrower than that (what an offset
// leaves of a shape almost used up) has no such three points, yet lying flat in the drawing
// plane it is in one plane, and the offset then judges whether anything of it is left. The
// drawing plane is taken through the first entity, its normal facing the viewer as the finder's
// planes do, and judged by the finder's own check.
void chain_plane(const int16_t* list, int16_t count, Mat4& m, int16_t& flag) {
  ENTPLN(list, count, m, flag);
  if (flag == 1 || count <= 0) return;
  Eva first{};
  GETENT(list[0], first);
  Mat4 drawing;
  MATINI(drawing);
  if (CURSTAT.I3DSW == 1) {
    Mat4 view;
    MATMUL(view, CURSTAT.MAT3D, drawing);
    if (MEL(view, 3, 3) < 0.0f) MAT2VEC(Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, -1.0f, 0.0f}, drawing);
  }
  // A point's position, a line's start and an arc's centre are the same fields.
  drawing[14] = line_z1(first);
  if (!lies_in_plane(list, count, drawing)) return;
  m = drawing;
  flag = 1;
}
}  // namespace

void OFFCHAIN(float DIST, int16_t ISIDE, int16_t& IRETCOD, float ZOFF) {
  // The question is asked only of an operator's own call; the flag lives for this call alone,
  // so a call that ends early cannot leave the next one silent.
  const bool ask = IRETCOD != 1;
  IRETCOD = ST_DONE;
  if (!offset::usable(DIST, ISIDE, ZOFF)) {
    IRETCOD = 1;
    return;
  }
  for (;;) {
    store::Rollback appended;
    clear_picks();
    const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
    std::vector<int16_t> chain(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + std::max<int16_t>(count, 0));
    Mat4 m;
    int16_t flag = 0;
    chain_plane(chain.data(), static_cast<int16_t>(chain.size()), m, flag);
    if (flag != 1 || chain.empty()) {
      IRETCOD = 1;
      return;
    }
    PLNLIST(chain.data(), static_cast<int16_t>(chain.size()), m);
    std::vector<Eva> pieces(chain.size());
    for (std::size_t k = 0; k < chain.size(); ++k) GETENT(chain[k], pieces[k]);
    const offset::Ring ring = offset::ring_of(pieces, SLCTPTR.CLOSYN != 'N', DIST, ISIDE, ZOFF,
                                              std::max(0, CONFIG.MAXENT - ENTDAT.NUMENT));
    TRNLIST(chain.data(), static_cast<int16_t>(chain.size()), m);
    std::vector<int16_t> made;
    for (const Eva& e : ring.records) {
      append_made(e);
      if (live_line_or_arc(e)) made.push_back(ENTDAT.NUMENT);
    }
    // Refused again, the record makes the store tell the operator that the table is full.
    if (ring.overflow) append_made(*ring.overflow);
    if (ring.status != offset::RingStatus::done) {
      // Nothing half-made stays behind.
      appended.undo();
      if (ring.status == offset::RingStatus::too_large) {
        int16_t st = 0;
        ERRMSG(offset::MSG_TOO_LARGE, st);
      }
      IRETCOD = 2;
      return;
    }
    appended.commit();
    TRNLIST(made.data(), static_cast<int16_t>(made.size()), m);
    for (int16_t n : made) {
      Eva e{};
      GETENT(n, e);
      DRAWENT(e, 1);
    }
    if (!ask) return;
    char answer = 'N';
    ASKYN("CONTINUE OFFSETTING NEW SHAPE ? Y/N", answer);
    if (answer != 'Y' && answer != 'y') return;
    SLCTPTR.NUMPTR = 0;
    for (int16_t n : made) pick::append_ptr(n);
  }
}

void CONCONT(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  float x = 0.0f, y = 0.0f;
  int16_t nf = 0, key = 0;
  Eva f{};
  PICKENT("CONNECT CONTOURS: PICK ENTITY TO BREAK", x, y, "23", nf, f, key, 1);
  if (key != 0) {
    IRETCOD = key == ST_FAILED ? int16_t{ST_DONE} : key;
    return;
  }
  float p1x, p1y, p1z, qx, qy, qz;
  GETENT(nf, f);
  ENDSRT2(f, x, y, p1x, p1y, p1z, qx, qy, qz);
  bool first = true;
  float gap = 0.0f;
  for (;;) {
    int16_t nn = 0;
    Eva e{};
    PICKENT("PICK ENTITY ON NEXT CONTOUR", x, y, "23", nn, e, key, 0);
    if (key != 0) {
      IRETCOD = key == ST_FAILED ? int16_t{ST_DONE} : key;
      return;
    }
    GETENT(nn, e);
    float p2x, p2y, p2z;
    ENDSRT2(e, x, y, p2x, p2y, p2z, qx, qy, qz);
    if (first) {
      DIST3(p1x, p1y, p1z, p2x, p2y, p2z, gap);
      gap /= 2.0f;
      first = false;
      clear_picks();
    }
    // Break F at its near end (the end of its travel).
    pick_mark(f) = 0.0f;
    float xs, ys, zs, xe, ye, ze;
    ENTEND(f, xs, ys, zs, xe, ye, ze);
    const bool back = travels_backwards(f);
    if (type_whole(f) == ENT_LINE) {
      float l = 0.0f;
      DIST3(xs, ys, zs, xe, ye, ze, l);
      if (l < 0.0001f) return;
      if (1.1f * l < gap) gap = l / 2.0f;
      const float k = gap / l;
      const float nx = xe + (xs - xe) * k, ny = ye + (ys - ye) * k, nz = ze + (zs - ze) * k;
      // The stored end that is the end of travel.
      (back ? line_x1(f) : line_x2(f)) = nx;
      (back ? line_y1(f) : line_y2(f)) = ny;
      (back ? line_z1(f) : line_z2(f)) = nz;
    } else {
      const double r = arc_radius(f);
      const double sweep = static_cast<double>(arc_end(f)) - arc_start(f);
      // A short arc loses at most half of itself, so it never turns inside out; what is left
      // must still be an arc, not something the store would read as a whole circle.
      const double da = r > 0.0 ? std::min(0.1 / r, sweep / 2.0) : 0.0;
      if (!(r > 0.0) || !(sweep - da > 1.0E-4)) {
        QBEEP();
        return;
      }
      if (back)
        arc_start(f) = static_cast<float>(arc_start(f) + da);
      else
        arc_end(f) = static_cast<float>(arc_end(f) - da);
    }
    if (!REPLENT(nf, f)) return;
    GETENT(nf, f);
    ENTEND(f, xs, ys, zs, p1x, p1y, p1z);
    Eva bridge = make_line(p1x, p1y, p1z, p2x, p2y, p2z);
    direction(bridge) = 1.0f;
    cmdmenu::append_fresh(bridge);
    f = e;
    nf = nn;
    p1x = p2x, p1y = p2y, p1z = p2z;
  }
}

void OFFSET(int16_t& IRETCOD) {
  static float last = 0.0f;
  IRETCOD = ST_DONE;
  while (IRETCOD <= ST_BACK) {
    const char* items[3] = {"1.SINGLE", "2.CHAIN", "3.CONNECT"};
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "SELECT OFFSET MODE OR CONNECT CONTOURS", items, 3);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    if (r < 1 || r > 3) continue;
    if (r == 3) {
      CONCONT(IRETCOD);
      continue;
    }
    const char* labels[1] = {"DISTANCE ="};
    float v[1] = {last};
    const int16_t st = cmdmenu::ask_values(MK_VALSHOWN, "ENTER OFFSET DISTANCE", labels, 1, v);
    if (st != 0) {
      if (st > ST_BACK) {
        IRETCOD = st;
        return;
      }
      continue;
    }
    if (!cmdmenu::distance_ok(v[0])) {
      QBEEP();
      continue;
    }
    last = v[0];

    if (r == 1) {
      for (;;) {
        float x = 0.0f, y = 0.0f;
        int16_t n = 0, key = 0;
        Eva e{};
        PICKENT("OFFSET: PICK EXISTING LINE OR ARC", x, y, "23", n, e, key, 1);
        if (key != 0) {
          IRETCOD = key;
          return;
        }
        auto pr = cmdmenu::prompt40("OFFSET: INDICATE ON WHICH SIDE");
        float sx = 0.0f, sy = 0.0f;
        int16_t ps = 0;
        PICKPNT(pr, sx, sy, ps);
        if (ps == ST_BACK) {
          clear_picks();
          continue;
        }
        if (ps != 0) {
          IRETCOD = ps;
          return;
        }
        GETENT(n, e);
        Eva o = e;
        int16_t code = 0;
        OFFENT(e, o, sx, sy, last, code);
        if (code < 0) {
          QBEEP();
          clear_picks();
          break;
        }
        // The offset is a copy of its source moved aside: its style, direction and plane stay.
        pick_mark(o) = 0.0f;
        ADDENT(o);
        clear_picks();
      }
      continue;
    }

    // A chain.
    SLCTPTR.NUMPTR = 0;
    int16_t iside = 1, cs = 0;
    CHAINSEL("DIRSID", "OFFSET: INDICATE START OF CONTOUR", 0, iside, cs);
    if (cs == 0) {
      Mat4 m;
      int16_t flag = 0;
      const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
      chain_plane(SLCTPTR.IPTRS.data(), count, m, flag);
      if (flag == 1) {
        int16_t oc = 0;
        OFFCHAIN(last, iside, oc, 0.0f);
      }
    } else if (cs > ST_BACK) {
      SLCTPTR.NUMPTR = 0;
      clear_picks();
      IRETCOD = cs;
      return;
    }
    SLCTPTR.NUMPTR = 0;
    clear_picks();
  }
}
