// Pocketing: the roughing path of a pocket drawn as entities, parallel lines across it joined
// by pieces of its boundary and dashed jumps between stretches, for chain cutting to follow.
// The geometry is worked out on records held in memory (toolpath/pocket_kernel.h); the commands read
// the selection, store what comes back and talk to the operator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records.h"
#include "toolpath/pocket_kernel.h"

// The command: a status above 10 from its function menu, the status of a cancelled pick or
// value prompt, or that of the last routine called.
void POCKET(int16_t& IRETCOD);
// Appends the parallel lines, DIST apart, across the contours in the selection list.
void POCKZIG(float DIST, int16_t& IRETCOD);

namespace pocket {
// The number of parallel lines for the extents of the selection list at distance dist; 0 when
// the list is empty or the distance unusable.
int32_t scan_count(float dist);
// POCKZIG's work: false (some lines may be appended) when a scan line crosses the boundary more
// often than MAX_CROSS times.
bool zig(float dist);
// The path over the boundary in the selection list: lines DIST apart, the boundary broken where
// they cross it, linking and clean-up. False (the drawing and the boundary as they were, the
// selection list empty) when the lines cannot be stored or no line crosses the boundary.
bool cut_path(float dist);
constexpr const char* MSG_TOO_MANY = "TOO MANY LINES";
// A path that cannot be laid as one chain for the chain cut to take whole.
constexpr const char* MSG_NOT_WHOLE = "SOMETHING WRONG WITH THE CONTOUR";
}  // namespace pocket
