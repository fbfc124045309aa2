// Hole patterns: equal holes (circles, or points for a diameter of 0) laid out as a grid
// between two corners or on a bolt circle, in the plane of the current view.
#pragma once
#include <cstdint>
#include <vector>

// The values the prompts offer again, kept for the whole run.
struct HoleMemRec {
  float HOLEDIA = 0.0f;  // shared by both modes
  int16_t NHOLEX = 0;
  int16_t NHOLEY = 0;
  float BCDIA = 0.0f;
  float STRTANG = 0.0f;   // degrees
  float ENDANG = 360.0f;  // degrees
  int16_t NHOLEBC = 0;
};
extern HoleMemRec HOLEMEM;

// The HOLE PATTERN command: returns a choice above 10 of its mode menu, or a status above 13.
void HOLEPAT(int16_t& IRETCOD);

namespace holes {
// A hole centre in view coordinates.
struct Centre {
  float x, y, z;
};
// The centres of a grid between the corners c1 and c2 (view coordinates) with the counts
// asked, row by row from the smallest X and Y, at most `limit` of them. False (nothing laid
// out) when both extents are below 0.001.
bool grid(const Centre& c1, const Centre& c2, int16_t nx, int16_t ny, int32_t limit,
          std::vector<Centre>& out);
// The centres on a bolt circle about c of diameter dia from angle a1 to a2 (degrees, counter-
// clockwise), n holes, at most `limit` of them.
void bolt_circle(const Centre& c, float dia, float a1, float a2, int16_t n, int32_t limit,
                 std::vector<Centre>& out);
}  // namespace holes
