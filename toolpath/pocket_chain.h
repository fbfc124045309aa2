// The pocket's path as one chain. Chain cutting follows a chain from its first entity by the
// ends that touch: where three or four pieces of a path (solid or dashed) end at one point, it
// takes whichever its rule finds first there, and what it takes then depends on the records'
// numbers. A path in which no point is shared by more than two of its pieces has one way on from
// every end, so a chain cut from its start takes every piece once, however the records lie.
// The kernel takes the path's pieces in the order they are laid and gives them back as such a
// chain; it stands on records alone (no store, no screen).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records.h"

namespace pocket {

// Why a path could not be made one chain.
enum class ChainFault {
  none,
  broken,    // a piece does not start where the one before it ends
  pinned,    // a point the path comes back to leaves no room to step aside
  no_room,   // the jumps it needs are more than the store has room for
};

// One piece of the chain: the record as it goes into the path (turned to run along it, maybe
// shortened at an end), and the index of the record it came from in the laid path (npos for a
// jump the chain adds).
struct ChainPiece {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  Eva e{};
  std::size_t from = npos;
};
struct Chain {
  std::vector<ChainPiece> pieces;  // in travel order: each starts where the one before ends
  std::size_t added = 0;           // jumps the chain added
  // The laid pieces left out: each so short that its ends join (the path passes them at a point).
  std::vector<std::size_t> dropped;
  ChainFault fault = ChainFault::none;
};

// How far a piece is cut back from a point the path has passed before (in the plane), for the
// chain gap `gap`: far enough that the new end joins nothing at the point, near enough that the
// tool, which passed over the point already, clears what is left of the piece there.
float step_aside(float gap);

// The laid path (lines and arcs, solid or dashed, each turned to run along the path, each
// starting where the one before ends within `gap` in each coordinate) as one chain. The path's
// first point and every point it passes keep the pieces of their first visit. Where it comes
// back to a point, it leaves by a step aside: the piece arriving ends step_aside(gap) short of
// it, the piece leaving starts as far past it, and a dashed line joins the two (a dashed piece
// is moved to the new point instead of shortened). The path may end on its first point, which
// closes it. A piece whose ends join each other and no longer than eight gaps (a sliver of the
// boundary a line cuts off beside a vertex: the path passes it at a point) is left out, the
// pieces on either side meeting within the gap. At most `room` jumps are added. On a fault the
// pieces are as laid.
Chain one_chain(const std::vector<Eva>& laid, float gap, std::size_t room);

// The chain closed by a jump from its end back to its start (two by a point beside, where one
// would lie along a line of the chain or join the ends of a piece), so that a chain cut started
// on any piece, either way, takes every piece: where the cut starts is then where the path
// starts. False, the chain as it was, where it closes already, is empty, has no room for the
// jumps (`room` counts those it may still add) or no jump keeps it one chain.
bool close_chain(Chain& chain, float gap, std::size_t room);

// Whether the chain starts where an operator looks for the start of a pocket's path: its first
// piece a level line travelled from left to right, every other level solid line of it higher (by
// more than a thousandth) or as high and further right.
bool starts_on_lowest_line(const std::vector<ChainPiece>& pieces);

// Whether the pieces form one chain from pieces[0]'s start: each starts where the one before
// ends, no end of one joins an end of another but there (the last may close on the first's
// start) and no piece's ends join each other.
bool is_one_chain(const std::vector<Eva>& pieces, float gap);

}  // namespace pocket
