/*
 * Writes a line through PROMPGET: the text, cut to 80 characters and blank-padded, is hooked, then
 * written without trailing blanks but never shorter than the text given.
 */
#include "print/writec.h"

#include <algorithm>
#include <cstring>

#include "core/mainmen.h"
#include "platform/console.h"

void WRITEC(std::string_view LINE) {
  constexpr std::size_t kWork = 80;
  char work[kWork + 1];
  std::memset(work, ' ', kWork);
  work[kWork] = '\0';
  const std::size_t n = std::min(LINE.size(), kWork);
  std::memcpy(work, LINE.data(), n);
  int16_t m = static_cast<int16_t>(kWork);
  PROMPGET(work, m);
  std::size_t last = kWork;
  while (last > 0 && work[last - 1] == ' ') --last;
  con::write(std::string_view(work, std::max(last, n)));
}
