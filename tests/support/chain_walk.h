// A pocket's path as the chain cut walks it, for the tests. The operator cuts a pocket with
// 5.AUTO started on its first parallel line; the chain cut then goes on by its own continuation
// rule (chain::continuation, the rule of CHAINNXT). The walk here is that rule run dry over the
// stored records with the marks and turns it would make kept aside, so that what a test judges
// is what the machine will cut.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/records.h"
#include "core/store.h"
#include "platform/fields.h"

namespace testsupport {
// What the chain cut started on the path's start takes: taken[n] for record n (1..NUMENT), the
// records in the order taken, and where it stopped.
struct Walked {
  std::vector<bool> taken;
  std::vector<int16_t> order;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
namespace walk_detail {
struct Pt {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline void ends_of(const Eva& e, Pt& s, Pt& f) { ENTEND(e, s.x, s.y, s.z, f.x, f.y, f.z); }

inline bool joins(const Pt& a, const Pt& b, float gap) { return chain::joins(a.x, a.y, a.z, b.x, b.y, b.z, gap); }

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

// The walk of chain_walk over the records as `table` read them.
inline Walked walk_over(int16_t first, const EndsOfRecords& table) {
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
}  // namespace walk_detail

// The walk of the chain cut in auto mode, run to the end of the chain, over the stored records as
// it finds them (pick marks included), from record `first` in its stored direction; nothing is
// stored.
inline Walked chain_walk(int16_t first) {
  const walk_detail::EndsOfRecords table(ENTDAT.NUMENT, CURMODE.CHAINGAP);
  return walk_detail::walk_over(first, table);
}

}  // namespace testsupport
