/*
 * Builds the VERIFY DATA read-outs and runs the menus that show them. verify::single and
 * verify::between turn picked records into a Readout of title, labels and values, and show passes
 * a Readout to MENUCALL. VERIFY dispatches menu choices to the pick loops single, two and
 * AREACIRC; AREACIRC sums a chained contour with CONTLEN and CONTAREA. CURMODE.IVRFDEC is changed
 * only for the length of VERIFY, and the pick list is cleared between rounds.
 */
#include "drafting/verify.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/chain.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/cmdmenu.h"
#include "core/xform.h"
#include "platform/fields.h"

namespace {
const double kPi = 4.0 * std::atan(1.0);
double degrees(double rad) { return rad * 180.0 / kPi; }
}  // namespace

namespace verify {

// The head is 11 characters (two 5-column numbers and a slash), so it overwrites 11 of the 12
// leading blanks and leaves one blank before ENTITIES.
std::string count_line(int used, int limit) {
  std::string line = fld::pad("            ENTITIES USED", 40);
  const std::string head = fld::fmt_i(used, 5) + "/" + fld::fmt_i(limit, 5);
  line.replace(0, head.size(), head);
  return line;
}

Readout single(const Eva& e) {
  Readout r;
  // Any type other than line or arc is read out as a point.
  const int16_t t = type_nearest(e);
  if (t == ENT_LINE) {
    r.title = "LINE     ... PICK NEXT ENTITY";
    const char* labels[8] = {"X-START =", "Y-START =", "Z-START =", "X-END   =",
                             "Y-END   =", "Z-END   =", "ANGLE   =", "LENGTH  ="};
    std::copy(labels, labels + 8, r.labels);
    r.values[0] = line_x1(e), r.values[1] = line_y1(e), r.values[2] = line_z1(e);
    r.values[3] = line_x2(e), r.values[4] = line_y2(e), r.values[5] = line_z2(e);
    float x1 = line_x1(e), y1 = line_y1(e), z1 = line_z1(e), x2 = line_x2(e), y2 = line_y2(e),
          z2 = line_z2(e);
    // The angle comes from the transformed ends, while the coordinates shown and the length use
    // the stored ones.
    TRNS(x1, y1, z1);
    TRNS(x2, y2, z2);
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    // An extent of dx plus dy of 0.001 or less reads as angle 0 rather than an arbitrary atan2
    // result.
    float a = std::fabs(dx) + std::fabs(dy) > 0.001 ? static_cast<float>(std::atan2(dy, dx)) : 0.0f;
    float dummy = 0.0f;
    PCRTANG(1, a, dummy);
    double ad = a;
    // An angle above pi is reduced by pi; 3.5 radians becomes 0.358, read as 20.5 degrees.
    if (ad > kPi) ad -= kPi;
    r.values[6] = static_cast<float>(degrees(ad));
    float len = 0.0f;
    DIST3(line_x1(e), line_y1(e), line_z1(e), line_x2(e), line_y2(e), line_z2(e), len);
    r.values[7] = len;
    r.n = 8;
  } else if (t == ENT_ARC) {
    r.title = "ARC    ...PICK NEXT ENTITY";
    const char* labels[8] = {"X-CENTER=", "Y-CENTER=", "Z-CENTER=", "RADIUS  =",
                             "STRT ANG=", "END  ANG=", "ROT  X  =", "ROT  Y  ="};
    std::copy(labels, labels + 8, r.labels);
    r.values[0] = arc_cx(e), r.values[1] = arc_cy(e), r.values[2] = arc_cz(e);
    r.values[3] = arc_radius(e);
    // Arc angles are stored in radians and shown in degrees.
    r.values[4] = static_cast<float>(degrees(arc_start(e)));
    r.values[5] = static_cast<float>(degrees(arc_end(e)));
    r.values[6] = static_cast<float>(degrees(arc_rotx(e)));
    r.values[7] = static_cast<float>(degrees(arc_roty(e)));
    r.n = 8;
  } else {
    r.title = "POINT      ... PICK NEXT ENTITY";
    const char* labels[3] = {"X-COORD =", "Y-COORD =", "Z-COORD ="};
    std::copy(labels, labels + 3, r.labels);
    r.values[0] = point_x(e), r.values[1] = point_y(e), r.values[2] = point_z(e);
    r.n = 3;
  }
  return r;
}

namespace {
// Distance from a point to the unbounded line of a line record.
float to_line(const Eva& line, float x, float y, float z) {
  float xn = 0.0f, yn = 0.0f, zn = 0.0f, d = 0.0f;
  PNPNT3(line, x, y, z, xn, yn, zn);
  DIST3(x, y, z, xn, yn, zn, d);
  return d;
}
}  // namespace

Readout between(const Eva& a, const Eva& b) {
  Readout r;
  const int16_t ta = type_nearest(a), tb = type_nearest(b);
  // With no line involved, the distance and the absolute per-axis differences come from the place
  // fields of both records.
  if (ta != ENT_LINE && tb != ENT_LINE) {
    if (ta == ENT_ARC && tb == ENT_ARC)
      r.title = "ARC CENTERS    ...SELECT NEXT";
    else if (ta == ENT_ARC || tb == ENT_ARC)
      r.title = "CENTER TO POINT        ...PICK NEXT";
    else
      r.title = "POINTS         ...PICK NEXT";
    const char* labels[4] = {"DISTANCE=", "DX      =", "DY      =", "DZ      ="};
    std::copy(labels, labels + 4, r.labels);
    DIST3(place_x(a), place_y(a), place_z(a), place_x(b), place_y(b), place_z(b), r.values[0]);
    auto apart = [](float u, float v) { return static_cast<float>(std::fabs(static_cast<double>(u) - v)); };
    r.values[1] = apart(place_x(a), place_x(b));
    r.values[2] = apart(place_y(a), place_y(b));
    r.values[3] = apart(place_z(a), place_z(b));
    r.n = 4;
    return r;
  }
  if (ta == ENT_LINE && tb == ENT_LINE) {
    float x1, y1, z1, x2, y2, z2;
    ENTDIR(a, x1, y1, z1);
    ENTDIR(b, x2, y2, z2);
    // The direction vectors are not assumed to be unit length; if either is zero, the cosine is
    // set to 1, so the pair reads as parallel.
    const double l1 = std::sqrt(double(x1) * x1 + double(y1) * y1 + double(z1) * z1);
    const double l2 = std::sqrt(double(x2) * x2 + double(y2) * y2 + double(z2) * z2);
    double c = l1 > 0.0 && l2 > 0.0 ? (double(x1) * x2 + double(y1) * y2 + double(z1) * z2) / (l1 * l2) : 1.0;
    // Clamping stops rounding just beyond plus or minus 1 from making acos return NaN.
    c = std::clamp(c, -1.0, 1.0);
    double ang = std::acos(c);
    // The angle is folded into 0 to 90 degrees, so the direction of travel does not matter.
    if (ang > kPi / 2.0) ang = kPi - ang;
    ang = degrees(ang);
    if (ang <= 0.001) {
      r.title = "PARALLEL LINES         ...SELECT NEXT";
      r.labels[0] = "DISTANCE=";
      // For parallel lines, the distance is taken from b's start point to a's unbounded line.
      r.values[0] = to_line(a, line_x1(b), line_y1(b), line_z1(b));
    } else {
      r.title = "TWO LINES              ...SELECT NEXT";
      r.labels[0] = "ANGLE   =";
      r.values[0] = static_cast<float>(ang);
    }
    r.n = 1;
    return r;
  }
  const Eva& line = ta == ENT_LINE ? a : b;
  const Eva& other = ta == ENT_LINE ? b : a;
  const float d = to_line(line, place_x(other), place_y(other), place_z(other));
  if (type_nearest(other) == ENT_ARC) {
    r.title = "ARC TO LINE DISTANCE     ...SELECT NEXT";
    const char* labels[3] = {"SHORT   =", "CENTER  =", "LONG    ="};
    std::copy(labels, labels + 3, r.labels);
    const double rad = arc_radius(other);
    // SHORT is negative when the line passes through the circle; with d 5 and radius 2 the values
    // are 3, 5 and 7.
    r.values[0] = static_cast<float>(d - rad);
    r.values[1] = d;
    r.values[2] = static_cast<float>(d + rad);
    r.n = 3;
  } else {
    r.title = "POINT TO LINE            ...PICK NEXT";
    r.labels[0] = "DISTANCE=";
    r.values[0] = d;
    r.n = 1;
  }
  return r;
}

}  // namespace verify

// Lines add their end-to-end distance and arcs add radius times swept angle; any other record adds
// nothing, and an empty list gives 0.
void CONTLEN(const int16_t* IPTRS, int16_t N, float& LENGTH) {
  double sum = 0.0;
  for (int16_t k = 0; k < N; ++k) {
    Eva e;
    GETENT(IPTRS[k], e);
    const int16_t t = type_nearest(e);
    if (t == ENT_LINE) {
      float d = 0.0f;
      DIST3(line_x1(e), line_y1(e), line_z1(e), line_x2(e), line_y2(e), line_z2(e), d);
      sum += d;
    } else if (t == ENT_ARC) {
      sum += static_cast<double>(arc_radius(e)) * std::fabs(static_cast<double>(arc_end(e)) - arc_start(e));
    }
  }
  LENGTH = static_cast<float>(sum);
}

// Uses the shoelace sum, adding x dy minus y dx for each piece; z is ignored. For the unit square
// (0,0), (1,0), (1,1), (0,1), the line terms give 0+1+1+0, so the area is 1.
void CONTAREA(const int16_t* IPTRS, int16_t N, float& AREA) {
  double sum = 0.0, x0 = 0.0, y0 = 0.0, xn = 0.0, yn = 0.0;
  bool first = true;
  for (int16_t k = 0; k < N; ++k) {
    Eva e;
    GETENT(IPTRS[k], e);
    const int16_t t = type_nearest(e);
    if (t != ENT_LINE && t != ENT_ARC) continue;
    float xs, ys, zs, xe, ye, ze;
    ENTEND(e, xs, ys, zs, xe, ye, ze);
    if (first) {
      x0 = xs, y0 = ys;
      first = false;
    }
    if (t == ENT_LINE) {
      sum += static_cast<double>(xs) * ye - static_cast<double>(xe) * ys;
    } else {
      // The sweep follows the same direction word as the ends of travel.
      const double cx = arc_cx(e), cy = arc_cy(e), r = arc_radius(e);
      double a1 = arc_start(e), a2 = arc_end(e);
      if (travels_backwards(e)) std::swap(a1, a2);
      // This is the exact integral of x dy minus y dx along the circle from a1 to a2. When the arc
      // travels backwards, a2 minus a1 is negative and the term turns clockwise.
      sum += r * (cx * (std::sin(a2) - std::sin(a1)) - cy * (std::cos(a2) - std::cos(a1)) + r * (a2 - a1));
    }
    xn = xe, yn = ye;
  }
  // The closing segment from the last end back to the first start adds zero when the chain is
  // already closed.
  sum += xn * y0 - x0 * yn;
  AREA = static_cast<float>(sum / 2.0);
}

namespace {

struct Texts {
  MenuTitle title{};
  MenuItems items{};
  MenuVals vals{};
};

// All items are blanked first, so slots beyond r.n never show text left from elsewhere. The return
// value is MENUCALL's status.
int16_t show(int16_t kind, const verify::Readout& r) {
  Texts t;
  fld::set_text(t.title, r.title);
  for (auto& it : t.items) fld::set_text(it, "");
  for (int16_t k = 0; k < r.n; ++k) {
    fld::set_text(t.items[static_cast<std::size_t>(k)], r.labels[k]);
    t.vals[static_cast<std::size_t>(k)] = r.values[k];
  }
  int16_t st = 0;
  MENUCALL(kind, r.n, t.title, t.items, t.vals, st);
  return st;
}

int16_t pick(const char* prompt, Eva& e, int16_t mode) {
  float x = 0.0f, y = 0.0f;
  int16_t n = 0, key = 0;
  PICKENT(prompt, x, y, "123  ", n, e, key, mode);
  // The pick location is discarded, and a key of 0 means an entity was picked into e.
  return key;
}

void single(int16_t& ret) {
  const char* prompt = "SELECT ENTITY";
  for (;;) {
    Eva e{};
    const int16_t key = pick(prompt, e, 5);
    if (key != 0) {
      // Only a key above ST_BACK is passed out; a back key returns with ret unchanged.
      if (key > ST_BACK) ret = key;
      return;
    }
    show(MK_SHOW, verify::single(e));
    prompt = "KEEP MENU";
  }
}

void two(int16_t& ret) {
  const char* prompt = "SELECT FIRST";
  for (;;) {
    Eva a{}, b{};
    int16_t key = pick(prompt, a, 5);
    if (key != 0) {
      if (key > ST_BACK) ret = key;
      return;
    }
    key = pick("SELECT SECOND", b, 1);
    // The key ']' is passed straight out, and any other key clears the pick list and starts again
    // from the first entity.
    if (key == ']') {
      ret = key;
      return;
    }
    if (key != 0) {
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      prompt = "SELECT FIRST";
      continue;
    }
    show(MK_SHOW, verify::between(a, b));
    prompt = "KEEP MENU";
  }
}

}  // namespace

void AREACIRC(int16_t& IRETCOD) {
  for (;;) {
    // Each round starts with an empty selection; the exit test comes after it so the selection is
    // not left set.
    SLCTPTR.NUMPTR = 0;
    if (IRETCOD > ST_BACK) return;
    int16_t iside = 0, st = 0;
    CHAINSEL("DIREC", "AREA, CIRCUMFERENCE: INDICATE CONTOUR", 0, iside, st);
    if (st != 0) {
      IRETCOD = st;
      return;
    }
    // The count is capped at MAXPTRS, the length of IPTRS.
    const int16_t n = static_cast<int16_t>(std::min<int>(SLCTPTR.NUMPTR, MAXPTRS));
    const int16_t* list = SLCTPTR.IPTRS.data();
    float len = 0.0f, area = 0.0f;
    CONTLEN(list, n, len);
    Mat4 mat;
    int16_t flag = 0;
    PLNENT(list, n, mat, flag);
    // The area is computed only when PLNENT reports flag 1; otherwise 0 is shown. It is shown
    // unsigned, so the chain's direction does not matter.
    if (flag == 1) {
      CONTAREA(list, n, area);
      TRNLIST(list, n, mat);
    }
    verify::Readout r;
    r.title = "DATA";
    r.labels[0] = "AREA    =";
    r.labels[1] = "CIRCUMFR=";
    r.values[0] = std::fabs(area);
    r.values[1] = len;
    r.n = 2;
    st = show(MK_WAIT, r);
    if (st > ST_BACK) IRETCOD = st;
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  }
}

void VERIFY(int16_t& IRETCOD) {
  const int16_t saved = CURMODE.IVRFDEC;
  // Decimals are set to 5 when IMMINCH is 1, else 4, and restored on exit, so a precision change
  // lasts only this session.
  CURMODE.IVRFDEC = CONFIG.IMMINCH == 1 ? 5 : 4;
  QQSTR(15, 0, verify::count_line(ENTDAT.NUMENT - ENTDAT.IDLTNUM, CONFIG.MAXENT), 40, CURMODE.IMENCLR);
  IRETCOD = ST_DONE;
  // A pending choice is acted on once without showing the menu; choice is then reset to -1, so
  // later turns show the menu.
  int16_t choice = cmdmenu::take_pending(3);
  for (;;) {
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    if (IRETCOD > ST_BACK) break;
    if (choice < 0) {
      cmdmenu::set_help("DATVER");
      const int16_t d = CURMODE.IVRFDEC >= 3 && CURMODE.IVRFDEC <= 6 ? CURMODE.IVRFDEC : int16_t{3};
      const std::string prec = "4.PRCISION:" + std::to_string(d);
      Texts t;
      fld::set_text(t.title, "VERIFY DATA");
      const char* labels[4] = {"1.SINGLE", "2.2 ENTITIES", "3.AREA/CIRCM", prec.c_str()};
      for (std::size_t k = 0; k < 4; ++k) fld::set_text(t.items[k], labels[k]);
      MENUCALL(MK_CHOOSE, 4, t.title, t.items, t.vals, choice);
      if (choice > 10) {
        IRETCOD = choice;
        break;
      }
    }
    const int16_t c = choice;
    choice = -1;
    switch (c) {
      case 1: single(IRETCOD); break;
      case 2: two(IRETCOD); break;
      case 3: AREACIRC(IRETCOD); break;
      case 4: {
        // Precision cycles through 3 to 6, and 6 goes back to 3.
        int16_t d = static_cast<int16_t>(CURMODE.IVRFDEC + 1);
        if (d < 3 || d > 6) d = 3;
        CURMODE.IVRFDEC = d;
        break;
      }
      default: break;
    }
  }
  CURMODE.IVRFDEC = saved;
}
