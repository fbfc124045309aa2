/*
 * Keeps at most one zero-filled byte block in a file-local vector, granted in KB up to
 * largest_free_kb, which reads DRAFTMILL_XMS_KB. allocate must succeed before widen, store or
 * fetch act; release empties the block so allocate can run again.
 */
#include "platform/xms.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace xms {
namespace {
std::vector<uint8_t> block;
bool have = false;
}  // namespace

int32_t largest_free_kb() {
  const char* s = std::getenv("DRAFTMILL_XMS_KB");
  if (!s || !*s) return 704;
  char* end = nullptr;
  // strtol skips leading blanks, and the loop below skips trailing ones, so "512 " gives 512 while
  // "512k" gives the default.
  long v = std::strtol(s, &end, 10);
  while (end && *end == ' ') ++end;
  if (!end || *end != '\0') return 704;  // not a number: the default
  if (v <= 0) return 0;
  if (v > 65535) v = 65535;  // what a 16-bit size request can name
  return static_cast<int32_t>(v);
}

bool allocate(int32_t kb) {
  if (have || kb <= 0 || kb > largest_free_kb()) return false;
  block.assign(static_cast<std::size_t>(kb) * 1024, 0);
  have = true;
  return true;
}

bool widen(std::size_t bytes) {
  if (!have) return false;
  if (bytes > block.size()) block.resize(bytes, 0);
  return true;
}

void release() {
  block.clear();
  block.shrink_to_fit();
  have = false;
}

bool held() { return have; }
std::size_t size_bytes() { return have ? block.size() : 0; }

bool store(std::size_t off, const void* src, std::size_t len) {
  // Testing len against the room left after off cannot overflow, unlike off + len.
  if (!have || off > block.size() || len > block.size() - off) return false;
  if (len) std::memcpy(block.data() + off, src, len);
  return true;
}

bool fetch(std::size_t off, void* dst, std::size_t len) {
  if (!have || off > block.size() || len > block.size() - off) return false;
  if (len) std::memcpy(dst, block.data() + off, len);
  return true;
}
}  // namespace xms
