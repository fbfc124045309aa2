/*
 * Converts values to and from the little-endian byte layout of the binary files: Writer appends to
 * a growing byte vector it owns, and Reader walks a borrowed buffer that must outlive it. Every
 * Reader read passes through Reader::bytes, the one place that checks the length and sets the
 * sticky failure flag.
 */
#include "platform/le.h"

#include <bit>

namespace le {
void Writer::i16(int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  buf_.push_back(static_cast<uint8_t>(u & 0xff));
  buf_.push_back(static_cast<uint8_t>(u >> 8));
}

void Writer::i32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) buf_.push_back(static_cast<uint8_t>((u >> (8 * k)) & 0xff));
}

void Writer::f32(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  i32(static_cast<int32_t>(u));
}

void Writer::f32s(const float* p, std::size_t n) {
  // On a little-endian host a float array already holds its bytes in file order, so it is copied
  // in one block; otherwise each value goes through f32's byte-by-byte path.
  if constexpr (std::endian::native == std::endian::little) {
    append(p, n * 4);
  } else {
    for (std::size_t k = 0; k < n; ++k) f32(p[k]);
  }
}

void Writer::text(std::string_view s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) buf_.push_back(static_cast<uint8_t>(i < s.size() ? s[i] : ' '));
}

void Writer::bytes(const void* p, std::size_t n) { append(p, n); }

void Writer::append(const void* p, std::size_t n) {
  const std::size_t at = buf_.size();
  buf_.resize(at + n);
  // memcpy needs valid pointers even for zero bytes, and an empty buffer's data() or p may be
  // null.
  if (n) std::memcpy(buf_.data() + at, p, n);
}

// A read that does not fit leaves the position where it was, so that pos() tells where the
// data ran out.
bool Reader::bytes(void* dst, std::size_t n) {
  // Comparing against n_ - pos_ rather than computing pos_ + n cannot overflow, since pos_ never
  // passes n_.
  if (failed_ || n > n_ - pos_) {
    failed_ = true;
    std::memset(dst, 0, n);
    return false;
  }
  if (n) std::memcpy(dst, p_ + pos_, n);
  pos_ += n;
  return true;
}

int16_t Reader::i16() {
  uint8_t b[2];
  if (!bytes(b, 2)) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

int32_t Reader::i32() {
  uint8_t b[4];
  if (!bytes(b, 4)) return 0;
  const uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(u);
}

float Reader::f32() {
  const auto u = static_cast<uint32_t>(i32());
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

bool Reader::f32s(float* dst, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    return bytes(dst, n * 4);
  } else {
    for (std::size_t k = 0; k < n; ++k) dst[k] = f32();
    return !failed_;
  }
}

std::string Reader::text(std::size_t n) {
  std::string s(n, '\0');
  // A failed read gives blanks, not the zeros that bytes() left in s.
  if (!bytes(s.data(), n)) return std::string(n, ' ');
  return s;
}
}  // namespace le
