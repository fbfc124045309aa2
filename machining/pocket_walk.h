// The pocket's path as the chain cut walks it. The operator cuts a pocket with 5.AUTO started on
// its first parallel line; the chain cut then goes on by its own continuation rule. The walk here
// is that rule run dry over the stored records, to say what the cut takes without cutting; and
// the rule for a jump drawn over a line, which the linking keeps its jumps clear of.
#pragma once
#include <cstdint>
#include <vector>

namespace pocket {
// Whether the segment (px, py)-(qx, qy) runs along the segment (ax, ay)-(bx, by) for more than
// tol: over the stretch of (ax, ay)-(bx, by) beside it, longer than tol, the two lie within tol
// of each other. A piece along only part of a long jump counts, however far the jump goes on.
// A jump drawn over a line is what a pick on the line finds.
bool overlaps_along(float ax, float ay, float bx, float by, float px, float py, float qx, float qy,
                    float tol);

// What the chain cut started on the path's start takes: taken[n] for record n (1..NUMENT), the
// records in the order taken, and where it stopped.
struct Walked {
  std::vector<bool> taken;
  std::vector<int16_t> order;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};
// The walk of the chain cut in auto mode, run to the end of the chain, over the stored records as
// it finds them (pick marks included), from record `first` in its stored direction; nothing is
// stored.
Walked chain_walk(int16_t first);

}  // namespace pocket
