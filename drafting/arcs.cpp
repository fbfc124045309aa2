/*
 * Builds arc records for the ARC menu. ARCMEN takes a queued or chosen item, zeroes a static
 * record, and has ARCCMD fill it by mode; a status of 0 appends the record and runs the same mode
 * again. The centre modes offer the radius, angles and typed centre remembered in a
 * function-static ArcMem. While the operator places the centre, they store a blanked copy for the
 * cursor to drag, and erase it afterwards. The three-entity mode picks or sketches three contacts
 * and takes them into their common plane. CIRTAN solves the tangent circle there, starting from
 * the circle through the picked spots, and TRNENT carries the result back into model space.
 */
#include "drafting/arcs.h"

#include <cmath>
#include <string_view>

#include "core/cursor.h"
#include "core/entfields.h"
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
#include "drafting/ellipse.h"
#include "drafting/fillet.h"
#include "platform/screen.h"

namespace {

using cmdmenu::ask_values;
using cmdmenu::choose;
using cmdmenu::prompt40;

// Degrees per radian as the arc prompts divide by it (a shade below 180/pi).
constexpr float kDegPerRad = 57.295776f;

bool three_d() { return CURSTAT.I3DSW == 1; }

double sq(double v) { return v * v; }

// The values the prompts offer again.
struct ArcMem {
  // Set once a positive radius has been accepted.
  bool radius_set = false;
  float radius[3] = {1.0f, 0.0f, 360.0f};  // radius, start, end (degrees)
  // Typed centre: X, Y, Z, radius, start, end. Kept by meaning, so that the 2-D and 3-D prompts
  // offer each value in its own field.
  float typed[6] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 360.0f};
  char kinds[3] = {'P', 'P', 'P'};  // three-entity mode: P picked entity, S sketched spot
};
// A function-local static, so the remembered values carry from one ARC command to the next.
ArcMem& mem() {
  static ArcMem m;
  return m;
}

// The record turned into the plane of the current view (its centre stays where it is).
void into_view_plane(Eva& eva) {
  if (!three_d()) return;
  VIEWFWD(arc_cx(eva), arc_cy(eva), arc_cz(eva));
  ARCPLN(eva, CURSTAT.MAT3D);
}

// Mode 1 sketches the centre with the entity arrow, and any other mode picks a point entity with
// input kind 'P'. The values offered are the last accepted ones.
void centre_modes(int16_t mode, Eva& eva, int16_t& ret) {
  ArcMem& m = mem();
  const char* labels[3] = {"RADIUS   =", "START ANG=", "END   ANG="};
  float v[3] = {m.radius[0], m.radius[1], m.radius[2]};
  ret = ask_values(MK_VALSHOWN, "ARC", labels, 3, v);
  if (ret != 0) return;
  // No radius, no arc: the append refuses the record and the same mode asks again.
  if (!(v[0] > 0.0f)) return;
  m.radius_set = true;
  for (int i = 0; i < 3; ++i) m.radius[i] = v[i];
  arc_radius(eva) = v[0];
  // Degrees become radians by dividing by kDegPerRad: 90 gives about 1.5708.
  arc_start(eva) = v[1] / kDegPerRad;
  arc_end(eva) = v[2] / kDegPerRad;
  PCRTANG(2, arc_start(eva), arc_end(eva));
  into_view_plane(eva);
  // A blanked copy for the cursor to drag; without it stored there is nothing to drag.
  Eva temp = eva;
  set_type(temp, ENT_ARC + ENT_PLACING);
  if (!ADDENT(temp)) {
    ret = ST_BACK;
    return;
  }
  // The placing copy is the last record in the table, and ICURSLCT names it as the entity to drag.
  const int16_t n = ENTDAT.NUMENT;
  SLCTPTR.ICURSLCT = n;
  float x = 0, y = 0, z = 0;
  if (mode == 1) {
    CURMODE.IARROW = ARROW_ENTITY;
    auto pr = prompt40("ARC: INDICATE NEW CENTER");
    GETPNT('S', pr, x, y, z, ret);
  } else {
    CURMODE.IARROW = 0;
    auto pr = prompt40("ARC: PICK POINT AS CENTER");
    GETPNT('P', pr, x, y, z, ret);
  }
  // The placing copy is stored with a negative type even when the point input failed, so it never
  // stays in the drawing.
  Eva gone = eva;
  set_type(gone, -ENT_ARC);
  SETENT(n, gone);
  set_type(eva, ENT_ARC);
  if (ret != 0) return;
  // The centre is taken only after a successful point input.
  arc_cx(eva) = x, arc_cy(eva) = y, arc_cz(eva) = z;
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
}

void typed_centre(Eva& eva, int16_t& ret) {
  ArcMem& m = mem();
  float* t = m.typed;
  if (three_d()) {
    const char* labels[6] = {
        "XC-COORD.=", "YC-COORD.=", "ZC-COORD.=", "RADIUS   =", "START ANG=", "END   ANG="};
    // In 3-D the angle fields always start at 0 and 360, while the 2-D prompt offers the
    // remembered angles.
    float v[6] = {t[0], t[1], t[2], t[3], 0.0f, 360.0f};
    ret = ask_values(MK_VALSHOWN, "ARC", labels, 6, v);
    if (ret != 0) return;
    for (int i = 0; i < 6; ++i) t[i] = v[i];
  } else {
    const char* labels[5] = {"XC-COORD.=", CURMODE.ILATHXZ == 1 ? "ZC-COORD.=" : "YC-COORD.=", "RADIUS   =",
                             "START ANG=", "END   ANG="};
    // The 2-D prompt leaves out the typed Z, which stays remembered for the next 3-D prompt.
    float v[5] = {t[0], t[1], t[3], t[4], t[5]};
    ret = ask_values(MK_VALSHOWN, "ARC", labels, 5, v);
    if (ret != 0) return;
    t[0] = v[0], t[1] = v[1], t[3] = v[2], t[4] = v[3], t[5] = v[4];
  }
  arc_cx(eva) = t[0], arc_cy(eva) = t[1], arc_cz(eva) = three_d() ? t[2] : 0.0f;
  arc_radius(eva) = t[3];
  arc_start(eva) = t[4] / kDegPerRad;
  arc_end(eva) = t[5] / kDegPerRad;
  // In XZ lathe mode the second field is labelled as Z, and the filled record is passed through
  // XZCONV mode 1.
  if (CURMODE.ILATHXZ == 1) {
    int16_t unused = 0;
    XZCONV(1, eva, unused);
  }
  into_view_plane(eva);
}

// Spot points stored for sketched spots go again.
void drop_spots(const int16_t* spots, int count) {
  for (int k = 0; k < count; ++k) {
    Eva e{};
    GETENT(spots[k], e);
    set_type(e, -ENT_POINT);
    SETENT(spots[k], e);
  }
}

void three_entities(Eva& eva, int16_t& ret) {
  ArcMem& m = mem();
  static const char* const pick_prompts[3] = {"ARC  3 ENTS: PICK 1st ENTITY,  F1=SKETCH",
                                              "ARC  3 ENTS: PICK 2nd ENTITY,  F1=SKETCH",
                                              "ARC  3 ENTS: PICK 3rd ENTITY,  F1=SKETCH"};
  static const char* const spot_prompts[3] = {"ARC  3 ENTS: INDICATE 1st SPOT,  F1=PICK",
                                              "ARC  3 ENTS: INDICATE 2nd SPOT,  F1=PICK",
                                              "ARC  3 ENTS: INDICATE 3rd SPOT,  F1=PICK"};
  int16_t ent[3] = {0, 0, 0};
  float ix[3] = {0, 0, 0}, iy[3] = {0, 0, 0};
  int16_t spots[3] = {0, 0, 0};
  int nspots = 0;
  auto give_up = [&](int16_t status) {
    drop_spots(spots, nspots);
    PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f);
    ret = status;
  };
  // Each contact repeats until a pick or a spot succeeds. F1 flips that slot between picking and
  // sketching, and ArcMem keeps the choice for the next command. Any other key ends the mode with
  // that key as the status and drops the spots stored so far.
  for (int k = 0; k < 3; ++k) {
    for (;;) {
      int16_t key = 0;
      if (m.kinds[k] == 'P') {
        float x = 0, y = 0;
        Eva e{};
        PICKENT(pick_prompts[k], x, y, "123    ", ent[k], e, key, 11);
        if (key == 0) {
          ix[k] = PICKXY.XPICK, iy[k] = PICKXY.YPICK;
          break;
        }
      } else {
        // The cross arrow is set only when no box or arrow mode is already active.
        if (CURMODE.IBOX == 0 && CURMODE.IARROW == 0) CURMODE.IARROW = ARROW_CROSS;
        auto pr = prompt40(spot_prompts[k]);
        float x = 0, y = 0;
        PICKPNT(pr, x, y, key);
        if (key == 0) {
          float mx = x, my = y, mz = 0.0f;
          VIEWBCK(mx, my, mz);
          Eva p{};
          point_x(p) = mx, point_y(p) = my, point_z(p) = mz;
          set_type(p, ENT_POINT + ENT_PLACING);
          // A spot that cannot be stored cannot take part: the step is abandoned.
          if (!ADDENT(p)) {
            give_up(ST_BACK);
            return;
          }
          // A sketched spot becomes a point entity, so it takes part as a contact just as a picked
          // entity does.
          ent[k] = ENTDAT.NUMENT;
          GETENT(ent[k], p);
          set_type(p, ENT_POINT);
          SETENT(ent[k], p);
          spots[nspots++] = ent[k];
          QSPNT(CURSDAT.IPIXX, CURSDAT.IPIXY, CURMODE.IMENCLR);
          ix[k] = x, iy[k] = y;
          break;
        }
      }
      if (key == KEY_F1) {
        m.kinds[k] = m.kinds[k] == 'P' ? 'S' : 'P';
        continue;
      }
      give_up(key);
      return;
    }
  }
  Mat4 plane{};
  int16_t flag = 0;
  // Only a common plane (flag 1) is solved. Otherwise istat stays 2 and the error message follows.
  ENTPLN(ent, 3, plane, flag);
  std::array<Eva, 4> rows{};
  int16_t istat = 2;
  float xc = 0, yc = 0;
  if (flag == 1) {
    for (int k = 0; k < 3; ++k) {
      GETENT(ent[k], rows[static_cast<std::size_t>(k)]);
      ARCPLN(rows[static_cast<std::size_t>(k)], plane);
      SCRMODL(ix[k], iy[k], plane);
    }
    // The first guess of the centre is the circle through the three picked spots.
    CIRC3P(ix[0], iy[0], ix[1], iy[1], ix[2], iy[2], xc, yc);
    std::array<float, 3> flags{1.0f, 1.0f, 1.0f};
    for (int k = 0; k < 3; ++k) {
      const Eva& e = rows[static_cast<std::size_t>(k)];
      // For an arc, the flag is +1 when the guess lies nearer the arc's centre than its own picked
      // spot, and -1 otherwise. With an arc centre of (0,0), a pick at (5,0) and a guess at (1,0),
      // dc = 1 and dp = 16, giving +1.
      if (base_kind(e) != ENT_ARC) continue;
      const double dc = sq(xc - arc_cx(e)) + sq(yc - arc_cy(e));
      const double dp = sq(xc - ix[k]) + sq(yc - iy[k]);
      flags[static_cast<std::size_t>(k)] = dc < dp ? 1.0f : -1.0f;
    }
    CIRTAN(xc, yc, rows, flags, istat);
  }
  if (istat != 0) {
    ERRMSG("CIRCLE NOT POSSIBLE !   ... HIT ANY KEY", ret);
    PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f);
    return;
  }
  drop_spots(spots, nspots);
  // Fields 1..10 of the solved row replace the record. The plane's angles and matrix, at scale 1,
  // then carry the arc back into model space.
  for (int f = 1; f <= 10; ++f) EV(eva, f) = EV(rows[3], f);
  Vec3 angs{};
  MATANG(plane, angs);
  int16_t code = 0;
  TRNENT(angs, 1.0f, plane, eva, code);
  ret = 0;
  PICKLIST(PL_CLEARSQUARES, 0, 0.0f, 0.0f);
}

}  // namespace

void CIRTAN(float& XC, float& YC, std::array<Eva, 4>& ENTS, const std::array<float, 3>& FLAGS,
            int16_t& ISTAT) {
  ISTAT = 2;
  for (int k = 0; k < 3; ++k) {
    const Eva& e = ENTS[static_cast<std::size_t>(k)];
    const int16_t t = base_kind(e);
    // Any placement, line end or arc tilt more than 0.001 off z = 0 returns ISTAT 2 before any
    // iteration.
    if (std::fabs(place_z(e)) > 0.001f) return;
    if (t == ENT_LINE && std::fabs(line_z2(e)) > 0.001f) return;
    if (t == ENT_ARC && (std::fabs(arc_rotx(e)) > 0.001f || std::fabs(arc_roty(e)) > 0.001f)) return;
  }
  ISTAT = 0;
  int stalled = 0;
  double previous = 0.0;
  // Each round moves the centre to the circle through the contacts; a round limit keeps a
  // slowly creeping error from holding the operator for ever.
  for (int round = 0;; ++round) {
    float tx[3] = {0, 0, 0}, ty[3] = {0, 0, 0};
    double d[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      const Eva& e = ENTS[static_cast<std::size_t>(k)];
      const int16_t t = base_kind(e);
      if (t == ENT_LINE) {
        PNPNT(e, XC, YC, tx[k], ty[k]);
      } else if (t == ENT_ARC) {
        // With the guess exactly on the arc's centre there is no direction to use, so the contact
        // is taken at the centre itself.
        if (XC == arc_cx(e) && YC == arc_cy(e)) {
          tx[k] = XC, ty[k] = YC;
        } else {
          const double a =
              std::atan2(static_cast<double>(arc_cy(e)) - YC, static_cast<double>(arc_cx(e)) - XC);
          // The contact lies along the direction from the guess to the arc's centre, scaled by the
          // flag times the radius. With an arc centre of (0,0), radius 5 and a guess at (1,0),
          // flag +1 gives the far contact (-5,0).
          const double r = static_cast<double>(FLAGS[static_cast<std::size_t>(k)]) * arc_radius(e);
          tx[k] = static_cast<float>(arc_cx(e) + r * std::cos(a));
          ty[k] = static_cast<float>(arc_cy(e) + r * std::sin(a));
        }
      } else {
        // Any other kind is taken as a point, and its position is the contact.
        tx[k] = point_x(e), ty[k] = point_y(e);
      }
      d[k] = std::sqrt(sq(static_cast<double>(tx[k]) - XC) + sq(static_cast<double>(ty[k]) - YC));
    }
    // The sum of the pairwise differences of the three distances is zero only when the guess is
    // equidistant from all three contacts.
    const double error = std::fabs(d[0] - d[1]) + std::fabs(d[0] - d[2]) + std::fabs(d[1] - d[2]);
    if (round == 0) previous = error;
    if (error < 1e-4) {
      Eva& out = ENTS[3];
      out = Eva{};
      arc_cx(out) = XC, arc_cy(out) = YC, arc_cz(out) = 0.0f;
      // The radius is the first distance; the arc runs from the first contact's angle to the
      // third's.
      arc_radius(out) = static_cast<float>(d[0]);
      arc_start(out) =
          static_cast<float>(std::atan2(static_cast<double>(ty[0]) - YC, static_cast<double>(tx[0]) - XC));
      arc_end(out) =
          static_cast<float>(std::atan2(static_cast<double>(ty[2]) - YC, static_cast<double>(tx[2]) - XC));
      set_type(out, ENT_ARC);
      return;
    }
    // The stalled count is never reset, so ten rounds without improvement end the solve with ISTAT
    // 1, as does reaching round 1000.
    if (stalled >= 10 || round >= 1000) {
      ISTAT = 1;
      return;
    }
    if (!(error < previous)) ++stalled;
    previous = error;
    // The next guess is the centre of the circle through the current contacts.
    CIRC3P(tx[0], ty[0], tx[1], ty[1], tx[2], ty[2], XC, YC);
  }
}

void ARCCMD(int16_t MODE, Eva& EVA, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  // The record becomes an arc with its tilt cleared before any mode runs. An unknown mode returns
  // the record with ST_DONE.
  set_type(EVA, ENT_ARC);
  arc_rotx(EVA) = 0.0f;
  arc_roty(EVA) = 0.0f;
  switch (MODE) {
    case 1:
    case 3: centre_modes(MODE, EVA, IRETCOD); break;
    case 2: typed_centre(EVA, IRETCOD); break;
    case 4: {
      int16_t mode = FIL_FILLET;
      FILLET(mode, EVA, IRETCOD);
      break;
    }
    case 5: three_entities(EVA, IRETCOD); break;
    default: break;
  }
}

void ARCMEN(int16_t& IRETCOD) {
  static Eva eva{};
  IRETCOD = ST_DONE;
  cmdmenu::set_help("ARC");
  // A queued choice outside 1..7 falls back to the menu.
  int16_t item = cmdmenu::take_pending(2);
  if (item < 1 || item > 7) item = 0;  // nothing usable queued: the menu
  for (;;) {
    if (item == 0) {
      const char* items[7] = {"1.SKTCH CNTR", "2.COOR. CNTR", "3.POINT CNTR", "4.FILLET",
                              "5.3 ENTITIES", "6.CHAIN",      "7.ELLIPSE"};
      const int16_t r = choose(MK_CHOOSE, "ARC MENU", items, 7);
      if (r > 10) {
        IRETCOD = r;
        return;
      }
      if (r < 1 || r > 7) continue;  // a choice that names no item: the menu again
      item = r;
    }
    // The static record is zeroed before each item, so nothing carries over from the previous arc.
    eva.fill(0.0f);
    int16_t st = 0;
    // Chain and ellipse run as their own commands. A status above ST_BACK leaves, and any other
    // status returns to the menu.
    if (item == 6 || item == 7) {
      if (item == 6)
        AUTOFIL(st);
      else
        ELLIPSE(st);
      if (st > ST_BACK) {
        IRETCOD = st;
        return;
      }
      item = 0;
      continue;
    }
    ARCCMD(item, eva, st);
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    // A ready arc has its angles passed through PCRTANG mode 2 and is appended, and then the same
    // mode runs again.
    if (st == 0) {
      PCRTANG(2, arc_start(eva), arc_end(eva));
      set_type(eva, ENT_ARC);
      cmdmenu::append_fresh(eva);
      continue;
    }
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
    // Any other nonzero status up to ST_BACK returns to the menu.
    item = 0;
  }
}
