// The ARC menu and the ways it makes arcs and circles: by a sketched, typed or picked centre with
// radius and angles, as a fillet, and as the circle tangent to three entities or spots.
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"

// The ARC menu: returns its menu's result above 10, or a mode's status above 13.
void ARCMEN(int16_t& IRETCOD);
// Fills EVA by MODE: 1 sketched centre, 2 typed centre, 3 centre at a point entity, 4 fillet,
// 5 tangent to three entities. Status 0 means the arc is ready to append.
void ARCCMD(int16_t MODE, Eva& EVA, int16_t& IRETCOD);
// The circle tangent to ENTS rows 1-3 (points, lines, arcs in the plane z = 0); row 4 receives
// it. XC, YC carry the first guess of the centre in and the solved centre out. FLAGS(k) for an
// arc: +1 touch the far side of its circle, -1 the near side. ISTAT 0 solved, 1 no convergence,
// 2 an entity not in the plane z = 0.
void CIRTAN(float& XC, float& YC, std::array<Eva, 4>& ENTS, const std::array<float, 3>& FLAGS,
            int16_t& ISTAT);
