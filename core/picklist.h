// The pick list (entities the operator has picked, with their marker positions) and the
// selection list that the selection-set and chain routines fill for the commands.
#pragma once
#include <array>
#include <cstdint>

constexpr int16_t PICKMEM = 1000;   // pick-list entries held in memory; the rest in extended memory
constexpr int16_t MAXPTRS = 11000;  // entries of the selection list

struct PickBlkRec {
  std::array<int16_t, PICKMEM> IPICK{};  // entity of entries 1-1000 (negative: added without display)
  int16_t NUMPICK = 0;
  std::array<int16_t, PICKMEM> IPICKX{};  // marker column within the drawing area (no menu offset)
  std::array<int16_t, PICKMEM> IPICKY{};  // marker row
};

struct SlctPtrRec {
  int16_t NUMPTR = 0;
  std::array<int16_t, MAXPTRS> IPTRS{};
  char CLOSYN = 'N';  // closed-chain flag of the last chain selection
  char TXTDUMMY = ' ';
  std::array<int16_t, PICKMEM> IENTDIR{};  // direction word of pick-list entries 1-1000
  int16_t ICURSLCT = 0;                    // entity of the last single pick
};

extern PickBlkRec PICKBLK;
extern SlctPtrRec SLCTPTR;

// One word of pick-list entry N: kind 1 entity number, 2 marker column, 3 marker row, 4 direction
// word. Entries above 1000 live in the extended-memory slots behind the entity slots. Another
// kind changes nothing; an entry outside the store's room reads as 0 and is not written.
void GETPATR(int16_t KIND, int16_t N, int16_t& VALUE);
void SETPATR(int16_t KIND, int16_t N, int16_t VALUE);

// Pick-list operations (the modes of PICKLIST).
enum : int16_t {
  PL_CLEAR = 0,          // remove all entries
  PL_ADD = 1,            // append entity I with its marker at (X, Y) and show it
  PL_ADDREF = 2,         // as PL_ADD, the marker at the entity's reference point
  PL_ADDPICKED = 3,      // as PL_ADD; a pick in this mode also finds entities already listed
  PL_ADDHIDDEN = 4,      // append I with its number negated; nothing is drawn
  PL_CLEARSQUARES = 10,  // as PL_CLEAR, erasing square markers on every screen
  PL_ADDSQUARE = 11,     // as PL_ADD, shown by the square marker in the pick colour
  PL_ADDREFSQUARE = 12,  // as PL_ADDREF, shown by the square marker
  PL_KEEPFIRST = -3,     // keep the first I entries, remove the rest
  PL_KEEPLAST = -999,    // keep only the last entry, which becomes entry 1
  PL_DROPLAST = -1,      // remove the last entry; I := its entity number
  PL_DROPPREV = -2,      // remove the entry before the last; I := its entity number
};

// One pick-list operation by mode. An append beyond the list's room beeps and is refused; the
// entity's pick mark is set all the same, so that no walk takes it again.
void PICKLIST(int16_t MODE, int16_t& I, float X, float Y);
// The same for callers that pass a plain number and need nothing back.
inline void PICKLIST(int16_t MODE, int I, float X, float Y) {
  int16_t i = static_cast<int16_t>(I);
  PICKLIST(MODE, i, X, Y);
}

namespace pick {
// Entries the pick list can hold now (1000 without extended memory).
int32_t capacity();
// Entity n of a list is gone: the point key deletes the highest record, so an entity deleted
// since it was listed stands above the count of entities (no record needs reading to tell).
bool gone(int16_t n);
// Takes the entities gone since they were listed out of the selection list, the others keeping
// their order; returns how many went.
int16_t drop_gone();
// Appends entity n to the selection list; at the list's end it beeps and returns false.
bool append_ptr(int16_t n);
// The marker pixel of a world point, from the current view factors.
void marker_pixel(float x, float y, int16_t& col, int16_t& row);
}  // namespace pick
