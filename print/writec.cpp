#include "print/writec.h"

#include <array>
#include <cstdint>

#include "core/cadmain.h"
#include "platform/screen.h"

void WRITEC(std::string_view LINE) {
  std::array<char, 81> work{};
  work.fill(' ');
  work[80] = '\0';
  const std::size_t given = LINE.size() < 80 ? LINE.size() : 80;
  for (std::size_t k = 0; k < given; ++k) work[k] = LINE[k];
  int16_t m = 80;
  PROMPGET(work.data(), m);
  std::size_t len = 80;
  while (len > 0 && work[len - 1] == ' ') --len;
  if (len < given) len = given;
  int16_t col = 0, row = 0;
  QCPOS(col, row);
  for (std::size_t k = 0; k < len; ++k) QTYPE(static_cast<unsigned char>(work[k]), 7);
  QCMOV(0, row > 0 ? static_cast<int16_t>(row - 1) : 0);
}
