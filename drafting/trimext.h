// Trimming and extending lines and arcs to a location, to another entity, or in pairs to their
// common point. The side of an entity that the operator picked is the side kept.
#pragma once
#include <cstdint>

#include "core/records.h"

// The TRIM / EXTEND menu: returns its menu's result above 10, or a step's status above 13.
void TRIMEXT(int16_t& IRETCOD);
// Trims or extends ENT (a line or arc, picked at XE, YE) to the boundary BND (a point, line or
// arc, picked at XB, YB); the locations are view coordinates. ENT is changed in place, nothing is
// stored. IRETCOD -1 when no point can be found or an arc would keep less than 0.004 radians.
void TRIMENT(const Eva& BND, float XB, float YB, Eva& ENT, float XE, float YE, int16_t& IRETCOD);
// Moves the start or end angle of the arc ARC to the point (X, Y, Z) of its circle, keeping the
// side of the pick location (PX, PY, view coordinates).
void ARCTRIM(Eva& ARC, float X, float Y, float Z, float PX, float PY);
