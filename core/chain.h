// Chains of lines and arcs joined end to end, each with its direction of travel: selection by the
// operator with the automatic walk, the continuation used by chain cutting and pocketing, and the
// turning sense of a selected chain.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/records.h"

// Selects a chain into the selection list and the pick list. ROLE (6 characters): "CUTALL" no
// prompts, the walk starts at SLCTPTR.ICURSLCT against the last shown tool position; "ISLAND" and
// "NONE" pick the first entity and walk at once; any other word also asks for the direction (and
// side: ISIDE +1 left of travel or on it, -1 right), then takes entities by hand or by the walk.
// KEEP 1 leaves the pick marks set after a confirmed selection. IRETCOD 0 when a chain was
// selected, else the key that ended the selection (-1 when no line or arc could be found).
void CHAINSEL(std::string_view ROLE, std::string_view PROMPT, int16_t KEEP, int16_t& ISIDE, int16_t& IRETCOD);
// The automatic walk from the chain end P (XE, YE, ZE, updated) for chain start S. Entities that
// join within GAP (per coordinate) are appended to the selection list in travel order, their
// direction words stored. SHOW 1 appends them to the pick list too. RESULT 23 when the walk ended
// on STOPENT (with STOPFLAG 1) without closing the chain, else 0. SLCTPTR.CLOSYN 'Y' on closing.
void CHAINFND(float GAP, int16_t STOPFLAG, int16_t STOPENT, float XS, float YS, float ZS, float& XE,
              float& YE, float& ZE, int16_t SHOW, int16_t& RESULT);
// The entity continuing ICUR at its end of travel: IMODE 0 automatic chain (neighbours first,
// solid before dashed), 1 single steps, 2 pocketing. INEXT 0 when none, ISECOND a second
// candidate; IRETCOD 2 for two or more candidates, or the status of the identical-entities
// warning. Candidates are stored turned to start at the join.
void CHAINNXT(int16_t IMODE, int16_t ICUR, int16_t& INEXT, int16_t& ISECOND, int16_t& IRETCOD);
// Does the line or arc touch (X, Y, Z) within the chain gap? On a match the point moves to the far
// end and EVA is turned to start at the point (the caller stores it).
void ENDMATCH(Eva& EVA, float& X, float& Y, float& Z, int16_t& IMATCH);
// Turning sense of the chain in the selection list: +1 counter-clockwise, -1 clockwise.
void CHAINWND(int16_t& IWIND, int16_t& IRETCOD);

namespace chain {
// Two ends join when each coordinate differs by less than the gap.
bool joins(float ax, float ay, float az, float bx, float by, float bz, float gap);
// The selection candidate visited K-th (1-based) around the predicted number c0 = LAST + BASE:
// offsets 0, -1, +1, -2, +2, ... wrapped into 1..nument.
int16_t candidate(int32_t c0, int32_t k, int16_t nument);
// The inverse: at which K (1..nument) record n (1..nument) is visited around c0.
int32_t visit_order(int32_t c0, int16_t n, int16_t nument);
// Side of the direction point (X, Y) against the first entity of a chain, in the view: +1 left of
// the direction of travel or on it, -1 right. A line is judged against its own line; an arc
// against its circle at the point nearest the direction point.
int16_t side_of(const Eva& eva, float x, float y);

// What became of an entity picked by hand to continue the chain.
enum class Hand { joined, away, full };
// Entity n (record e, just appended to the pick list by the pick) at the chain end P: when its
// nearer end joins P it is appended to the selection list, stored turned to start there and P
// moves to its far end (joined). An entity away from P leaves the pick list again, so that the
// walk can reach it with both lists in step (away); a full selection list refuses it (full).
Hand add_by_hand(int16_t n, Eva& e, float& px, float& py, float& pz, float gap);
// Takes back the last entry of a selection that started with n0 entries: P goes back to the end
// of travel of the new last entry. False (nothing changed) when only the first entity is left.
bool back_one(int16_t n0, float& px, float& py, float& pz);
// The records the continuation rule reads: record j as it stands, pick mark and direction word
// included; a candidate that joins the end, turned to start there, to be kept; and the records
// with an end at a point, as endindex::near answers (lines and arcs 1..limit with an end within
// gap of (x, y, z) in each coordinate, ascending, each once).
class Records {
 public:
  virtual void read(int16_t j, Eva& e) = 0;
  virtual void turned(int16_t j, const Eva& e) = 0;
  virtual void near(float x, float y, float z, float gap, int16_t limit, std::vector<int16_t>& out) = 0;

 protected:
  ~Records() = default;
};
// What the continuation rule chose.
struct Continuation {
  int16_t next = 0;      // 0 when none
  int16_t second = 0;    // the second candidate counted, when there are several
  int16_t count = 0;     // candidates counted (1 once a solid one wins in the automatic chain)
  bool several = false;  // two or more candidates: the choice is the operator's
  Eva turned{};          // `next` turned to start at the join
};
// The choice of CHAINNXT, from the end of travel of `cur` (record icur), over the records as
// `records` gives them; `previous` the entity the rule found last. Every candidate that joins is
// handed to records.turned. CHAINNXT is this rule over the stored records; a walk over the
// records as they would stand, without storing anything, uses the same rule.
Continuation continuation(int16_t imode, int16_t icur, const Eva& cur, int16_t previous, Records& records);
// Takes entity n off the end of the pick list; when it is not the last entry (its append was
// refused) only its pick mark is cleared.
void unpick(int16_t n);
}  // namespace chain
