/*
 * Runs the hole pattern command: a mode menu leads to a grid pass or a bolt-circle pass. Each pass
 * asks its point or points through ask_point, then the values, which are kept in HOLEMEM to be
 * offered next time. holes::grid and holes::bolt_circle only compute centres, capped by room().
 * store_holes turns each centre into the one static hole record, an arc of radius HOLEDIA/2 or a
 * point for 0, and appends it until the entity table is full. Picks are cleared before the menu
 * and after each pass.
 */
#include "drafting/holes.h"

#include <algorithm>
#include <cmath>

#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/records.h"
#include "core/cmdmenu.h"
#include "drafting/points.h"
#include "platform/fields.h"
#include "platform/screen.h"

HoleMemRec HOLEMEM;

namespace holes {

namespace {
constexpr float kDegPerRad = 57.295776f;
constexpr float kFullTurn = 6.2831855f;
}  // namespace

bool grid(const Centre& c1, const Centre& c2, int16_t nx_asked, int16_t ny_asked, int32_t limit,
          std::vector<Centre>& out) {
  out.clear();
  const float xmin = std::min(c1.x, c2.x), xmax = std::max(c1.x, c2.x);
  const float ymin = std::min(c1.y, c2.y), ymax = std::max(c1.y, c2.y);
  float dx = xmax - xmin, dy = ymax - ymin;
  if (dx < 0.001f && dy < 0.001f) return false;
  int32_t nx = nx_asked, ny = ny_asked;
  // Corners (0,0) and (0,10) with counts 3 and 5 give one column: dy = 10/4 = 2.5, so holes fall
  // at y = 0, 2.5, 5, 7.5 and 10.
  if (std::fabs(dx) < 0.001f || nx <= 1) {
    dx = 0.0f;
    nx = 1;
    // One column on a flat Y extent would stack its holes on one spot.
    if (std::fabs(dy) < 0.001f && ny > 1) {
      dy = 0.0f;
      ny = 1;
    }
  } else if (std::fabs(dy) < 0.001f || ny <= 1) {
    dy = 0.0f;
    ny = 1;
  }
  // Spacing over n − 1 gaps puts a hole on each corner: dx = 10 and nx = 3 give x = 0, 5 and 10.
  if (nx > 1) dx /= static_cast<float>(nx - 1);
  if (ny > 1) dy /= static_cast<float>(ny - 1);
  // The pattern lies at the mean z of the two corners.
  Centre c{xmin, ymin, (c1.z + c2.z) / 2.0f};
  for (int32_t row = 0; row < ny; ++row) {
    for (int32_t col = 0; col < nx; ++col) {
      // Reaching the limit still counts as laid out.
      if (static_cast<int32_t>(out.size()) >= limit) return true;
      out.push_back(c);
      c.x += dx;
    }
    c.x = xmin;
    c.y += dy;
  }
  return true;
}

void bolt_circle(const Centre& c, float dia, float a1_deg, float a2_deg, int16_t n, int32_t limit,
                 std::vector<Centre>& out) {
  out.clear();
  const float r = dia / 2.0f;
  float a1 = a1_deg / kDegPerRad, a2 = a2_deg / kDegPerRad;
  PCRTANG(2, a1, a2);
  float s = 0.0f;
  // With n = 1 the step stays 0 and the one hole sits at a1; with n ≤ 0 there are no holes.
  if (n > 1) {
    s = (a2 - a1) / static_cast<float>(n - 1);
    // A span of a full turn uses n gaps so the last hole does not land on the first: 0 to 360 with
    // n = 4 gives holes at 0°, 90°, 180° and 270°.
    if (std::fabs((a2 - a1) - kFullTurn) < 0.001f) s = (a2 - a1) / static_cast<float>(n);
  }
  float a = a1;
  for (int32_t k = 0; k < n && static_cast<int32_t>(out.size()) < limit; ++k) {
    out.push_back({static_cast<float>(c.x + r * std::cos(static_cast<double>(a))),
                   static_cast<float>(c.y + r * std::sin(static_cast<double>(a))), c.z});
    a += s;
  }
}

}  // namespace holes

namespace {

using cmdmenu::ask_values;
using cmdmenu::choose;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

// A corner or centre: the choice menu, then the point in the chosen way. 0 when a point came
// (taken into the view), else the status that ended it. With `inc` the fourth item takes
// increments from `base`.
int16_t ask_point(const char* title, const char* const* prompts, bool inc, const holes::Centre* base,
                  holes::Centre& p) {
  const char* items[4] = {"1.SCREEN", "2.COORD", "3.POINT", "4.INC X-Y"};
  const int16_t n = inc ? 4 : 3;
  int16_t r = 0;
  // A choice that names no way of giving the point asks again.
  do {
    r = choose(MK_CHOOSE, title, items, n);
    // Choices above 10 are statuses and are handed back.
    if (r > 10) return r;
  } while (r < 1 || r > n);
  static const char modes[4] = {'S', 'A', 'P', 'I'};
  auto pr = cmdmenu::prompt40(prompts[r - 1]);
  int16_t st = 0;
  GETPNT(modes[r - 1], pr, p.x, p.y, p.z, st);
  if (st != 0) return st;
  VIEWFWD(p.x, p.y, p.z);
  // The increments are added after the view step, to a base that came through it already.
  if (r == 4) {
    p.x += base->x;
    p.y += base->y;
  }
  return 0;
}

// The hole record of the data model, kept for the run: only the centre changes per hole.
Eva& hole_record() {
  // Static: fields not set in store_holes carry over from one pattern to the next.
  static Eva hole{};
  return hole;
}

// Appends the holes; a full table ends the pattern.
void store_holes(const std::vector<holes::Centre>& centres) {
  Eva& hole = hole_record();
  const float r = HOLEMEM.HOLEDIA / 2.0f;
  arc_radius(hole) = r;
  arc_start(hole) = 0.0f;
  // 360/57.295776 is 2π, a whole circle.
  arc_end(hole) = 360.0f / 57.295776f;
  set_type(hole, r == 0.0f ? ENT_POINT : ENT_ARC);
  for (const auto& c : centres) {
    place_x(hole) = c.x, place_y(hole) = c.y, place_z(hole) = c.z;
    ADDENTV(hole);
    // The table is checked after each append, so the pattern stops once the table is full.
    if (ENTDAT.NUMENT >= CONFIG.MAXENT) return;
  }
}

// Room for one more than the table can take, so that the first refusal is reported.
int32_t room() { return std::max<int32_t>(0, CONFIG.MAXENT - ENTDAT.NUMENT) + 1; }

int16_t grid_pass() {
  holes::Centre c1{}, c2{};
  const char* first[3] = {"GRID HOLE PATTERN: INDICATE FIRST CORNER", "GRID HOLE PATTERN: ENTER COORDINATES",
                          "GRID HOLE PATTERN: INDICATE CORNER POINT"};
  int16_t st = ask_point("GRID HOLE PATTERN: SELECT FIRST CORNER", first, false, nullptr, c1);
  if (st != 0) return st;
  const char* second[4] = {"GRID PATTERN: INDICATE 2nd CORNER", "GRID PATTERN: ENTER COORDINATES",
                           "GRID PATTERN: INDICATE 2nd CORNER POINT", "GRID PATTERN: ENTER COORDINATES"};
  st = ask_point("GRID HOLE PATTERN: SELECT SECOND CORNER", second, true, &c1, c2);
  if (st != 0) return st;
  const char* labels[3] = {"HOLE DIA =", "# HOLES X=", "# HOLES Y="};
  float v[3] = {HOLEMEM.HOLEDIA, static_cast<float>(HOLEMEM.NHOLEX), static_cast<float>(HOLEMEM.NHOLEY)};
  int16_t nx = 0, ny = 0;
  for (;;) {
    st = ask_values(MK_VALSHOWN, "GRID HOLE PATTERN", labels, 3, v);
    if (st != 0) return st;
    // A count no 16-bit number holds is asked again, not taken as another count.
    if (cmdmenu::whole16(v[1], nx) && cmdmenu::whole16(v[2], ny)) break;
    QBEEP();
  }
  HOLEMEM.HOLEDIA = v[0];
  HOLEMEM.NHOLEX = nx;
  HOLEMEM.NHOLEY = ny;
  std::vector<holes::Centre> centres;
  // Both corner extents were below 0.001: a beep, and the mode menu comes back with status 0.
  if (!holes::grid(c1, c2, HOLEMEM.NHOLEX, HOLEMEM.NHOLEY, room(), centres)) {
    QBEEP();
    return 0;
  }
  store_holes(centres);
  return 0;
}

int16_t bolt_pass() {
  holes::Centre c{};
  const char* prompts[3] = {"BOLT CIRCLE: INDICATE CENTER", "BOLT CIRCLE: ENTER COORDINATES",
                            "BOLT CIRCLE: INDICATE CENTER POINT"};
  int16_t st = ask_point("BOLT CIRCLE : SELECT CENTER", prompts, false, nullptr, c);
  if (st != 0) return st;
  const char* labels[5] = {"BC.   DIA=", "HOLE  DIA=", "START ANG=", "END   ANG=", "# HOLES  ="};
  float v[5] = {HOLEMEM.BCDIA, HOLEMEM.HOLEDIA, HOLEMEM.STRTANG, HOLEMEM.ENDANG,
                static_cast<float>(HOLEMEM.NHOLEBC)};
  int16_t count = 0;
  for (;;) {
    st = ask_values(MK_VALSHOWN, "BOLT CIRCLE", labels, 5, v);
    if (st != 0) return st;
    if (cmdmenu::whole16(v[4], count)) break;
    QBEEP();
  }
  HOLEMEM.BCDIA = v[0];
  HOLEMEM.HOLEDIA = v[1];
  HOLEMEM.STRTANG = v[2];
  HOLEMEM.ENDANG = v[3];
  HOLEMEM.NHOLEBC = count;
  std::vector<holes::Centre> centres;
  holes::bolt_circle(c, HOLEMEM.BCDIA, HOLEMEM.STRTANG, HOLEMEM.ENDANG, HOLEMEM.NHOLEBC, room(), centres);
  store_holes(centres);
  return 0;
}

}  // namespace

void HOLEPAT(int16_t& IRETCOD) {
  clear_picks();
  // An incoming status above ST_BACK ends the command before the menu is shown.
  if (IRETCOD > ST_BACK) return;
  for (;;) {
    const char* items[2] = {"1.GRID", "2.BOLT CIRCL"};
    const int16_t r = choose(MK_CHOOSE, "HOLE PATTERN: SELECT GRID MODE", items, 2);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    // A choice of neither 1 nor 2 shows the menu again with status 0.
    IRETCOD = ST_DONE;
    if (r == 1)
      IRETCOD = grid_pass();
    else if (r == 2)
      IRETCOD = bolt_pass();
    clear_picks();
    if (IRETCOD > ST_BACK) return;
  }
}
