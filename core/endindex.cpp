#include "core/endindex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "core/ends.h"
#include "core/entfields.h"
#include "core/records.h"

namespace endindex {
namespace {
struct Cell {
  int64_t x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};
struct CellHash {
  std::size_t operator()(const Cell& c) const {
    const uint64_t h = static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^
                       static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct Slot {
  bool indexed = false;  // a line or an arc with finite ends, entered in the grid
  bool dirty = false;    // written since its ends were last read
  float end[2][3]{};
  Cell cell[2];
};

struct Index {
  bool built = false;
  double size = 0.0;        // side of a grid cell
  std::vector<Slot> slots;  // one per entity number up to the limit, made at the first build
  std::vector<int16_t> dirty;
  std::unordered_map<Cell, std::vector<int16_t>, CellHash> grid;
};
Index g;

// Coordinates beyond this many cells from the origin share the outermost cells; the exact test
// of near() still tells them apart.
constexpr double FAR = 4.0e18;

int64_t cell_of(double v) {
  const double c = std::floor(v / g.size);
  return static_cast<int64_t>(std::clamp(c, -FAR, FAR));
}

void drop(int16_t i) {
  Slot& s = g.slots[static_cast<std::size_t>(i)];
  if (!s.indexed) return;
  for (int k = 0; k < 2; ++k) {
    if (k == 1 && s.cell[1] == s.cell[0]) break;
    auto it = g.grid.find(s.cell[k]);
    if (it == g.grid.end()) continue;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), i), v.end());
    if (v.empty()) g.grid.erase(it);
  }
  s.indexed = false;
}

void enter(int16_t i) {
  Slot& s = g.slots[static_cast<std::size_t>(i)];
  s.dirty = false;
  Eva e{};
  GETENT(i, e);
  const int16_t t = type_whole(e);
  if (t != ENT_LINE && t != ENT_ARC) return;
  float* a = s.end[0];
  float* b = s.end[1];
  ENTEND(e, a[0], a[1], a[2], b[0], b[1], b[2]);
  // An end that is not finite joins nothing, so it needs no place in the grid.
  for (int k = 0; k < 2; ++k) {
    const float* p = s.end[k];
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      s.end[k][0] = s.end[k][1] = s.end[k][2] = NAN;
      s.cell[k] = k == 1 ? s.cell[0] : Cell{INT64_MIN, INT64_MIN};
      continue;
    }
    s.cell[k] = Cell{cell_of(p[0]), cell_of(p[1])};
  }
  s.indexed = true;
  for (int k = 0; k < 2; ++k) {
    if (k == 1 && s.cell[1] == s.cell[0]) break;
    g.grid[s.cell[k]].push_back(i);
  }
}

void build(double size) {
  g.built = false;  // until the whole index stands, also when memory runs out on the way
  g.grid.clear();
  g.grid.max_load_factor(0.5f);
  g.grid.reserve(2 * static_cast<std::size_t>(std::max<int16_t>(CONFIG.MAXENT, 1)));
  g.dirty.clear();
  g.slots.assign(static_cast<std::size_t>(MAXENT_LIMIT) + 1, Slot{});
  g.size = size;
  g.built = true;
  const int16_t n = std::min<int16_t>(CONFIG.MAXENT, MAXENT_LIMIT);
  for (int16_t i = 1; i <= n; ++i) enter(i);
}

// Most writes leave the ends where they were (pick marks, direction words, colours): those
// slots keep their place in the grid.
bool unmoved(int16_t i) {
  const Slot& s = g.slots[static_cast<std::size_t>(i)];
  if (!s.indexed) return false;
  Eva e{};
  GETENT(i, e);
  const int16_t t = type_whole(e);
  if (t != ENT_LINE && t != ENT_ARC) return false;
  float a[3], b[3];
  ENTEND(e, a[0], a[1], a[2], b[0], b[1], b[2]);
  auto same = [](const float* p, const float* q) {
    // Bitwise, so that an end that was not finite is never taken for an unchanged one.
    return std::memcmp(p, q, 3 * sizeof(float)) == 0;
  };
  return same(a, s.end[0]) && same(b, s.end[1]);
}

void refresh() {
  for (int16_t i : g.dirty) {
    Slot& s = g.slots[static_cast<std::size_t>(i)];
    if (unmoved(i)) {
      s.dirty = false;
      continue;
    }
    drop(i);
    enter(i);
  }
  g.dirty.clear();
}
}  // namespace

void note(int16_t i) {
  if (!g.built || i < 1 || i > MAXENT_LIMIT) return;
  Slot& s = g.slots[static_cast<std::size_t>(i)];
  if (s.dirty) return;
  s.dirty = true;
  g.dirty.push_back(i);
}

void reset() {
  g.built = false;
  g.grid.clear();
  g.dirty.clear();
}

void near(float x, float y, float z, float gap, int16_t limit, std::vector<int16_t>& out) {
  out.clear();
  if (!(gap > 0.0f) || limit < 1) return;
  const double gd = gap;
  // Cells twice as wide as the gap keep a question to four cells at most; a much smaller gap
  // than the cells were made for would sift through too many ends, a larger one through more
  // cells.
  if (!std::isfinite(gd) || !g.built || gd * 2.0 > g.size || gd * 16.0 < g.size) {
    build(std::isfinite(gd) ? 2.0 * gd : 1.0);
  } else {
    refresh();
  }
  auto joins = [&](const float* p) {
    return std::fabs(static_cast<double>(p[0]) - x) < gap && std::fabs(static_cast<double>(p[1]) - y) < gap &&
           std::fabs(static_cast<double>(p[2]) - z) < gap;
  };
  auto take = [&](int16_t i) {
    if (i > limit) return;
    const Slot& s = g.slots[static_cast<std::size_t>(i)];
    if (joins(s.end[0]) || joins(s.end[1])) out.push_back(i);
  };
  if (!std::isfinite(gd)) {
    for (int16_t i = 1; i <= limit && i <= MAXENT_LIMIT; ++i)
      if (g.slots[static_cast<std::size_t>(i)].indexed) take(i);
    return;
  }
  // An end within the gap lies inside (P - gap, P + gap), whose cells these are: division by
  // the cell size and floor keep the order of the values.
  const int64_t x0 = cell_of(static_cast<double>(x) - gd), x1 = cell_of(static_cast<double>(x) + gd);
  const int64_t y0 = cell_of(static_cast<double>(y) - gd), y1 = cell_of(static_cast<double>(y) + gd);
  for (int64_t cx = x0; cx <= x1; ++cx)
    for (int64_t cy = y0; cy <= y1; ++cy) {
      auto it = g.grid.find(Cell{cx, cy});
      if (it == g.grid.end()) continue;
      for (int16_t i : it->second) take(i);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
}  // namespace endindex
