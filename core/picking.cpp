// Picking by pointing and the selection modes. Picking has no aperture: the nearest qualifying
// entity anywhere on the drawing wins, measured in the view's projection.
#include "core/picking.h"

#include <algorithm>
#include <cmath>

#include "core/ends.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/picklist.h"
#include "platform/fields.h"

PickXyRec PICKXY;

namespace {
// The running best of a nearest-entity search.
struct Nearest {
  // The search starts at a squared distance of 1.0E8, whose root 1.0E4 is in r; offer needs a
  // strictly smaller distance, so nothing 1.0E4 or more projected units away is ever found.
  double d2 = 1.0E8;
  double r = 1.0E4;
  // 0 means nothing has been offered yet; entity numbers start at 1.
  int16_t n = 0;
  float x = 0.0f, y = 0.0f;
  // A strictly smaller distance wins, so on a tie the earlier offer stays; r keeps the root for
  // the box and radius rejections in the line and arc tests.
  void offer(int16_t ent, double px, double py, float cx, float cy) {
    const double dx = static_cast<double>(cx) - px, dy = static_cast<double>(cy) - py;
    const double d = dx * dx + dy * dy;
    if (d < d2) {
      d2 = d;
      r = std::sqrt(d);
      n = ent;
      x = cx;
      y = cy;
    }
  }
};

void projected(float x, float y, float z, float& px, float& py) {
  TRNS(x, y, z);
  px = x;
  py = y;
}

void try_line(int16_t ent, const Eva& eva, float X, float Y, Nearest& best) {
  float x1, y1, x2, y2;
  projected(line_x1(eva), line_y1(eva), line_z1(eva), x1, y1);
  projected(line_x2(eva), line_y2(eva), line_z2(eva), x2, y2);
  // The box is widened by the best distance: a line from (0,0) to (10,0) with r 5 skips the point
  // (20,3), since 20 > 10 + 5.
  const double r = best.r;
  if (X < std::min(x1, x2) - r || X > std::max(x1, x2) + r || Y < std::min(y1, y2) - r ||
      Y > std::max(y1, y2) + r)
    return;
  Eva flat = make_line(x1, y1, x2, y2);
  float fx = 0.0f, fy = 0.0f;
  PNPNT(flat, X, Y, fx, fy);
  const double fdx = static_cast<double>(fx) - X, fdy = static_cast<double>(fy) - Y;
  // The foot on the infinite line is its nearest point; if even the foot loses, no point of the
  // segment can win.
  if (fdx * fdx + fdy * fdy > best.d2) return;
  int16_t on = -1;
  ONENT2(fx, fy, flat, on);
  // When ONENT2 answers 1 the foot itself is offered; any other answer offers the point ENDSORT
  // gives for the foot instead.
  if (on == 1) {
    best.offer(ent, X, Y, fx, fy);
    return;
  }
  float nx, ny, nz, ox, oy, oz;
  ENDSORT(flat, 0, fx, fy, 0.0f, nx, ny, nz, ox, oy, oz);
  best.offer(ent, X, Y, nx, ny);
}

void try_arc(int16_t ent, const Eva& eva, float X, float Y, Nearest& best) {
  float cx, cy;
  projected(arc_cx(eva), arc_cy(eva), arc_cz(eva), cx, cy);
  const double r = arc_radius(eva);
  const double dcx = static_cast<double>(cx) - X, dcy = static_cast<double>(cy) - Y;
  if (std::sqrt(dcx * dcx + dcy * dcy) - r > best.r) return;
  const double sweep = static_cast<double>(arc_end(eva)) - arc_start(eva);
  // The loop takes n + 1 samples, both ends included, each sweep / n apart; every sample is
  // offered, and so is each chord foot that falls inside its chord.
  const int16_t n = arc_chord_count(static_cast<double>(CURSTAT.SCLPIXX) * r, sweep, 0.5);
  const double step = sweep / n;
  const Mat4 plane = arc_plane(eva);
  float ax = 0.0f, ay = 0.0f;
  for (int i = 0; i <= n; ++i) {
    const double a = arc_start(eva) + i * step;
    Vec3 q{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f};
    MATVEC(q, plane, q);
    float bx, by;
    projected(q[0], q[1], q[2], bx, by);
    best.offer(ent, X, Y, bx, by);
    if (i > 0) {
      // The foot on the chord counts when it falls inside it: both end angles acute.
      const double ux = static_cast<double>(bx) - ax, uy = static_cast<double>(by) - ay;
      const double at_a = (X - ax) * ux + (Y - ay) * uy;
      const double at_b = (X - bx) * -ux + (Y - by) * -uy;
      const double len2 = ux * ux + uy * uy;
      if (at_a > 0.0 && at_b > 0.0 && len2 > 0.0) {
        // Example: chord (0,0) to (4,0), point (1,2): at_a 4, at_b 12, len2 16, t 0.25, foot
        // (1,0).
        const double t = at_a / len2;
        best.offer(ent, X, Y, static_cast<float>(ax + t * ux), static_cast<float>(ay + t * uy));
      }
    }
    ax = bx;
    ay = by;
  }
}

// Appends every record that passes the test; a full selection list ends the run (it has beeped).
template <class Test>
void append_all(Test test, int16_t pickmode) {
  // Scans records 1 to NUMENT in order; pickmode 2 also puts each appended record in the pick
  // list.
  Eva eva{};
  for (int16_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    GETENT(i, eva);
    if (!test(eva)) continue;
    if (!pick::append_ptr(i)) return;
    if (pickmode == 2) PICKLIST(PL_ADDREF, i, 0.0f, 0.0f);
  }
}
}  // namespace

namespace pick {
uint16_t filter_types(std::string_view filter) {
  uint16_t types = 0;
  // Only the first 7 characters count; each digit 1-9 sets its bit, so "12 7" gives bits 1, 2 and
  // 7 (134), and bit 0 is never set.
  for (std::size_t k = 0; k < filter.size() && k < 7; ++k) {
    const char c = filter[k];
    if (c >= '1' && c <= '9') types = static_cast<uint16_t>(types | (1u << (c - '0')));
  }
  return types;
}

bool eligible(const Eva& eva, int16_t typebase, uint16_t types) {
  // The type is taken relative to the base: with base 10 a type-12 record is t 2 and passes when
  // the filter holds '2'; a record of the base type itself (t 0) never passes.
  const int t = type_whole(eva) - typebase;
  return t >= 1 && t <= 9 && (types & (1u << t)) != 0;
}

void select_region(float xmin, float ymin, float xmax, float ymax, int16_t typebase, std::string_view filter,
                   int16_t pickmode) {
  const uint16_t types = filter_types(filter);
  append_all(
      [&](const Eva& e) {
        // A record whose pick mark is nonzero is skipped; ans starts at 'O', so only a WINTEST
        // answer of 'I' selects.
        if (!eligible(e, typebase, types) || fld::trunc16(pick_mark(e)) != 0) return false;
        char ans = 'O';
        WINTEST(e, xmin, ymin, xmax, ymax, ans);
        return ans == 'I';
      },
      pickmode);
}

void select_layers(int16_t from, int16_t to, int16_t typebase) {
  append_all(
      [&](const Eva& e) {
        // No type filter here: any type from the base to base + 9 passes, the base type included.
        const int16_t lay = fld::trunc16(layer_no(e));
        const int t = type_whole(e);
        return lay >= from && lay <= to && t >= typebase && t <= typebase + 9;
      },
      0);
}

void select_all(int16_t typebase, std::string_view filter) {
  const uint16_t types = filter_types(filter);
  append_all([&](const Eva& e) { return eligible(e, typebase, types); }, 0);
}
}  // namespace pick

void FINDENT(float X, float Y, std::string_view FILTER, int16_t& N, Eva& EVA, int16_t& CODE, int16_t MODE) {
  N = 0;
  CODE = 0;
  const uint16_t types = pick::filter_types(FILTER);
  Nearest best;
  Eva eva{};
  for (int16_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    GETENT(i, eva);
    const int16_t t = type_whole(eva);
    // Only whole types 0-9 are searched, with the filter bits taken on the whole type; type 0 is
    // always skipped, and a record with pick mark 1 is skipped unless MODE is 3.
    if (t < 0 || t >= 10) continue;
    if (fld::trunc16(pick_mark(eva)) == 1 && MODE != 3) continue;
    if ((types & (1u << t)) == 0 || t == 0) continue;
    switch (t) {
      case ENT_LINE: try_line(i, eva, X, Y, best); break;
      case ENT_ARC: try_arc(i, eva, X, Y, best); break;
      case ENT_DIMLIN:
      case ENT_DIMANG:
      case ENT_DIMRAD:
      case ENT_TEXT: {
        // A dimension's third point and a text's position share fields 5 and 6.
        float px, py;
        projected(text_x(eva), text_y(eva), 0.0f, px, py);
        best.offer(i, X, Y, px, py);
        break;
      }
      default: {
        float px, py;
        projected(point_x(eva), point_y(eva), point_z(eva), px, py);
        best.offer(i, X, Y, px, py);
        break;
      }
    }
  }
  if (best.n == 0) {
    CODE = 1;
    return;
  }
  N = best.n;
  // The winner becomes the current selection, and its nearest point, in projected coordinates,
  // goes to PICKXY.
  SLCTPTR.ICURSLCT = N;
  PICKXY.XPICK = best.x;
  PICKXY.YPICK = best.y;
  // The record is read again because eva holds the last record scanned, not the winner.
  GETENT(N, EVA);
  if (MODE > 0) PICKLIST(MODE, N, best.x, best.y);
}
