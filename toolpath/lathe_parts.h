// The pieces the lathe kernel places a tool with, shared by the tool's contact
// (lathe_contact.cpp) and the roughing (lathe_rough.cpp): the solid entities of the tool and
// the walls read once into boxes, the contact tests and the slide that clears a tool. For those
// two files only; everyone else uses lathe_kernel.h.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/records.h"

namespace lathe {
constexpr double kTurn = 6.283185307179586;

// An axis-aligned box.
struct Box {
  float x0, y0, x1, y1;
  bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  Box moved(float dx, float dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
  Box with(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
};

// A solid entity of the tool or the walls, read once from its record for the many placements
// that test it: a line from (x1, y1) to (x2, y2), or an arc about (x1, y1) of radius r,
// counter-clockwise from a5 to a6; its middle point; the box about it (a line's ends, an arc's
// whole circle), grown by the room left for rounding. The roughing's frame holds its arcs in
// its own plane; an arc that is not is left to the store's routines in space.
struct Piece {
  bool arc = false;
  bool flat = true;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0, a5 = 0, a6 = 0;
  double mx = 0, my = 0;
  Box box{};
  const Eva* rec = nullptr;
};
constexpr float kRoom = 0.01f;

// The solid entities of a list, from..to (1-based), ready to be placed: sorted by the left of
// their boxes, so that a look-up stops at the first that lies wholly right of what it seeks.
struct Outline {
  std::vector<Piece> pieces;
  Box all{0.0f, 0.0f, 0.0f, 0.0f};
};
Outline outline_of(const std::vector<Eva>& list, int from = 1, int to = 1 << 30);

// Does the tool with its reference point moved by (dx, dy) touch the walls? Their outlines
// meet, or a wall lies wholly inside the tool (a short wall at the foot of a narrow groove,
// under a flank): the tool stands over the part there.
bool touches(const Outline& tool, double dx, double dy, const Outline& walls);

// Does the tool, its reference point led straight from a move (ax, ay) to (bx, by), touch the
// walls anywhere on the way? Exactly: clear at both ends, the two outlines first meet where a
// leading point of one runs into the other, so the track of every leading point of the tool is
// tried against the walls, and of every leading point of the walls against the tool.
bool sweep_touches(const Outline& tool, double ax, double ay, double bx, double by, const Outline& walls);

// Slides X along DX until the tool just clears what `hit` tells it touches.
template <class Hit>
bool slide(Hit&& hit, float& X, float Y, float DX, float S) {
  const float x0 = X;
  // Search for a touching position on either side, unless the tool touches where it starts: a
  // short wall near the top of the shape meets the tool placed on it, and none of the trial
  // positions a step or more away.
  float step = S;
  bool found = hit(X, Y);
  for (int k = 0; k < 21 && !found; ++k) {
    if (hit(X - step * DX, Y)) {
      X -= step * DX;
      found = true;
    } else if (hit(X + step * DX, Y)) {
      X += step * DX;
      found = true;
    } else {
      step *= 1.2f;
    }
  }
  // Nothing within reach touches the tool (a wall too short to meet its outline): the start
  // stands. Sliding on by halves would carry the tool through the wall into the part.
  if (!found) return true;
  // Escape to the side of S, then close in by halving. A tool that hits at every step of the
  // escape never clears the shape: the steps are bounded so that this ends. The place kept is
  // the last found clear: the halving may end on a place that touches.
  step = S;
  bool bisect = false;
  bool touching = hit(X, Y);
  float clear = X;
  for (int guard = 0; guard < 400; ++guard) {
    if (!touching) clear = X;
    if (!bisect) {
      if (touching) {
        step *= 1.2f;
        X += DX * step;
      } else {
        bisect = true;
        step /= 2.0f;
        X -= DX * step;
      }
    } else {
      step /= 2.0f;
      X += touching ? DX * step : -DX * step;
    }
    if (std::fabs(step) <= 0.001f) {
      X = clear;
      return bisect && std::isfinite(X);
    }
    if (!std::isfinite(X) || std::fabs(step) > 1.0e6f) break;
    touching = hit(X, Y);
  }
  X = x0;
  return false;
}

// A tool ready to be placed against walls ready for it.
struct Placer {
  const Outline* tool;
  const Outline* walls;
  float rx, ry;
  bool operator()(float X, float Y) const { return touches(*tool, X - rx, Y - ry, *walls); }
};
}  // namespace lathe
