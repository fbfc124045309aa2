// NC output format file reader: any bytes as a format file, loaded as a job would load it,
// then a few moves formatted with whatever switches it gave.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/globals.h"
#include "ncout/nc.h"
#include "ncout/ncformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_ncformat_" + std::to_string(::getpid()) + ".CFG";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  globals::reset();
  ncfmt::FormatFile ff;
  if (ncfmt::read(path, ff) == ncfmt::ReadResult::ok) {
    ncfmt::FormatFile again;
    if (ncfmt::parse(ncfmt::format(ff), again) != ncfmt::ReadResult::ok) __builtin_trap();
  }
  if (nc::load_format(path) == 0) {
    const float moves[3][5] = {{1.5f, -2.25f, 0.5f, 3, 90}, {1e6f, 0, 0, 0, 0}, {-0.0004f, 7, -1, 2, 45}};
    for (int code = 0; code < 4; ++code) {
      for (const auto& m : moves) {
        MOVDATA.ICODE = static_cast<int16_t>(code);
        MOVDATA.NUMVAL = static_cast<int16_t>(2 + code % 4);
        for (int k = 0; k < 5; ++k) MOVDATA.MOVVAL[static_cast<std::size_t>(k)] = m[k];
        int16_t ir = 0;
        NCBLKTXT(ir);
        if (ir == 0) NCOUTBLK(ir);
        if (ir == 0) ARCWORDS(ir);
      }
    }
  }
  std::remove(path.c_str());
  return 0;
}
