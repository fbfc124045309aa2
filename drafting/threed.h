// The 3-D menu: the 3-D view switch, moving entities in Z (to a value, to a point's Y, onto a
// plane through three points) and cross-sections of flat shapes under a profile chain.
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"

// The 3-D menu of the utilities menu.
void THREED(int16_t& IRETCOD);
// Appends the cross-section lines of one shape line ELEM under the profile (N line records in
// rising X). ZMODE 1 absolute, 0 relative; VIEW 1 front, 2 side.
void SECTCLIP(int16_t ZMODE, int16_t VIEW, const Eva& ELEM, const Eva* PROFILE, int16_t N);

namespace threed {
// The Z mode of the run: 1 absolute, 0 relative.
int16_t& zmode();
// The chords of an arc record at the chord tolerance tol, from its start angle (from its end
// when backwards), each a line at the centre's Z taking fields 8 to 15 of the arc.
void arc_chords(const Eva& arc, double tol, bool backwards, std::vector<Eva>& out);
// The profile of a chain (records in chain order): lines in travel order, arcs as chords, X and
// Y swapped for the side view (VIEW 2), turned round when it runs towards falling X.
void profile_of(const std::vector<Eva>& chain, int16_t view, double tol, std::vector<Eva>& profile);
// The Z of (x, y) on the plane a x + b y + c z = d; false when the plane is vertical.
bool plane_z(const double (&plane)[4], double x, double y, double& z);
// Moves a point, line or arc record onto the plane (absolute) or by it (relative).
void apply_plane(const double (&plane)[4], bool absolute, Eva& e);
constexpr int16_t MAXPROF = 100;
}  // namespace threed
