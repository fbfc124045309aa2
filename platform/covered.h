// What a prompt bar, a message or a box laid over the screen hides, kept so that it comes back
// when the overlay goes: the drawing's pixels and the text cells of a block of cells.
#pragma once
#include <cstdint>
#include <vector>

namespace scr {
class Covered {
 public:
  // Keeps `columns` cells from `column` on `rows` text rows from `row` downward (rows count
  // upward from the bottom), as they stand before anything is laid over them. The part off
  // the screen is left out.
  void keep(int column, int row, int columns, int rows = 1);
  // Puts back what was kept and forgets it; the text cursor stays where it is. False when
  // nothing was kept, so that the caller takes its overlay off as it would without this. When
  // the screen was wiped since the keep, the overlay went with it and the kept pixels belong to
  // a picture that is gone: nothing is written, and the answer is true.
  bool put_back();
  bool held() const { return held_; }

 private:
  bool held_ = false;
  uint64_t resets_ = 0;
  int16_t mode_ = 0;
  int col_ = 0, row_ = 0, cols_ = 0, rows_ = 0;  // the block, row_ its lowest row
  int top_ = 0, lines_ = 0;                      // its pixel rows, top_ counted in memory
  std::vector<uint8_t> pixels_, chars_, attrs_;
};
}  // namespace scr
