// The pocket's path as the chain cut takes it: the rule for a jump drawn over a line, which the
// linking and the one-chain step keep their jumps clear of (a pick on the line would find the
// jump). On values only; the walk of the cut itself over the stored records is the tests' own.
#pragma once

namespace pocket {
// Whether the segment (px, py)-(qx, qy) runs along the segment (ax, ay)-(bx, by) for more than
// tol: over the stretch of (ax, ay)-(bx, by) beside it, longer than tol, the two lie within tol
// of each other. A piece along only part of a long jump counts, however far the jump goes on.
// A jump drawn over a line is what a pick on the line finds.
bool overlaps_along(float ax, float ay, float bx, float by, float px, float py, float qx, float qy,
                    float tol);
}  // namespace pocket
