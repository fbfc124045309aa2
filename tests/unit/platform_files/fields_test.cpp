/*
 * Tests for the fld namespace, which writes and reads fixed-width numeric and text fields (the
 * messages show real fields as F width.decimals) and converts doubles and floats to 16- and 32-bit
 * integers by truncation or by rounding to the nearest. Hand-written tables fix the edge cases:
 * blank padding, implied decimals, rounding of ties, asterisk fill when a value does not fit, and
 * clamping out of range. Generated tests check fmt_f against judged_fixed, an exact digit-by-digit
 * reference, read_f against strtod, and the float conversions against the double ones; their count
 * and seed come from testsupport, and every failure prints the seed so the case can be repeated.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/fields.h"
#include "tests/support/generated.h"

namespace {
// NaN and the infinities, which fmt_f fills with asterisks and the integer conversions send to 0
// or to the bounds.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A value, the field width w, the number of decimals d, and the exact text expected.
struct FmtF {
  double v;
  int w, d;
  const char* want;
};

TEST(Fields, RealFieldsWrite) {
  // Ties round away from zero on the exact binary value, so 0.125 F5.2 gives " 0.13" while 2.675,
  // stored just below the tie, gives 2.67; the leading 0 is dropped only when the value would not
  // fit otherwise, and any value that rounds to zero is written without a sign.
  const FmtF cases[] = {
      {0.5, 6, 3, " 0.500"},
      {-0.5, 6, 3, "-0.500"},  // leading zero below 1
      {0.5, 4, 3, ".500"},
      {-0.5, 5, 3, "-.500"},  // it gives way when tight
      {-0.5, 4, 3, "****"},   // still too wide
      {0.125, 5, 2, " 0.13"},
      {-0.125, 6, 2, " -0.13"},  // exact ties away from zero
      {2.5, 4, 0, "  3."},
      {-2.5, 4, 0, " -3."},
      {0.4, 2, 0, "0."},
      {2.675, 6, 2, "  2.67"},  // 2.675 is stored below the tie
      {0.0, 6, 3, " 0.000"},
      {-0.0, 6, 3, " 0.000"},  // negative zero has no sign
      {-0.0004, 6, 3, " 0.000"},
      {-0.0006, 6, 3, "-0.001"},  // no sign on a rounded zero
      {123.456, 7, 2, " 123.46"},
      {99.95, 5, 1, "100.0"},  // carry into a new digit
      {999.95, 5, 1, "*****"},
      {1e10, 10, 3, "**********"},  // does not fit
      {-1234.5678, 12, 6, "-1234.567800"},
      {static_cast<double>(0.1f), 10, 6, "  0.100000"},
      {1.0, 12, 6, "    1.000000"},
      {kNaN, 8, 3, "********"},
      {kInf, 5, 1, "*****"},
      {-kInf, 5, 1, "*****"},
      {1e300, 10, 3, "**********"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fld::fmt_f(c.v, c.w, c.d), c.want) << c.v << " F" << c.w << "." << c.d;
}

TEST(Fields, IntegerAndTextFieldsWrite) {
  const struct {
    long long v;
    int w;
    const char* want;
  } cases[] = {{42, 5, "   42"}, {-42, 3, "-42"},    {-42, 2, "**"},
               {0, 1, "0"},      {12345, 4, "****"}, {12, 10, "        12"}};
  for (const auto& c : cases) EXPECT_EQ(fld::fmt_i(c.v, c.w), c.want) << c.v;
  EXPECT_EQ(fld::fmt_a("ABC", 5), "ABC  ");
  EXPECT_EQ(fld::fmt_a("ABCDEF", 4), "ABCD");
}

TEST(Fields, IntegerFieldsRead) {
  const struct {
    const char* f;
    long long want;
    bool ok;
  } cases[] = {
      {"   42", 42, true},
      {"", 0, true},
      {"     ", 0, true},
      {" 4 2 ", 42, true},
      {"-17", -17, true},
      {"+5", 5, true},
      {"- 5", -5, true},
      {"12a", 0, false},
      {"-", 0, false},
      {"1.5", 0, false},
      {"\t1", 0, false},
      {"1-", 0, false},
      {"99999999999999999999", std::numeric_limits<long long>::max(), false},
      {"-9223372036854775808", std::numeric_limits<long long>::min(), true},
  };
  for (const auto& c : cases) {
    // ok starts opposite to the expected value, so the check proves read_i sets the flag both
    // ways.
    bool ok = !c.ok;
    EXPECT_EQ(fld::read_i(c.f, &ok), c.want) << "'" << c.f << "'";
    EXPECT_EQ(ok, c.ok) << "'" << c.f << "'";
  }
}

TEST(Fields, RealFieldsRead) {
  const struct {
    const char* f;
    int d;
    double want;
    bool ok;
  } cases[] = {
      {"  1.5", 3, 1.5, true},   {"1500", 3, 1.5, true},        // implied decimals
      {"  -25", 2, -0.25, true}, {"1 5 0 0", 3, 1.5, true},     // blanks ignored
      {"", 3, 0.0, true},        {"          ", 3, 0.0, true},  // all blank is zero
      {"1.5E2", 3, 150.0, true}, {"15E1", 1, 15.0, true},       // exponent after implied decimals
      {"1.5D-1", 3, 0.15, true}, {"1.5+2", 3, 150.0, true},
      {"-.5", 3, -0.5, true},    {"   12345678", 3, 12345.678, true},
      {"7.", 3, 7.0, true},      {"0.1", 6, 0.1, true},
      {"-0", 3, 0.0, true},      {".", 3, 0.0, false},
      {"1.2.3", 3, 0.0, false},  {"abc", 3, 0.0, false},
      {"1E", 3, 0.0, false},     {"NaN", 3, 0.0, false},
      {"INF", 3, 0.0, false},    {"+", 3, 0.0, false},
      {"1.5x", 3, 0.0, false},
  };
  for (const auto& c : cases) {
    bool ok = !c.ok;
    const double v = fld::read_f(c.f, c.d, &ok);
    EXPECT_EQ(ok, c.ok) << "'" << c.f << "'";
    if (c.ok) { EXPECT_DOUBLE_EQ(v, c.want) << "'" << c.f << "'"; }
  }
  bool ok = true;
  fld::read_f("1E999", 3, &ok);  // beyond any float: not a number the files can hold
  EXPECT_FALSE(ok);
}

TEST(Fields, WrittenRealsReadBackWithinHalfAUnit) {
  // A width of 16 holds every value here with up to 6 decimals, so reading back must land within
  // half a unit of the last decimal: 0.00049 with d=3 writes 0.000 and reads 0, off by less than
  // 0.0005.
  const double values[] = {0.0, 1.0, -1.0, 0.333333, -123.4567, 9999.999, 0.00049, 1e-7, 250.5};
  for (double v : values)
    for (int d : {0, 1, 3, 6}) {
      const std::string s = fld::fmt_f(v, 16, d);
      bool ok = false;
      const double back = fld::read_f(s, d, &ok);
      ASSERT_TRUE(ok) << s;
      EXPECT_LE(std::fabs(back - v), 0.5 * std::pow(10.0, -d) + 1e-12) << s;
    }
}

// The judge of a written real: the exact decimal expansion of the double (the C library prints
// every digit of it), rounded half away from zero by hand on the digits.
std::string judged_fixed(double v, int w, int d) {
  // 1500 bytes hold up to 309 integer digits, the point, 1100 decimals and the terminating NUL.
  std::vector<char> buf(1500);
  std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(v));
  std::string all(buf.data());
  const std::size_t point = all.find('.');
  std::string digits = all.substr(0, point) + all.substr(point + 1, static_cast<std::size_t>(d));
  // A 5 or more after the kept digits rounds up; 9s turn to 0 while the carry moves left, and if
  // every digit was 9 a 1 is added in front, as 99.95 F5.1 becomes 100.0.
  if (all[point + 1 + static_cast<std::size_t>(d)] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  std::string s = digits.substr(0, digits.size() - static_cast<std::size_t>(d)) + "." +
                  digits.substr(digits.size() - static_cast<std::size_t>(d));
  // A result made only of zeros and the point gets no minus sign, as for -0.0004 F6.3.
  const bool zero = s.find_first_not_of("0.") == std::string::npos;
  if (v < 0 && !zero) s = "-" + s;
  // Only when the field is too wide is the zero before the point dropped, as -0.5 F5.3 becomes
  // "-.500".
  if (static_cast<int>(s.size()) > w) {
    const std::size_t z = s[0] == '-' ? 1 : 0;
    if (s.compare(z, 2, "0.") == 0) s.erase(z, 1);
  }
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Values as the files hold them (coordinates of a few decimals, floats widened, exact ties,
// integers near the top of the range, tiny and subnormal values) written with 0 to 9 decimals.
TEST(Fields, GeneratedRealFieldsWriteTheRoundedExactValue) {
  const int cases = testsupport::generated_cases(20000, 2000);
  const uint64_t seed = testsupport::generated_seed(20261217);
  std::mt19937_64 rng(seed);
  for (int k = 0; k < cases; ++k) {
    const int d = static_cast<int>(rng() % 10);
    double v = 0;
    // The cases give thousandths within ±1000, floats widened to double, values of the form
    // (n+0.5)/10^d lying near a tie at the last decimal, 53-bit integers scaled by 2^-50 to 2^9,
    // small values scaled down to 2^-79, values in the subnormal range from 2^-1074 up, and
    // integers below 2^63.
    switch (rng() % 7) {
      case 0: v = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 1000.0; break;
      case 1:
        v = static_cast<double>(static_cast<float>(std::ldexp(static_cast<double>(rng() % 1000000), -10)));
        break;
      case 2: v = (static_cast<double>(rng() % 100000) + 0.5) / std::pow(10.0, d); break;  // near a tie
      case 3:
        v = std::ldexp(static_cast<double>(rng() % (uint64_t{1} << 53)), static_cast<int>(rng() % 60) - 50);
        break;
      case 4: v = std::ldexp(static_cast<double>(rng() % 1000 + 1), -static_cast<int>(rng() % 80)); break;
      case 5:
        v = std::ldexp(static_cast<double>(rng() % 1000 + 1), -1074 + static_cast<int>(rng() % 100));
        break;
      default: v = static_cast<double>(rng() % (uint64_t{1} << 63)); break;
    }
    if (rng() % 2) v = -v;
    // Widths run from 8 to 31, so large values also reach the asterisk fill.
    const int w = 8 + static_cast<int>(rng() % 24);
    const std::string want = judged_fixed(v, w, d);
    ASSERT_EQ(fld::fmt_f(v, w, d), want)
        << "seed " << seed << " case " << k << ": " << v << " F" << w << "." << d;
  }
}

// Decimal fields of every form a file holds read as the C library's correctly rounded conversion
// of the same number.
TEST(Fields, GeneratedRealFieldsReadAsTheLibraryConverts) {
  const int cases = testsupport::generated_cases(20000, 2000);
  const uint64_t seed = testsupport::generated_seed(20261219);
  std::mt19937_64 rng(seed);
  for (int k = 0; k < cases; ++k) {
    std::string digits;
    const int n = 1 + static_cast<int>(rng() % 20);
    for (int i = 0; i < n; ++i) digits += static_cast<char>('0' + rng() % 10);
    const int d = static_cast<int>(rng() % 8);
    std::string field = rng() % 2 ? "-" : "";
    // scale is the power of ten of the last digit: -d for implied decimals, minus the number of
    // digits after a written point, plus any exponent; for instance digits "1500", d=3 and no
    // point give "1500e-3", which strtod reads as 1.5.
    long scale = -d;
    if (rng() % 3) {
      const std::size_t at = rng() % (digits.size() + 1);
      field += digits.substr(0, at) + "." + digits.substr(at);
      scale = -static_cast<long>(digits.size() - at);
    } else {
      field += digits;
    }
    if (rng() % 4 == 0) {
      const int e = static_cast<int>(rng() % 61) - 30;
      field += "E" + std::to_string(e);
      scale += e;
    }
    const std::string text = (field[0] == '-' ? "-" : "") + digits + "e" + std::to_string(scale);
    const double want = std::strtod(text.c_str(), nullptr);
    bool ok = false;
    // Two leading blanks check that padding before the number changes nothing.
    const double got = fld::read_f("  " + field, d, &ok);
    ASSERT_TRUE(ok) << "seed " << seed << " case " << k << ": '" << field << "'";
    // ASSERT_EQ cannot tell -0.0 from 0.0, so the sign bit is compared on its own: a minus sign in
    // front of zero digits must read as negative zero, as strtod gives.
    ASSERT_EQ(std::signbit(got), std::signbit(want))
        << "seed " << seed << " case " << k << ": '" << field << "'";
    ASSERT_EQ(got, want) << "seed " << seed << " case " << k << ": '" << field << "' F." << d;
  }
}

TEST(Fields, Columns) {
  // The start position counts from 0; a start past the end gives an empty text and a length
  // running past the end is cut at the end.
  EXPECT_EQ(fld::column("abcdef", 2, 3), "cde");
  EXPECT_EQ(fld::column("ab", 5, 3), "");
  EXPECT_EQ(fld::column("abcd", 2, 5), "cd");
}

TEST(Fields, BlankPaddedTexts) {
  EXPECT_EQ(fld::pad("AB", 4), "AB  ");
  EXPECT_EQ(fld::pad("ABCDE", 3), "ABC");
  EXPECT_EQ(fld::rtrim("AB  "), "AB");
  EXPECT_EQ(fld::rtrim("    "), "");
  std::array<char, 6> t{};
  // set_text fills the fixed array with blanks after the text or cuts the text to fit; get_text
  // drops the trailing blanks and NULs again.
  fld::set_text(t, "XY");
  EXPECT_EQ(std::string(t.data(), 6), "XY    ");
  EXPECT_EQ(fld::get_text(t), "XY");
  fld::set_text(t, "LONGER TEXT");
  EXPECT_EQ(std::string(t.data(), 6), "LONGER");
  std::array<char, 4> zeros{};  // a record never written reads as an empty text
  EXPECT_EQ(fld::get_text(zeros), "");
  // Long tails of blanks and NULs, and characters that differ from a blank in one bit only.
  const struct {
    std::string text;
    std::size_t kept;
  } tails[] = {
      {"X" + std::string(70, ' '), 1},
      {std::string(69, ' ') + "X" + std::string(9, ' '), 70},
      {"AB" + std::string(3, '\0') + std::string(20, ' ') + std::string(8, '\0'), 2},
      {"A" + std::string(15, ' ') + "\x60" + std::string(16, ' '), 17},
      {"A" + std::string(15, ' ') + "\xA0" + std::string(7, ' '), 17},
      {"A" + std::string(7, ' ') + "\x01" + std::string(8, '\0'), 9},
      {std::string(64, ' '), 0},
  };
  // rtrim drops blanks and NULs in any mix from the end, but not 0x60, 0xA0 or 0x01, which differ
  // from a blank (0x20) in one bit only; for example "A", 7 blanks, 0x01 and 8 NULs keep 9
  // characters.
  for (const auto& t : tails) EXPECT_EQ(fld::rtrim(t.text).size(), t.kept) << t.text.size();
}

TEST(Fields, FloatToIntegerIsDefinedEverywhere) {
  const struct {
    double v;
    int16_t t16, n16;
    int32_t t32, n32;
  } cases[] = {
      {kNaN, 0, 0, 0, 0},
      {kInf, 32767, 32767, 2147483647, 2147483647},
      {-kInf, -32768, -32768, -2147483647 - 1, -2147483647 - 1},
      {1e9, 32767, 32767, 1000000000, 1000000000},
      {-1e12, -32768, -32768, -2147483647 - 1, -2147483647 - 1},
      {32767.9, 32767, 32767, 32767, 32768},
      {-2.7, -2, -3, -2, -3},
      {2.5, 2, 3, 2, 3},
      {-2.5, -2, -3, -2, -3},
      {2147483647.6, 32767, 32767, 2147483647, 2147483647},
      {-0.4, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fld::trunc16(c.v), c.t16) << c.v;
    EXPECT_EQ(fld::nint16(c.v), c.n16) << c.v;
    EXPECT_EQ(fld::trunc32(c.v), c.t32) << c.v;
    EXPECT_EQ(fld::nint32(c.v), c.n32) << c.v;
  }
}
// The float forms agree with the double forms for every float: halves and integers with their
// neighbouring floats, tiny values, the bounds, and random bit patterns of every exponent.
TEST(Fields, FloatRoundingAgreesWithTheDoubleForm) {
  std::vector<float> values = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-45f, -1e-45f, 0.5f, -0.5f,
                               32766.5f, 32767.0f, 32767.5f, -32767.5f, -32768.0f, -32768.5f,
                               2147483520.0f, 2147483648.0f, -2147483648.0f, -2147483904.0f,
                               static_cast<float>(kNaN), static_cast<float>(kInf), static_cast<float>(-kInf)};
  // Every integer and half from -3000 to 3000 is taken with 40 neighbouring floats on each side,
  // where the rounding direction changes.
  for (int k = -3000; k <= 3000; ++k)
    for (const float base : {static_cast<float>(k), k + 0.5f}) {
      float up = base, down = base;
      for (int u = 0; u < 40; ++u) {
        values.push_back(up);
        values.push_back(down);
        up = std::nextafter(up, std::numeric_limits<float>::infinity());
        down = std::nextafter(down, -std::numeric_limits<float>::infinity());
      }
    }
  const int cases = testsupport::generated_cases(2000000, 200000);
  const uint64_t seed = testsupport::generated_seed(20261217);
  std::mt19937_64 rng(seed);
  for (int k = 0; k < cases; ++k) {
    // The low 32 bits of each draw are copied into a float, so NaNs, infinities, subnormals and
    // every exponent can come up.
    const auto bits = static_cast<uint32_t>(rng());
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  for (const float f : values) {
    ASSERT_EQ(fld::nint16_of_float(f), fld::nint16(static_cast<double>(f))) << "seed " << seed << " value " << f;
    ASSERT_EQ(fld::nint32_of_float(f), fld::nint32(static_cast<double>(f))) << "seed " << seed << " value " << f;
  }
}
}  // namespace
