// The pick list (entities the operator has picked, with their marker positions) and the
// selection list that the selection-set and chain routines fill for the commands.
#pragma once
#include <array>
#include <cstdint>

constexpr int16_t PICKMEM = 1000;   // pick-list entries held in memory; the rest in extended memory
constexpr int16_t MAXPTRS = 11000;  // entries of the selection list

struct PickBlkRec {
  std::array<int16_t, PICKMEM> IPICK{};   // entity of entries 1-1000 (negative: added without display)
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

// Pick-list operations by mode: 1/3 append I with its marker at (X, Y) and show it; 2 append with
// the marker at the entity's reference point; 4 append the number negated, nothing drawn; 11 and
// 12 as 1 and 2 with the square marker; 0 remove all; 10 remove all and erase square markers; -3
// keep the first I entries; -999 keep only the last entry; -1 remove the last entry and -2 the
// one before it, returning its entity number in I. An append beyond the list's room beeps and is
// refused; the entity's pick mark is set all the same, so that no walk takes it again.
void PICKLIST(int16_t MODE, int16_t& I, float X, float Y);
// The same for callers that pass a plain number and need nothing back.
inline void PICKLIST(int16_t MODE, int I, float X, float Y) {
  int16_t i = static_cast<int16_t>(I);
  PICKLIST(MODE, i, X, Y);
}

namespace pick {
// Entries the pick list can hold now (1000 without extended memory).
int32_t capacity();
// Appends entity n to the selection list; at the list's end it beeps and returns false.
bool append_ptr(int16_t n);
// The marker pixel of a world point, from the current view factors.
void marker_pixel(float x, float y, int16_t& col, int16_t& row);
}  // namespace pick
