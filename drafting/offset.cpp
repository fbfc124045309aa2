// Contour offsets. A chain is offset in the XY system of its own plane: every piece is moved by
// the distance, corners turning away from the offset side get an arc, and where the moved
// pieces cross each other they are trimmed and the loop between them is thrown away. A piece
// that still comes closer to the chain than the distance would cut into the part, so it goes
// too; when nothing is left the shape is too small for the distance.
#include "drafting/offset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/geom.h"
#include "core/matrix.h"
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

namespace {

int16_t type_of(const Eva& e) { return fld::trunc16(EV(e, 7)); }
bool live_line_or_arc(const Eva& e) {
  const int16_t t = type_of(e);
  return t == ENT_LINE || t == ENT_ARC;
}

void clear_picks() { PICKLIST(0, 0, 0.0f, 0.0f); }

double two_pi() { return 2.0 * PI_D(); }

// Angle of (x, y) about the arc's centre in its own plane.
double arc_angle(const Eva& e, float x, float y) {
  float a = 0.0f;
  ARCANG(e, x, y, EV(e, 3), a);
  return a;
}

// Angle a brought into [from, from + 2 pi).
double from_angle(double a, double from) {
  double d = std::fmod(a - from, two_pi());
  if (d < 0.0) d += two_pi();
  return from + d;
}

// Cuts entity e at P, keeping the part before P in its travel (keep_start) or after it. The
// travel may be taken reversed. False when nothing of the piece would be left.
bool cut_at(Eva& e, float px, float py, bool keep_start, bool reversed) {
  const bool forward = travels_backwards(e) == reversed;
  // Which stored end moves: the end of travel when the start is kept.
  const bool move_stored_end = keep_start == forward;
  if (type_of(e) == ENT_LINE) {
    if (move_stored_end) {
      EV(e, 4) = px;
      EV(e, 5) = py;
    } else {
      EV(e, 1) = px;
      EV(e, 2) = py;
    }
    const double l = std::hypot(static_cast<double>(EV(e, 4)) - EV(e, 1), static_cast<double>(EV(e, 5)) - EV(e, 2));
    return l >= 1.0E-5;
  }
  const double s = EV(e, 5), f = EV(e, 6);
  const double a = arc_angle(e, px, py);
  double sweep = 0.0;
  if (move_stored_end) {
    double na = from_angle(a, s);
    if (na - s > two_pi() - 1.0E-4) na = s;  // P at the start: nothing left
    sweep = na - s;
    EV(e, 6) = static_cast<float>(na);
  } else {
    double na = from_angle(a, s);
    if (na - s > two_pi() - 1.0E-4) na = s;
    sweep = f - na;
    EV(e, 5) = static_cast<float>(na);
  }
  if (sweep < 1.0E-5) return false;
  PCRTANG(2, EV(e, 5), EV(e, 6));
  return true;
}

bool on_both(float x, float y, const Eva& a, const Eva& b) {
  int16_t r1 = -1, r2 = -1;
  ONENT2(x, y, a, r1);
  ONENT2(x, y, b, r2);
  return r1 == 1 && r2 == 1;
}

void mark_deleted(int16_t n) {
  Eva e{};
  GETENT(n, e);
  if (EV(e, 7) > 0.0f) EV(e, 7) = -EV(e, 7);
  SETENT(n, e);
}

// Stores a changed record without drawing it; a record the store refuses is deleted instead.
void store_quiet(int16_t n, Eva e) {
  if (type_of(e) > 0 && type_of(e) < 10) EV(e, 7) += 20.0f;
  if (!REPLENT(n, e)) mark_deleted(n);
}

// The live entities n0+1..NUMENT.
std::vector<int16_t> live_after(int16_t n0) {
  std::vector<int16_t> v;
  for (int16_t n = static_cast<int16_t>(n0 + 1); n <= ENTDAT.NUMENT && n > n0; ++n) {
    Eva e{};
    GETENT(n, e);
    if (live_line_or_arc(e)) v.push_back(n);
  }
  return v;
}

// The offset pieces of the chain and the corner arcs, appended without drawing. False when the
// table filled up on the way.
bool first_pass(const std::vector<int16_t>& chain, float dist, int16_t iside, float zoff) {
  const std::size_t n = chain.size();
  const double pi = PI_D();
  for (std::size_t k = 0; k < n; ++k) {
    Eva a{}, b{};
    GETENT(chain[k], a);
    GETENT(chain[(k + 1) % n], b);
    float xs, ys, zs, ex, ey, ez, dx, dy, dz;
    ENTEND(a, xs, ys, zs, ex, ey, ez);
    ENTDIR(a, dx, dy, dz);
    const float sx = ex + (static_cast<float>(iside) / 1000.0f) * -dy;
    const float sy = ey + (static_cast<float>(iside) / 1000.0f) * dx;
    Eva o = a;
    int16_t code = 0;
    OFFENT(a, o, sx, sy, dist, code);
    if (code < 0) continue;
    EV(o, 10) = EV(a, 10);
    EV(o, 3) = zoff;
    if (type_of(o) == ENT_LINE) EV(o, 6) = zoff;
    EV(o, 9) = 0.0f;
    EV(o, 15) = 0.0f;
    EV(o, 7) += 20.0f;
    if (!ADDENT(o) && ENTDAT.NUMENT >= CONFIG.MAXENT) return false;

    float t = 0.0f;
    TURNDIR(a, b, t);
    const bool open_end = k + 1 == n && SLCTPTR.CLOSYN == 'N';
    if (t * static_cast<float>(iside) < -0.001f && !open_end) {
      Eva rb = b;
      EV(rb, 10) = travels_backwards(b) ? 1.0f : -1.0f;
      float bx, by, bz;
      ENTDIR(rb, bx, by, bz);
      const double alpha = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + iside * pi / 2.0;
      const double beta = std::atan2(static_cast<double>(by), static_cast<double>(bx)) - iside * pi / 2.0;
      Eva c{};
      EV(c, 1) = ex;
      EV(c, 2) = ey;
      EV(c, 3) = zoff;
      EV(c, 4) = dist;
      EV(c, 5) = static_cast<float>(iside == -1 ? alpha : beta);
      EV(c, 6) = static_cast<float>(iside == -1 ? beta : alpha);
      EV(c, 10) = iside == -1 ? 1.0f : -1.0f;
      EV(c, 7) = 23.0f;
      if (!ADDENT(c) && ENTDAT.NUMENT >= CONFIG.MAXENT) return false;
    }
  }
  return true;
}

// Trims crossing pieces at their intersections and drops the loops between them.
void second_pass(int16_t n0) {
  for (int16_t i = static_cast<int16_t>(n0 + 1); i < ENTDAT.NUMENT; ++i) {
    Eva ei{};
    GETENT(i, ei);
    if (!live_line_or_arc(ei)) continue;
    bool changed = false;
    for (int16_t j = static_cast<int16_t>(i + 1); j <= ENTDAT.NUMENT && j > i; ++j) {
      Eva ej{};
      GETENT(j, ej);
      if (!live_line_or_arc(ej)) continue;
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      int16_t count = -1;
      INTENT(ei, ej, x1, y1, x2, y2, count);
      if (count < 1) continue;
      float px = x1, py = y1;
      bool pending = false;
      if (count == 2) {
        if (on_both(x1, y1, ei, ej)) pending = true;
        else px = x2, py = y2;
      }
      if (!on_both(px, py, ei, ej)) continue;
      const bool closing = i == n0 + 1 && j == ENTDAT.NUMENT;
      if (j == i + 1) {
        float s1, s2, s3, e1, e2, e3, t1, t2, t3, f1, f2, f3;
        ENTEND(ei, s1, s2, s3, e1, e2, e3);
        ENTEND(ej, t1, t2, t3, f1, f2, f3);
        if (std::hypot(static_cast<double>(e1) - t1, static_cast<double>(e2) - t2) < 1.0E-5) continue;
      }
      bool keep_i = cut_at(ei, px, py, true, closing);
      bool keep_j = cut_at(ej, px, py, false, closing);
      if (pending && on_both(x2, y2, ei, ej)) {
        keep_i = cut_at(ei, x2, y2, true, closing) && keep_i;
        keep_j = cut_at(ej, x2, y2, false, closing) && keep_j;
      }
      if (!closing)
        for (int16_t k = static_cast<int16_t>(i + 1); k < j; ++k) mark_deleted(k);
      changed = true;
      if (keep_j) store_quiet(j, ej);
      else mark_deleted(j);
      if (!keep_i) {
        mark_deleted(i);
        changed = false;
        break;
      }
    }
    if (changed) store_quiet(i, ei);
  }
}

// Deletes the new pieces that come closer to the chain than the distance.
void drop_gouges(const std::vector<int16_t>& chain, int16_t n0, float dist) {
  const double tol = 1.0E-3 * dist + 1.0E-4;
  std::vector<Eva> src(chain.size());
  for (std::size_t k = 0; k < chain.size(); ++k) GETENT(chain[k], src[k]);
  for (int16_t n : live_after(n0)) {
    Eva e{};
    GETENT(n, e);
    float mx, my;
    offset::midpoint(e, mx, my);
    for (const Eva& s : src) {
      if (offset::distance_to(mx, my, s) < dist - tol) {
        mark_deleted(n);
        break;
      }
    }
  }
}

}  // namespace

namespace offset {

void midpoint(const Eva& eva, float& x, float& y) {
  if (type_of(eva) == ENT_LINE || (type_of(eva) < 0 && -type_of(eva) % 10 == ENT_LINE)) {
    x = static_cast<float>((static_cast<double>(EV(eva, 1)) + EV(eva, 4)) / 2.0);
    y = static_cast<float>((static_cast<double>(EV(eva, 2)) + EV(eva, 5)) / 2.0);
    return;
  }
  float z = 0.0f;
  ARCPT(eva, static_cast<float>((static_cast<double>(EV(eva, 5)) + EV(eva, 6)) / 2.0), x, y, z);
}

double distance_to(float x, float y, const Eva& eva) {
  float fx = 0.0f, fy = 0.0f, fz = 0.0f;
  Eva c = eva;
  EV(c, 3) = 0.0f;
  if (type_of(c) == ENT_LINE) EV(c, 6) = 0.0f;
  PNPNT3(c, x, y, 0.0f, fx, fy, fz);
  int16_t on = -1;
  ONENT2(fx, fy, c, on);
  if (on == 1 && std::isfinite(fx) && std::isfinite(fy))
    return std::hypot(static_cast<double>(fx) - x, static_cast<double>(fy) - y);
  float xs, ys, zs, xe, ye, ze;
  ENTEND(c, xs, ys, zs, xe, ye, ze);
  return std::min(std::hypot(static_cast<double>(xs) - x, static_cast<double>(ys) - y),
                  std::hypot(static_cast<double>(xe) - x, static_cast<double>(ye) - y));
}

}  // namespace offset

void OFFCHAIN(float DIST, int16_t ISIDE, int16_t& IRETCOD, float ZOFF) {
  // The question is asked only of an operator's own call; the flag lives for this call alone,
  // so a call that ends early cannot leave the next one silent.
  const bool ask = IRETCOD != 1;
  IRETCOD = 0;
  if (!std::isfinite(DIST) || !std::isfinite(ZOFF) || (ISIDE != 1 && ISIDE != -1)) {
    IRETCOD = 1;
    return;
  }
  // A negative distance is the offset to the other side; taken so, the corners that need an arc
  // get one of a radius that can be stored.
  if (DIST < 0.0f) {
    DIST = -DIST;
    ISIDE = static_cast<int16_t>(-ISIDE);
  }
  for (;;) {
    const int16_t n0 = ENTDAT.NUMENT;
    clear_picks();
    const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
    std::vector<int16_t> chain(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + std::max<int16_t>(count, 0));
    Mat4 m;
    int16_t flag = 0;
    PLNENT(chain.data(), static_cast<int16_t>(chain.size()), m, flag);
    if (flag != 1 || chain.empty()) {
      IRETCOD = 1;
      return;
    }
    // Pieces without a direction (zero length) have no offset; leaving them out lets their
    // neighbours meet at a corner instead of leaving a gap in the ring.
    std::vector<int16_t> pieces;
    for (int16_t n : chain) {
      Eva e{};
      GETENT(n, e);
      float dx, dy, dz;
      ENTDIR(e, dx, dy, dz);
      if (dx != 0.0f || dy != 0.0f) pieces.push_back(n);
    }
    const bool room = pieces.empty() || first_pass(pieces, DIST, ISIDE, ZOFF);
    if (room) {
      second_pass(n0);
      drop_gouges(chain, n0, DIST);
    }
    TRNLIST(chain.data(), static_cast<int16_t>(chain.size()), m);
    std::vector<int16_t> made = live_after(n0);
    if (!room || made.empty()) {
      // Nothing half-made stays behind.
      ENTDAT.NUMENT = n0;
      if (room) {
        int16_t st = 0;
        ERRMSG(offset::MSG_TOO_LARGE, st);
      }
      IRETCOD = 2;
      return;
    }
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
  IRETCOD = 0;
  float x = 0.0f, y = 0.0f;
  int16_t nf = 0, key = 0;
  Eva f{};
  PICKENT("CONNECT CONTOURS: PICK ENTITY TO BREAK", x, y, "23", nf, f, key, 1);
  if (key != 0) {
    IRETCOD = key == -1 ? int16_t{0} : key;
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
      IRETCOD = key == -1 ? int16_t{0} : key;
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
    EV(f, 15) = 0.0f;
    float xs, ys, zs, xe, ye, ze;
    ENTEND(f, xs, ys, zs, xe, ye, ze);
    const bool back = travels_backwards(f);
    if (type_of(f) == ENT_LINE) {
      float l = 0.0f;
      DIST3(xs, ys, zs, xe, ye, ze, l);
      if (l < 0.0001f) return;
      if (1.1f * l < gap) gap = l / 2.0f;
      const float k = gap / l;
      const float nx = xe + (xs - xe) * k, ny = ye + (ys - ye) * k, nz = ze + (zs - ze) * k;
      const int base = back ? 1 : 4;
      EV(f, base) = nx;
      EV(f, base + 1) = ny;
      EV(f, base + 2) = nz;
    } else {
      const double r = EV(f, 4);
      const double da = 0.1 / r;
      const double sweep = static_cast<double>(EV(f, 6)) - EV(f, 5);
      // An arc shorter than the cut would turn into the rest of its circle.
      if (!(r > 0.0) || !(da < sweep)) {
        QBEEP();
        return;
      }
      if (back) EV(f, 5) = static_cast<float>(EV(f, 5) + da);
      else EV(f, 6) = static_cast<float>(EV(f, 6) - da);
    }
    if (!REPLENT(nf, f)) return;
    GETENT(nf, f);
    ENTEND(f, xs, ys, zs, p1x, p1y, p1z);
    Eva bridge{};
    EV(bridge, 1) = p1x;
    EV(bridge, 2) = p1y;
    EV(bridge, 3) = p1z;
    EV(bridge, 4) = p2x;
    EV(bridge, 5) = p2y;
    EV(bridge, 6) = p2z;
    EV(bridge, 7) = ENT_LINE;
    EV(bridge, 10) = 1.0f;
    cmdmenu::append_fresh(bridge);
    f = e;
    nf = nn;
    p1x = p2x, p1y = p2y, p1z = p2z;
  }
}

void OFFSET(int16_t& IRETCOD) {
  static float last = 0.0f;
  IRETCOD = 0;
  while (IRETCOD <= 13) {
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
      if (st > 13) {
        IRETCOD = st;
        return;
      }
      continue;
    }
    if (!std::isfinite(v[0]) || v[0] < 0.0001f) {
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
        if (ps == 13) {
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
        cmdmenu::append_fresh(o);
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
      ENTPLN(SLCTPTR.IPTRS.data(), count, m, flag);
      if (flag == 1) {
        int16_t oc = 0;
        OFFCHAIN(last, iside, oc, 0.0f);
      }
    } else if (cs > 13) {
      SLCTPTR.NUMPTR = 0;
      clear_picks();
      IRETCOD = cs;
      return;
    }
    SLCTPTR.NUMPTR = 0;
    clear_picks();
  }
}
