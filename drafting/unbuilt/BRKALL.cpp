// built elsewhere (the break at every intersection); until it lands, this does what pocketing
// asks of it (IFLAG 1) and nothing for the interactive form.
#include <cmath>

#include "core/ends.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/picklist.h"
#include "core/store.h"
#include "machining/pocket.h"
#include "platform/fields.h"

// Only IFLAG 1 does any work; any other value sets status 13 and returns. With IFLAG 1, the
// incoming IRETCOD is the first record number tried as a cutter, and IRETCOD is 0 from then on.
void BRKALL(int16_t IFLAG, int16_t& IRETCOD) {
  if (IFLAG != 1) {
    IRETCOD = 13;
    return;
  }
  const int16_t j0 = IRETCOD;
  IRETCOD = 0;
  // Cutters are limited to the records present at entry, so pieces made here never act as cutters.
  const int16_t jlast = ENTDAT.NUMENT;
  // A split is skipped when the intersection lies within this distance of the near end: 0.001 when
  // IMMINCH is nonzero, else 0.01.
  const float tol = CONFIG.IMMINCH != 0 ? 0.001f : 0.01f;
  // NUMPTR is reread on every turn, so pieces appended below are visited by this loop too.
  for (int32_t k = 1; k <= SLCTPTR.NUMPTR && k <= MAXPTRS; ++k) {
    const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)];
    Eva e{};
    GETENT(n, e);
    EV(e, 15) = 0.0f;
    SETENT(n, e);
    const int16_t t = fld::trunc16(EV(e, 7));
    if (t != ENT_LINE && t != ENT_ARC) continue;
    for (int16_t j = j0 < 1 ? int16_t{1} : j0; j <= jlast; ++j) {
      if (j == n) continue;
      Eva c{};
      GETENT(j, c);
      if (!(EV(c, 7) >= 2.0f && EV(c, 7) <= 3.0f)) continue;
      float p[2][3];
      int16_t count = -1;
      INTENT3(e, c, p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], count);
      for (int16_t q = 0; q < count && q < 2; ++q) {
        int16_t on1 = -1, on2 = -1;
        ONENT(p[q][0], p[q][1], p[q][2], e, on1);
        ONENT(p[q][0], p[q][1], p[q][2], c, on2);
        if (on1 != 1 || on2 != 1) continue;
        Eva first = e;
        const float word = EV(e, 10);
        float nx, ny, nz, fx, fy, fz, d;
        ENDSORT(first, 0, p[q][0], p[q][1], p[q][2], nx, ny, nz, fx, fy, fz);
        DIST3(p[q][0], p[q][1], p[q][2], nx, ny, nz, d);
        if (d < tol) continue;
        Eva second = e;
        EV(second, 10) = word;
        if (t == ENT_LINE) {
          EV(first, 4) = p[q][0], EV(first, 5) = p[q][1], EV(first, 6) = p[q][2];
          EV(second, 1) = p[q][0], EV(second, 2) = p[q][1], EV(second, 3) = p[q][2];
        } else {
          float a = 0.0f;
          ARCANG(e, p[q][0], p[q][1], p[q][2], a);
          EV(first, 6) = a;
          EV(second, 5) = a;
        }
        // The stored record keeps the part up to the point, and the copy, holding the rest,
        // becomes a new record.
        if (!REPLENT(n, first)) continue;
        const bool added = ADDENT(second);
        // Once the table is full, the whole break ends right after the pick-list call.
        if (ENTDAT.NUMENT >= CONFIG.MAXENT) {
          PICKLIST(0, 0, 0.0f, 0.0f);
          return;
        }
        if (added) pick::append_ptr(ENTDAT.NUMENT);
        // Reloading the shortened record means the second intersection is tested against the kept
        // part only.
        GETENT(n, e);
      }
    }
  }
}
