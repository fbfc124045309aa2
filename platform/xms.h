// Extended memory: one block of a configurable granted size (DRAFTMILL_XMS_KB), moved in
// 60-byte slots. Every access is bounds-checked.
#pragma once
#include <cstddef>
#include <cstdint>

namespace xms {
// The size in KB of the largest block that could be granted (0: no extended memory).
int32_t largest_free_kb();
// Allocates a block of kb KB; false when it cannot be had. Only one block is held.
bool allocate(int32_t kb);
void release();
// Widens the held block to at least bytes, keeping its contents. The granted size decides the
// entity limit; the store widens its block beyond it for the pick list's overflow room.
bool widen(std::size_t bytes);
bool held();
std::size_t size_bytes();
// Copies len bytes to or from byte offset off of the block; false (nothing copied) when the
// range lies outside the block or no block is held.
bool store(std::size_t off, const void* src, std::size_t len);
bool fetch(std::size_t off, void* dst, std::size_t len);
}  // namespace xms
