// The chain walk, the continuation of chain cutting and the winding of a chain. Which branch a
// fork takes decides the tool path that is later cut from the chain, so the walk visits its
// candidates in a fixed order: around the record number it predicts from the strides seen so
// far, spiralling outward (0, -1, +1, -2, ...). The records that can join at all come from the
// index of entity ends; they are tried in that same order, so the result is the scan's.
#include "core/chain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/display.h"
#include "core/endindex.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/ncrecords.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
struct Pt {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

void ends_of(const Eva& eva, Pt& s, Pt& e) { ENTEND(eva, s.x, s.y, s.z, e.x, e.y, e.z); }

bool joins(const Pt& a, const Pt& b, float gap) { return chain::joins(a.x, a.y, a.z, b.x, b.y, b.z, gap); }

double distance(const Pt& a, const Pt& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y,
               dz = static_cast<double>(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The stride history of the walk: the strides between consecutive record numbers of the chain
// and how often each was seen, so that a regular drawing order is predicted.
struct Strides {
  int32_t base = 1;
  int32_t step = 1;
  std::array<int32_t, 11> h{};  // 1-based
  std::array<int32_t, 11> cnt{};
  int32_t nh = 0;
  int32_t hcur = 0;

  void predict() {
    for (int32_t j = 1; j <= nh; ++j) {
      if (std::abs(h[static_cast<std::size_t>(j)] - base) <= step) {
        base = j == nh ? h[1] : h[static_cast<std::size_t>(j + 1)];
        return;
      }
    }
  }

  void append() {
    if (nh == 10) nh = 0;
    ++nh;
    h[static_cast<std::size_t>(nh)] = base;
    cnt[static_cast<std::size_t>(nh)] = 1;
    hcur = nh;
  }

  void learn(int32_t stride) {
    base = stride;
    int32_t found = 0;
    for (step = 1; step <= 5; ++step) {
      for (int32_t j = nh; j >= 1; --j) {
        if (std::abs(h[static_cast<std::size_t>(j)] - base) <= step) {
          found = j;
          break;
        }
      }
      if (found != 0) break;
    }
    if (found == 0) {
      append();
      return;
    }
    const int32_t j = found;
    if (hcur != 0 && j - hcur > 1) {
      nh = 0;
      append();
      return;
    }
    const auto uj = static_cast<std::size_t>(j);
    cnt[uj] += 1;
    hcur = j;
    h[uj] = base;
    if (cnt[uj] <= 1) return;
    int32_t kept = 0;
    for (int32_t i = 1; i <= nh; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      if (cnt[ui] <= 0) continue;
      ++kept;
      const auto uk = static_cast<std::size_t>(kept);
      h[uk] = h[ui];
      cnt[uk] = i == j ? 1 : 0;
      if (i == j) hcur = kept;
    }
    nh = kept;
  }
};
}  // namespace

namespace chain {
bool joins(float ax, float ay, float az, float bx, float by, float bz, float gap) {
  return std::fabs(static_cast<double>(ax) - bx) < gap && std::fabs(static_cast<double>(ay) - by) < gap &&
         std::fabs(static_cast<double>(az) - bz) < gap;
}

int16_t candidate(int32_t c0, int32_t k, int16_t nument) {
  const int32_t c = c0 + ((k % 2 == 1) ? (k - 1) / 2 : -(k / 2));
  // Wrapped as ((c - 1) mod n) + 1, so that every record 1..n is reached once.
  int32_t m = (c - 1) % nument;
  if (m < 0) m += nument;
  return static_cast<int16_t>(m + 1);
}

int32_t visit_order(int32_t c0, int16_t n, int16_t nument) {
  // The offsets of K = 1..nument run over -(nument / 2) .. (nument - 1) / 2, one per residue.
  int32_t r = (static_cast<int32_t>(n) - c0) % nument;
  if (r < 0) r += nument;
  if (r <= (nument - 1) / 2) return 2 * r + 1;
  return 2 * (nument - r);
}

int16_t side_of(const Eva& eva, float x, float y) {
  // A reference point Q on the entity and a second point Q2 along its travel from Q, both in the
  // view; the side is the turn from Q->Q2 to Q->(x, y).
  float qx, qy, qz, q2x, q2y, q2z;
  if (base_kind(eva) == ENT_ARC) {
    // The arc's circle at the point nearest the direction point: inside a counter-clockwise
    // travel is left of it, outside is right, all the way round.
    const Mat4 plane = arc_plane(eva);
    const double r = arc_radius(eva);
    auto at = [&](double a, float& px, float& py, float& pz) {
      Vec3 v{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f};
      MATVEC(v, plane, v);
      px = v[0];
      py = v[1];
      pz = v[2];
      TRNS(px, py, pz);
    };
    auto d2 = [&](double a) {
      float px, py, pz;
      at(a, px, py, pz);
      const double dx = static_cast<double>(px) - x, dy = static_cast<double>(py) - y;
      return dx * dx + dy * dy;
    };
    const double two_pi = 2.0 * PI_D();
    constexpr int SAMPLES = 360;
    double best = 0.0, bestd = d2(0.0);
    for (int i = 1; i < SAMPLES; ++i) {
      const double a = two_pi * i / SAMPLES;
      const double d = d2(a);
      if (d < bestd) {
        bestd = d;
        best = a;
      }
    }
    double lo = best - two_pi / SAMPLES, hi = best + two_pi / SAMPLES;
    for (int i = 0; i < 60; ++i) {
      const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
      if (d2(m1) < d2(m2))
        hi = m2;
      else
        lo = m1;
    }
    const double a = (lo + hi) / 2.0;
    const double h = 1.0E-3;
    const bool back = travels_backwards(eva);
    at(a, qx, qy, qz);
    float ax, ay, az, bx, by, bz;
    at(back ? a + h : a - h, ax, ay, az);
    at(back ? a - h : a + h, bx, by, bz);
    q2x = qx + (bx - ax);
    q2y = qy + (by - ay);
    q2z = qz + (bz - az);
  } else {
    float sx, sy, sz, ex, ey, ez, dx, dy, dz;
    ENTEND(eva, sx, sy, sz, ex, ey, ez);
    ENTDIR(eva, dx, dy, dz);
    qx = sx;
    qy = sy;
    qz = sz;
    q2x = sx + dx;
    q2y = sy + dy;
    q2z = sz + dz;
    TRNS(qx, qy, qz);
    TRNS(q2x, q2y, q2z);
  }
  Eva first = make_line(qx, qy, qz, q2x, q2y, q2z);
  direction(first) = 1.0f;
  Eva second = make_line(qx, qy, qz, x, y, 0.0f);
  direction(second) = 1.0f;
  float z = 0.0f;
  TURNDIR(first, second, z);
  return z < 0.0f ? int16_t{-1} : int16_t{1};
}

void unpick(int16_t n) {
  int16_t last = 0;
  if (PICKBLK.NUMPICK > 0) GETPATR(1, PICKBLK.NUMPICK, last);
  if (PICKBLK.NUMPICK > 0 && (last == n || last == -n)) {
    int16_t removed = 0;
    PICKLIST(PL_DROPLAST, removed, 0.0f, 0.0f);
    return;
  }
  Eva e{};
  GETENT(n, e);
  pick_mark(e) = 0.0f;
  SETENT(n, e);
}

Hand add_by_hand(int16_t n, Eva& e, float& px, float& py, float& pz, float gap) {
  const Pt p{px, py, pz};
  float ax, ay, az, bx, by, bz;
  ENDSORT(e, 0, px, py, pz, ax, ay, az, bx, by, bz);
  if (!joins(Pt{ax, ay, az}, p, gap)) {
    unpick(n);
    return Hand::away;
  }
  if (!pick::append_ptr(n)) {
    unpick(n);
    return Hand::full;
  }
  pick_mark(e) = 1.0f;
  direction(e) = -direction(e);  // travel starts at the joined end
  SETENT(n, e);
  SETPATR(4, SLCTPTR.NUMPTR, fld::trunc16(direction(e)));
  px = bx;
  py = by;
  pz = bz;
  return Hand::joined;
}

bool back_one(int16_t n0, float& px, float& py, float& pz) {
  if (SLCTPTR.NUMPTR - n0 <= 1 || SLCTPTR.NUMPTR > MAXPTRS) return false;
  const int16_t gone = SLCTPTR.IPTRS[static_cast<std::size_t>(SLCTPTR.NUMPTR - 1)];
  SLCTPTR.NUMPTR = static_cast<int16_t>(SLCTPTR.NUMPTR - 1);
  unpick(gone);
  Eva e{};
  GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(SLCTPTR.NUMPTR - 1)], e);
  float sx, sy, sz;
  ENTEND(e, sx, sy, sz, px, py, pz);
  return true;
}
}  // namespace chain

void CHAINFND(float GAP, int16_t STOPFLAG, int16_t STOPENT, float XS, float YS, float ZS, float& XE,
              float& YE, float& ZE, int16_t SHOW, int16_t& RESULT) {
  RESULT = 0;
  const Pt s{XS, YS, ZS};
  Pt p{XE, YE, ZE};
  Strides hist;
  Eva eva{};
  std::vector<int16_t> near;
  for (;;) {
    if (SLCTPTR.NUMPTR < 1 || SLCTPTR.NUMPTR > MAXPTRS) break;
    const int32_t last = SLCTPTR.IPTRS[static_cast<std::size_t>(SLCTPTR.NUMPTR - 1)];
    hist.predict();
    const int16_t nument = ENTDAT.NUMENT;
    int16_t q = 0;
    Pt next{};
    endindex::near(p.x, p.y, p.z, GAP, nument, near);
    const int32_t c0 = last + hist.base;
    std::sort(near.begin(), near.end(), [&](int16_t a, int16_t b) {
      return chain::visit_order(c0, a, nument) < chain::visit_order(c0, b, nument);
    });
    for (const int16_t c : near) {
      GETENT(c, eva);
      if (fld::trunc16(pick_mark(eva)) == 1 && !(STOPFLAG == 1 && c == STOPENT)) continue;
      const int16_t t = type_whole(eva);
      if (t != ENT_LINE && t != ENT_ARC) continue;
      if (direction(eva) != 1.0f && direction(eva) != -1.0f) direction(eva) = 1.0f;
      Pt a, b;
      ends_of(eva, a, b);
      if (joins(a, p, GAP)) {
        next = b;
      } else if (joins(b, p, GAP)) {
        next = a;
        direction(eva) = -direction(eva);
      } else {
        continue;
      }
      q = c;
      break;
    }
    if (q == 0) break;
    if (SLCTPTR.NUMPTR >= MAXPTRS) {
      // The selection list is full: the chain ends here, at the last entity it could hold.
      QBEEP();
      break;
    }
    // Without the pick list the stored mark alone keeps the walk from taking it again.
    if (SHOW != 1) pick_mark(eva) = 1.0f;
    SETENT(q, eva);
    p = next;
    pick::append_ptr(q);
    SETPATR(4, SLCTPTR.NUMPTR, fld::trunc16(direction(eva)));
    if (SHOW == 1) PICKLIST(PL_ADD, q, 0.0f, 0.0f);
    hist.step = 1;
    hist.learn(q - last);
    if (distance(p, s) < GAP) {
      SLCTPTR.CLOSYN = 'Y';
      break;
    }
    if (STOPFLAG == 1 && q == STOPENT) {
      RESULT = 23;
      break;
    }
  }
  XE = p.x;
  YE = p.y;
  ZE = p.z;
}

void ENDMATCH(Eva& EVA, float& X, float& Y, float& Z, int16_t& IMATCH) {
  IMATCH = 0;
  const int16_t t = type_whole(EVA);
  if (t != ENT_LINE && t != ENT_ARC) return;
  if (std::fabs(direction(EVA)) != 1.0f) direction(EVA) = 1.0f;
  Pt s, f;
  ends_of(EVA, s, f);
  const Pt at{X, Y, Z};
  const float gap = CURMODE.CHAINGAP;
  if (joins(s, at, gap)) {
    X = f.x;
    Y = f.y;
    Z = f.z;
    IMATCH = 1;
  } else if (joins(f, at, gap)) {
    X = s.x;
    Y = s.y;
    Z = s.z;
    direction(EVA) = -direction(EVA);
    IMATCH = 1;
  }
}

namespace chain {
Continuation continuation(int16_t imode, int16_t icur, const Eva& cur, int16_t previous, Records& records) {
  Continuation out;
  bool dashed_found = false;
  Pt s0, e0;
  ends_of(cur, s0, e0);
  const int16_t nument = ENTDAT.NUMENT;
  Eva eva{};
  auto dashed = [](const Eva& e) { return line_style(e) == 2.0f; };
  // Record j as the walk sees it; a candidate when it is not taken and joins the end, then
  // turned to start there.
  auto candidate = [&](int16_t j) {
    records.read(j, eva);
    if (fld::trunc16(pick_mark(eva)) == 1) return false;
    Pt e = e0;
    int16_t match = 0;
    ENDMATCH(eva, e.x, e.y, e.z, match);
    if (match != 1) return false;
    records.turned(j, eva);
    return true;
  };

  if (imode == 0) {
    // The neighbours of the entity found last are this chain's only when the chain goes on from
    // it; a chain started anywhere else would take a record next to the end of some earlier
    // chain for its continuation. A record this chain has taken is no continuation here either,
    // as in the full pass: where pieces meet at a joint the chain would turn back along one.
    const bool own = previous == icur;
    const int16_t tries[4] = {static_cast<int16_t>(icur + 1), static_cast<int16_t>(icur - 1),
                              static_cast<int16_t>(own ? previous + 1 : 0),
                              static_cast<int16_t>(own ? previous - 1 : 0)};
    for (const int16_t j : tries) {
      if (j < 1 || j > nument || j == icur) continue;
      if (!candidate(j)) continue;
      out.next = j;
      out.count = 1;
      out.turned = eva;
      if (!dashed(eva)) return out;
      dashed_found = true;
      break;
    }
  }
  // The full pass counts afresh; a dashed neighbour found above is met again here.
  out = Continuation{};
  // Only records with an end at the join can match; they come in ascending order.
  static std::vector<int16_t> near;  // kept from call to call: the walk asks at every joint
  records.near(e0.x, e0.y, e0.z, CURMODE.CHAINGAP, nument, near);
  for (const int16_t j : near) {
    if (j == icur) continue;
    if (!candidate(j)) continue;
    ++out.count;
    if (out.count == 1) {
      out.next = j;
      out.turned = eva;
    }
    if (imode == 0 && !dashed(eva)) {
      // A solid continuation wins over a dashed one found before it.
      if (dashed_found) {
        out.next = j;
        out.turned = eva;
      }
      out.count = 1;
      break;
    }
    if (imode == 0) dashed_found = true;
    if (out.count == 2) out.second = j;
    if (out.count > 1) {
      out.several = true;
      return out;
    }
  }
  return out;
}
}  // namespace chain

void CHAINNXT(int16_t IMODE, int16_t ICUR, int16_t& INEXT, int16_t& ISECOND, int16_t& IRETCOD) {
  static int16_t previous = 0;  // the entity found last, whose neighbours are tried first
  // The stored records: a candidate is kept turned to start at the join.
  struct Stored final : chain::Records {
    void read(int16_t j, Eva& e) override { GETENT(j, e); }
    void turned(int16_t j, const Eva& e) override { SETENT(j, e); }
    void near(float x, float y, float z, float gap, int16_t limit, std::vector<int16_t>& out) override {
      endindex::near(x, y, z, gap, limit, out);
    }
  } stored;
  IRETCOD = ST_DONE;
  Eva cur{};
  GETENT(ICUR, cur);
  const chain::Continuation c = chain::continuation(IMODE, ICUR, cur, previous, stored);
  INEXT = c.next;
  ISECOND = c.second;
  if (c.several) {
    IRETCOD = 2;
    return;
  }
  if (c.count == 1 && IMODE != 2) PICKLIST(PL_ADDHIDDEN, INEXT, 0.0f, 0.0f);
  if (c.count == 0) return;
  previous = INEXT;
  Eva next{};
  GETENT(INEXT, next);
  bool same = true;
  // The same geometry and type code: fields 1 to 7 alike.
  for (int n = 1; n <= 7; ++n) same = same && EV(cur, n) == EV(next, n);
  if (same) {
    ERRMARK(0.0f, 0.0f);
    fld::set_text(MENUBLK.MENMSG, "WARNING: 2 OR MORE IDENTICAL ENTITIES");
    ERRMSG(MENUBLK.MENMSG, IRETCOD);
  }
}

void CHAINWND(int16_t& IWIND, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  IWIND = 1;
  const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
  if (count < 1) return;
  const double two_pi = 2.0 * PI_D();
  const double half_pi = PI_D() / 2.0;
  auto norm = [](double a) {
    float f = static_cast<float>(a), unused = 0.0f;
    PCRTANG(1, f, unused);
    return static_cast<double>(f);
  };
  Eva eva{};
  GETENT(SLCTPTR.IPTRS[0], eva);
  if (count == 1) {
    // One entity winds as it travels: an arc by its direction word, a line counts as +1.
    if (base_kind(eva) == ENT_ARC && travels_backwards(eva)) IWIND = -1;
    return;
  }
  float dx, dy, dz;
  ENTDIR(eva, dx, dy, dz);
  double a0 = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  double sum = 0.0;
  for (int16_t k = 2; k <= count; ++k) {
    GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)], eva);
    const bool arc = base_kind(eva) == ENT_ARC;
    const bool forward = direction(eva) == 1.0f;
    double a;
    if (arc) {
      a = forward ? arc_start(eva) + half_pi : arc_end(eva) - half_pi;
    } else {
      ENTDIR(eva, dx, dy, dz);
      a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    }
    a = norm(a);
    if (std::fabs(a - a0) >= 0.001) {
      double d = std::fmod(a - a0, two_pi);
      if (d <= 0.0) d += two_pi;
      if (d < PI_D())
        sum += d;
      else
        sum -= two_pi - d;
      a0 = a;
    }
    if (arc) {
      const double sweep = static_cast<double>(arc_end(eva)) - arc_start(eva);
      sum += forward ? sweep : -sweep;
      a0 = norm(forward ? arc_end(eva) + half_pi : arc_start(eva) - half_pi);
    }
  }
  IWIND = sum < 0.0 ? int16_t{-1} : int16_t{1};
}
