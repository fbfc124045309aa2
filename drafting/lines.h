// The LINE menu and the ways it makes straight lines: sketched with a correction, typed, joining
// two ends, parallel to a line, at an angle, and tangent to circles.
#pragma once
#include <array>
#include <cstdint>

#include "core/records.h"

// Values the prompts offer again, kept for the whole run: 1-3 start and 4-6 end of the
// coordinate mode, 7 angle (degrees) and 8 length of the angle mode, 9 the parallel distance
// (element n-1 is value n).
struct LineMemRec {
  std::array<float, 9> VAL{};
};
extern LineMemRec LINEMEM;

// The LINE menu: returns its menu's result above 10, or a step's status above 13.
void LINEMEN(int16_t& IRETCOD);
// Fills EVA for mode 1 sketch, 2 coordinate, 3 join, 5 parallel, 6 angle; any other mode
// returns 0 and leaves the record alone. Status 0: ready to append.
void LINEDRW(int16_t MODE, Eva& EVA, int16_t& IRETCOD);
// Fills EVA with a tangent line: status 0 when made, 93 when no tangent exists.
void LINTAN(Eva& EVA, int16_t& IRETCOD);

namespace lines {
// The coordinate a sketched line holds constant: 1 X (vertical), 2 Y (horizontal), 3 Z; the one
// that changes least, ties to X, then Y. dx, dy, dz are absolute differences.
int16_t held_axis(float dx, float dy, float dz, bool three_d);
// The value offered for the held coordinate: the midpoint rounded to a whole unit in
// millimetres, to half a unit in inches; Z always to a whole unit.
float held_default(float mid, int16_t axis, bool millimetres);

// A circle (or a point, radius 0) in the plane with the operator's pick point.
struct Pick2 {
  double cx = 0, cy = 0, r = 0;
  double px = 0, py = 0;
};
// A tangent from the point p to the circle c: the touching point nearer to c's pick, the second
// on a tie. False when the point is on or inside the circle, or at its centre.
bool tangent_from_point(const Pick2& p, const Pick2& c, double& ex, double& ey);
// The tangent between two circles whose picks choose among the outer and inner tangents. The
// line runs from the larger circle (the first on equal radii) to the other; `swapped` tells
// whether that is the second one. False when one circle lies inside the other or the centres
// meet.
bool tangent_two_circles(const Pick2& a, const Pick2& b, double& x1, double& y1, double& x2, double& y2,
                         bool& swapped);
// The tangent line between two picked entities, each a point (`point` true) or a circle: a
// line between a point and a circle starts at the point, whichever of the two was picked first;
// one between two circles runs as tangent_two_circles makes it. `first` is the index (0 or 1) of
// the entity the line starts on. False when no tangent exists.
bool tangent_line(const Pick2 (&pk)[2], const bool (&point)[2], double& x1, double& y1, double& x2,
                  double& y2, int& first);
// The start of a line at angle a (radians) to an arc of centre c and radius r: the circle's point
// at a + 90 or a + 270 degrees nearer to the pick, the first on a tie.
void arc_angle_start(double cx, double cy, double r, double a, double px, double py, double& sx, double& sy);
}  // namespace lines
