/*
 * Checks the xms block: its offered size comes from the DRAFTMILL_XMS_KB environment variable, one
 * block of up to that many kilobytes can be held at a time, and store and fetch copy bytes only
 * within that block's bounds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/xms.h"

namespace {
struct XmsEnv : ::testing::Test {
  // Releasing the block and clearing the variable lets each test start with no block and the
  // default size.
  void TearDown() override {
    xms::release();
    unsetenv("DRAFTMILL_XMS_KB");
  }
};

TEST_F(XmsEnv, GrantedSizeFromEnvironment) {
  const struct {
    const char* env;
    int32_t kb;
  } cases[] = {{nullptr, 704}, {"0", 0}, {"100", 100}, {"-5", 0}, {"abc", 704}, {"", 704}};
  for (const auto& c : cases) {
    if (c.env)
      setenv("DRAFTMILL_XMS_KB", c.env, 1);
    else
      unsetenv("DRAFTMILL_XMS_KB");
    EXPECT_EQ(xms::largest_free_kb(), c.kb) << (c.env ? c.env : "(unset)");
  }
}

TEST_F(XmsEnv, NoMemoryMeansNoBlock) {
  setenv("DRAFTMILL_XMS_KB", "0", 1);
  EXPECT_FALSE(xms::allocate(704));
  EXPECT_FALSE(xms::held());
  char buf[60] = {};
  EXPECT_FALSE(xms::store(0, buf, 60));
  EXPECT_FALSE(xms::fetch(0, buf, 60));
}

TEST_F(XmsEnv, OneBlockAndBoundsChecked) {
  setenv("DRAFTMILL_XMS_KB", "100", 1);
  EXPECT_FALSE(xms::allocate(101));
  ASSERT_TRUE(xms::allocate(100));
  EXPECT_FALSE(xms::allocate(1));  // only one block
  // 100 KB is 100 × 1024 = 102400 bytes.
  EXPECT_EQ(xms::size_bytes(), 102400u);
  char rec[60], back[60];
  for (int i = 0; i < 60; ++i) rec[i] = static_cast<char>(i + 1);
  const std::size_t last = 102400 - 60;
  EXPECT_TRUE(xms::store(last, rec, 60));
  EXPECT_TRUE(xms::fetch(last, back, 60));
  EXPECT_EQ(std::memcmp(rec, back, 60), 0);
  std::memset(back, 0x55, 60);
  // These offsets start one byte past the last full record, start at the end, or lie so near the
  // size_t limit that offset plus 60 wraps around.
  const std::size_t bad[] = {last + 1, 102400, std::numeric_limits<std::size_t>::max() - 10};
  for (std::size_t off : bad) {
    EXPECT_FALSE(xms::store(off, rec, 60)) << off;
    EXPECT_FALSE(xms::fetch(off, back, 60)) << off;
  }
  EXPECT_EQ(back[0], 0x55);  // a refused fetch leaves the buffer alone
  xms::release();
  EXPECT_FALSE(xms::fetch(0, back, 60));
  // After a release a new block can be taken again.
  EXPECT_TRUE(xms::allocate(50));
}
}  // namespace
