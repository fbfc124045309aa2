// The pocket's path on records in memory: the region an AUTO pocket clears, the parallel lines
// across a boundary, and the linking of lines and boundary pieces into a path (the jump rules,
// entering rings and open chains, the runs of their own: pocket_link.h), laid as one chain for
// the chain cut (pocket_chain.h) and kept clear of jumps drawn over lines (pocket_walk.h). Reads
// and writes no table: the command POCKET (machining/pocket_command.h) reads the selection, calls these
// and appends what they give through the store. Part of toolpath/, which stands on core/ and
// platform/ only (see offset_ring.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records.h"

namespace pocket {
// Layers of the boundary pieces not (or no longer) in the path and of the path itself.
constexpr int16_t LAYER_BOUNDARY = 1001;
constexpr int16_t LAYER_PATH = 1002;
constexpr std::size_t MAX_CROSS = 50;

// Where the parallel lines run: from ymin up, dist apart, each from xmin to xmax. The commands
// take the extents of the selection's own pieces, arcs by their extreme points.
struct Area {
  float xmin, ymin, xmax, ymax;
};
// The number of parallel lines over the area at distance dist; 0 when the distance is unusable
// and INT32_MAX when there would be more than 2e9.
int32_t line_count(const Area& area, float dist);

// Why a kernel made nothing (or stopped).
enum class Refusal {
  none,
  too_many_crossings,  // a parallel line crosses the boundary more than MAX_CROSS times
};

// A stretch of a parallel line inside the boundary: a line from left to right (fields 1-2, 4-5,
// type, style 1, forward), and which parallel it lies on, from 1 at the bottom.
struct ScanLine {
  int32_t row;
  Eva line;
};
struct Scan {
  std::vector<ScanLine> lines;  // row by row, left to right
  Refusal refusal = Refusal::none;
};
// The stretches of the parallel lines over the area inside the boundary (lines, arcs; islands
// are simply more of it). Where a line meets the boundary at a vertex it crosses there when the
// two pieces go on to opposite sides of it and only touches it otherwise; a touch, and a tangent
// to an arc, carries the stretch on through it. Stretches shorter than the store keeps are left
// out. No further row is started once max_lines stretches are made (the last row is whole).
// A row with more than MAX_CROSS crossings stops it: the rows below it are kept and the refusal
// is too_many_crossings.
Scan scan_lines(const std::vector<Eva>& boundary, float dist, const Area& area, std::size_t max_lines);

// The path over a boundary broken where the parallel lines cross it.
struct Path {
  // The records handed in, then the jumps: each on LAYER_PATH or LAYER_BOUNDARY, lines and
  // arcs of the path turned to run along it. The jumps are dashed lines from the end of one
  // run to the start of the next, made while there is room and as long as the store keeps them.
  std::vector<Eva> records;
  std::size_t first_jump = 0;
  // The records of the path (those left on LAYER_PATH) in the order the path takes them, each
  // starting where the one before it ends.
  std::vector<std::size_t> order;
  // Jumps the path wanted when `room` was used up (not linked).
  std::vector<Eva> no_room;
  // How often the path came to an entity identical to the one it was on (the run ends there).
  int32_t identical = 0;
};
// Links the parallel lines records[first_line .. first_line + lines - 1] along the boundary
// pieces (the other records), every record in number order: from the first parallel line free,
// along its continuation at each end (an end within `gap` in each coordinate), taking a parallel
// line where one goes on and otherwise turning alternately left and right, until the path comes
// back on itself; then a jump to the next free line. A boundary piece or jump that ends a run
// where the path closes on itself goes back to the boundary. At most `room` jumps are made.
// Closed rings of the boundary no line reaches, and sides the zigzag leaves that go farther
// than three quarters of dist (the distance between the lines) from every cut, are then cut as
// runs of their own. What stays on LAYER_BOUNDARY is the part of the boundary the path does not use.
Path link(std::vector<Eva> records, std::size_t first_line, std::size_t lines, std::size_t room, float gap,
          float dist);

// The boundary of the region an AUTO pocket clears with the offset distance dist: chains[0] the
// outside shape, the others its islands, each a closed chain of lines and arcs in travel order
// (either way round) in the drawing plane. The region is every point at least dist from every
// contour, inside the outside shape and outside the islands; its boundary pieces come in no
// particular order, joined end to end where they meet. Empty when nothing keeps the distance.
std::vector<Eva> clear_region(const std::vector<std::vector<Eva>>& chains, float dist);

}  // namespace pocket
