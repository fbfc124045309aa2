// The SPLINE command: a smooth curve through picked points, fitted as an interpolating cubic
// spline in the drawing plane and stored as a chain of straight lines whose directions differ
// by at most the set resolution.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/records.h"

// The spline parameter record (type 8, never stored): 2 number of points, 3 and 4 start and
// end angle modes (1 given, 2 automatic), 5 and 6 the angles (radians, 1.0E30 automatic),
// 11 fitting axis (1 Y along X, 2 X along Y), 12 resolution (radians).

// The SPLINE menu: 13 when left by the right button or at the first point prompt, else a
// status above 13 (27 for Esc in the menu).
void SPLINMEN(int16_t& IRETCOD);
// Fits the N points (X, Y) and appends the lines. With field 11 = 2 the lists are turned in
// place into the fitting frame (X' = Y, Y' = -X).
void SPLFIT(int16_t N, float* X, float* Y, const Eva& EVA);
// The spline's value Y at X from the ascending knots XA, values YA and second derivatives Y2A.
// IRETCOD -1 when the bracketing interval has no width (Y unchanged), else left as it was.
void SPLEVAL(const float* XA, const float* YA, const float* Y2A, int16_t N, float X, float& Y,
             int16_t& IRETCOD);

namespace spline {
constexpr int MAXPTS = 100;
constexpr double AUTOMATIC = 1.0e30;

// Second derivatives at the N knots; start and end are the end slopes dy/dx, AUTOMATIC (above
// 9.9E29) for a natural end.
void second_derivatives(int n, const float* x, const float* y, double start, double end, float* m);

// One line of the result, in the frame the points were given in.
struct Seg {
  float x1, y1, x2, y2;
};
// The lines of the fitted curve in the fitting frame (points ascending in x), without
// appending them. EVA is the parameter record.
std::vector<Seg> lines(int n, const float* x, const float* y, const Eva& eva);

// The point-order rule of the command: 0 X increases throughout, 1 only Y does, -1 neither.
int axis_of(const float* x, const float* y, int n);
}  // namespace spline
