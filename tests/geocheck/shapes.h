// Seeded shapes for the tool path tests: closed outlines of lines and arcs, with islands, of the
// kinds a drawing holds (stars, concave outlines, arcs tangent or not either way, rounded
// rectangles, slots, combs, shapes whose inward offset splits, chains of one or two pieces,
// corners and edges on the heights of the parallel lines, islands near each other or the wall).
// The same seed and family always give the same shape, so a failing case can be run alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace shapes {

struct Shape {
  std::string family;
  std::uint64_t seed = 0;
  // Each contour in travel order (its direction words say which way each piece is travelled),
  // the outside shape going either way round, the islands too.
  std::vector<Eva> outer;
  std::vector<std::vector<Eva>> islands;
  // Every piece as a drawing holds it: outside shape and islands mixed in shuffled order, each
  // piece stored from either end with direction word 1.
  std::vector<Eva> drawn;
  // Suggested parameters: the AUTO pocket's tool diameter, step (percent of the tool) and stock;
  // the distance of MANUAL pocket lines and hatch lines; the hatch angle in degrees.
  float tool = 4.0f, step_pct = 50.0f, stock = 0.0f;
  // A step typed as a length (at most the tool) in place of step_pct, when above 0: the cases
  // that sweep the step across the heights of vertices give it so, exactly as typed.
  float step = 0.0f;
  // The box of the drawing the view shows while it is picked and cut.
  float view_x0 = 0.0f, view_y0 = 0.0f, view_x1 = 54.0f, view_y1 = 38.0f;
  float dist = 2.0f, angle = 0.0f;
};

// The AUTO pocket's step of the shape as the command reads what is typed: `step` when given, else
// step_pct of the tool.
float auto_step(const Shape& s);

// A plate as an operator draws it: the rectangle (x0, y0)-(x1, y1) with its corners rounded by r
// (square when r is 0), counter-clockwise from its bottom side.
std::vector<Eva> plate(double x0, double y0, double x1, double y1, double r);
// A whole circle, stored from the angle `seam` (radians) round to it again, counter-clockwise.
Eva circle(double cx, double cy, double r, double seam);
// A shape of the given contours, drawn as they are, with the AUTO pocket's tool, step (as a
// length) and stock, the MANUAL distance the step too, the view over its extents.
Shape fixed(const std::string& name, const std::vector<Eva>& outer, const std::vector<std::vector<Eva>>& islands,
            float tool, float step, float stock = 0.0f);

// A plate with round islands where the rings touch: each island exactly the AUTO offset twice
// (one tool diameter and the stock on both sides) from a wall or from an island placed before it,
// some the other way too, every circle stored from a seam at any angle (often its lowest or
// highest point), and a step that brings a parallel line through a touch point, a circle's
// tangent, a corner's end or an island's centre: the distance from the region's bottom to one of
// those heights divided by a whole number. The same seed gives the same plate.
Shape near_walls(std::uint64_t seed);

// The families, in a fixed order.
const std::vector<std::string>& families();
// The shape of the family for the seed; every shape lies within (0, 0) to (54, 38).
Shape make(const std::string& family, std::uint64_t seed);
// The family a generated test takes for a seed: they come round in turn.
const std::string& family_of(std::uint64_t seed);

// The entity store a generated case runs in: the table and the extended memory behind it, as
// the program starts with them, limited to `maxent` records. False when it cannot hold that
// many: a limit set above what the store holds lets every record past the table vanish as it is
// written, and a case would be judged on a path that lost its lines.
bool hold_records(int16_t maxent);

}  // namespace shapes
