// Slot arithmetic of the entity store's extended-memory block.
#pragma once
#include <cstddef>
#include <cstdint>

namespace store {
// Entity limit for a granted block: 72 bytes per entity beyond the first 1000, 1000 to 11000.
int16_t limit_for_kb(int32_t granted_kb);
// 60-byte slot (1-based) holding pick-list entry N > 1000; entries share a slot five at a time.
int32_t pick_overflow_slot(int32_t entry, int16_t maxent);
// Bytes the block needs for a limit: the entity slots and twice the limit in pick-list entries.
std::size_t block_bytes_for(int16_t maxent);
// How many pick-list entries the store can hold (never more than twice the entity limit).
int32_t pick_capacity();
}  // namespace store
