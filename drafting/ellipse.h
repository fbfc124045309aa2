// The ellipse, drawn as a closed chain of circular arcs through points sampled on it.
#pragma once
#include <cstdint>

// Asks for centre, axis lengths, slope and number of arcs, and appends the arcs. Returns the
// prompt's nonzero status, or the status of the last arc fit (0 when it succeeded).
void ELLIPSE(int16_t& IRETCOD);

namespace ellipse {
// The number of sample points for the number of arcs asked: an odd multiple of 3, so that the
// ellipse gets (n - 1) / 2 arcs.
int32_t sample_count(float arcs);
}  // namespace ellipse
