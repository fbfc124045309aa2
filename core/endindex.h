// An index of the ends of the stored lines and arcs: a hash grid over their X and Y, so that the
// chain routines find the entities ending near a point without reading the whole table.
//
// Every record write (SETENT) tells the index which slot changed; the ends of a changed slot are
// read again only when the next question comes, so writing records stays as cheap as it was.
#pragma once
#include <cstdint>
#include <vector>

namespace endindex {
// Slot I was written.
void note(int16_t i);
// The table was set up afresh (a new extended-memory block): nothing indexed is valid.
void reset();
// Record numbers 1..LIMIT of lines and arcs (field 7 truncated 2 or 3) with an end whose X, Y
// and Z each differ from (X, Y, Z) by less than GAP, in ascending order, each once. The ends are
// those ENTEND gives, so the answer is the set of records whose ends join the point.
void near(float x, float y, float z, float gap, int16_t limit, std::vector<int16_t>& out);
}  // namespace endindex
