// An independent judge of lathe roughing, in the frame where the line through the profile's ends
// is the X axis and the stock to remove lies below it. Profile and tool are exact lines and arcs;
// areas come from Clipper (polygons of chords within a micron of the arcs), so nothing here
// shares code with the routines that make the path.
#pragma once
#include <string>
#include <vector>

namespace lathejudge {

struct Pt {
  double x, y;
};
// A line from (x1, y1) to (x2, y2), or an arc about (cx, cy) travelled from angle a0 to a1
// (a1 < a0: clockwise).
struct Piece {
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;
};
Piece line(double x1, double y1, double x2, double y2);
Piece arc(double cx, double cy, double r, double a0, double a1);
Pt start(const Piece& p);
Pt finish(const Piece& p);

// A move of the tool's reference point; rapid for a dashed line.
struct Move {
  Pt a, b;
  bool rapid = false;
};

using Findings = std::vector<std::string>;

// The profile runs in travel order from its start on the X axis, below it, back to its end on
// the X axis; the tool is a closed outline about its reference point at the origin, lying on
// and above it. Judged:
// - no move, cut or rapid, sweeps the tool more than `tol` into the part (the material below
//   the X axis outside the profile);
// - every bit of the stock that the tool can reach at all (from above, without entering the
//   part) is swept by the cuts, but for slivers thinner than `sliver`;
// - refused (no moves at all) only when the tool reaches none of the stock, or reaches down to
//   where the profile parts into more than one hollow (a line across crosses it more than
//   twice), which one cut across each level cannot follow.
Findings judge(const std::vector<Piece>& profile, const std::vector<Piece>& tool,
               const std::vector<Move>& path, double tol = 0.015, double sliver = 0.06);

}  // namespace lathejudge
