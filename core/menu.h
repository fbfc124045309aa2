// Menu record and menu call.
#pragma once
#include <array>
#include <cstdint>

struct MenuBlkRec {
  std::array<float, 10> MENVAL{};
  std::array<char, 40> MENTITL{};
  std::array<std::array<char, 12>, 10> MENITEM{};
  std::array<char, 10> MENPAGE{};
  std::array<char, 60> MENMSG{};
};
extern MenuBlkRec MENUBLK;

// Kind ITYPE, NITEMS items or values, a 40-character title, ten 12-character item labels, ten
// values, status out. Title and labels 1-8 come back blank.
void MENUCALL(int16_t ITYPE, int16_t NITEMS, std::array<char, 40>& TITLE,
              std::array<std::array<char, 12>, 10>& ITEMS, std::array<float, 10>& VALUES,
              int16_t& IRETCOD);
