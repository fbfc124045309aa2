// Dimensions: measuring two picked entities, creating linear, angle and radius dimensions and
// dragging them into place, and moving or lining up placed dimensions and texts.
#pragma once
#include <cstdint>

#include "core/records.h"

// The geometry of a two-entity dimension of kind 'H', 'V', 'O' or 'A' from the two pick points
// and the picked records. XD, YD: X and Y of the two reference points (elements 1, 2) and the
// origin of an unrelated 'O' direction (element 3, input). IRETCOD -1 when two lines for an
// angle do not intersect.
void DIMCALC(char DIMKIND, float X1, float Y1, float X2, float Y2, const Eva& E1, const Eva& E2,
             float (&XD)[3], float (&YD)[3], float& ANGLE, float& DIMVALUE, int16_t& IRETCOD);
// The dimension sequence of DIMENSION menu items 1 to 5, repeated until a pick is cancelled.
// IRETCOD 0 then, or a status above 13 to pass on.
void DIMITEM(int16_t ITEM, int16_t& IRETCOD);
// Moving and aligning dimensions and texts: returns the code above 10 that ended its menu.
void DIMMOVE(int16_t& IRETCOD);
