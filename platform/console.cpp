/*
 * Writes text at the text cursor and reads a keyboard line with echo, through the screen's cursor
 * and cell calls. Rows count upward from the bottom, so both move down by lowering the row, and
 * both finish through new_line.
 */
#include "platform/console.h"

#include "platform/screen.h"

namespace con {
namespace {
constexpr int16_t kAttr = 7;
constexpr int16_t kCols = 80;

void new_line() {
  int16_t col = 0, row = 0;
  QCPOS(col, row);
  // Row 0 is the bottom row: above it the cursor just drops one row, and on it the screen scrolls
  // up instead.
  if (row > 0) {
    QCMOV(0, int16_t(row - 1));
    return;
  }
  QUSCRL(int16_t(scr::text_rows()), 1, 0, 0, kCols, 0, 7);
  QCMOV(0, 0);
}
}  // namespace

void write(std::string_view text, bool end_line) {
  int16_t col = 0, row = 0;
  QCPOS(col, row);
  for (char c : text) {
    if (col >= kCols) break;  // a console line ends at the screen's edge
    QCMOV(col, row);
    QTYPE(static_cast<unsigned char>(c), kAttr);
    ++col;
  }
  // When the text filled the row, the cursor rests on the last column (79) rather than off the
  // screen.
  QCMOV(col < kCols ? col : int16_t(kCols - 1), row);
  if (end_line) new_line();
}

std::string read_line(std::size_t max) {
  std::string line;
  for (;;) {
    int16_t flag = 0, key = 0;
    QINKEY(flag, key);
    if (flag == 0) continue;  // cursor and function keys mean nothing on a console line
    if (key == 13) break;
    int16_t col = 0, row = 0;
    QCPOS(col, row);
    if (key == 8) {
      if (!line.empty() && col > 0) {
        line.pop_back();
        QCMOV(int16_t(col - 1), row);
        QTYPE(' ', kAttr);
        QCMOV(int16_t(col - 1), row);
      }
      continue;
    }
    // Typing stops at column 78, so an echoed character never lands in the last column.
    if (key < 32 || key > 255 || line.size() >= max || col >= kCols - 1) continue;
    line.push_back(static_cast<char>(key));
    QTYPE(key, kAttr);
  }
  new_line();
  return line;
}
}  // namespace con
