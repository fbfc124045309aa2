// How many generated cases a property test runs and from which seed, shared by every test that
// draws its inputs at random. The release tree runs the full count; the sanitizer tree, many times
// slower, a small sample. DRAFTMILL_CASES and DRAFTMILL_SEED override both, so that a long run
// (tools/) or the replay of one failing seed needs no rebuild.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

namespace testsupport {

#ifdef DRAFTMILL_SANITIZED
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// The number of cases: DRAFTMILL_CASES when set to a positive number, else the tree's default.
inline int generated_cases(int release_count, int sanitized_count) {
  if (const char* v = std::getenv("DRAFTMILL_CASES")) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && n > 0 && n < 100000000) return static_cast<int>(n);
  }
  return kSanitized ? sanitized_count : release_count;
}

// The first seed: DRAFTMILL_SEED when set, else the fixed seed the test names, so that CI runs the
// same cases every time and a long run can start anywhere.
inline std::uint64_t generated_seed(std::uint64_t fixed_seed) {
  if (const char* v = std::getenv("DRAFTMILL_SEED")) {
    char* end = nullptr;
    unsigned long long s = std::strtoull(v, &end, 10);
    if (end != v && *end == '\0') return s;
  }
  return fixed_seed;
}

}  // namespace testsupport
