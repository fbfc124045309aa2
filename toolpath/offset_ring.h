// The offset ring of a chain, on records in memory: every piece moved by the distance, corner
// arcs outside, and what comes nearer the chain than the distance cut away. Reads and writes no
// table; the command (drafting/offset.h) brings the chain into its plane and appends what this
// made.
//
// The library toolpath/ holds the geometry of tool paths on values: this offset ring, the scan
// lines and the arc helpers hatching and the pocket share (scanline.h), the pocket's region,
// scan lines, linking, one-chain step and jump rule (pocket_kernel.h), and the lathe's roughing levels
// and the tool's contact (lathe_kernel.h). It stands on core/ and platform/ only; drafting/ and
// machining/ call it, and their commands read the selection and append through the store.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/boxindex.h"
#include "core/records.h"

namespace offset {
// What became of an offset ring.
enum class RingStatus {
  done,        // the ring is made
  not_planar,  // nothing made: a number is not finite or there is no chain (the command's 1, as
               // for a chain that does not lie in one plane)
  too_large,   // nothing is left: the distance is too large for the shape
  no_room,     // the table has no room for the pieces
};

// The records of an offset ring, to be appended in this order (none when not_planar).
struct Ring {
  RingStatus status = RingStatus::done;
  // The new pieces, in the chain's plane, as ADDENT would store them (type without the no-draw
  // 20; layer, colour and style are the store's to set). Pieces the trimming cut away are among
  // them as deleted records (type negated), which keep their slots as the table has always
  // kept them. The live pieces, read in the records' order, are the rings one after the other,
  // each whole in its order of travel (an open chain's stretches from their free ends), as
  // going on offsetting and the chain cut take them; a piece whose offset is cut into stretches
  // apart has records for them after those the pieces and corner arcs made. Records are there
  // whatever the status: appending them tells the operator what the store tells of a table
  // filling up.
  std::vector<Eva> records;
  // The first record there was no room for: appending it again makes the store say the table
  // is full.
  std::optional<Eva> overflow;
  // The live pieces of the records.
  std::vector<Eva> pieces() const;
};

// Whether a distance, side and height can be offset with: finite numbers, side +1 or -1.
bool usable(float dist, int16_t side, float z);
// The offset ring of a chain given in the XY system of its plane: its pieces in travel order,
// CLOSED when the last joins the first (or several closed rings one after the other, as a split
// offset's records give them), offset DIST to side SIDE (+1 left of travel, -1 right;
// a negative distance is the other side, 0 a copy) at height Z. ROOM is the number of records
// the table can still take (by default as many as it can hold at all). Reads and writes no
// table.
Ring ring_of(const std::vector<Eva>& chain, bool closed, float dist, int16_t side, float z,
             int32_t room = 32767);

// The box of a line (its ends) or an arc (its whole circle) in the plane.
boxindex::Box box_of(const Eva& eva);

// The smallest distance in the plane from (x, y) to a line or arc within its extent.
double distance_to(float x, float y, const Eva& eva);
// The point halfway along a line or arc (its angles as stored).
void midpoint(const Eva& eva, float& x, float& y);
constexpr const char* MSG_TOO_LARGE = "OFFSET DISTANCE TOO LARGE FOR THIS SHAPE";
}  // namespace offset
