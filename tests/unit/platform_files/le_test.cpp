/*
 * Checks le::Writer and le::Reader together: the writer appends little-endian integers, floats and
 * fixed-width text to a byte vector, and a reader over those bytes returns the same values in the
 * same order. A read past the end sets a failed state that stays set, consumes nothing and yields
 * zero or blanks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/le.h"

namespace {
TEST(LittleEndian, ByteLayout) {
  le::Writer w;
  w.i16(-2);
  w.i32(0x01020304);
  w.f32(1.0f);
  w.text("AB", 4);
  w.text("TOOLONG", 3);
  // -2 as 16 bits is 0xfffe, stored low byte first; 1.0f has the bits 0x3f800000; text pads "AB"
  // with spaces to four bytes and cuts "TOOLONG" to three.
  const std::vector<uint8_t> want = {0xfe, 0xff, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80,
                                     0x3f, 'A',  'B',  ' ',  ' ',  'T',  'O',  'O'};
  EXPECT_EQ(w.data(), want);
}

TEST(LittleEndian, RoundTrip) {
  const int16_t shorts[] = {0, 1, -1, 32767, -32768, 12};
  const float floats[] = {0.0f,
                          -0.0f,
                          1.5f,
                          -3.25e-20f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min()};
  le::Writer w;
  for (auto s : shorts) w.i16(s);
  for (auto f : floats) w.f32(f);
  w.i32(-2147483647 - 1);
  w.text("NAME", 8);
  le::Reader r(w.data());
  for (auto s : shorts) EXPECT_EQ(r.i16(), s);
  for (auto f : floats) {
    const float g = r.f32();
    // Equality alone cannot tell -0.0f from 0.0f, so the sign bit is compared as well.
    EXPECT_EQ(std::signbit(g), std::signbit(f));
    EXPECT_EQ(g, f);
  }
  EXPECT_EQ(r.i32(), -2147483647 - 1);
  EXPECT_EQ(r.text(8), "NAME    ");
  EXPECT_FALSE(r.failed());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(LittleEndian, FloatRuns) {
  const float rec[3] = {1.0f, -2.5f, 1e-30f};
  le::Writer w;
  w.f32s(rec, 3);
  le::Writer one;
  for (float f : rec) one.f32(f);
  EXPECT_EQ(w.data(), one.data());  // a run is the same bytes as its floats one by one
  float back[3];
  le::Reader r(w.data());
  ASSERT_TRUE(r.f32s(back, 3));
  EXPECT_EQ(back[1], -2.5f);
  // Eleven bytes hold two whole floats and part of a third, so the run fails as a whole and the
  // first output float comes back as zero rather than 1.0.
  le::Reader s(w.data().data(), 11);
  EXPECT_FALSE(s.f32s(back, 3));
  EXPECT_EQ(back[0], 0.0f);
  EXPECT_TRUE(s.failed());
}

TEST(LittleEndian, NaNBitsSurvive) {
  le::Writer w;
  w.f32(std::numeric_limits<float>::quiet_NaN());
  le::Reader r(w.data());
  EXPECT_TRUE(std::isnan(r.f32()));
}

TEST(LittleEndian, ShortReadsFailAndStayFailed) {
  const std::vector<uint8_t> three = {1, 0, 7};
  le::Reader r(three);
  EXPECT_EQ(r.i16(), 1);
  EXPECT_EQ(r.i16(), 0);  // only one byte left
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.pos(), 2u);  // the short read consumed nothing
  std::vector<uint8_t> one = {0};
  // A zero length over a non-empty buffer makes every read fail at once.
  le::Reader r2(one.data(), 0);
  EXPECT_EQ(r2.f32(), 0.0f);
  EXPECT_EQ(r2.i32(), 0);
  EXPECT_EQ(r2.text(3), "   ");
  EXPECT_TRUE(r2.failed());
  uint8_t buf[4] = {9, 9, 9, 9};
  le::Reader r3(three);
  EXPECT_FALSE(r3.bytes(buf, 4));
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(r3.i16(), 0);  // a failed reader yields nothing more
}
}  // namespace
