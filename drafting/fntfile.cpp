/*
 * Reads the two font file forms through a little-endian reader and sets font points on the
 * drawing. index_glyph looks up a character's float entry in a 256-slot index that starts at byte
 * 7, turns it into a 1-based position in the data area after the index, skips one float, reads the
 * width and then pen, y, x triples until a pen of 0. draw_records and draw_file read and write the
 * record form: a 16-bit count and nine floats per record, and on writing a trailer of the value
 * 12, the 3-D switch and a 16-value matrix. place scales, slants, shifts and rotates one point.
 */
#include "drafting/fntfile.h"

#include <cmath>

#include "platform/fields.h"
#include "platform/le.h"

namespace fnt {

namespace {
constexpr std::size_t kIndexAt = 7;  // after 5 characters and one word
constexpr std::size_t kIndexCount = 256;
constexpr std::size_t kDataAt = kIndexAt + 4 * kIndexCount;

// The float at a byte offset, or false past the end.
bool float_at(const std::vector<uint8_t>& file, std::size_t at, float& v) {
  // Testing at > size first keeps size - at from wrapping below zero.
  if (at > file.size() || file.size() - at < 4) return false;
  le::Reader rd(file.data() + at, 4);
  v = rd.f32();
  return true;
}
}  // namespace

void index_glyph(const std::vector<uint8_t>& file, int c, IndexGlyph& glyph) {
  glyph = IndexGlyph{};
  if (c < 1 || c > 255) return;
  float entry = 0.0f;
  // The whole index must be present before any entry is read; kDataAt is 7 + 4·256 = 1031.
  if (file.size() < kDataAt) return;
  if (!float_at(file, kIndexAt + 4 * static_cast<std::size_t>(c - 1), entry)) return;
  // Positions count 4-byte values from the first one after the index, the first being 1.
  const int32_t p = fld::trunc32(entry);
  if (p < 1) return;
  // Position 1 is byte 1031 and position 3 is byte 1039.
  std::size_t at = kDataAt + 4 * (static_cast<std::size_t>(p) - 1);
  float unused = 0.0f;
  if (!float_at(file, at, unused) || !float_at(file, at + 4, glyph.width)) return;
  at += 8;
  for (;;) {
    Step s;
    if (!float_at(file, at, s.pen)) return;
    at += 4;
    if (s.pen == 0.0f) {
      glyph.complete = true;
      return;
    }
    if (!float_at(file, at, s.y) || !float_at(file, at + 4, s.x)) return;
    at += 8;
    if (s.y < -10.0f) s.y = 0.0f;
    glyph.steps.push_back(s);
  }
}

bool draw_records(const std::vector<uint8_t>& file, std::vector<DrawRec>& recs) {
  recs.clear();
  le::Reader rd(file);
  const int16_t n = rd.i16();
  if (rd.failed()) return false;
  for (int16_t k = 0; k < n; ++k) {
    DrawRec r;
    if (!rd.f32s(r.f, 9)) return false;
    recs.push_back(r);
  }
  return true;
}

std::vector<uint8_t> draw_file(const std::vector<DrawRec>& recs, int16_t i3dsw, const float (&mat)[16]) {
  le::Writer w;
  // The count takes 2 bytes and each record 36 (9 floats); the trailer takes 68 (2 + 2 + 64).
  w.reserve(2 + recs.size() * 36 + 68);
  w.i16(static_cast<int16_t>(recs.size()));
  for (const auto& r : recs) w.f32s(r.f, 9);
  w.i16(12);
  w.i16(i3dsw);
  w.f32s(mat, 16);
  return w.release();
}

void place(const Setting& s, double eps, float x, float y, float& xo, float& yo) {
  double px = static_cast<double>(x) * s.q * s.h;
  double py = static_cast<double>(y) * s.h;
  // The slant shears x by tan(slant)·y, then the advance shifts it along the line.
  px = px + std::tan(s.slant) * py + s.a;
  const double r = std::sqrt(px * px + py * py);
  // Rotation by the text angle goes through polar form, so points within eps of the origin skip it
  // and only get the start point added. For example, with h = 2, q = 0.5 and the point (1, 0), px
  // = 1 and r = 1, which is then turned by the angle.
  if (r > eps) {
    const double ang = std::atan2(py, px) + s.angle;
    px = r * std::cos(ang);
    py = r * std::sin(ang);
  }
  xo = static_cast<float>(px + s.x0);
  yo = static_cast<float>(py + s.y0);
}

}  // namespace fnt
