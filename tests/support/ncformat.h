// An NC format as the format file would hold it, made from option numbers and parameters, for
// the NC output and reading tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ncout/nc.h"

namespace testsupport {
struct Opt {
  int item;  // option item, from 1
  int option;
};
struct Par {
  int param;  // parameter, from 1
  float value;
};

// Every option 1 unless given, every parameter 0 unless given. The caller derives the working
// values (NCCFGDERIVE) once the rest of its format is in place.
inline void format_options(const std::vector<Opt>& opts, const std::vector<Par>& pars) {
  NCCFGRESET();
  NCMODAL.IMDLS.fill(1);
  for (const Opt& o : opts)
    NCMODAL.IMDLS[static_cast<std::size_t>(o.item - 1)] = static_cast<int16_t>(o.option);
  for (const Par& p : pars) NCMODAL.PARAM[static_cast<std::size_t>(p.param - 1)] = p.value;
}
}  // namespace testsupport
