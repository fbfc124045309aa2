// Shared set-up of the NC output tests: a format made from option numbers and parameters as
// the format file would hold them, and a move run through the block formatter and line output.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "ncout/nc.h"
#include "ncout/ncformat.h"
#include "platform/fields.h"
#include "tests/support/ncformat.h"

namespace nctest {
using testsupport::Opt;
using testsupport::Par;

// Fresh records, then the format: every option 1 unless given, parameters 0 unless given.
inline void load(const std::vector<Opt>& opts, const std::vector<Par>& pars = {}) {
  globals::reset();  // also the texts of a format an earlier test loaded
  testsupport::format_options(opts, pars);
  NCCFGDERIVE();
  fld::set_text(NCACTION.NCTYP, "ML25");
  NCFILE.CAMFILE.fill(' ');
  fld::set_text(NCFILE.CAMFILE, "PART.TAP");
  NCFILE.ADDSTR.fill(' ');
}

// One move with the given values through NCBLKTXT and NCOUTBLK; the finished line, or
// "ERR" when the formatter or the line output refused it.
inline std::string block(int code, std::initializer_list<float> values) {
  MOVDATA.ICODE = static_cast<int16_t>(code);
  MOVDATA.NUMVAL = static_cast<int16_t>(values.size());
  MOVDATA.MOVVAL.fill(0.0f);
  std::size_t i = 0;
  for (float v : values) MOVDATA.MOVVAL[i++] = v;
  int16_t ir = 0;
  NCBLKTXT(ir);
  if (ir != 0) return "ERR";
  NCOUTBLK(ir);
  if (ir != 0) return "ERR";
  return fld::get_text(NCFILE.STRING);
}
}  // namespace nctest
