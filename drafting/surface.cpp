/*
 * Builds wire-mesh surfaces from lines in the entity table. INTCURV divides selected lines and
 * arcs into shorter lines by the INTSET settings and hides each source on layer 100. RULSURF joins
 * matching elements of two or more equally long chains by rungs and reverses directions so the
 * rows alternate. FOLLOWCV offsets a plane contour once per element of a perpendicular path and
 * joins successive copies. For the auto-ruled surface, SURFMENU runs INTCURV twice and hands the
 * new records, in order, to RULSURF.
 */
#include "drafting/surface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "core/xform.h"
#include "drafting/offset.h"
#include "platform/fields.h"

IntSetRec INTSET;

namespace surface {

// The angle s is the widest chord whose sagitta stays within ACCURACY; the count is then raised to
// DIVISIONS and raised again so that no piece is longer than MAXLENGTH. Example with the defaults
// (1, 10, 1000): r 100 gives arg 0.99 and s about 0.283, so a quarter arc needs round(5.55) = 6
// pieces, raised to 10, each about 15.7 long. An ACCURACY of 0 gives MAXENT_LIMIT pieces, and an
// ACCURACY above r is held to a half turn per piece.
int32_t arc_pieces(double r, double sweep, const IntSetRec& set) {
  double arg = 1.0 - set.ACCURACY / r;
  if (!(arg >= 0.0)) arg = 0.0;
  const double s = 2.0 * std::acos(std::min(arg, 1.0));
  int32_t n = s > 0.0 ? fld::trunc32(sweep / s + 0.5) : MAXENT_LIMIT;
  n = std::max<int32_t>({n, 1, fld::trunc32(set.DIVISIONS)});
  if (sweep / n * r > set.MAXLENGTH) n = fld::trunc32(sweep / (set.MAXLENGTH / r) + 0.5);
  // More pieces than the table could hold would only spin.
  return std::clamp<int32_t>(n, 1, MAXENT_LIMIT);
}

// DIVISIONS is used unless it is not positive or would leave pieces longer than MAXLENGTH; in that
// case length / MAXLENGTH + 0.99 is truncated. Example: length 2500, MAXLENGTH 1000 and DIVISIONS
// 2 give 3.
int32_t line_pieces(double length, const IntSetRec& set) {
  int32_t n = fld::trunc32(set.DIVISIONS);
  if (n <= 0 || length / n > set.MAXLENGTH) n = fld::trunc32(length / set.MAXLENGTH + 0.99);
  return std::min<int32_t>(n, MAXENT_LIMIT);
}

// A word in (-2, -1] becomes 1, and every other word becomes -1.
float reversed(float dirword) { return dirword <= -1.0f && dirword > -2.0f ? 1.0f : -1.0f; }

// Arc pieces run in travel order, from the end angle when the arc travels backwards. Each piece's
// first point is copied from the previous piece's last point, so the chain has no gaps. Types
// other than line and arc add nothing.
void divide(const Eva& e, const IntSetRec& set, std::vector<Eva>& out) {
  const int16_t t = type_nearest(e);
  const bool back = travels_backwards(e);
  Eva piece{};
  set_type(piece, ENT_LINE);
  direction(piece) = back ? 1.0f : 0.0f;
  if (t == ENT_ARC) {
    const double r = arc_radius(e), a0 = arc_start(e), a1 = arc_end(e);
    const int32_t n = arc_pieces(r, a1 - a0, set);
    const Mat4 m = arc_plane(e);
    auto at = [&](double a, float& x, float& y, float& z) {
      Vec3 q;
      MATVEC(q, m, Vec3{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f});
      x = q[0], y = q[1], z = q[2];
    };
    const double step = (back ? -1.0 : 1.0) * (a1 - a0) / n;
    double a = back ? a1 : a0;
    at(a, line_x2(piece), line_y2(piece), line_z2(piece));
    for (int32_t k = 1; k <= n; ++k) {
      line_x1(piece) = line_x2(piece), line_y1(piece) = line_y2(piece), line_z1(piece) = line_z2(piece);
      // Each angle is computed as base + step*k rather than summed, so rounding does not
      // accumulate along the arc.
      a = (back ? a1 : a0) + step * k;
      at(a, line_x2(piece), line_y2(piece), line_z2(piece));
      out.push_back(piece);
    }
  } else if (t == ENT_LINE) {
    float xs, ys, zs, xe, ye, ze;
    ENTEND(e, xs, ys, zs, xe, ye, ze);
    const double dx = xe - xs, dy = ye - ys, dz = ze - zs;
    const int32_t n = line_pieces(std::sqrt(dx * dx + dy * dy + dz * dz), set);
    // A line that would give one piece or fewer adds nothing here.
    if (n <= 1) return;
    for (int32_t k = 0; k < n; ++k) {
      // Each cut point comes from the same k/n fraction on both sides, so neighbouring pieces meet
      // exactly.
      const double f0 = static_cast<double>(k) / n, f1 = static_cast<double>(k + 1) / n;
      line_x1(piece) = static_cast<float>(xs + dx * f0), line_y1(piece) = static_cast<float>(ys + dy * f0);
      line_z1(piece) = static_cast<float>(zs + dz * f0);
      line_x2(piece) = static_cast<float>(xs + dx * f1), line_y2(piece) = static_cast<float>(ys + dy * f1);
      line_z2(piece) = static_cast<float>(zs + dz * f1);
      out.push_back(piece);
    }
  }
}

}  // namespace surface

namespace {

void empty_lists() {
  SLCTPTR.NUMPTR = 0;
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
}

std::string mode_of(std::string_view mode) { return std::string(fld::rtrim(mode)); }

// Moves a divided source entity out of sight onto the layer of interpolated sources.
void retire(int16_t n, Eva e) {
  DRAWENT(e, 0);
  set_type(e, type_nearest(e) % 10 + ENT_HIDDEN);
  layer_no(e) = 100.0f;
  SETENT(n, e);
}

// A line stored from p to q.
void join(const float (&p)[3], const float (&q)[3]) {
  Eva l = make_line(p[0], p[1], p[2], q[0], q[1], q[2]);
  ADDENT(l);
}
}  // namespace

void DOT3(const float* A, const float* B, float& R) {
  R = static_cast<float>(static_cast<double>(A[0]) * B[0] + static_cast<double>(A[1]) * B[1] +
                         static_cast<double>(A[2]) * B[2]);
}

// Loops until a selection is accepted. Blank mode asks for all three settings and a selection
// mode, AUTO1 asks only for the divisions, and AUTO2 reuses the settings left by AUTO1. The
// settings are reset to their defaults before each prompt, so the values shown are the defaults,
// not the last ones.
void INTCURV(std::string_view MODE, int16_t& IRETCOD) {
  const std::string mode = mode_of(MODE);
  for (;;) {
    IRETCOD = ST_DONE;
    empty_lists();
    if (mode.empty()) {
      INTSET = IntSetRec{};
      float vals[3] = {INTSET.ACCURACY, INTSET.DIVISIONS, INTSET.MAXLENGTH};
      const char* labels[3] = {"ACCURACY   =", "DIVISIONS  =", "MAX LENGTH ="};
      IRETCOD = cmdmenu::ask_values(MK_VALSHOWN, "ENTER ACCURACY/NUMBER OF DIVISIONS", labels, 3, vals);
      if (IRETCOD != ST_DONE) return;
      INTSET.ACCURACY = std::fabs(vals[0]);
      // A zero accuracy would make arc_pieces give every arc MAXENT_LIMIT pieces.
      if (INTSET.ACCURACY == 0.0f) INTSET.ACCURACY = 0.1f;
      INTSET.DIVISIONS = vals[1];
      INTSET.MAXLENGTH = vals[2];
    } else if (mode == "AUTO1") {
      INTSET = IntSetRec{};
      float vals[1] = {INTSET.DIVISIONS};
      const char* labels[1] = {"DIVISIONS  ="};
      IRETCOD = cmdmenu::ask_values(MK_VALSHOWN, "ENTER NUMBER OF DIVISIONS PER ENTITY", labels, 1, vals);
      if (IRETCOD != ST_DONE) return;
      INTSET.DIVISIONS = vals[0];
    }

    char letter = 'C';
    int16_t st = 0;
    if (mode.empty()) {
      SELMODE("INTERPOLATE", 3, "SCR  ", letter, st);
      if (st != 0) {
        IRETCOD = st;
        return;
      }
    }
    if (mode != "AUTO2") empty_lists();
    // Chain picking is used only in the AUTO modes; blank mode passes every letter, C included, to
    // SLCTSET. With S, SLCTSET is called again after each successful pick, so picks accumulate
    // until another status comes back.
    if (letter == 'C' && !mode.empty()) {
      int16_t iside = 0;
      CHAINSEL("DIREC ", mode == "AUTO1" ? "PICK FIRST CURVE (CHAIN)" : "PICK SECOND CURVE (CHAIN)", 1, iside,
               st);
    } else {
      int16_t typebase = 0;
      auto pr = cmdmenu::prompt40("INTERPOLATE");
      SLCTSET(pr, letter, "23", typebase, st, 2);
      while (letter == 'S' && st == 0) SLCTSET(pr, letter, "23", typebase, st, 2);
    }
    if (st > ST_BACK) {
      IRETCOD = st;
      return;
    }
    if (SLCTPTR.NUMPTR == 0 && st != 0) {
      // The second curve asks for nothing before its pick: starting again could never be left.
      if (mode == "AUTO2") {
        IRETCOD = st;
        return;
      }
      continue;
    }
    if (SLCTPTR.NUMPTR > 0 && (letter == 'S' || letter == 'R')) {
      char answer = 'Y';
      ASKYN("SELECTION OK?", answer);
      if (answer == 'N') continue;
    }
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    if (SLCTPTR.NUMPTR == 0) return;
    break;
  }

  const std::vector<int16_t> list(SLCTPTR.IPTRS.begin(), SLCTPTR.IPTRS.begin() + SLCTPTR.NUMPTR);
  for (const int16_t n : list) {
    Eva e;
    GETENT(n, e);
    const int16_t t = type_nearest(e);
    if (t != ENT_LINE && t != ENT_ARC) continue;
    std::vector<Eva> pieces;
    // In the AUTO modes every line or arc yields at least one new record, because arcs always give
    // one piece or more and undivided lines are copied below; SURFMENU's counts rely on this.
    surface::divide(e, INTSET, pieces);
    if (pieces.empty() && !mode.empty() && t == ENT_LINE) {
      // The automatic ruled surface pairs the new entities of both curves one by one: a line of
      // one division must be among them, or every later rung of its row is misaligned.
      Eva one{};
      set_type(one, ENT_LINE);
      ENTEND(e, line_x1(one), line_y1(one), line_z1(one), line_x2(one), line_y2(one), line_z2(one));
      direction(one) = 1.0f;
      pieces.push_back(one);
    }
    if (pieces.empty()) continue;
    // A source is hidden only when all its pieces can be stored: else it would be lost from view.
    if (static_cast<int32_t>(pieces.size()) > CONFIG.MAXENT - ENTDAT.NUMENT) {
      ERRMSG(store::MSG_FULL, IRETCOD);
      return;
    }
    retire(n, e);
    for (auto& p : pieces) ADDENT(p);
  }
}

// AUTO mode takes its two curves from the selection list, the first NFIRST entries and then the
// rest; entries beyond the shorter curve are dropped, so NFIRST 10 with 22 entries gives k 10.
// Otherwise, chains are picked until ST_BACK, each with exactly k elements. Any other count or
// status ends the command with nothing joined, because all joining waits until selection is over.
void RULSURF(std::string_view MODE, int16_t NFIRST, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  std::vector<std::vector<int16_t>> curves;
  int16_t k = 0;
  if (mode_of(MODE) == "AUTO") {
    k = std::min<int16_t>(NFIRST, static_cast<int16_t>(SLCTPTR.NUMPTR - NFIRST));
    if (k <= 0) {
      empty_lists();
      return;
    }
    const auto* p = SLCTPTR.IPTRS.data();
    curves.emplace_back(p, p + k);
    curves.emplace_back(p + NFIRST, p + NFIRST + k);
  } else {
    SLCTPTR.NUMPTR = 0;
    int16_t iside = 0, st = 0;
    CHAINSEL("DIREC ", "SELECT FIRST CHAIN (INTERPOLATED CURVE)", 1, iside, st);
    if (st != 0) {
      if (st > ST_BACK) IRETCOD = st;
      empty_lists();
      return;
    }
    k = SLCTPTR.NUMPTR;
    CHAINSEL("DIREC ", "SELECT SECOND CHAIN (INTERPOLATED CURVE)", 1, iside, st);
    if (st != 0 || SLCTPTR.NUMPTR != 2 * k) {
      if (st > ST_BACK) IRETCOD = st;
      empty_lists();
      return;
    }
    const auto* p = SLCTPTR.IPTRS.data();
    curves.emplace_back(p, p + k);
    curves.emplace_back(p + k, p + 2 * k);
    for (;;) {
      const int16_t before = SLCTPTR.NUMPTR;
      CHAINSEL("DIREC ", "SELECT NEXT CHAIN (INTERPOLATED CURVE)", 1, iside, st);
      if (st == ST_BACK) break;
      if (st != 0 || SLCTPTR.NUMPTR - before != k) {
        if (st > ST_BACK) IRETCOD = st;
        empty_lists();
        return;
      }
      p = SLCTPTR.IPTRS.data();
      curves.emplace_back(p + before, p + before + k);
    }
  }

  const std::size_t c_count = curves.size();
  auto turn = [](int16_t n) {
    Eva e;
    GETENT(n, e);
    DRAWENT(e, 0);
    direction(e) = surface::reversed(direction(e));
    SETENT(n, e);
  };
  // Row i joins the start of element i on each curve to the start on the next curve, and the last
  // row also joins their ends, giving k+1 rungs between neighbouring curves. All ends in a row are
  // read before any of its records is turned. Every element of an interior curve is turned, and
  // the first or last curve's element is turned on alternate rows.
  for (int16_t i = 0; i < k; ++i) {
    Eva a;
    GETENT(curves[0][static_cast<std::size_t>(i)], a);
    for (std::size_t c = 1; c < c_count; ++c) {
      const int16_t nb = curves[c][static_cast<std::size_t>(i)];
      Eva b;
      GETENT(nb, b);
      float as[3], ae[3], bs[3], be[3];
      ENTEND(a, as[0], as[1], as[2], ae[0], ae[1], ae[2]);
      ENTEND(b, bs[0], bs[1], bs[2], be[0], be[1], be[2]);
      join(as, bs);
      if (i == k - 1) join(ae, be);
      if (c + 1 < c_count) turn(nb);
      a = b;
    }
    // Rows alternate their travel so that the mesh can be followed as one path.
    turn(((i + 1) % 2 == 1 ? curves.front() : curves.back())[static_cast<std::size_t>(i)]);
  }
  empty_lists();
}

namespace {

Vec3 column3(const Mat4& m) { return {MEL(m, 1, 3), MEL(m, 2, 3), MEL(m, 3, 3)}; }

void start_of(int16_t n, float (&p)[3]) {
  Eva e;
  GETENT(n, e);
  float x, y, z;
  ENTEND(e, p[0], p[1], p[2], x, y, z);
}
void end_of(int16_t n, float (&p)[3]) {
  Eva e;
  GETENT(n, e);
  float x, y, z;
  ENTEND(e, x, y, z, p[0], p[1], p[2]);
}

}  // namespace

void FOLLOWCV(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  int16_t side = 0, st = 0;
  SLCTPTR.NUMPTR = 0;
  CHAINSEL("DIRSID", "INDICATE CONTOUR TO BE OFFSET", 0, side, st);
  if (st != 0) {
    if (st > ST_BACK) IRETCOD = st;
    empty_lists();
    return;
  }
  const int16_t k = SLCTPTR.NUMPTR;
  // The flag is saved so that the contour's own value can be restored after the path is appended
  // to the selection list.
  const char closed = SLCTPTR.CLOSYN;
  Mat4 cmat;
  int16_t flag = 0;
  ENTPLN(SLCTPTR.IPTRS.data(), k, cmat, flag);
  if (flag != 1) {
    ERRMSG("ALL ENTITIES OF CONTOUR MUST BE IN ONE PLANE", IRETCOD);
    empty_lists();
    return;
  }
  const Vec3 nc = column3(cmat);

  int16_t pside = 0;
  CHAINSEL("DIRSID", "INDICATE PATH, D1=DISPLACE,D2=OFFSET", 0, pside, st);
  if (st != 0 || SLCTPTR.NUMPTR <= k) {
    if (st > ST_BACK) IRETCOD = st;
    empty_lists();
    return;
  }
  std::vector<int16_t> path(SLCTPTR.IPTRS.begin() + k, SLCTPTR.IPTRS.begin() + SLCTPTR.NUMPTR);
  float p0[3];
  start_of(path.front(), p0);

  // The path's plane must hold the contour's normal: a helper line along it joins the path.
  Eva tmp{};
  line_x1(tmp) = p0[0], line_y1(tmp) = p0[1], line_z1(tmp) = p0[2];
  line_x2(tmp) = p0[0] + nc[0], line_y2(tmp) = p0[1] + nc[1], line_z2(tmp) = p0[2] + nc[2];
  set_type(tmp, ENT_LINE + ENT_NODRAW);
  if (!ADDENT(tmp)) {
    empty_lists();
    return;
  }
  // The helper is retyped from no-draw to hidden for the plane test and to -ENT_LINE right after
  // it, before any check can return, so every outcome leaves it with that type.
  const int16_t ntmp = ENTDAT.NUMENT;
  GETENT(ntmp, tmp);
  set_type(tmp, ENT_LINE + ENT_HIDDEN);
  SETENT(ntmp, tmp);
  std::vector<int16_t> with_tmp = path;
  with_tmp.push_back(ntmp);
  Mat4 pmat;
  ENTPLN(with_tmp.data(), static_cast<int16_t>(with_tmp.size()), pmat, flag);
  set_type(tmp, -ENT_LINE);
  SETENT(ntmp, tmp);
  if (flag != 1) {
    ERRMSG("ALL ENTITIES OF PATH MUST BE IN ONE PERPENDICULAR PLANE", IRETCOD);
    empty_lists();
    return;
  }
  const Vec3 np = column3(pmat);
  float dot = 0.0f;
  DOT3(nc.data(), np.data(), dot);
  if (!(std::fabs(dot) < 0.001f)) {
    ERRMSG("PATH AND CONTOUR MUST BE IN PERPENDICULAR PLANES", IRETCOD);
    empty_lists();
    return;
  }

  // PLNLIST puts the path records into the frame m built from both normals, so p0 is read again
  // and each element's end gives d1 from its x difference and d2 from its z difference. TRNLIST
  // puts the records back, and no return lies between the two calls.
  Mat4 m;
  MAT2VEC(nc, np, m);
  const int16_t npath = static_cast<int16_t>(path.size());
  PLNLIST(path.data(), npath, m);
  start_of(path.front(), p0);
  SLCTPTR.NUMPTR = k;
  SLCTPTR.CLOSYN = closed;

  int16_t prev_first = SLCTPTR.IPTRS[0], prev_last = SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)];
  double s = 1.0;
  bool ends_join = true;  // the next join runs between last elements
  for (int16_t j = 0; j < npath; ++j) {
    float e[3];
    end_of(path[static_cast<std::size_t>(j)], e);
    const double d1 = e[0] - p0[0];
    double d2 = e[2] - p0[2];
    // The sign of the first element's z step is used for every element: a first end at z -5 makes
    // s -1, so that element gives 5 and a later z of -8 gives 8.
    if (j == 0) s = d2 >= 0.0 ? 1.0 : -1.0;
    d2 *= s;
    const int16_t before = ENTDAT.NUMENT;
    int16_t ost = 1;
    OFFCHAIN(static_cast<float>(d2), side, ost, static_cast<float>(d1));
    int16_t first = 0, last = 0;
    // Only lines and arcs among the records that OFFCHAIN appended count; n > before stops the
    // scan if the int16 counter wraps. A step that adds none is skipped without changing the
    // alternation.
    for (int16_t n = static_cast<int16_t>(before + 1); n <= ENTDAT.NUMENT && n > before; ++n) {
      Eva r;
      GETENT(n, r);
      const int16_t t = type_nearest(r);
      if (t != ENT_LINE && t != ENT_ARC) continue;
      if (first == 0) first = n;
      last = n;
    }
    if (first == 0) continue;
    float a[3], b[3];
    // Joins alternate between the ends of the last elements and the starts of the first ones,
    // beginning with the contour's last element, so the rungs zigzag from copy to copy.
    if (ends_join) {
      end_of(prev_last, a);
      end_of(last, b);
    } else {
      start_of(prev_first, a);
      start_of(first, b);
    }
    join(a, b);
    ends_join = !ends_join;
    prev_first = first;
    prev_last = last;
  }

  TRNLIST(path.data(), npath, m);
  empty_lists();
}

void SURFMENU(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  while (IRETCOD <= 10) {
    cmdmenu::set_help("SURFACE");
    const char* items[3] = {"1.RULED", "2.AUTO RULED", "3.FOLLOW CRV"};
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "SELECT SURFACE DEFINITION", items, 3);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    int16_t st = 0;
    switch (r) {
      case 1:
        RULSURF("        ", 0, st);
        SLCTPTR.NUMPTR = 0;
        break;
      case 2: {
        SLCTPTR.NUMPTR = 0;
        // f1 and f2 mark the first record each INTCURV run appends. INTCURV appends only pieces,
        // so rebuilding the list from f1 gives the first curve's pieces and then the second's, and
        // f2 - f1 counts the first. Example: pieces 51-60 and 61-72 give NFIRST 10 and k 10.
        const int16_t f1 = static_cast<int16_t>(ENTDAT.NUMENT + 1);
        INTCURV("AUTO1", st);
        if (st != 0 || ENTDAT.NUMENT < f1) break;
        const int16_t f2 = static_cast<int16_t>(ENTDAT.NUMENT + 1);
        INTCURV("AUTO2", st);
        if (st != 0 || ENTDAT.NUMENT < f2) break;
        SLCTPTR.NUMPTR = 0;
        for (int16_t n = f1; n <= ENTDAT.NUMENT && n >= f1; ++n) pick::append_ptr(n);
        RULSURF("AUTO    ", static_cast<int16_t>(f2 - f1), st);
        break;
      }
      case 3: FOLLOWCV(st); break;
      default: break;  // nothing listed: the menu again
    }
    // IRETCOD takes any status above ST_BACK, and the loop goes on only while IRETCOD is at most
    // 10.
    if (st > ST_BACK) IRETCOD = st;
  }
}
