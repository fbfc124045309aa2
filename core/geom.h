// The geometry kernel: intersections, nearest points, span tests, circles through points and the
// box test of window selection. Lines count as infinite and arcs as full circles in the
// intersection and nearest-point routines; ONENT is the separate span test. Each routine carries
// its own tolerances. Failure comes back through a count or code, never as a message.
#pragma once
#include <cstdint>

#include "core/records.h"

void DIST3(float x1, float y1, float z1, float x2, float y2, float z2, float& d);
void PNPNT3(const Eva& eva, float xsrc, float ysrc, float zsrc, float& xnp, float& ynp, float& znp);
void PNPNT(const Eva& eva, float xsrc, float ysrc, float& xnp, float& ynp);
// result 1 when a point on the entity's line or circle lies within its extent, else -1. For an
// arc the record's start angle is normalised in place.
void ONENT(float x, float y, float z, Eva& eva, int16_t& result);
void ONENT2(float x, float y, const Eva& eva, int16_t& result);
// count -1 none, 1 one point (x1, y1[, z1]), 2 two points.
void INTENT(const Eva& e1, const Eva& e2, float& x1, float& y1, float& x2, float& y2, int16_t& count);
void INTENT3(const Eva& e1, const Eva& e2, float& x1, float& y1, float& z1, float& x2, float& y2, float& z2,
             int16_t& count);
void CIRC3P(float x1, float y1, float x2, float y2, float x3, float y3, float& xc, float& yc);
void ARC3PT(const float* x, const float* y, const float* unused, Eva& eva, int16_t& code);
void CENRAD(float x1, float y1, float x2, float y2, float r, float& xc, float& yc, int16_t& code);
// answer 'I' when some part of the entity lies in the box (lower-left, upper-right), else 'O'.
void WINTEST(const Eva& eva, float xmin, float ymin, float xmax, float ymax, char& answer);

// Number of chords (1 to 90) for an arc of sweep `sweep` whose radius is rp pixels, so that no
// chord leaves the circle by more than maxdev pixels (the display uses 0.45, the box test 1).
int16_t arc_chord_count(double rp, double sweep, double maxdev);
