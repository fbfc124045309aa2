// The whole screen as it stands, for tests that something laid over it gives back what it
// covered: every pixel and every text cell with its colour, and where two such pictures differ.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace testsupport {
struct Picture {
  std::vector<uint8_t> pixels;
  std::string cells;
  bool operator==(const Picture&) const = default;
};

inline Picture picture() {
  Picture p;
  const uint8_t* px = scr::pixels();
  p.pixels.assign(px, px + scr::width() * scr::height());
  for (int r = 0; r < scr::text_rows(); ++r)
    for (int c = 0; c < 80; ++c) {
      p.cells += static_cast<char>(scr::cell_char(c, r));
      p.cells += static_cast<char>(scr::cell_attr(c, r));
    }
  return p;
}

// Where two pictures differ, for the failure message: the first differing pixel (column, row
// counted upward) and the first differing cell.
inline std::string where(const Picture& a, const Picture& b) {
  std::string s;
  const int w = scr::width(), h = scr::height();
  for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
    if (a.pixels[i] != b.pixels[i]) {
      s += "pixel " + std::to_string(static_cast<int>(i) % w) + "," +
           std::to_string(h - 1 - static_cast<int>(i) / w);
      break;
    }
  for (std::size_t i = 0; i < a.cells.size() && i < b.cells.size(); i += 2)
    if (a.cells.compare(i, 2, b.cells, i, 2) != 0) {
      s += " cell " + std::to_string(static_cast<int>(i / 2) % 80) + "," +
           std::to_string(static_cast<int>(i / 2) / 80);
      break;
    }
  return s;
}
}  // namespace testsupport
