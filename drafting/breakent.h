// Splitting lines and arcs: the BREAK command (at a position, a point, an arc angle, into equal
// parts) and the break at every intersection, which pocketing uses too. A split keeps the
// entity's record number for the piece from its start and appends the rest.
#pragma once
#include <cstdint>
#include <vector>

#include "core/boxindex.h"
#include "core/records.h"

// The BREAK menu: returns its menu's result above 10, or a step's status above 13; 0 when a
// break position off the picked entity (or at an arc's centre) ends the command.
void BREAKENT(int16_t& IRETCOD);
// IFLAG 0: the operator selects what to break (the pick list is cleared on return). IFLAG 1:
// IRETCOD carries in the first record of the cutters and is set to 0; the selection list is
// taken as the caller left it and the cutters end at the entity count on entry. Pieces appended
// go to the end of the selection list and are broken in turn.
void BRKALL(int16_t IFLAG, int16_t& IRETCOD);

namespace breakent {
// Splits the line or arc in record n at the point (x, y, z) of it: the first piece keeps the
// number, the rest is appended; both take the current line style, the first also the current
// colour and layer. False, with nothing changed, when the point is too near an end to leave two
// pieces, the arc's centre, or the table has no room for the second piece.
bool split_at(int16_t n, float x, float y, float z);
// Divides the line or arc in record n into ndiv equal pieces (nothing for ndiv 1 or less).
// False, with nothing changed, when the table has no room for the pieces or a piece would be
// too short to store.
bool divide(int16_t n, int32_t ndiv);
// A box in the drawing plane that holds every point the break at every intersection can take
// for a point of the line or arc: its extent widened by the tolerances of the intersection and
// span tests, or the whole circle of an arc whose angles are not in their normal range. Two
// entities whose reaches are apart are never split at each other.
using Reach = boxindex::Box;
Reach reach(const Eva& e);
// The split tolerance of the break at every intersection in the drawing unit.
float tolerance();
// The breaking of every selected line and arc at every cutter from record j0 to record jlast
// (the current count when jlast is 0). False when the entity limit stopped it.
bool break_selected(int16_t j0, int16_t jlast);
}  // namespace breakent
