// The pick list and the selection list. Entries 1-1000 of the pick list are held in PICKBLK (and
// their direction words in SLCTPTR.IENTDIR); further entries share the extended-memory slots
// behind the entity slots, five 12-byte shares of six words to a 60-byte slot.
#include "core/picklist.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/display.h"
#include "core/entfields.h"
#include "core/records.h"
#include "core/store_slots.h"
#include "platform/fields.h"
#include "platform/screen.h"

PickBlkRec PICKBLK;
SlctPtrRec SLCTPTR;

namespace {
constexpr int WORDS_PER_SLOT = 30;
constexpr int WORDS_PER_SHARE = 6;

struct SlotBuf {
  int16_t w[WORDS_PER_SLOT];
};
static_assert(sizeof(SlotBuf) == 60, "a store slot is 60 bytes");

// The reader and the writer keep buffers of their own, so a read never disturbs a pending write.
SlotBuf get_buf;
SlotBuf set_buf;

bool entry_in_room(int16_t n) { return n >= 1 && n <= pick::capacity(); }

int16_t* memory_word(int16_t kind, int16_t n) {
  const auto i = static_cast<std::size_t>(n - 1);
  switch (kind) {
    case 1: return &PICKBLK.IPICK[i];
    case 2: return &PICKBLK.IPICKX[i];
    case 3: return &PICKBLK.IPICKY[i];
    case 4: return &SLCTPTR.IENTDIR[i];
    default: return nullptr;
  }
}

int share_word(int16_t kind, int16_t n) { return ((n - 1) % 5) * WORDS_PER_SHARE + (kind - 1); }

bool colour_screen() {
  return (CONFIG.ISCRN == 14 || CONFIG.ISCRN == 16 || CONFIG.ISCRN == 18) && CURMODE.IBLCKWHT != 1;
}

// The 5 by 5 pixel square around a marker; off the screen's edge it is not drawn.
void square_marker(int16_t col, int16_t row, int16_t colour) {
  if (!(col > 1 && col < CONFIG.IHORRES - 1 && row > 1 && row < CONFIG.IVERRES - 1)) return;
  if (CURMODE.IBLCKWHT == 1 && colour != 0) colour = CURMODE.IPICKCLR;
  const int16_t c = static_cast<int16_t>(col + CURMODE.IXMENADD);
  const auto x1 = static_cast<int16_t>(c - 2), x2 = static_cast<int16_t>(c + 2);
  const auto y1 = static_cast<int16_t>(row - 2), y2 = static_cast<int16_t>(row + 2);
  QLINE(x1, y1, x2, y1, colour);
  QLINE(x2, y1, x2, y2, colour);
  QLINE(x2, y2, x1, y2, colour);
  QLINE(x1, y2, x1, y1, colour);
}

void set_mark(int16_t ent, float mark, Eva& eva) {
  GETENT(ent, eva);
  pick_mark(eva) = mark;
  SETENT(ent, eva);
}

// The point a marker sits on when the caller gives none: a point's position, a line's midpoint,
// an arc's point at its mid angle, the placement point of texts and dimensions.
void reference_point(const Eva& eva, float& x, float& y) {
  switch (base_kind(eva)) {
    case ENT_POINT:
      x = point_x(eva);
      y = point_y(eva);
      break;
    case ENT_LINE:
      x = static_cast<float>((static_cast<double>(line_x1(eva)) + line_x2(eva)) / 2.0);
      y = static_cast<float>((static_cast<double>(line_y1(eva)) + line_y2(eva)) / 2.0);
      break;
    case ENT_ARC: {
      const double a = (static_cast<double>(arc_start(eva)) + arc_end(eva)) / 2.0;
      x = static_cast<float>(arc_cx(eva) + arc_radius(eva) * std::cos(a));
      y = static_cast<float>(arc_cy(eva) + arc_radius(eva) * std::sin(a));
      break;
    }
    default:
      // A text's position and a dimension's third point share fields 5 and 6.
      x = text_x(eva);
      y = text_y(eva);
      break;
  }
}

// Hides one removed entry: the entity in its own colour on colour screens (when `redraw`), the
// square marker erased otherwise.
void hide_entry(int16_t n, const Eva& eva, bool square, bool redraw) {
  if (square) {
    int16_t col = 0, row = 0;
    GETPATR(2, n, col);
    GETPATR(3, n, row);
    square_marker(col, row, 0);
  } else if (redraw && type_whole(eva) > 0) {
    // A deleted record was erased when it went; drawn again it would stand on the screen as
    // if it were still there.
    DRAWENT(eva, 1);
  }
}
}  // namespace

namespace pick {
int32_t capacity() { return store::pick_capacity(); }

bool gone(int16_t n) { return n < 1 || n > ENTDAT.NUMENT; }

int16_t drop_gone() {
  const int16_t count = std::min(SLCTPTR.NUMPTR, MAXPTRS);
  int16_t kept = 0;
  for (int16_t k = 0; k < count; ++k) {
    const int16_t n = SLCTPTR.IPTRS[static_cast<std::size_t>(k)];
    if (!gone(n)) SLCTPTR.IPTRS[static_cast<std::size_t>(kept++)] = n;
  }
  if (count <= 0) return 0;
  SLCTPTR.NUMPTR = kept;
  return static_cast<int16_t>(count - kept);
}

bool append_ptr(int16_t n) {
  if (SLCTPTR.NUMPTR < 0) SLCTPTR.NUMPTR = 0;
  if (SLCTPTR.NUMPTR >= MAXPTRS) {
    QBEEP();
    return false;
  }
  SLCTPTR.NUMPTR = static_cast<int16_t>(SLCTPTR.NUMPTR + 1);
  SLCTPTR.IPTRS[static_cast<std::size_t>(SLCTPTR.NUMPTR - 1)] = n;
  return true;
}

void marker_pixel(float x, float y, int16_t& col, int16_t& row) {
  const double sclpixx = static_cast<double>(CURSTAT.PIXPMM) / CURSTAT.SCALE;
  const double ysclpixx = sclpixx / CURSTAT.ASPRAT;
  col = fld::nint16((static_cast<double>(x) - CURSTAT.XORIG) * sclpixx);
  row = fld::nint16((static_cast<double>(y) - CURSTAT.YORIG) * ysclpixx);
}
}  // namespace pick

void GETPATR(int16_t KIND, int16_t N, int16_t& VALUE) {
  if (KIND < 1 || KIND > 4) return;
  if (!entry_in_room(N)) {
    VALUE = 0;
    return;
  }
  if (N <= PICKMEM) {
    VALUE = *memory_word(KIND, N);
    return;
  }
  auto slot = static_cast<int16_t>(store::pick_overflow_slot(N, CONFIG.MAXENT));
  int16_t ierr = 0;
  MSXMM(slot, 2, &get_buf, ierr);
  VALUE = ierr == 0 ? get_buf.w[share_word(KIND, N)] : int16_t{0};
}

void SETPATR(int16_t KIND, int16_t N, int16_t VALUE) {
  if (KIND < 1 || KIND > 4 || !entry_in_room(N)) return;
  if (N <= PICKMEM) {
    *memory_word(KIND, N) = VALUE;
    return;
  }
  auto slot = static_cast<int16_t>(store::pick_overflow_slot(N, CONFIG.MAXENT));
  int16_t ierr = 0;
  MSXMM(slot, 2, &set_buf, ierr);
  if (ierr != 0) return;
  set_buf.w[share_word(KIND, N)] = VALUE;
  MSXMM(slot, 1, &set_buf, ierr);
}

void PICKLIST(int16_t MODE, int16_t& I, float X, float Y) {
  const bool colour = colour_screen();
  Eva eva{};
  switch (MODE) {
    case PL_ADD:
    case PL_ADDREF:
    case PL_ADDPICKED:
    case PL_ADDHIDDEN:
    case PL_ADDSQUARE:
    case PL_ADDREFSQUARE: {
      if (PICKBLK.NUMPICK < 0) PICKBLK.NUMPICK = 0;
      if (PICKBLK.NUMPICK >= pick::capacity()) {
        set_mark(I, 1.0f, eva);
        QBEEP();
        return;
      }
      PICKBLK.NUMPICK = static_cast<int16_t>(PICKBLK.NUMPICK + 1);
      const int16_t n = PICKBLK.NUMPICK;
      SETPATR(1, n, MODE == PL_ADDHIDDEN ? static_cast<int16_t>(-I) : I);
      set_mark(I, 1.0f, eva);
      if (MODE == PL_ADDREF || MODE == PL_ADDREFSQUARE) reference_point(eva, X, Y);
      int16_t col = 0, row = 0;
      pick::marker_pixel(X, Y, col, row);
      SETPATR(2, n, col);
      SETPATR(3, n, row);
      if (MODE == PL_ADDHIDDEN) return;
      if (colour && MODE < PL_CLEARSQUARES)
        DRAWENT(eva, 2);
      else
        square_marker(col, row, MODE == PL_ADDSQUARE ? CURMODE.IPICKCLR : int16_t{1});
      return;
    }
    case PL_CLEAR:
    case PL_CLEARSQUARES:
    case PL_KEEPFIRST:
    case PL_KEEPLAST: {
      if (PICKBLK.NUMPICK <= 0) return;
      int16_t first = 1;
      if (MODE == PL_KEEPFIRST) {
        if (I >= PICKBLK.NUMPICK) return;
        first = static_cast<int16_t>(I < 0 ? 1 : I + 1);
      }
      const int16_t last = PICKBLK.NUMPICK;
      const int16_t upto = MODE == PL_KEEPLAST ? static_cast<int16_t>(last - 1) : last;
      const bool square = !colour || MODE == PL_CLEARSQUARES;
      const bool redraw = I == 0 || MODE == PL_KEEPFIRST;
      for (int16_t k = first; k <= upto; ++k) {
        int16_t stored = 0;
        GETPATR(1, k, stored);
        const auto ent = static_cast<int16_t>(stored < 0 ? -stored : stored);
        set_mark(ent, 0.0f, eva);
        if (stored > 0) hide_entry(k, eva, square, redraw);
      }
      PICKBLK.NUMPICK = static_cast<int16_t>(first - 1);
      if (MODE == PL_KEEPLAST) {
        int16_t kept = 0;
        GETPATR(1, last, kept);
        SETPATR(1, 1, kept);
        PICKBLK.NUMPICK = 1;
        // The kept entity may also have stood in one of the removed entries; it is still listed.
        set_mark(static_cast<int16_t>(kept < 0 ? -kept : kept), 1.0f, eva);
      }
      return;
    }
    case PL_DROPLAST:
    case PL_DROPPREV: {
      const int16_t last = PICKBLK.NUMPICK;
      if (last < (MODE == PL_DROPLAST ? 1 : 2)) return;
      const int16_t pos = MODE == PL_DROPLAST ? last : static_cast<int16_t>(last - 1);
      int16_t stored = 0;
      GETPATR(1, pos, stored);
      I = static_cast<int16_t>(stored < 0 ? -stored : stored);
      set_mark(I, 0.0f, eva);
      if (stored > 0) hide_entry(pos, eva, !colour, true);
      if (MODE == PL_DROPPREV) {
        int16_t w = 0;
        for (int16_t kind = 1; kind <= 3; ++kind) {
          GETPATR(kind, last, w);
          SETPATR(kind, pos, w);
        }
      }
      PICKBLK.NUMPICK = static_cast<int16_t>(last - 1);
      return;
    }
    default: return;
  }
}
