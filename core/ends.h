// Ends of travel, ordered ends, the direction of travel and the turning sense of lines and arcs.
// The direction word (field 10) -1 means travel from the stored end to the stored start; any
// other value means forward.
#pragma once
#include <cstdint>

#include "core/entfields.h"
#include "core/records.h"

// The point of an arc at angle a: worked out in the plane for an arc that lies in it, through
// its plane's rotation otherwise.
void arc_point(const Eva& eva, float a, float& x, float& y, float& z);
// The start and end of travel of a point, line or arc; a record of any other type (deleted
// ones included) gives the origin for both.
void ENTEND(const Eva& eva, float& xs, float& ys, float& zs, float& xe, float& ye, float& ze);
// N the end nearer to R, F the farther one; field 10 is set so that travel ends at N (-1 when
// that is the stored start; ties go to the start). Option 1 compares projected positions.
void ENDSORT(Eva& eva, int16_t option, float xr, float yr, float zr, float& xn, float& yn, float& zn,
             float& xf, float& yf, float& zf);
void ENDSRT2(Eva& eva, float xr, float yr, float& xn, float& yn, float& zn, float& xf, float& yf, float& zf);
void NEARPT(Eva& eva, float xr, float yr, float& xn, float& yn, float& xf, float& yf);
void ENTDIR(const Eva& eva, float& dx, float& dy, float& dz);
void TURNDIR(const Eva& e1, const Eva& e2, float& z);

// True when the record's direction word says "travel backwards".
inline bool travels_backwards(const Eva& eva) {
  const float w = direction(eva);
  return w <= -1.0f && w > -2.0f;
}
