// The binary drawing reader and the load into the tables, on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "core/globals.h"
#include "core/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dgn::Image img;
  const dgn::Read r = dgn::read_binary(data, size, img);
  for (bool fresh : {true, false}) {
    globals::reset();
    ENTDAT.NUMENT = fresh ? 0 : 990;
    TXTDAT.NUMTXT = fresh ? 0 : 150;
    CURSTAT.PIXPMM = 2.0f;
    dgn::Image copy = img;
    const dgn::LoadReport rep = dgn::load_image(copy, fresh, false, nullptr);
    if (ENTDAT.NUMENT > CONFIG.MAXENT || TXTDAT.NUMTXT > MAXTXT || TXTDAT.NUMTXT < 0) std::abort();
    for (int16_t i = rep.first_new; i <= ENTDAT.NUMENT; ++i) {
      Eva e;
      GETENT(i, e);
      for (float v : e)
        if (!(v == v)) std::abort();  // nothing that is not a number gets in
      const int16_t k = ENTTYP(e);
      if ((k == 7 || k == 17 || k == 27) && (text_index(e) < 1.0f || text_index(e) >= MAXTXT + 1.0f))
        std::abort();
    }
    if (CURSTAT.I3DSW != 0 && CURSTAT.I3DSW != 1) std::abort();
  }
  if (r == dgn::Read::ok) {
    // What was read writes back to the same records.
    const auto bytes = dgn::write_binary(img);
    dgn::Image again;
    if (dgn::read_binary(bytes.data(), bytes.size(), again) != dgn::Read::ok) std::abort();
    if (again.records.size() != img.records.size() || again.texts != img.texts) std::abort();
  }
  return 0;
}
