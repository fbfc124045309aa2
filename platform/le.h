// Little-endian reads and writes of 16-bit integers, 32-bit integers and 32-bit floats, and
// blank-padded texts, for the binary files (drawings, CAD.CFG, record names, fonts).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace le {
class Writer {
 public:
  Writer() = default;
  // Writes into a buffer handed in (emptied first, its room kept), for callers that reuse one.
  explicit Writer(std::vector<uint8_t>&& reuse) : buf_(std::move(reuse)) { buf_.clear(); }
  // Hands the written bytes back (the writer is empty afterwards).
  std::vector<uint8_t> release() { return std::move(buf_); }
  void i16(int16_t v);
  void i32(int32_t v);
  void f32(float v);
  void f32s(const float* p, std::size_t n);      // n floats in a row
  void text(std::string_view s, std::size_t n);  // blank-padded or cut to n bytes
  void bytes(const void* p, std::size_t n);
  void reserve(std::size_t n) { buf_.reserve(n); }
  const std::vector<uint8_t>& data() const { return buf_; }

 private:
  void append(const void* p, std::size_t n);
  std::vector<uint8_t> buf_;
};

// Reads from a byte buffer; a read past the end sets failed() and yields zeros (blanks for a
// text) and consumes nothing; once failed, every later read fails too.
class Reader {
 public:
  Reader(const uint8_t* p, std::size_t n) : p_(p), n_(n) {}
  explicit Reader(const std::vector<uint8_t>& v) : p_(v.data()), n_(v.size()) {}
  int16_t i16();
  int32_t i32();
  float f32();
  bool f32s(float* dst, std::size_t n);  // n floats in a row; zeros on a short read
  std::string text(std::size_t n);       // n bytes as they stand (padding kept)
  bool bytes(void* dst, std::size_t n);
  bool failed() const { return failed_; }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return n_ - pos_; }

 private:
  const uint8_t* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};
}  // namespace le
