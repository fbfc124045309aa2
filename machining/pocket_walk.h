// The pocket's path as the chain cut walks it. The operator cuts a pocket with 5.AUTO started on
// its first parallel line; the chain cut then goes on by its own continuation rule, and where
// pieces of the path meet at a point the path passes more than once, that rule may take another
// way on than the one the path was laid for and stop short of the end with the rest uncut. The
// solid pieces are what the pocket must cut; its dashed jumps are its own to choose, so where the
// walk would stop they are laid anew until it takes every piece.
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

// The records of one pocket's path (solid pieces and jumps), numbered as the store numbers them
// once it is packed, and its first parallel line (0 for a path with none).
struct PathNumbers {
  std::vector<int16_t> records;  // ascending
  int16_t first = 0;
};
// Before the store is packed: the live records among `ids` on the path layer and `first`, by
// the numbers packing will give them.
PathNumbers numbers_after_pack(const std::vector<int16_t>& ids, int16_t first);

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

// With the store packed and the pick list cleared, as the chain cut finds the path: when the
// walk from the path's start would leave pieces of it, jumps are added from where it stops to the
// next piece not taken in the path's own order, and jumps it no longer takes go, until it takes
// every piece (a path it walks whole is left exactly as it is). No jump is laid along a line of
// the path. True when the walk takes the whole path.
bool walk_whole(PathNumbers path);
}  // namespace pocket
