// Rounding and bevelling corners: the fillet and chamfer command behind the LINE and ARC menus,
// the two-line geometry, the fillet between points, lines and arcs, and the automatic fillets
// along a chain.
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"

// Fillet modes (the caller's variable): 2 chamfer of a type still to be chosen, 3 fillet, 4
// chamfer by two distances, 5 by distance and angle, 6 by length. Mode 2 is rewritten to 4, 5 or
// 6 once the type is chosen, so that the caller's repetition skips the type and value prompts.
enum : int16_t {
  FIL_CHAMFER_ASK = 2,
  FIL_FILLET = 3,
  FIL_DIST_DIST = 4,
  FIL_DIST_ANGLE = 5,
  FIL_LENGTH = 6,
};

// Picks two entities and fills EVA with the fillet arc or chamfer line, trimming the picked
// entities as the trim choice says. Status 0 when made; 13 or a key after a message; -1 when the
// chamfer values are zero or the two lines give no corner; other pick and prompt statuses.
void FILLET(int16_t& MODE, Eva& EVA, int16_t& IRETCOD);

// Two lines in their plane's system (z = 0), trimmed in place. P1 and P2 are the reference points
// near line 1 and line 2. CH: mode 3 radius, radius (the first for a left turn from line 1 to
// line 2, the second for a right turn); 4 distance 1, distance 2; 5 distance, angle (radians);
// 6 length. EVA receives the arc or chamfer line. Status 0 or -1.
void CHMGEOM(int16_t MODE, Eva& L1, Eva& L2, float PX1, float PY1, float PX2, float PY2,
             const std::array<float, 2>& CH, Eva& EVA, int16_t& IRETCOD);

// The fillet of radius R between ENTS rows 1 and 2 (points, lines, arcs in the plane z = 0),
// trimmed in place; row 4 receives the arc. XC, YC carry the guess of the centre in and the
// centre out. SIDES(k) says for an arc on which side the fillet lies (+1 outside, -1 inside).
// ISTAT 0, or -1 when there is no fillet.
void FILGEOM(float& XC, float& YC, float R, std::array<Eva, 4>& ENTS, const std::array<float, 2>& SIDES,
             int16_t& ISTAT);

// Rounds every corner between consecutive lines of a selected chain.
void AUTOFIL(int16_t& IRETCOD);
