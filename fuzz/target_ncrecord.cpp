// NC job record file reader: any bytes as a record file, its header and every record read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/globals.h"
#include "ncout/nc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The process id keeps parallel runs on separate files; the name is built once.
  static const std::string path = "/tmp/fuzz_ncrecord_" + std::to_string(::getpid()) + ".TMP";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  globals::reset();
  if (nc::recfile_open(path)) {
    int32_t numrec = 0, icurln = 0;
    int16_t ispeed = 0, iabinc = 0;
    nc::recfile_read_header(numrec, icurln, ispeed, iabinc);
    const int32_t present = nc::recfile_count();
    // The loop reads one record past the count, so a read beyond the end is exercised too; it is
    // capped below 10000.
    for (int32_t n = 1; n <= present + 1 && n < 10000; ++n) {
      int32_t k = n;
      int16_t ir = 0;
      TPRECIO("R0", k, ir);
    }
    std::vector<std::string> lines;
    // The program lines are built for at most 10000 records.
    nc::program_lines(present < 10000 ? present : 10000, lines);
    nc::recfile_close();
  }
  std::remove(path.c_str());
  return 0;
}
