// Canned drilling cycles: holes (points, circles, arcs) picked one by one or by region become one
// cycle block each; the holes of a call are remembered so that a later call can run them again.
#pragma once
#include <array>
#include <cstdint>

constexpr int16_t MAXHOLES = 100;

// The holes of the last call, as entity numbers.
struct HoleListRec {
  int16_t NHOLES = 0;
  std::array<int16_t, MAXHOLES> IHOLES{};
};
extern HoleListRec HOLELIST;

// Runs until the operator leaves the cycle menu (status above 10) or a move fails.
void DRILLCYC(int16_t& IRETCOD);

namespace drill {
// The cycle parameters kept from call to call: clearance R, feed F, peck or shift Q, dwell P.
struct Params {
  float r = 0.0f, f = 0.0f, q = 0.0f, p = 0.0f;
};
Params& params();
// Forgets the remembered holes (their numbers name other records after a pack or a restart).
void forget_holes();
}  // namespace drill
