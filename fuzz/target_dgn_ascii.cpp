// The ASCII drawing reader and the load into the tables, on arbitrary bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/dgnfile.h"
#include "core/globals.h"
#include "core/records.h"
#include "platform/dos.h"

namespace {
// The angle hook given to load_image forces the end angle above the start. For example, a=30, b=30
// gives b=31. A NaN b also gives a+1, because the comparison is false.
void angles(int16_t, float& a, float& b) {
  if (!(b > a)) b = a + 1.0f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  dos::split_lines(data, size, lines);
  for (bool fresh : {true, false}) {
    dgn::Image img;
    dgn::read_ascii(lines, fresh, img);
    globals::reset();
    // The second pass starts close to the table limits (995 records, 190 texts), so that appending
    // runs into capacity.
    ENTDAT.NUMENT = fresh ? 0 : 995;
    TXTDAT.NUMTXT = fresh ? 0 : 190;
    CURSTAT.PIXPMM = 2.0f;
    const dgn::LoadReport rep = dgn::load_image(img, fresh, true, angles);
    if (ENTDAT.NUMENT > CONFIG.MAXENT || TXTDAT.NUMTXT > MAXTXT) std::abort();
    for (int16_t i = rep.first_new; i <= ENTDAT.NUMENT; ++i) {
      Eva e;
      GETENT(i, e);
      for (float v : e)
        if (!std::isfinite(v)) std::abort();
    }
    std::vector<std::string> out;
    // Whatever write_ascii produces must read back as a fresh drawing without an error.
    if (dgn::write_ascii(img, out)) {
      dgn::Image again;
      if (dgn::read_ascii(out, true, again) != dgn::Read::ok) std::abort();
    }
  }
  return 0;
}
