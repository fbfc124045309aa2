// The entity store: in-memory and extended-memory records, the entity limit and the pick-list
// overflow slots behind the entity slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/entfields.h"
#include "core/records.h"
#include "core/store_slots.h"
#include "platform/xms.h"

namespace {
Eva sample(float base) {
  Eva e{};
  for (int n = 1; n <= 15; ++n) EV(e, n) = base + static_cast<float>(n) * 0.25f;
  return e;
}

class StoreTest : public ::testing::Test {
 protected:
  void TearDown() override { NCEND(); }
  void init_with_kb(const char* kb) {
    setenv("DRAFTMILL_XMS_KB", kb, 1);
    NCEND();
    NCINIT();
  }
};
}  // namespace

TEST(StoreLimit, FollowsTheGrantedBlock) {
  struct Case {
    int32_t kb;
    int16_t maxent;
  };
  const Case cases[] = {
      {0, 1000}, {-5, 1000}, {1, 1014}, {100, 2422}, {703, 10998}, {704, 11000}, {4096, 11000},
  };
  for (const auto& c : cases) EXPECT_EQ(store::limit_for_kb(c.kb), c.maxent) << c.kb << " KB";
}

TEST(StoreLimit, PickOverflowSlotsFollowTheEntitySlots) {
  // Entries 1001 to 1005 share the first slot after the last entity slot.
  for (int32_t n = 1001; n <= 1005; ++n) EXPECT_EQ(store::pick_overflow_slot(n, 2422), 1423) << n;
  EXPECT_EQ(store::pick_overflow_slot(1006, 2422), 1424);
  // The block holds whole slots for twice the limit in pick entries.
  const std::size_t bytes = store::block_bytes_for(11000);
  EXPECT_EQ(bytes % 60, 0u);
  EXPECT_GE(bytes, static_cast<std::size_t>(store::pick_overflow_slot(22000, 11000)) * 60);
  EXPECT_EQ(store::block_bytes_for(1000), 0u);
}

TEST_F(StoreTest, FullBlockGivesTheUpperLimit) {
  init_with_kb("704");
  EXPECT_EQ(CONFIG.MAXENT, 11000);
  EXPECT_EQ(store::pick_capacity(), 22000);
}

TEST_F(StoreTest, NoExtendedMemoryKeepsTheTableInMemory) {
  init_with_kb("0");
  EXPECT_EQ(CONFIG.MAXENT, 1000);
  EXPECT_EQ(store::pick_capacity(), 1000);
  Eva e = sample(3.0f);
  SETENT(1001, e);  // refused: beyond the limit
  Eva back = sample(9.0f);
  GETENT(1001, back);
  for (float v : back) EXPECT_EQ(v, 0.0f);
}

TEST_F(StoreTest, RecordsRoundTripBitForBitOnBothSidesOfTheBoundary) {
  init_with_kb("100");
  ASSERT_EQ(CONFIG.MAXENT, 2422);
  const int16_t numbers[] = {1, 999, 1000, 1001, 1002, 2421, 2422};
  for (int16_t i : numbers) {
    Eva e = sample(static_cast<float>(i));
    EV(e, 3) = -0.0f;
    EV(e, 4) = std::numeric_limits<float>::denorm_min();
    SETENT(i, e);
  }
  for (int16_t i : numbers) {
    Eva want = sample(static_cast<float>(i));
    EV(want, 3) = -0.0f;
    EV(want, 4) = std::numeric_limits<float>::denorm_min();
    Eva got{};
    GETENT(i, got);
    EXPECT_EQ(std::memcmp(want.data(), got.data(), sizeof(Eva)), 0) << "record " << i;
  }
  // Record 1000 is the last column of the in-memory table; 1001 is slot 1 at offset 0.
  EXPECT_EQ(EV(ENTDAT.ENTTY[999], 1), sample(1000.0f)[0]);
  Eva raw{};
  ASSERT_TRUE(xms::fetch(0, raw.data(), 60));
  EXPECT_EQ(EV(raw, 1), sample(1001.0f)[0]);
}

TEST_F(StoreTest, NumbersOutsideTheTableAreRefused) {
  init_with_kb("100");
  Eva e = sample(1.0f);
  const int16_t bad[] = {0, -1, -32768, 2423, 32767};
  for (int16_t i : bad) {
    SETENT(i, e);
    Eva got = sample(5.0f);
    GETENT(i, got);
    for (float v : got) EXPECT_EQ(v, 0.0f) << "record " << i;
  }
}

TEST(EntityType, NearestIntegerOfFieldSeven) {
  struct Case {
    float f7;
    int16_t t;
  };
  const Case cases[] = {{2.0f, 2},   {2.4f, 2},          {2.5f, 3},      {-2.5f, -3},     {-0.4f, 0},
                        {17.0f, 17}, {std::nanf(""), 0}, {1e30f, 32767}, {-1e30f, -32768}};
  for (const auto& c : cases) {
    Eva e{};
    type_code(e) = c.f7;
    EXPECT_EQ(ENTTYP(e), c.t) << c.f7;
  }
}

// The readers of the type code: rounded, cut to its whole part, and stripped of the blanked,
// no-draw and placing offsets, with a deleted record's negative code left as it is.
TEST(EntityType, TypeReaders) {
  struct Case {
    float f7;
    int16_t nearest, whole, kind;
  };
  const Case cases[] = {
      {2.0f, 2, 2, 2},    {2.6f, 3, 2, 2}, {13.0f, 13, 13, 3}, {27.0f, 27, 27, 7},  {37.0f, 37, 37, 7},
      {10.0f, 10, 10, 0}, {0.0f, 0, 0, 0}, {-0.6f, -1, 0, 0},  {-2.0f, -2, -2, -2}, {-12.0f, -12, -12, -12},
  };
  for (const auto& c : cases) {
    Eva e{};
    type_code(e) = c.f7;
    EXPECT_EQ(type_nearest(e), c.nearest) << c.f7;
    EXPECT_EQ(type_whole(e), c.whole) << c.f7;
    EXPECT_EQ(base_kind(e), c.kind) << c.f7;
  }
}
