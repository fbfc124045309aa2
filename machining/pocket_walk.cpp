// The pocket's path made whole for the chain cut. The walk is the chain cut's own continuation
// rule (chain::continuation, the rule of CHAINNXT) run over the stored records with the marks and
// turns it would make kept aside, so that what is judged here is what the machine will cut.
#include "machining/pocket_walk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/records.h"
#include "core/store.h"
#include "machining/pocket.h"
#include "platform/fields.h"

namespace pocket {
bool overlaps_along(float ax, float ay, float bx, float by, float px, float py, float qx, float qy,
                    float tol) {
  const double dx = static_cast<double>(bx) - ax, dy = static_cast<double>(by) - ay;
  const double len = std::hypot(dx, dy);
  if (!(len > tol)) return false;
  const double ux = dx / len, uy = dy / len;
  auto off = [&](float x, float y) {  // across the line, along it
    const double rx = static_cast<double>(x) - ax, ry = static_cast<double>(y) - ay;
    return std::pair{rx * uy - ry * ux, rx * ux + ry * uy};
  };
  const auto p = off(px, py), q = off(qx, qy);
  const double hp = p.first, tp = p.second, hq = q.first, tq = q.second;
  const double t0 = std::max(0.0, std::min(tp, tq)), t1 = std::min(len, std::max(tp, tq));
  if (!(t1 - t0 > tol)) return false;
  // How far (px, py)-(qx, qy) lies off the line at t, straight between its ends.
  auto across = [&](double t) { return std::fabs(hp + (hq - hp) * (t - tp) / (tq - tp)); };
  return across(t0) <= tol && across(t1) <= tol;
}

namespace {
constexpr int kRounds = 64;       // walks tried before the path is left as it stands
constexpr int kTargetTries = 16;  // pieces tried as the end of a new jump in one round

struct Pt {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

bool dashed(const Eva& e) { return line_style(e) == 2.0f; }

void ends_of(const Eva& e, Pt& s, Pt& f) { ENTEND(e, s.x, s.y, s.z, f.x, f.y, f.z); }

bool joins(const Pt& a, const Pt& b, float gap) { return chain::joins(a.x, a.y, a.z, b.x, b.y, b.z, gap); }

// The stored records, read once for a walk that stores nothing, and the ends of the lines and
// arcs among them in a hash grid of cells twice the gap wide: the same answer as the store's
// index of ends, without building that index over the whole table (the chain cut that follows
// keeps it).
class EndsOfRecords {
 public:
  EndsOfRecords(int16_t nument, float gap) : size_(2.0 * std::max(static_cast<double>(gap), 1.0E-6)) {
    recs_.resize(1);
    recs_.reserve(static_cast<std::size_t>(nument) + 1);
    ends_.reserve(2 * static_cast<std::size_t>(std::max<int16_t>(nument, 0)));
    for (int16_t n = 1; n <= nument; ++n) read_in(n);
    std::size_t slots = 16;
    while (slots < 2 * ends_.size()) slots *= 2;
    heads_.assign(slots, -1);
    for (std::size_t k = 0; k < ends_.size(); ++k) link_in(k);
  }
  // Record n, just appended to the store after the last one read, is read in too.
  void append(int16_t n) {
    if (n < 1 || static_cast<std::size_t>(n) != recs_.size()) return;
    const std::size_t k0 = ends_.size();
    read_in(n);
    for (std::size_t k = k0; k < ends_.size(); ++k) link_in(k);
  }

  void near(float x, float y, float z, float gap, int16_t limit, std::vector<int16_t>& out) const {
    out.clear();
    if (!(gap > 0.0f) || limit < 1) return;
    const Pt at{x, y, z};
    auto take = [&](const End& e) {
      if (e.n <= limit && joins(e.p, at, gap)) out.push_back(e.n);
    };
    const double g = gap;
    const int64_t x0 = cell(x - g), x1 = cell(x + g), y0 = cell(y - g), y1 = cell(y + g);
    if (!std::isfinite(g) || (x1 - x0 + 1) * (y1 - y0 + 1) > 16) {
      for (const End& e : ends_) take(e);
    } else {
      for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy) {
          const int32_t head = heads_[slot_of(cx, cy)];
          if (head < 0) continue;
          for (int32_t k = head; k >= 0; k = ends_[static_cast<std::size_t>(k)].next) {
            const End& e = ends_[static_cast<std::size_t>(k)];
            if (e.cx == cx && e.cy == cy) take(e);
          }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }
  // Record n as it was read (1..nument), else as the store has it.
  void read(int16_t n, Eva& e) const {
    if (n >= 1 && static_cast<std::size_t>(n) < recs_.size())
      e = recs_[static_cast<std::size_t>(n)];
    else
      GETENT(n, e);
  }

 private:
  struct End {
    int64_t cx, cy;
    int16_t n;
    Pt p;
    int32_t next;  // the next end in the same slot
  };
  void read_in(int16_t n) {
    Eva& e = recs_.emplace_back();
    GETENT(n, e);
    const int16_t t = type_whole(e);
    if (t != ENT_LINE && t != ENT_ARC) return;
    Pt s, f;
    ends_of(e, s, f);
    for (const Pt& p : {s, f})
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        ends_.push_back({cell(p.x), cell(p.y), n, p, -1});
  }
  void link_in(std::size_t k) {
    int32_t& head = heads_[slot_of(ends_[k].cx, ends_[k].cy)];
    ends_[k].next = head;
    head = static_cast<int32_t>(k);
  }
  int64_t cell(double v) const {
    constexpr double FAR = 4.0e18;  // far coordinates share the outermost cells
    return static_cast<int64_t>(std::clamp(std::floor(v / size_), -FAR, FAR));
  }
  // Cells sharing a slot share its list; the list is filtered by cell.
  std::size_t slot_of(int64_t cx, int64_t cy) const {
    const uint64_t h =
        static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29)) & (heads_.size() - 1);
  }

  double size_;
  std::vector<Eva> recs_;  // 1-based: recs_[0] is not a record
  std::vector<End> ends_;
  std::vector<int32_t> heads_;
};

// The stored records with the walk's own marks and turns laid over them.
struct Overlay final : chain::Records {
  std::vector<bool> taken;
  std::vector<float> dir;  // 0: as stored
  const EndsOfRecords& ends;

  Overlay(int16_t nument, const EndsOfRecords& table)
      : taken(static_cast<std::size_t>(nument) + 1, false), dir(taken.size(), 0.0f), ends(table) {}
  void read(int16_t j, Eva& e) override {
    ends.read(j, e);
    const auto u = static_cast<std::size_t>(j);
    if (u >= taken.size()) return;
    if (taken[u]) pick_mark(e) = 1.0f;
    if (dir[u] != 0.0f) direction(e) = dir[u];
  }
  void turned(int16_t j, const Eva& e) override {
    const auto u = static_cast<std::size_t>(j);
    if (u < dir.size()) dir[u] = direction(e);
  }
  void near(float x, float y, float z, float gap, int16_t limit, std::vector<int16_t>& out) override {
    ends.near(x, y, z, gap, limit, out);
  }
};

// The path's start when it has no parallel line: a solid piece leaving a point where one more
// piece of the path leaves than arrives (a trail starts there), the lowest number first; on a
// path that closes everywhere its lowest solid piece.
int16_t trail_start(const PathNumbers& path, float gap) {
  std::vector<Pt> starts, ends;
  std::vector<int16_t> solid;
  for (const int16_t n : path.records) {
    Eva e{};
    GETENT(n, e);
    Pt s, f;
    ends_of(e, s, f);
    starts.push_back(s);
    ends.push_back(f);
    if (!dashed(e)) solid.push_back(n);
  }
  for (std::size_t i = 0; i < path.records.size(); ++i) {
    const int16_t n = path.records[i];
    if (!std::binary_search(solid.begin(), solid.end(), n)) continue;
    int balance = 0;
    for (std::size_t j = 0; j < path.records.size(); ++j)
      balance += static_cast<int>(joins(starts[j], starts[i], gap)) -
                 static_cast<int>(joins(ends[j], starts[i], gap));
    if (balance == 1) return n;
  }
  return solid.empty() ? int16_t{0} : solid.front();
}

// The solid pieces in the order the path was laid: each stored turned to run along it and each
// run reached by a jump from the end of the one before, the jumps numbered in the order made.
// From the end of a piece the path goes on along a piece that starts there (a solid one, the
// lowest number first; else the earliest jump); where nothing starts there, at the next jump.
std::vector<int16_t> laid_order(const PathNumbers& path, int16_t start, float gap, const EndsOfRecords& at) {
  const int16_t nument = ENTDAT.NUMENT;
  std::vector<bool> in_path(static_cast<std::size_t>(nument) + 1, false), used(in_path.size(), false);
  std::vector<int16_t> jumps;
  for (const int16_t n : path.records) {
    in_path[static_cast<std::size_t>(n)] = true;
    Eva e{};
    GETENT(n, e);
    if (dashed(e)) jumps.push_back(n);
  }
  std::vector<int16_t> order, near;
  std::size_t next_jump = 0;
  int16_t cur = start;
  for (std::size_t step = 0; step < path.records.size() && cur != 0; ++step) {
    used[static_cast<std::size_t>(cur)] = true;
    Eva e{};
    GETENT(cur, e);
    if (!dashed(e)) order.push_back(cur);
    Pt s, f;
    ends_of(e, s, f);
    at.near(f.x, f.y, f.z, gap, nument, near);
    int16_t solid = 0, jump = 0;
    for (const int16_t j : near) {
      if (!in_path[static_cast<std::size_t>(j)] || used[static_cast<std::size_t>(j)]) continue;
      Eva c{};
      GETENT(j, c);
      Pt cs, cf;
      ends_of(c, cs, cf);
      if (!joins(cs, f, gap)) continue;
      if (!dashed(c) && solid == 0) solid = j;
      if (dashed(c) && jump == 0) jump = j;
    }
    cur = solid != 0 ? solid : jump;
    while (cur == 0 && next_jump < jumps.size()) {
      const int16_t j = jumps[next_jump++];
      if (!used[static_cast<std::size_t>(j)]) cur = j;
    }
  }
  // Pieces the order did not reach come last, by number.
  for (const int16_t n : path.records) {
    if (used[static_cast<std::size_t>(n)]) continue;
    Eva e{};
    GETENT(n, e);
    if (!dashed(e)) order.push_back(n);
  }
  return order;
}

// Whether a jump p-q may join the path: long enough to be stored and lying along no line of it.
bool jump_fits(const PathNumbers& path, const Pt& p, const Pt& q, float gap) {
  if (joins(p, q, gap)) return false;
  Eva jump = make_line(p.x, p.y, q.z, q.x, q.y, q.z);
  if (!store::storable(jump)) return false;
  for (const int16_t n : path.records) {
    Eva e{};
    GETENT(n, e);
    if (base_kind(e) != ENT_LINE) continue;
    Pt a, b;
    ends_of(e, a, b);
    if (overlaps_along(a.x, a.y, b.x, b.y, p.x, p.y, q.x, q.y, gap)) return false;
  }
  return true;
}

// A jump from where the walk stopped to the first piece it left, in the order the path was laid:
// to the end the path reaches it by, else its other end; the next piece left when neither fits.
bool add_jump(const Walked& w, const std::vector<int16_t>& order, PathNumbers& path, float gap) {
  const Pt at{w.x, w.y, w.z};
  int tries = 0;
  for (const int16_t n : order) {
    if (w.taken[static_cast<std::size_t>(n)]) continue;
    if (++tries > kTargetTries) return false;
    Eva e{};
    GETENT(n, e);
    Pt s, f;
    ends_of(e, s, f);
    for (const Pt& q : {s, f}) {
      if (!jump_fits(path, at, q, gap)) continue;
      Eva jump = make_line(at.x, at.y, q.z, q.x, q.y, q.z);
      line_style(jump) = 2.0f;
      direction(jump) = 1.0f;
      if (!ADDENT(jump)) return false;
      layer_no(jump) = LAYER_PATH;
      SETENT(ENTDAT.NUMENT, jump);
      path.records.push_back(ENTDAT.NUMENT);
      return true;
    }
  }
  return false;
}

// The jumps the walk does not take go; the store is packed again.
void drop_jumps(const std::vector<int16_t>& jumps, PathNumbers& path) {
  for (const int16_t n : jumps) {
    Eva e{};
    GETENT(n, e);
    DRAWENT(e, 0);
    type_code(e) = -std::fabs(type_code(e));
    SETENT(n, e);
  }
  path = numbers_after_pack(path.records, path.first);
  PACKENT();
}
// The walk of chain_walk over the records as `table` read them.
Walked walk_over(int16_t first, const EndsOfRecords& table) {
  const int16_t nument = ENTDAT.NUMENT;
  Walked out;
  if (first < 1 || first > nument) return out;
  Overlay view(nument, table);
  Eva cur{};
  view.ends.read(first, cur);
  view.taken[static_cast<std::size_t>(first)] = true;
  out.order.push_back(first);
  int16_t icur = first, previous = 0;
  // As the chain cut: one continuation a pass after the first entity, at most NUMENT of them; the
  // first candidate is followed where there are several, and the chain ends when it closes.
  for (int32_t pass = 2; pass <= static_cast<int32_t>(nument) + 1; ++pass) {
    const chain::Continuation c = chain::continuation(0, icur, cur, previous, view);
    if (c.next == 0 || c.next == first) break;
    if (!c.several) previous = c.next;
    icur = c.next;
    cur = c.turned;
    view.taken[static_cast<std::size_t>(icur)] = true;
    view.dir[static_cast<std::size_t>(icur)] = direction(cur);
    out.order.push_back(icur);
  }
  Pt s, f;
  ends_of(cur, s, f);
  out.x = f.x;
  out.y = f.y;
  out.z = f.z;
  out.taken = std::move(view.taken);
  return out;
}
}  // namespace

PathNumbers numbers_after_pack(const std::vector<int16_t>& ids, int16_t first) {
  const int16_t nument = ENTDAT.NUMENT;
  std::vector<int16_t> gone_before(static_cast<std::size_t>(std::max<int16_t>(nument, 0)) + 1, 0);
  std::vector<bool> kept(gone_before.size(), false);
  int16_t gone = 0;
  for (int16_t n = 1; n <= nument; ++n) {
    Eva e{};
    GETENT(n, e);
    gone_before[static_cast<std::size_t>(n)] = gone;
    if (type_whole(e) <= 0) {
      ++gone;
      continue;
    }
    kept[static_cast<std::size_t>(n)] = fld::trunc16(layer_no(e)) == LAYER_PATH;
  }
  PathNumbers out;
  for (const int16_t n : ids)
    if (n >= 1 && n <= nument && kept[static_cast<std::size_t>(n)])
      out.records.push_back(static_cast<int16_t>(n - gone_before[static_cast<std::size_t>(n)]));
  std::sort(out.records.begin(), out.records.end());
  out.records.erase(std::unique(out.records.begin(), out.records.end()), out.records.end());
  if (first >= 1 && first <= nument && kept[static_cast<std::size_t>(first)])
    out.first = static_cast<int16_t>(first - gone_before[static_cast<std::size_t>(first)]);
  return out;
}

Walked chain_walk(int16_t first) {
  const EndsOfRecords table(ENTDAT.NUMENT, CURMODE.CHAINGAP);
  return walk_over(first, table);
}

bool walk_whole(PathNumbers path) {
  if (path.records.empty()) return true;
  const float gap = CURMODE.CHAINGAP;
  const float join_gap = std::max(gap, 1.0E-4f);
  if (path.first == 0) path.first = trail_start(path, gap);
  if (path.first == 0) return true;
  std::vector<int16_t> order;  // the solid pieces as laid; their numbers never change here
  std::optional<EndsOfRecords> table(std::in_place, ENTDAT.NUMENT, gap);
  for (int round = 0; round < kRounds; ++round) {
    const Walked w = walk_over(path.first, *table);
    std::vector<int16_t> solid_left, jumps_left;
    for (const int16_t n : path.records) {
      if (w.taken[static_cast<std::size_t>(n)]) continue;
      Eva e{};
      GETENT(n, e);
      (dashed(e) ? jumps_left : solid_left).push_back(n);
    }
    if (solid_left.empty() && jumps_left.empty()) return true;
    if (solid_left.empty()) {
      drop_jumps(jumps_left, path);
      table.emplace(ENTDAT.NUMENT, gap);
      continue;
    }
    if (order.empty()) order = laid_order(path, path.first, gap, *table);
    if (!add_jump(w, order, path, join_gap)) return false;
    table->append(ENTDAT.NUMENT);
  }
  return false;
}
}  // namespace pocket
