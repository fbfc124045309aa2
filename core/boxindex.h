// A uniform grid of axis-aligned boxes in the plane, so that the boxes meeting a query box are
// found without trying every one: the offset's trimming and nearness tests, the break at every
// intersection and the pocket's region making all ask it. Ids are the caller's (record numbers,
// list positions); an id may be filed with more than one box.
#pragma once
#include <cstdint>
#include <vector>

namespace boxindex {
struct Box {
  double x0, y0, x1, y1;
};
// Whether every side of the box is a finite number: a box that is not can be placed nowhere,
// so it meets every query and every query that is not meets every box.
bool finite(const Box& b);

class Index {
 public:
  using Box = boxindex::Box;
  // Sizes the cells for boxes like those in the sample, about one cell for each over their
  // common extent; every box filed is widened by `pad` on each side.
  explicit Index(const std::vector<Box>& sample, double pad = 0.0);
  void insert(int32_t id, Box b);
  // The ids with a box (as widened) overlapping b, each once, in ascending order. Not to be
  // asked from two threads at once.
  std::vector<int32_t> query(const Box& b) const;

 private:
  void span(const Box& b, int64_t& i0, int64_t& i1, int64_t& k0, int64_t& k1) const;
  double x0_ = 0.0, y0_ = 0.0, cell_ = 1.0, pad_ = 0.0;
  int64_t nx_ = 1, ny_ = 1;
  std::vector<std::vector<int32_t>> cells_;  // positions in boxes_
  std::vector<int32_t> wide_;                // boxes over a large share of the cells, or not finite
  std::vector<Box> boxes_;                   // in the order filed
  std::vector<int32_t> ids_;                 // by the same position
  // By position: the look-up that last took it, so that a box met in many cells is tried once.
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t stamp_ = 0;
};
}  // namespace boxindex
