#include "platform/covered.h"

#include <algorithm>
#include <cstring>

#include "platform/screen.h"

namespace scr {
void Covered::keep(int column, int row, int columns, int rows) {
  held_ = false;
  {
    // The block starts at the cell the position names, as the text written over it does.
    int16_t c = 0, r = 0;
    text_position_cell(int16_t(column), int16_t(row), c, r);
    column = c;
    row = r;
  }
  const int c0 = std::max(column, 0), c1 = std::min(column + columns, 80);
  const int r1 = std::min(row, text_rows() - 1), r0 = std::max(row - rows + 1, 0);
  if (c0 >= c1 || r0 > r1) return;
  col_ = c0;
  cols_ = c1 - c0;
  row_ = r0;
  rows_ = r1 - r0 + 1;
  chars_.resize(size_t(cols_) * rows_);
  attrs_.resize(chars_.size());
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) {
      chars_[size_t(r) * cols_ + c] = cell_char(col_ + c, row_ + r);
      attrs_[size_t(r) * cols_ + c] = cell_attr(col_ + c, row_ + r);
    }
  // Pixel rows of the cells, top row first as memory holds them; a cell row partly below or
  // above the picture keeps the part that is on it.
  const int h = height(), ch = cell_height();
  top_ = std::max(h - (row_ + rows_) * ch, 0);
  lines_ = std::min(h - row_ * ch, h) - top_;
  if (lines_ < 0) lines_ = 0;
  const int w = width(), cw = cell_width(), x = col_ * cw, n = std::min(cols_ * cw, w - x);
  pixels_.resize(size_t(lines_) * n);
  const uint8_t* p = pixels_to_read();
  for (int l = 0; l < lines_; ++l)
    std::memcpy(&pixels_[size_t(l) * n], p + size_t(top_ + l) * w + x, size_t(n));
  resets_ = resets();
  mode_ = mode();
  held_ = true;
}

bool Covered::put_back() {
  if (!held_) return false;
  held_ = false;
  if (resets() != resets_ || mode() != mode_) return true;
  // The cells first (writing a cell draws it), then the pixels over them as they were, which
  // also brings back the drawing that shared those cells with blank text.
  int16_t cur_c = 0, cur_r = 0;
  QCPOS(cur_c, cur_r);
  for (int r = 0; r < rows_; ++r) {
    QCMOV(int16_t(col_), int16_t(row_ + r));
    for (int c = 0; c < cols_; ++c) QTYPE(chars_[size_t(r) * cols_ + c], attrs_[size_t(r) * cols_ + c]);
  }
  QCMOV(cur_c, cur_r);
  const int w = width(), cw = cell_width(), x = col_ * cw, n = std::min(cols_ * cw, w - x);
  uint8_t* p = pixels();
  for (int l = 0; l < lines_; ++l)
    std::memcpy(p + size_t(top_ + l) * w + x, &pixels_[size_t(l) * n], size_t(n));
  return true;
}
}  // namespace scr
