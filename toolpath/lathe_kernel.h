// The lathe kernel on values: where a level crosses an open shape, whether a drawn tool placed
// against it touches it, and the roughing path that removes the material between the shape and
// the line through its ends, level by level, with the tool kept clear of the shape. The records
// are copies in a working frame whose X axis runs from the shape's end to its start, so that
// the levels are horizontal; of the tables only the drawing unit of the configuration is read.
// Part of toolpath/, which stands on core/ and platform/ only (see offset_ring.h).
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"

namespace lathe {
// One place where a level crosses the shape: X, the position of the entity in the shape list
// (1-based) and its line style (1 when below 1).
struct Crossing {
  float x = 0.0f;
  int16_t idx = 0;
  int16_t flag = 1;
};
// A tool placed against a shape: the shape entities from..to (1-based, inclusive) of `shape`,
// the tool entities and their reference point.
struct Setup {
  const std::vector<Eva>* shape = nullptr;
  const std::vector<Eva>* tool = nullptr;
  float rx = 0.0f, ry = 0.0f;
};

// The crossings of the level at height Y with the chain of entities, in order along the level
// in the direction dir (+1 towards larger X, -1 towards smaller): where the chain passes from
// one side of the level to the other, a point within a thousandth of it counting as beyond it
// on the way the levels go, vy (-1 down, +1 up). A shoulder at the level's height is crossed
// once, where the wall before it reaches it; a joint once, by one of its two entities. Where
// two crossings coincide the first carries the later entity, the others the earlier one.
std::vector<Crossing> LRUFINT(const std::vector<Eva>& list, float Y, float dir = 1.0f, float vy = -1.0f);
// Does the tool with its reference point at (X, Y) touch shape entities from..to?
bool TOOLHIT(const Setup& s, int from, int to, float X, float Y);
// Slides X along D until the tool just clears shape entities from..to; S the first step, its
// sign the side to escape to. False (X unchanged) when the tool cannot be cleared.
bool TOOLAPR(const Setup& s, int from, int to, float& X, float Y, float DX, float S);

// A roughing job in its working frame, whose X axis runs from the shape's end to its start so
// that the levels are horizontal.
struct Roughing {
  std::vector<Eva> shape;          // the open shape, in chain order
  std::vector<Eva> tool;           // the tool's closed outline (dashed entities are not part of it)
  float rx = 0.0f, ry = 0.0f;      // the tool's reference point
  float start_y = 0.0f;            // the height of the shape's start, at the top or bottom of it
  float d = 1.0f;                  // +1 when the start lies left of the end, else -1
  float vy = -1.0f;                // the way the levels go: -1 down from a start at the top, +1 up
  float ymin = 0.0f, ymax = 0.0f;  // the shape's extents
  float unit = 1.0f;               // the millimetre in the drawing unit (1, or 1/25.4 in inches)
};
// Why no path was made.
enum class Refusal {
  none,
  distance,        // a distance that divides nothing
  too_many_lines,  // more than 199 levels, or shoulders needing more than 50 sub-levels in an interval
  contour,         // a level that does not cross the shape twice, a tool that cannot be cleared, or a
                   // shape that parts below the levels into hollows the tool reaches
};
struct Rough {
  std::vector<Eva> path;  // in the working frame, in cutting order
  Refusal refusal = Refusal::none;
};
// The roughing path for cuts about `distance` apart: the levels from just inside the start down
// (or up), evenly spaced, as far as every level from the start crosses the shape twice and the
// tool comes down between the walls, the last just short of there; at each the tool placed
// just clear of the shape on either side; the walls between levels followed with sub-levels at
// shoulders and bends. Nothing when refused.
Rough rough(const Roughing& job, float distance);

// The working frame whose X axis runs along the unit vector (cx, cy): its rotation carries
// records from the frame into the drawing. to_frame takes a drawing record into the frame,
// to_drawing brings a frame record back.
Mat4 frame(double cx, double cy);
void to_frame(Eva& e, const Mat4& m);
void to_drawing(Eva& e, const Mat4& m);
}  // namespace lathe
