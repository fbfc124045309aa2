#include "core/boxindex.h"

#include <algorithm>
#include <cmath>

namespace boxindex {

bool finite(const Box& b) {
  return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

Index::Index(const std::vector<Box>& sample, double pad) : pad_(pad) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  std::size_t n = 0;
  for (const Box& b : sample) {
    if (!finite(b)) continue;
    x0 = std::min(x0, b.x0 - pad), y0 = std::min(y0, b.y0 - pad);
    x1 = std::max(x1, b.x1 + pad), y1 = std::max(y1, b.y1 + pad);
    ++n;
  }
  if (n > 0) {
    // About one cell per box over their common extent, and never more along a side than there
    // are boxes, so that the table stays about their number.
    const double w = x1 - x0, h = y1 - y0, count = static_cast<double>(n);
    double cell = w > 0.0 && h > 0.0 ? std::sqrt(w * h / count) : std::max(w, h) / count;
    cell = std::max({cell, w / count, h / count});
    if (cell > 0.0 && std::isfinite(cell)) {
      x0_ = x0, y0_ = y0, cell_ = cell;
      nx_ = static_cast<int64_t>(std::min(w / cell, count)) + 1;
      ny_ = static_cast<int64_t>(std::min(h / cell, count)) + 1;
    }
  }
  cells_.assign(static_cast<std::size_t>(nx_ * ny_), {});
}

void Index::span(const Box& b, int64_t& i0, int64_t& i1, int64_t& k0, int64_t& k1) const {
  // Boxes past the extent go to the border cells: the order of the cells stays that of the
  // coordinates, so two boxes that overlap always share a cell.
  auto index = [&](double v, double origin, int64_t count) {
    const double c = (v - origin) / cell_;
    if (!(c > 0.0)) return int64_t{0};
    if (c >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<int64_t>(c);
  };
  i0 = index(b.x0, x0_, nx_), i1 = index(b.x1, x0_, nx_);
  k0 = index(b.y0, y0_, ny_), k1 = index(b.y1, y0_, ny_);
}

void Index::insert(int32_t id, Box b) {
  b = {b.x0 - pad_, b.y0 - pad_, b.x1 + pad_, b.y1 + pad_};
  const auto at = static_cast<int32_t>(boxes_.size());
  boxes_.push_back(b);
  ids_.push_back(id);
  seen_.push_back(0);
  if (!finite(b)) {
    wide_.push_back(at);
    return;
  }
  int64_t i0, i1, k0, k1;
  span(b, i0, i1, k0, k1);
  // A box over a large share of the grid is tried by every look-up instead.
  const int64_t covered = (i1 - i0 + 1) * (k1 - k0 + 1);
  if (covered > 64 && covered * 8 > nx_ * ny_) {
    wide_.push_back(at);
    return;
  }
  for (int64_t k = k0; k <= k1; ++k)
    for (int64_t i = i0; i <= i1; ++i) cells_[static_cast<std::size_t>(k * nx_ + i)].push_back(at);
}

std::vector<int32_t> Index::query(const Box& b) const {
  std::vector<int32_t> out;
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  auto take = [&](int32_t p) {
    const auto u = static_cast<std::size_t>(p);
    if (seen_[u] == stamp_) return;
    seen_[u] = stamp_;
    const Box& c = boxes_[u];
    // Boxes that are not finite are never left out.
    if (finite(b) && finite(c) && (c.x1 < b.x0 || b.x1 < c.x0 || c.y1 < b.y0 || b.y1 < c.y0)) return;
    out.push_back(ids_[u]);
  };
  for (const int32_t p : wide_) take(p);
  if (!finite(b)) {
    for (const auto& cell : cells_)
      for (const int32_t p : cell) take(p);
  } else {
    int64_t i0, i1, k0, k1;
    span(b, i0, i1, k0, k1);
    for (int64_t k = k0; k <= k1; ++k)
      for (int64_t i = i0; i <= i1; ++i)
        for (const int32_t p : cells_[static_cast<std::size_t>(k * nx_ + i)]) take(p);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace boxindex
