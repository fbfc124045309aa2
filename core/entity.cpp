// The entity store: records 1..1000 in the in-memory table, records above 1000 in the extended
// memory block, one 60-byte slot each, followed by the pick list's overflow slots.
#include <cmath>
#include <cstring>
#include <new>

#include "core/endindex.h"
#include "core/entfields.h"
#include "core/records.h"
#include "core/store_slots.h"
#include "platform/xms.h"

namespace {
constexpr std::size_t RECBYTES = 60;
static_assert(sizeof(Eva) == RECBYTES, "an entity record is fifteen 32-bit floats");

bool in_range(int16_t i) { return i >= 1 && i <= CONFIG.MAXENT; }
}  // namespace

int16_t ENTTYP(const Eva& eva) { return type_nearest(eva); }

void S0COPY(const void* src, int16_t n, void* dst) {
  if (n > 0) std::memmove(dst, src, static_cast<std::size_t>(n) * 2);
}

void GETENT(int16_t i, Eva& eva) {
  if (!in_range(i)) {
    eva.fill(0.0f);
    return;
  }
  if (i <= MEMENT) {
    S0COPY(ENTDAT.ENTTY[static_cast<std::size_t>(i - 1)].data(), 30, eva.data());
    return;
  }
  int16_t slot = static_cast<int16_t>(i - MEMENT);
  int16_t ierr = 0;
  Eva buf{};
  MSXMM(slot, 2, buf.data(), ierr);
  eva = buf;
}

void SETENT(int16_t i, const Eva& eva) {
  if (!in_range(i)) return;
  endindex::note(i);
  if (i <= MEMENT) {
    S0COPY(eva.data(), 30, ENTDAT.ENTTY[static_cast<std::size_t>(i - 1)].data());
    return;
  }
  int16_t slot = static_cast<int16_t>(i - MEMENT);
  int16_t ierr = 0;
  Eva buf = eva;
  MSXMM(slot, 1, buf.data(), ierr);
}

void MSXMM(int16_t& n, int16_t iop, void* buf, int16_t& ierr) {
  ierr = -1;
  switch (iop) {
    case 0: {
      const int32_t largest = xms::largest_free_kb();
      if (largest <= 0) return;  // no driver: n stays as it came
      ierr = static_cast<int16_t>(largest > 32767 ? 32767 : largest);
      if (n >= largest) n = static_cast<int16_t>(ierr);
      bool granted = false;
      try {
        granted = n > 0 && xms::allocate(n);
      } catch (const std::bad_alloc&) {
        granted = false;  // not that much memory to be had: as a driver that has less
      }
      ierr = granted ? n : int16_t{-1};
      return;
    }
    case -1:
      if (!xms::held()) return;
      xms::release();
      ierr = 0;
      return;
    case 1:
    case 2: {
      if (!xms::held() || n < 1) return;
      const std::size_t off = static_cast<std::size_t>(n - 1) * RECBYTES;
      const bool ok = iop == 1 ? xms::store(off, buf, RECBYTES) : xms::fetch(off, buf, RECBYTES);
      ierr = ok ? 0 : -1;
      return;
    }
    default: return;
  }
}

namespace store {
int16_t limit_for_kb(int32_t granted_kb) {
  if (granted_kb <= 0) return MEMENT;
  const double n = std::floor(static_cast<double>(granted_kb) * 1024.0 / 72.0) + MEMENT;
  return n > MAXENT_LIMIT ? MAXENT_LIMIT : static_cast<int16_t>(n);
}

int32_t pick_overflow_slot(int32_t entry, int16_t maxent) { return (entry - 996) / 5 + maxent - MEMENT; }

std::size_t block_bytes_for(int16_t maxent) {
  if (maxent <= MEMENT) return 0;
  // The entity slots, then room for twice the entity limit in pick-list shares, in whole slots.
  const int32_t last = pick_overflow_slot(2 * static_cast<int32_t>(maxent), maxent);
  return static_cast<std::size_t>(last) * RECBYTES;
}

int32_t pick_capacity() {
  if (!xms::held()) return MEMENT;
  const int32_t slots = static_cast<int32_t>(xms::size_bytes() / RECBYTES);
  const int32_t free_slots = slots - (CONFIG.MAXENT - MEMENT);
  const int32_t cap = MEMENT + (free_slots > 0 ? free_slots * 5 : 0);
  const int32_t want = 2 * static_cast<int32_t>(CONFIG.MAXENT);
  return cap < want ? cap : want;
}
}  // namespace store

void NCINIT() {
  endindex::reset();
  // Where the host has not the memory for the whole block, half as much is asked for, and so
  // on: the entity limit is what the memory holds, and a full table says so when it is reached.
  for (int16_t want = 704; want > 0; want = static_cast<int16_t>(want / 2)) {
    int16_t n = want;
    int16_t ierr = 0;
    MSXMM(n, 0, nullptr, ierr);
    if (ierr == -1) {
      if (xms::largest_free_kb() <= 0) break;  // no driver at all
      continue;
    }
    CONFIG.MAXENT = store::limit_for_kb(n);
    // The granted size sets the entity limit; the block itself is widened to whole slots for
    // every pick-list share the selection routines may need, so that no overflow entry lands
    // past its end.
    const std::size_t need = store::block_bytes_for(CONFIG.MAXENT);
    bool widened = false;
    try {
      widened = xms::widen(need);
    } catch (const std::bad_alloc&) { widened = false; }
    if (widened) return;
    n = 0;
    MSXMM(n, -1, nullptr, ierr);  // given back: the next pass asks for half
  }
  CONFIG.MAXENT = MEMENT;
}

void NCEND() {
  endindex::reset();
  int16_t n = 0;
  int16_t ierr = 0;
  MSXMM(n, -1, nullptr, ierr);
}
