#include "drafting/breakent.h"

#include <algorithm>
#include <cmath>
#include <string_view>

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
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

using cmdmenu::prompt40;

// Arcs whose stored angles lie closer than this are taken for full circles by the angle
// normaliser, so no piece may be narrower.
constexpr double kMinSweep = 0.0002;
constexpr double kMinLength = 1.0E-5;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

int16_t base_type(const Eva& e) { return fld::trunc16(EV(e, 7)); }

double dist(double x1, double y1, double z1, double x2, double y2, double z2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
}

// The angle of a point in the arc's own plane, without normalisation.
float plane_angle(const Eva& arc, float x, float y, float z) {
  Vec3 l;
  MATTVEC(l, arc_plane(arc), Vec3{x, y, z});
  return static_cast<float>(std::atan2(static_cast<double>(l[1]), static_cast<double>(l[0])));
}

// Whether splitting the arc at angle a leaves two pieces that the store keeps as arcs.
bool arc_split_ok(const Eva& arc, float a) {
  float s = EV(arc, 5), t = a;
  const double sweep = static_cast<double>(EV(arc, 6)) - EV(arc, 5);
  PCRTANG(2, s, t);
  const double from_start = static_cast<double>(t) - s;
  return from_start >= kMinSweep && sweep - from_start >= kMinSweep;
}

bool table_has_room(int32_t pieces) {
  if (static_cast<int32_t>(ENTDAT.NUMENT) + pieces <= CONFIG.MAXENT) return true;
  int16_t ret = 0;
  ERRMSG(store::MSG_FULL, ret);
  return false;
}

}  // namespace

namespace breakent {

float tolerance() { return CONFIG.IMMINCH != 0 ? 0.001f : 0.01f; }

bool split_at(int16_t n, float x, float y, float z) {
  Eva e{};
  GETENT(n, e);
  const int16_t t = base_type(e);
  if (t != ENT_LINE && t != ENT_ARC) return false;
  Eva first = e, second = e;
  if (t == ENT_ARC && dist(EV(e, 1), EV(e, 2), EV(e, 3), x, y, z) < 0.0001) return false;
  {
    // A split this near an end would leave a piece too short to keep (or, for an arc, one the
    // angle normaliser turns into a full circle): the entity stays whole.
    float ends[2][3];
    if (t == ENT_LINE) {
      for (int c = 0; c < 3; ++c) ends[0][c] = EV(e, 1 + c), ends[1][c] = EV(e, 4 + c);
    } else {
      ARCPT(e, EV(e, 5), ends[0][0], ends[0][1], ends[0][2]);
      ARCPT(e, EV(e, 6), ends[1][0], ends[1][1], ends[1][2]);
    }
    for (const auto& p : ends)
      if (dist(p[0], p[1], p[2], x, y, z) < tolerance()) {
        QBEEP();
        return false;
      }
  }
  if (t == ENT_LINE) {
    EV(first, 4) = x, EV(first, 5) = y, EV(first, 6) = z;
    EV(second, 1) = x, EV(second, 2) = y, EV(second, 3) = z;
  } else {
    const float a = plane_angle(e, x, y, z);
    if (!arc_split_ok(e, a)) return false;
    EV(first, 6) = a;
    EV(second, 5) = a;
  }
  if (!table_has_room(1)) return false;
  EV(first, 9) = CURSTAT.ICURFNT;
  EV(first, 14) = CURMODE.ICURCLR;
  EV(first, 8) = CURSTAT.ICURLAY;
  EV(first, 15) = 0.0f;
  EV(second, 9) = CURSTAT.ICURFNT;
  EV(second, 15) = 0.0f;
  if (!REPLENT(n, first)) return false;
  ADDENT(second);
  return true;
}

bool divide(int16_t n, int32_t ndiv) {
  if (ndiv <= 1) return false;
  Eva e{};
  GETENT(n, e);
  const int16_t t = base_type(e);
  if (t != ENT_LINE && t != ENT_ARC) return false;
  EV(e, 15) = 0.0f;
  double start[3] = {0, 0, 0}, step[3] = {0, 0, 0};
  if (t == ENT_LINE) {
    EV(e, 10) = 1.0f;
    float xs, ys, zs, xe, ye, ze;
    ENTEND(e, xs, ys, zs, xe, ye, ze);
    start[0] = xs, start[1] = ys, start[2] = zs;
    step[0] = (static_cast<double>(xe) - xs) / ndiv;
    step[1] = (static_cast<double>(ye) - ys) / ndiv;
    step[2] = (static_cast<double>(ze) - zs) / ndiv;
    if (std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]) < kMinLength) {
      QBEEP();  // pieces too short to keep
      return false;
    }
  } else {
    start[0] = EV(e, 5);
    step[0] = (static_cast<double>(EV(e, 6)) - EV(e, 5)) / ndiv;
    if (step[0] < kMinSweep) {
      QBEEP();  // pieces the angle normaliser would turn into full circles
      return false;
    }
  }
  if (!table_has_room(ndiv - 1)) return false;
  for (int32_t i = 1; i <= ndiv; ++i) {
    Eva p = e;
    if (t == ENT_LINE) {
      for (int c = 0; c < 3; ++c) {
        EV(p, 1 + c) = static_cast<float>(start[c] + (i - 1) * step[c]);
        EV(p, 4 + c) = static_cast<float>(start[c] + i * step[c]);
      }
    } else {
      EV(p, 5) = static_cast<float>(start[0] + (i - 1) * step[0]);
      EV(p, 6) = static_cast<float>(start[0] + i * step[0]);
    }
    if (i == 1) {
      if (!REPLENT(n, p)) return false;
    } else if (!ADDENT(p)) {
      break;
    }
  }
  return true;
}

bool break_selected(int16_t j0, int16_t jlast) {
  const float tol = tolerance();
  for (int32_t k = 1; k <= SLCTPTR.NUMPTR; ++k) {
    const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)];
    Eva e{};
    GETENT(n, e);
    EV(e, 15) = 0.0f;
    SETENT(n, e);
    Eva copy = e;
    const int16_t t = base_type(e);
    if (t != ENT_LINE && t != ENT_ARC) continue;
    const int16_t last = jlast > 0 ? jlast : ENTDAT.NUMENT;
    for (int16_t j = j0; j >= 1 && j <= last; ++j) {
      if (j == n) continue;
      Eva c{};
      GETENT(j, c);
      if (!(EV(c, 7) >= 2.0f && EV(c, 7) <= 3.0f)) continue;
      float px[2], py[2], pz[2];
      int16_t count = -1;
      INTENT3(e, c, px[0], py[0], pz[0], px[1], py[1], pz[1], count);
      for (int q = 0; q < count && q < 2; ++q) {
        int16_t on = -1;
        ONENT(px[q], py[q], pz[q], e, on);
        if (on != 1) continue;
        Eva cc = c;
        ONENT(px[q], py[q], pz[q], cc, on);
        if (on != 1) continue;
        float xn, yn, zn, xf, yf, zf;
        ENDSORT(e, 0, px[q], py[q], pz[q], xn, yn, zn, xf, yf, zf);
        float d = 0.0f;
        DIST3(px[q], py[q], pz[q], xn, yn, zn, d);
        if (!(d >= tol)) continue;
        Eva first = e;
        Eva second = copy;
        if (t == ENT_LINE) {
          EV(first, 4) = px[q], EV(first, 5) = py[q], EV(first, 6) = pz[q];
          EV(second, 1) = px[q], EV(second, 2) = py[q], EV(second, 3) = pz[q];
        } else {
          float a = 0.0f;
          ARCANG(e, px[q], py[q], pz[q], a);
          if (!arc_split_ok(e, a)) continue;
          EV(first, 6) = a;
          EV(second, 5) = a;
        }
        // A piece that the table cannot take would be lost with the rest of the entity.
        if (ENTDAT.NUMENT >= CONFIG.MAXENT) {
          clear_picks();
          return false;
        }
        if (!REPLENT(n, first)) continue;
        if (ADDENT(second)) pick::append_ptr(ENTDAT.NUMENT);
        if (ENTDAT.NUMENT >= CONFIG.MAXENT) {
          clear_picks();
          return false;
        }
        GETENT(n, e);
        copy = e;
      }
    }
  }
  return true;
}

}  // namespace breakent

void BRKALL(int16_t IFLAG, int16_t& IRETCOD) {
  if (IFLAG == 1) {
    const int16_t j0 = IRETCOD;
    IRETCOD = ST_DONE;
    breakent::break_selected(j0, ENTDAT.NUMENT);
    return;
  }
  IRETCOD = ST_DONE;
  for (;;) {
    clear_picks();
    char mode = 'S';
    int16_t code = 0;
    SELMODE("BREAK AT EVERY INTERSECTION", 5, "SCRLA", mode, code);
    if (code != 0) {
      clear_picks();
      IRETCOD = code;
      return;
    }
    bool again = true;
    while (again) {
      clear_picks();
      SLCTPTR.NUMPTR = 0;
      auto prompt = prompt40("BREAK AT EVERY INTERSECTION");
      int16_t base = 0;
      const int16_t pickmode = mode == 'R' || mode == 'L' ? 2 : mode == 'S' ? 1 : 0;
      SLCTSET(prompt, mode, "23", base, code, pickmode);
      if (code == ST_BACK) break;
      if (code != 0) {
        clear_picks();
        IRETCOD = code;
        return;
      }
      if (SLCTPTR.NUMPTR <= 0) break;
      char answer = 'Y';
      if (mode == 'R' || mode == 'L') {
        ASKYN("SELECTION OK ?     Y/N", answer);
        if (answer == 'N') continue;
      } else if (mode == 'A') {
        ASKYN("BREAK ALL ENTITIES ?  Y/N", answer);
        if (answer == 'N') break;
      }
      if (!breakent::break_selected(1, 0)) return;
      if (mode != 'S') {
        clear_picks();
        return;
      }
    }
  }
}

void BREAKENT(int16_t& IRETCOD) {
  static const double kDegrees = 45.0 / std::atan(1.0);
  static int32_t ndiv = 1;
  static float angle = 0.0f;
  IRETCOD = ST_DONE;
  for (;;) {
    cmdmenu::set_help("BREAK");
    int16_t r = cmdmenu::take_pending(3);
    if (r < 1 || r > 5) {
      const char* items[5] = {"1.SCREEN", "2.POINT", "3.ANGLE", "4.BREAK MANY", "5.DIVIDE"};
      r = cmdmenu::choose(MK_CHOOSE, "BREAK AN ENTITY: SELECT BREAK MODE", items, 5);
      if (r > 10) {
        IRETCOD = r;
        return;
      }
      if (r < 1 || r > 5) continue;
    }
    int16_t st = 0;
    int16_t n = 0;
    Eva e{};
    float px = 0.0f, py = 0.0f;
    bool leave = false;
    if (r == 1 || r == 2) {
      auto pr = prompt40(r == 1 ? "BREAK AN ENTITY: INDICATE BREAK POSITION" : "BREAK: INDICATE BREAK POINT");
      float x = 0.0f, y = 0.0f, z = 0.0f;
      GETPNT(r == 1 ? 'S' : 'P', pr, x, y, z, st);
      if (st == 0) PICKENT(fld::pad("INDICATE ENTITY TO BE BROKEN", 40), px, py, "23", n, e, st, 0);
      if (st == 0) {
        float sx = 0.0f, sy = 0.0f, sz = 0.0f;
        PNPNT3(e, x, y, z, sx, sy, sz);
        int16_t on = -1;
        ONENT(sx, sy, sz, e, on);
        if (on != 1) {
          QBEEP();
          leave = true;
        } else if (ENTTYP(e) == ENT_ARC &&
                   dist(EV(e, 1), EV(e, 2), EV(e, 3), sx, sy, sz) < 0.0001) {
          leave = true;
        } else {
          breakent::split_at(n, sx, sy, sz);
        }
      }
    } else if (r == 3) {
      PICKENT(fld::pad("INDICATE ARC TO BE BROKEN", 40), px, py, "23", n, e, st, 1);
      if (st == 0) {
        float vals[1] = {angle};
        const char* labels[1] = {"ANGLE  ="};
        st = cmdmenu::ask_values(MK_VALUES, "ENTER ANGLE AT WHICH TO BREAK ARC", labels, 1, vals);
        if (st == 0) {
          angle = vals[0];
          // Only an arc has a point at an angle: a line picked here is off the entity.
          float sx = 0.0f, sy = 0.0f, sz = 0.0f;
          int16_t on = -1;
          if (ENTTYP(e) == ENT_ARC) {
            ARCPT(e, static_cast<float>(static_cast<double>(vals[0]) / kDegrees), sx, sy, sz);
            ONENT(sx, sy, sz, e, on);
          }
          if (on != 1) {
            QBEEP();
            leave = true;
          } else {
            breakent::split_at(n, sx, sy, sz);
          }
        }
      }
    } else if (r == 4) {
      BRKALL(0, st);
    } else {
      PICKENT(fld::pad("INDICATE ENTITY TO BE BROKEN", 40), px, py, "23", n, e, st, 0);
      if (st == 0) {
        float vals[1] = {static_cast<float>(std::max<int32_t>(ndiv, 1))};
        const char* labels[1] = {"NDIV  ="};
        st = cmdmenu::ask_values(MK_VALUES, "ENTER NUMBER OF DIVISIONS", labels, 1, vals);
        if (st == 0) {
          ndiv = std::isfinite(vals[0]) ? fld::trunc32(vals[0]) : 1;
          if (ndiv > 1) breakent::divide(n, ndiv);
        }
      }
    }
    clear_picks();
    if (leave) return;
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}
