// The pieces the offset ring is worked out with, shared by its passes (offset_ring.cpp) and its
// trimming (offset_trim.cpp): the record list an offset makes and the geometry of its pieces in
// the chain's plane. For those two files only; everyone else uses offset_ring.h.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/boxindex.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/records.h"
#include "core/store.h"

namespace offset::parts {

inline bool live_line_or_arc(const Eva& e) {
  const int16_t t = type_whole(e);
  return t == ENT_LINE || t == ENT_ARC;
}

inline double two_pi() { return 2.0 * PI_D(); }

// Angle a brought into [from, from + 2 pi).
inline double from_angle(double a, double from) {
  double d = std::fmod(a - from, two_pi());
  if (d < 0.0) d += two_pi();
  return from + d;
}

// Cuts entity e at P, keeping the part before P in its travel (keep_start) or after it. The
// travel may be taken reversed. False when nothing of the piece would be left.
bool cut_at(Eva& e, float px, float py, bool keep_start, bool reversed);

// Whether (x, y) lies on piece e as the trimming takes it: as the on-entity test takes it, and
// for an arc no further past an end than a ten-thousandth along it. The test takes a point up to
// a ten-thousandth of a radian past an arc's end, which on a large circle is a long way past
// the piece: where a small arc meets a large one at a tangent join that rounding has kinked, the
// small arc's circle crosses the large one's a few thousandths before the join, and that
// crossing, taken for one of the pieces, cut the small arc away.
bool on_piece(float x, float y, const Eva& e);

// Where two pieces' circles or lines meet. INTENT takes a line and a circle, or two circles,
// that come within a ten-thousandth of touching for a touching at one point; two offsets that
// cross at a grazing angle (pieces meeting with a kink of a few thousandths of a radian) come
// that close while crossing well apart, and the ring must be cut at those crossings, not at
// the touching point between them. So a touching anywhere but at a corner the pieces share
// is worked out again in double: where the line or circles do cross, the two crossings are given.
void meet(const Eva& a, const Eva& b, float& x1, float& y1, float& x2, float& y2, int16_t& count);

// How far along its travel piece e comes to the point on it (by angle for an arc).
double travel_to(const Eva& e, float x, float y);

// The whole travel of a piece in the measure of travel_to.
double travel_length(const Eva& e);

// The point a travel t along piece e.
void point_at(const Eva& e, double t, float& x, float& y);

// Whether two ends are one point already: nearer than the on-entity test's reach, with room
// for the rounding of single precision far from the origin (a piece and its corner arc meet
// so). Moving them would only change what was made right, and a join moved by a hair can give
// a crossing where it was a tangent one, or a corner arc where there was none.
bool joined(double ax, double ay, double bx, double by);

// The records an offset makes, numbered from 0 in the order they will follow in the table, and
// held as the store would hold them, so that the trimming reads back what it would read from
// the table. Pieces cut away stay, deleted (type negated), as they would in the table.
class Made {
 public:
  explicit Made(int32_t room) : room_(std::max<int32_t>(room, 0)) {}

  // Appends; false when the store would refuse the record, or when the table would have no
  // room for it (the first such record is kept as the overflow). A stretch of a piece kept
  // beside the one in the piece's own record names that record as its origin.
  bool add(Eva e, int32_t origin = -1) {
    set_type(e, type_whole(e));
    if (!store::storable(e)) return false;
    if (full()) {
      if (!overflow_) overflow_ = e;
      return false;
    }
    origin_.push_back(origin < 0 ? size() : origin);
    recs_.push_back(e);
    return true;
  }
  // Replaces record n; false (nothing changed) when the store would refuse the new one.
  bool replace(int32_t n, Eva e) {
    if (!store::storable(e)) return false;
    recs_[static_cast<std::size_t>(n)] = e;
    return true;
  }
  void remove(int32_t n) {
    float& t = type_code(recs_[static_cast<std::size_t>(n)]);
    if (t > 0.0f) t = -t;
  }
  // Stores a changed piece; one the store refuses is deleted instead.
  void store(int32_t n, const Eva& e) {
    if (!replace(n, e)) remove(n);
  }

  const Eva& operator[](int32_t n) const { return recs_[static_cast<std::size_t>(n)]; }
  // The record a piece was made in first: its own for the pieces and corner arcs of the chain.
  int32_t origin(int32_t n) const { return origin_[static_cast<std::size_t>(n)]; }
  // Puts the live pieces PIECES into the slots SLOTS, one for one; the other records stay.
  void place(const std::vector<int32_t>& slots, const std::vector<int32_t>& pieces) {
    std::vector<Eva> recs = recs_;
    std::vector<int32_t> origin = origin_;
    for (std::size_t k = 0; k < slots.size(); ++k) {
      recs[static_cast<std::size_t>(slots[k])] = recs_[static_cast<std::size_t>(pieces[k])];
      origin[static_cast<std::size_t>(slots[k])] = origin_[static_cast<std::size_t>(pieces[k])];
    }
    recs_ = std::move(recs);
    origin_ = std::move(origin);
  }
  int32_t size() const { return static_cast<int32_t>(recs_.size()); }
  int32_t last() const { return size() - 1; }
  bool full() const { return size() >= room_; }
  const std::vector<Eva>& records() const { return recs_; }
  const std::optional<Eva>& overflow() const { return overflow_; }

 private:
  int32_t room_;
  std::vector<Eva> recs_;
  std::vector<int32_t> origin_;
  std::optional<Eva> overflow_;
};

// A line (or arc) record, live or deleted, but no blanked or no-draw one.
bool of_kind(const Eva& e, int16_t kind);
// The box of the arc from angle a0 to a1 through n + 1 points `step` apart, widened by the most
// the arc bulges between two of them and by pad.
boxindex::Box sampled_box(const Eva& e, double a0, double a1, int n, double step, double pad);
// Cuts every piece where another crosses it and keeps the stretches lying at the distance from
// the chain. False when the table has no room for a stretch.
bool trim(Made& made, const std::vector<int32_t>& succ, const std::vector<Eva>& chain, float dist,
          int16_t side);

}  // namespace offset::parts
