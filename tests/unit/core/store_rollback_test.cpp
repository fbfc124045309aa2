// The store's rollback scope: what a command appended goes again unless the command commits it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/globals.h"
#include "core/records.h"
#include "core/store.h"

namespace {
const store::Screen kNoScreen{nullptr, nullptr, nullptr};

Eva line(float x) {
  Eva e{};
  EV(e, 1) = x, EV(e, 4) = x + 1.0f, EV(e, 7) = ENT_LINE;
  return e;
}
void append(float x) {
  Eva e = line(x);
  // ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
  ASSERT_TRUE(store::append(e, kNoScreen));
}

class Rollback : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every case starts from a reset table holding exactly two records.
    globals::reset();
    append(0.0f);
    append(1.0f);  // two records the command finds in the table
  }
};
}  // namespace

TEST_F(Rollback, UncommittedAppendsGoCommittedOnesStay) {
  struct Case {
    const char* what;
    int appends;
    bool commit;
    int16_t count;
  } cases[] = {
      {"nothing appended", 0, false, 2},
      {"appends left uncommitted", 3, false, 2},
      {"appends committed", 3, true, 5},
  };
  for (const auto& c : cases) {
    // The fixture runs SetUp once per test, so each case calls it again to return the count to 2.
    SetUp();
    {
      store::Rollback scope;
      EXPECT_EQ(scope.start(), 2) << c.what;
      for (int k = 0; k < c.appends; ++k) append(10.0f + static_cast<float>(k));
      if (c.commit) scope.commit();
    }
    // Without a commit the three appends go when the scope closes and the count stays at 2;
    // committed, it is 2 + 3 = 5.
    EXPECT_EQ(ENTDAT.NUMENT, c.count) << c.what;
    Eva e{};
    GETENT(2, e);
    EXPECT_EQ(EV(e, 1), 1.0f) << c.what << ": the records before the scope are untouched";
  }
}

TEST_F(Rollback, AnExceptionTakesTheAppendsBack) {
  try {
    store::Rollback scope;
    append(10.0f);
    // The throw leaves the block, so the scope's destructor runs during unwinding.
    throw std::runtime_error("half made");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(ENTDAT.NUMENT, 2);
}

TEST_F(Rollback, UndoKeepsTheScopeOpenForWhatFollows) {
  {
    store::Rollback scope;
    append(10.0f);
    append(11.0f);
    // Both appends go, but the scope stays open: the later append becomes record 3 once committed.
    scope.undo();
    EXPECT_EQ(ENTDAT.NUMENT, 2);
    append(12.0f);
    scope.commit();
  }
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  Eva e{};
  GETENT(3, e);
  EXPECT_EQ(EV(e, 1), 12.0f);
}

TEST_F(Rollback, RecordsDeletedInsideTheScopeAreNotBroughtBack) {
  // The scope removes appends only; a delete-last the command made stands.
  {
    store::Rollback scope;
    // This removes record 2, which was there before the scope opened, so the count falls to 1.
    store::delete_last(kNoScreen);
  }
  EXPECT_EQ(ENTDAT.NUMENT, 1);
}
