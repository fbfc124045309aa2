#include "platform/fields.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace fld {
namespace {
std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

std::string right(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Digits of a (finite, >= 0) in fixed notation with d decimals, rounded to nearest (exact ties
// to even), as printf's %.*f writes them; to_chars gives the same digits without the cost.
std::string fixed(double a, int d) {
  // Below 1e40 the integer part has at most 41 digits; the decimals asked for here stay below 60.
  char buf[160];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, d);
  if (r.ec != std::errc()) {
    const int n = std::snprintf(nullptr, 0, "%.*f", d, a);
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), "%.*f", d, a);
    return std::string(big.data());
  }
  return std::string(buf, r.ptr);
}

// True when a (finite, >= 0) lies exactly halfway between two values of d decimals. A binary
// fraction M / 2^k (M odd) has exactly k decimals, the last one a 5: so a is such a tie exactly
// when k is d + 1.
bool exact_tie(double a, int d) {
  if (a == 0.0) return false;
  int e = 0;
  const double m = std::frexp(a, &e);  // a = m * 2^e, m in [0.5, 1)
  auto mant = static_cast<uint64_t>(std::ldexp(m, 53));
  int k = 53 - e;
  const int tz = std::countr_zero(mant);
  k -= tz;
  return k == d + 1;
}

__extension__ typedef unsigned __int128 Wide;  // the compilers' 128-bit integer (GCC, Clang)

// The same digits by integer arithmetic, for the field widths of the files (at most 17 decimals,
// values below 2^63): a = M / 2^k exactly, so a * 10^d = M * 10^d / 2^k, whose quotient and
// remainder give the rounding half away from zero with no doubt about ties (a nudge to the next
// double would step past the tie where a unit of the last place is wider than a decimal). False
// when the value is out of that range; no value beyond it has a fraction.
// The digits go to out (kExactChars at most), their count to len.
constexpr std::size_t kExactChars = 64;
bool round_abs_exact(double a, int d, char* out, std::size_t& len) {
  static constexpr uint64_t kPow10[18] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull};
  if (d > 17 || !(a < 9.2e18)) return false;
  Wide q = 0;
  if (a != 0.0) {
    // a = mant / 2^k from its bits (a subnormal has no hidden bit and the least exponent).
    const auto bits = std::bit_cast<uint64_t>(a);
    const int biased = static_cast<int>(bits >> 52);
    uint64_t mant = bits & ((uint64_t{1} << 52) - 1);
    if (biased != 0) mant |= uint64_t{1} << 52;
    const int k = 1075 - (biased != 0 ? biased : 1);     // k > -11 below 2^63
    const Wide p = static_cast<Wide>(mant) * kPow10[d];  // below 2^113
    Wide r = 0;
    if (k <= 0) {
      r = p << -k;
    } else if (k < 128) {
      r = p >> k;
      const Wide half = static_cast<Wide>(1) << (k - 1);
      if ((p & ((half << 1) - 1)) >= half) ++r;
    }  // else a * 10^d is below 2^-15: it rounds to 0
    q = r;
  }
  char buf[48];  // a * 10^d is below 2^120: at most 37 digits
  std::size_t n = 0;
  while (q > std::numeric_limits<uint64_t>::max()) {  // the wide division only where it is needed
    buf[sizeof buf - 1 - n++] = static_cast<char>('0' + static_cast<int>(q % 10));
    q /= 10;
  }
  for (auto low = static_cast<uint64_t>(q); n == 0 || low != 0; low /= 10)
    buf[sizeof buf - 1 - n++] = static_cast<char>('0' + static_cast<int>(low % 10));
  // At least one digit before the point.
  const auto places = static_cast<std::size_t>(d);
  len = 0;
  if (n <= places) {
    std::memset(out, '0', places + 1 - n);
    len = places + 1 - n;
  }
  std::memcpy(out + len, buf + sizeof buf - n, n);
  len += n;
  std::memmove(out + len - places + 1, out + len - places, places);
  out[len - places] = '.';
  ++len;
  return true;
}

// Magnitude a (finite, >= 0) with d decimals, rounded half away from zero, where
// round_abs_exact cannot. Correct rounding of the exact binary value breaks exact ties to even,
// so ties are found first and nudged upward.
std::string round_abs(double a, int d) {
  if (exact_tie(a, d)) a = std::nextafter(a, std::numeric_limits<double>::infinity());
  std::string out = fixed(a, d);
  if (d == 0) out += '.';  // the point is always written
  return out;
}

bool is_blank(char c) { return c == ' '; }

// The digits times ten to the scale, when that is found by one exact operation: digits worth at
// most 2^53 and a power of ten of at most 22 are both exact doubles, and a product or quotient of
// exact doubles is correctly rounded, as strtod's conversion of the same decimal text is. False
// when the slow conversion is needed.
bool exact_decimal(std::string_view digits, long scale, double& out) {
  static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (scale < -22 || scale > 22) return false;
  std::size_t i = 0;
  while (i < digits.size() && digits[i] == '0') ++i;
  if (digits.size() - i > 16) return false;
  uint64_t m = 0;
  for (; i < digits.size(); ++i) m = m * 10 + static_cast<uint64_t>(digits[i] - '0');
  if (m > (uint64_t{1} << 53)) return false;
  const double v = static_cast<double>(m);
  out = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
  return true;
}
}  // namespace

std::string fmt_i(long long v, int w) { return right(std::to_string(v), w); }

std::string fmt_f(double v, int w, int d) {
  if (d < 0) d = 0;
  if (!std::isfinite(v) || std::fabs(v) >= 1e40) return stars(w);
  char exact[kExactChars];
  std::size_t n = 0;
  std::string slow;
  const char* digits = exact;
  if (!round_abs_exact(std::fabs(v), d, exact, n)) {
    slow = round_abs(std::fabs(v), d);
    digits = slow.data();
    n = slow.size();
  }
  const std::string_view text(digits, n);
  const bool neg = v < 0 && text.find_first_not_of("0.") != std::string_view::npos;
  std::size_t skip = 0;
  // Below 1 the leading zero is the first thing to give way.
  if (static_cast<int>(n + neg) > w && text.substr(0, 2) == "0.") skip = 1;
  const std::size_t len = n - skip + neg;
  if (w < 0 || len > static_cast<std::size_t>(w)) return stars(w);
  std::string out(static_cast<std::size_t>(w), ' ');
  char* p = out.data() + (static_cast<std::size_t>(w) - len);
  if (neg) *p++ = '-';
  std::memcpy(p, digits + skip, n - skip);
  return out;
}

std::string fmt_a(std::string_view s, int w) { return pad(s, static_cast<std::size_t>(w > 0 ? w : 0)); }

long long read_i(std::string_view field, bool* ok) {
  bool good = true, neg = false, any = false, sign = false;
  unsigned long long v = 0;
  bool overflow = false;
  for (char c : field) {
    if (is_blank(c)) continue;
    if ((c == '+' || c == '-') && !any && !sign) {
      sign = true;
      neg = c == '-';
    } else if (c >= '0' && c <= '9') {
      any = true;
      if (v > (std::numeric_limits<unsigned long long>::max() - 9) / 10)
        overflow = true;
      else
        v = v * 10 + static_cast<unsigned long long>(c - '0');
    } else {
      good = false;
    }
  }
  if (sign && !any) good = false;
  const unsigned long long lim = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  if (overflow || v > lim + (neg ? 1ULL : 0ULL)) {
    // Too long for any integer: unreadable, the nearest bound comes back.
    if (ok) *ok = false;
    return neg ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  }
  if (ok) *ok = good;
  if (!good) return 0;
  if (neg) return v == lim + 1ULL ? std::numeric_limits<long long>::min() : -static_cast<long long>(v);
  return static_cast<long long>(v);
}

double read_f(std::string_view field, int d, bool* ok) {
  // Collect sign, mantissa digits, point and exponent with blanks removed, then let strtod do
  // the correctly rounded conversion of the decimal text.
  std::string mant;
  bool neg = false, sign = false, point = false, any = false, good = true;
  long exp10 = 0;
  int frac_digits = 0;
  std::size_t i = 0;
  const std::size_t n = field.size();
  auto skip = [&] {
    while (i < n && is_blank(field[i])) ++i;
  };
  skip();
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    sign = true;
    neg = field[i] == '-';
    ++i;
  }
  for (; i < n; ++i) {
    char c = field[i];
    if (is_blank(c)) continue;
    if (c >= '0' && c <= '9') {
      any = true;
      mant.push_back(c);
      if (point) ++frac_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (i < n) {
    // Exponent: E or D with an optional sign, or a bare sign.
    char c = field[i];
    bool has_exp = false;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
      has_exp = true;
    } else if (c == '+' || c == '-') {
      has_exp = true;
    }
    if (!has_exp || !any) {
      good = false;
    } else {
      skip();
      bool eneg = false, edig = false;
      if (i < n && (field[i] == '+' || field[i] == '-')) {
        eneg = field[i] == '-';
        ++i;
      }
      long e = 0;
      for (; i < n; ++i) {
        char ch = field[i];
        if (is_blank(ch)) continue;
        if (ch < '0' || ch > '9') {
          good = false;
          break;
        }
        edig = true;
        if (e < 100000) e = e * 10 + (ch - '0');
      }
      if (!edig) good = false;
      exp10 = eneg ? -e : e;
    }
  }
  if ((sign || point) && !any) good = false;
  if (!good) {
    if (ok) *ok = false;
    return 0.0;
  }
  if (!any) {
    if (ok) *ok = true;
    return 0.0;
  }
  long scale = exp10 - (point ? frac_digits : d);
  double fast = 0.0;
  if (exact_decimal(mant, scale, fast)) {
    if (ok) *ok = true;
    return neg ? -fast : fast;
  }
  std::string text = (neg ? "-" : "") + mant + "e" + std::to_string(scale);
  double v = std::strtod(text.c_str(), nullptr);
  if (ok) *ok = std::isfinite(v);
  return v;
}

std::string_view column(std::string_view line, std::size_t col, std::size_t w) {
  if (col >= line.size()) return {};
  return line.substr(col, w);
}

std::string pad(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

std::string_view rtrim(std::string_view s) {
  std::size_t e = s.size();
  // Eight at a time over the long blank tails of fixed fields: a byte is a blank or a NUL
  // exactly when it has no bit outside 0x20.
  while (e >= 8) {
    uint64_t w = 0;
    std::memcpy(&w, s.data() + e - 8, 8);
    if ((w & 0xDFDFDFDFDFDFDFDFull) != 0) break;
    e -= 8;
  }
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
  return s.substr(0, e);
}

void set_text(char* dst, std::size_t n, std::string_view s) {
  const std::size_t k = std::min(n, s.size());
  if (k > 0) std::memmove(dst, s.data(), k);  // the text may be a view of dst itself
  if (n > k) std::memset(dst + k, ' ', n - k);
}

std::string get_text(const char* src, std::size_t n) { return std::string(rtrim(std::string_view(src, n))); }

}  // namespace fld
