// The type changes behind DELETE, BLANK and UNBLANK, and UNDO DELET.
#include "drafting/editmen.h"

#include "core/entfields.h"
#include "edit_support.h"

namespace {
using namespace edittest;
using editmen::Change;

using Edit = EditTest;

// Remove negates only a plain positive type (2 to -2). Blank adds 10 (3 to 13). Unblank subtracts
// 10 from 13 or 17 but refuses 3, 10 and 23. A blanked, deleted or zero type refuses the other
// changes.
TEST_F(Edit, TypeChangesStartOnlyFromTheirOwnState) {
  struct Case {
    int16_t t;
    Change c;
    bool ok;
    int16_t result;
  } cases[] = {
      {2, Change::remove, true, -2},   {7, Change::remove, true, -7},  {-2, Change::remove, false, 0},
      {12, Change::remove, false, 0},  {0, Change::remove, false, 0},  {3, Change::blank, true, 13},
      {13, Change::blank, false, 0},   {-3, Change::blank, false, 0},  {13, Change::unblank, true, 3},
      {17, Change::unblank, true, 7},  {3, Change::unblank, false, 0}, {10, Change::unblank, false, 0},
      {23, Change::unblank, false, 0},
  };
  for (const auto& c : cases) {
    int16_t r = 0;
    EXPECT_EQ(editmen::changed_type(c.t, c.c, r), c.ok) << c.t;
    // The result is compared only when the change is allowed.
    if (c.ok) { EXPECT_EQ(r, c.result) << c.t; }
  }
}

TEST_F(Edit, UndoBringsBackDeletedRecordsWithinTheCount) {
  Eva a = line(0, 0, 10, 0), b = line(0, 5, 10, 5), c = line(0, 9, 10, 9), d = point(3, 3);
  type_code(a) = -2.0f;
  type_code(d) = 11.0f;  // blanked: stays blanked
  type_code(c) = -2.0f;  // past the count, as DELET LAST leaves it
  load({a, b, d, c});
  // The count stops before record 4, so its deletion is not undone. IDLTNUM 1 marks a pending
  // delete, which undo clears to 0.
  ENTDAT.NUMENT = 3;
  ENTDAT.IDLTNUM = 1;
  editmen::undo_deletes();
  EXPECT_EQ(type_code(stored(1)), 2.0f);
  EXPECT_EQ(type_code(stored(2)), 2.0f);
  EXPECT_EQ(type_code(stored(3)), 11.0f);
  EXPECT_EQ(type_code(stored(4)), -2.0f);
  EXPECT_EQ(ENTDAT.IDLTNUM, 0);
}

}  // namespace
