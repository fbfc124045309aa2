// A drawing file of arbitrary bytes loaded as the print program loads it and printed at the
// full or the filed scale: every record of the dump must be two whole numbers that fit their
// fields, inside the dot window where the kit clips.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/work_folder.h"
#include "core/dgnfile.h"
#include "core/font.h"
#include "core/globals.h"
#include "core/matrix.h"
#include "core/records.h"
#include "platform/printer.h"
#include "print/print.h"

namespace {
void work_folder() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzzwork::enter("fuzz_print_");
  std::ofstream("DPRINT.PRT", std::ios::binary) << std::string("\x48\x00\x78\x00", 4);
  std::ofstream("normal.fnt", std::ios::binary) << "font\r\n";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  work_folder();
  const uint8_t how = data[0];
  ++data;
  --size;
  globals::reset();
  CHRFNT_FILE("no font here");
  MATINI(CURSTAT.MAT3D);
  dgn::Image img;
  if (dgn::read_binary(data, size, img) == dgn::Read::error) return 0;
  if (img.has_header) CONFIG.IMMINCH = img.imminch;
  dgn::load_image(img, true, false, nullptr);
  PRNTSTAT = PrntStatRec{};
  PRNTSTAT.PSCL = (how & 4) ? 6.0f / 0.1f : 1.0f;  // the calibration's whole range
  PRNTSTAT.PRASPRAT = (how & 8) ? 6.0f / 0.1f * 1.66666f : 1.66666f;
  DINIT("DUMPFILE.TMP");
  int16_t st = 0;
  PRNTSUB((how & 1) ? 2 : 1, (how & 2) ? 2 : 1, st);
  const std::vector<uint8_t>& b = prn::pending();
  if (b.size() % 14 != 0) std::abort();
  for (std::size_t at = 0; at < b.size(); at += 14) {
    for (std::size_t k = 0; k < 12; ++k)
      if (b[at + k] == '*') std::abort();
    if (b[at + 12] != '\r' || b[at + 13] != '\n') std::abort();
  }
  return 0;
}
