// The print program's reader of the binary drawing file: the drawing file's own reader and
// loader, with the view, the unit and the 3-D view of the file taken as they stand.
#include <vector>

#include "core/dgnfile.h"
#include "core/matrix.h"
#include "print/print.h"
#include "print/writec.h"
#include "platform/dos.h"
#include "platform/fields.h"

void READFIL(std::string_view FILENAME, int16_t& IRETCOD) {
  IRETCOD = 0;
  ENTDAT.NUMENT = 0;
  TXTDAT.NUMTXT = 0;
  CURSTAT.I3DSW = 0;
  MATINI(CURSTAT.MAT3D);
  std::vector<uint8_t> bytes;
  dgn::Image img;
  dgn::Read r = dgn::Read::error;
  const std::string name(fld::rtrim(FILENAME));
  if (!name.empty() && dos::read_file(name, bytes)) r = dgn::read_binary(bytes.data(), bytes.size(), img);
  if (r == dgn::Read::error) {
    // Nothing of a damaged file is printed: half a drawing on paper passes for the whole.
    ENTDAT.NUMENT = 0;
    TXTDAT.NUMTXT = 0;
    WRITEC(fld::pad(prnt::MSG_READ, 60));
    IRETCOD = -1;
    return;
  }
  // The unit is the drawing's own; the loader takes the view only when it can be used, and no
  // text whose string is not in the file (or past the table's 200) nor a damaged record.
  if (img.has_header) CONFIG.IMMINCH = img.imminch;
  dgn::load_image(img, true, false, nullptr);
}
