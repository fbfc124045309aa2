/*
 * Builds dimension records from picked entities and lets placed dimensions and texts be moved or
 * lined up. DIMITEM picks an arc, or two entities that DIMCALC turns into reference points, a
 * direction and a measured value, which a typed one replaces when IDIMENT is -1. The record is
 * appended in placing form, dragged by its number at ENTDAT.NUMENT, then stored with its plain
 * type or deleted by a negated one. DIMMOVE drags a hidden record the same way, or copies one
 * place field from an anchor to later picks.
 */
#include "drafting/dimcreate.h"

#include <cmath>
#include <string_view>

#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "drafting/dimmenu.h"
#include "core/txtparm.h"
#include "platform/fields.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The angle in radians from the first end to the second, in -pi..pi.
double line_dir(const Eva& e) { return std::atan2(line_y2(e) - line_y1(e), line_x2(e) - line_x1(e)); }

// The reference point of a picked entity: a point itself, else the end nearest the pick; the
// other end is kept for an angle.
void reference(const Eva& ent, float px, float py, float& x, float& y, float& ox, float& oy) {
  // A point has no ends, so reference and other end both take its place.
  if (type_nearest(ent) == ENT_POINT) {
    x = ox = point_x(ent);
    y = oy = point_y(ent);
    return;
  }
  Eva e = ent;
  NEARPT(e, px, py, x, y, ox, oy);
}

// An arc's point on its diameter along the dimension line, when it lies on the arc.
void arc_extreme(const Eva& arc, double ang, float px, float py, float& x, float& y) {
  // The diameter ends along ang are compared with the pick; the nearer, a on a tie, replaces the
  // reference only when ONENT2 finds it on the arc. Example: centre (0,0), radius 5, ang 0, pick
  // (4,1): a (5,0) is 2 away squared, b (-5,0) 82, so (5,0) is tried.
  const double cx = arc_cx(arc), cy = arc_cy(arc), r = arc_radius(arc);
  const double ax = cx + r * std::cos(ang), ay = cy + r * std::sin(ang);
  const double bx = cx - r * std::cos(ang), by = cy - r * std::sin(ang);
  const double da = (ax - px) * (ax - px) + (ay - py) * (ay - py);
  const double db = (bx - px) * (bx - px) + (by - py) * (by - py);
  const float qx = static_cast<float>(da <= db ? ax : bx), qy = static_cast<float>(da <= db ? ay : by);
  int16_t on = 0;
  ONENT2(qx, qy, arc, on);
  if (on == 1) x = qx, y = qy;
}

// Both helpers pad the prompt to 40 characters; pick_at keeps the pick position, pick_n returns
// the record number.
void pick_at(std::string_view prompt, std::string_view filter, float& x, float& y, Eva& e, int16_t& key) {
  int16_t n = 0;
  PICKENT(fld::pad(prompt, 40), x, y, filter, n, e, key, 1);
}

int16_t pick_n(std::string_view prompt, std::string_view filter, Eva& e, int16_t& key) {
  int16_t n = 0;
  float x = 0.0f, y = 0.0f;
  PICKENT(fld::pad(prompt, 40), x, y, filter, n, e, key, 1);
  return n;
}

// Drags record n (stored blanked) with the cursor; 0 when placed, else the key that cancelled.
int16_t drag(int16_t n, std::string_view prompt) {
  // The record to drag is named in ICURSLCT, and arrow mode 3 is set only around the one PICKPNT
  // call.
  SLCTPTR.ICURSLCT = n;
  CURMODE.IARROW = 3;
  auto pr = cmdmenu::prompt40(prompt);
  float x = 0.0f, y = 0.0f;
  int16_t st = 0;
  PICKPNT(pr, x, y, st);
  CURMODE.IARROW = 0;
  return st;
}

}  // namespace

void DIMCALC(char DIMKIND, float X1, float Y1, float X2, float Y2, const Eva& E1, const Eva& E2,
             float (&XD)[3], float (&YD)[3], float& ANGLE, float& DIMVALUE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  // The far ends are kept for an angle whose near end lies on the vertex.
  float o1x = 0, o1y = 0, o2x = 0, o2y = 0;
  reference(E1, X1, Y1, XD[0], YD[0], o1x, o1y);
  reference(E2, X2, Y2, XD[1], YD[1], o2x, o2y);
  const int16_t t1 = type_nearest(E1), t2 = type_nearest(E2);

  // H and A keep direction 0; V is upright.
  double ang = 0.0;
  switch (DIMKIND) {
    case 'V': ang = kPi / 2.0; break;
    case 'O': {
      // O runs perpendicular to the first picked line, else the second; with neither, along the
      // two records' places, unless these are closer than about 0.0316, when XD[2], YD[2] from the
      // caller set the direction.
      if (t1 == ENT_LINE) {
        ang = line_dir(E1) - kPi / 2.0;
      } else if (t2 == ENT_LINE) {
        ang = line_dir(E2) - kPi / 2.0;
      } else {
        const double dx = place_x(E2) - place_x(E1), dy = place_y(E2) - place_y(E1);
        if (dx * dx + dy * dy >= 0.001)
          ang = std::atan2(dy, dx);
        else
          ang = std::atan2(YD[2] - place_y(E1), XD[2] - place_x(E1));
      }
      break;
    }
    default: break;
  }
  float a = static_cast<float>(ang), unused = 0.0f;
  PCRTANG(1, a, unused);
  // Dimension texts never read upside down.
  if (a > kPi / 2.0 + 0.01 && a < 1.5 * kPi) a = static_cast<float>(a - kPi);
  // Example: a direction of 3.0 radians lies between pi/2 + 0.01 and 1.5 pi and is stored as 3.0 -
  // pi, about -0.14.
  ANGLE = a;

  // Arcs are measured at their extent along the final direction rather than at the end nearest the
  // pick.
  if (t1 == ENT_ARC) arc_extreme(E1, ANGLE, X1, Y1, XD[0], YD[0]);
  if (t2 == ENT_ARC) arc_extreme(E2, ANGLE, X2, Y2, XD[1], YD[1]);

  const double dx = static_cast<double>(XD[1]) - XD[0], dy = static_cast<double>(YD[1]) - YD[0];
  switch (DIMKIND) {
    case 'H': DIMVALUE = static_cast<float>(std::fabs(dx)); break;
    case 'V': DIMVALUE = static_cast<float>(std::fabs(dy)); break;
    // O is the projection on the direction: dx 3, dy 4 give 3 at ANGLE 0 and 4 at pi/2.
    case 'O': DIMVALUE = static_cast<float>(std::fabs(dx * std::cos(ANGLE) + dy * std::sin(ANGLE))); break;
    case 'A': {
      float vx = 0, vy = 0, wx = 0, wy = 0;
      int16_t count = -1;
      // An angle needs exactly one intersection, the vertex v; otherwise the call fails.
      INTENT(E1, E2, vx, vy, wx, wy, count);
      if (count != 1) {
        IRETCOD = ST_FAILED;
        return;
      }
      auto at_vertex = [&](float x, float y) {
        return std::fabs(x - vx) < 0.001f && std::fabs(y - vy) < 0.001f;
      };
      // A reference on the vertex gives no arm direction, so that entity's far end is used.
      if (at_vertex(XD[0], YD[0])) XD[0] = o1x, YD[0] = o1y;
      if (at_vertex(XD[1], YD[1])) XD[1] = o2x, YD[1] = o2y;
      float a1 = static_cast<float>(std::atan2(YD[0] - vy, XD[0] - vx));
      float a2 = static_cast<float>(std::atan2(YD[1] - vy, XD[1] - vx));
      PCRTANG(2, a1, a2);
      // The difference is turned into degrees: a1 0 and a2 pi/2, left so by PCRTANG, give 90.
      DIMVALUE = static_cast<float>((static_cast<double>(a2) - a1) * 57.2957795);
      break;
    }
    default: DIMVALUE = 0.0f; break;
  }
}

void DIMITEM(int16_t ITEM, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const char kinds[5] = {'H', 'V', 'O', 'A', ' '};
  // Items 1 to 3 map to H, V, O and item 4 to A; any other item gets a blank kind and, above 4, a
  // radius dimension.
  const char kind = kinds[(ITEM >= 1 && ITEM <= 5) ? ITEM - 1 : 4];
  const int16_t type = ITEM <= 3 ? ENT_DIMLIN : ITEM == 4 ? ENT_DIMANG : ENT_DIMRAD;
  // The filters admit kinds 1 to 3 for lengths, only 2 for an angle and only 3 for a radius.
  const char* filter = ITEM <= 3 ? "123  " : ITEM == 4 ? "2    " : "3    ";
  for (;;) {
    Eva eva{};
    float value = 0.0f;
    int16_t key = 0;
    if (type == ENT_DIMRAD) {
      Eva arc{};
      float x = 0, y = 0;
      pick_at("RADIUS: SELECT ARC", filter, x, y, arc, key);
      if (key != 0) {
        if (key > ST_BACK) IRETCOD = key;
        return;
      }
      // A radius dimension runs from the centre to the point one radius along +X; its value is the
      // radius times DIMSCL.
      dim_x1(eva) = arc_cx(arc);
      dim_y1(eva) = arc_cy(arc);
      dim_x2(eva) = arc_cx(arc) + arc_radius(arc);
      dim_y2(eva) = arc_cy(arc);
      value = arc_radius(arc) * TXTPARM.DIMSCL;
    } else {
      Eva e1{}, e2{};
      float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      pick_at("DIMENSION: INDICATE FIRST ENTITY", filter, x1, y1, e1, key);
      if (key == 0) pick_at("INDICATE SECOND ENTITY", filter, x2, y2, e2, key);
      // A cancelled pick ends the item; only a status above ST_BACK passes up, any other returns
      // 0.
      if (key != 0) {
        if (key > ST_BACK) IRETCOD = key;
        return;
      }
      float xd[3] = {0, 0, 0}, yd[3] = {0, 0, 0};
      float ang = 0.0f;
      int16_t st = 0;
      DIMCALC(kind, x1, y1, x2, y2, e1, e2, xd, yd, ang, value, st);
      // A failed calculation ends the item with IRETCOD still ST_DONE.
      if (st != 0) return;
      dim_x1(eva) = xd[0], dim_y1(eva) = yd[0];
      dim_x2(eva) = xd[1], dim_y2(eva) = yd[1];
      dim_x3(eva) = xd[2], dim_y3(eva) = yd[2];
      dim_line_angle(eva) = ang;
      // Only linear values are scaled by DIMSCL; an angle stays in degrees.
      if (type == ENT_DIMLIN) value *= TXTPARM.DIMSCL;
      if (type == ENT_DIMANG) {
        float vx = 0, vy = 0, wx = 0, wy = 0;
        int16_t count = -1;
        INTENT(e1, e2, vx, vy, wx, wy, count);
        auto at_vertex = [&](float x, float y) {
          return std::fabs(x - vx) < 0.001f && std::fabs(y - vy) < 0.001f;
        };
        // The vertex is found again for the record; if a reference still lies on it after DIMCALC
        // swapped in the far end, the angle has no arm and the item ends.
        if (count != 1 || at_vertex(xd[0], yd[0]) || at_vertex(xd[1], yd[1])) return;
        dim_vertex_x(eva) = vx;
        dim_vertex_y(eva) = vy;
      }
    }
    // A back status from the value menu picks the entities again; a higher one leaves.
    if (IDIMENT == -1) {
      fld::set_text(MENUBLK.MENTITL, "ENTER DIMENSION");
      fld::set_text(MENUBLK.MENITEM[0], type == ENT_DIMRAD ? "RADIUS   =" : "DIMENSION=");
      int16_t st = 0;
      MENUCALL(MK_VALUES, 1, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
      if (st > ST_BACK) {
        IRETCOD = st;
        return;
      }
      if (st != 0) continue;
      value = MENUBLK.MENVAL[0];
    }
    // The record is appended in placing form and reread after the drag, so it is stored where it
    // was placed.
    set_type(eva, type + ENT_PLACING);
    dim_value(eva) = value;
    // A refused record leaves nothing to place: record NUMENT is another entity then.
    if (!ADDENT(eva)) return;
    PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f);
    const int16_t n = ENTDAT.NUMENT;
    const int16_t st = drag(n, "INDICATE DIMENSION CENTER");
    GETENT(n, eva);
    // Placed, it takes its plain type and is drawn; cancelled, the negated type marks it deleted
    // and the loop starts the next dimension unless the status is above ST_BACK.
    if (st == 0) {
      set_type(eva, type);
      DRAWENT(eva, 1);
      SETENT(n, eva);
    } else {
      set_type(eva, -type);
      SETENT(n, eva);
      if (st > ST_BACK) {
        IRETCOD = st;
        return;
      }
    }
  }
}

void DIMMOVE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  for (;;) {
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    const char* items[3] = {"1.MOVE", "2.ALIGN HOR.", "3.ALIGN VERT"};
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "SELECT ALIGNMENT TYPE", items, 3);
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    int16_t key = 0;
    if (r == 1) {
      for (;;) {
        Eva e{};
        const int16_t n = pick_n("SELECT DIMENSION/TEXT TO MOVE", "4567", e, key);
        PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
        if (key != 0) break;
        // The picked record is kept so a cancelled drag puts it back where it was.
        Eva old = e;
        const int16_t t = base_kind(e);
        DRAWENT(e, 0);
        // It is erased and stored hidden for the drag; a placed drag is reread because the drag
        // moved it.
        set_type(e, t + ENT_HIDDEN);
        SETENT(n, e);
        const int16_t st = drag(n, "POSITION THE DIMENSION");
        if (st == 0) {
          GETENT(n, e);
          set_type(e, t);
        } else {
          e = old;
          set_type(e, t);
        }
        SETENT(n, e);
        DRAWENT(e, 1);
        // A drag cancelled at or below ST_BACK keeps picking; a higher status leaves.
        if (st > ST_BACK) key = st;
        if (key > ST_BACK) break;
      }
    } else if (r == 2 || r == 3) {
      // Horizontal alignment shares the Y, vertical the X of the text's place (a dimension's
      // third point, where its text stands, is in the same fields).
      auto place = [r](Eva& e) -> float& { return r == 2 ? text_y(e) : text_x(e); };
      // A cancelled anchor pick leaves key nonzero, so nothing is aligned and that key decides
      // what follows.
      Eva anchor{};
      pick_n("SELECT ANCHOR DIMENSION/TEXT", "4567", anchor, key);
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      const float target = place(anchor);
      while (key == 0) {
        Eva e{};
        const int16_t n = pick_n(
            r == 2 ? "SELECT DIMENSION/TEXT TO MOVE VERTICAL" : "SELECT DIMENSION/TEXT TO MOVE HORIZONTAL",
            "4567", e, key);
        PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
        if (key != 0) break;
        // Each picked record takes the anchor's field and is replaced at its own number.
        place(e) = target;
        REPLENT(n, e);
      }
    }
    // Keys at or below ST_BACK show the alignment menu again.
    if (key > ST_BACK) {
      IRETCOD = key;
      return;
    }
  }
}
