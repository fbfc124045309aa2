// Fixed-width fields, blank-padded texts and safe float-to-integer conversion: the one place
// where these rules live. Text files are written with Fortran-style field lists (Iw, Fw.d, Aw)
// and read the same way.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace fld {
// Iw: right-aligned integer in w columns; w asterisks when it does not fit.
std::string fmt_i(long long v, int w);
// Fw.d: right-aligned real in w columns with d decimals, rounded half away from zero; a leading
// 0 below 1 ("0.500", "-0.500") when it fits; no sign on a value that rounds to zero; w
// asterisks when it does not fit or is not finite.
std::string fmt_f(double v, int w, int d);
// Aw: the text cut or blank-padded to w characters.
std::string fmt_a(std::string_view s, int w);

// Reads an Iw field: blanks ignored, an all-blank field is 0. ok=false on other characters
// (the value is then 0) and on too many digits (the value is then the nearest bound).
long long read_i(std::string_view field, bool* ok = nullptr);
// Reads an Fw.d field: blanks ignored, all blank is 0; digits without a decimal point take d
// implied decimals; an explicit point overrides them; an exponent (E or D) is accepted.
// ok=false on other characters (the value is then 0) and on a value beyond the double range.
double read_f(std::string_view field, int d, bool* ok = nullptr);
// Reads the field of width w starting at column col (0-based) of a line; short lines read as blanks.
std::string_view column(std::string_view line, std::size_t col, std::size_t w);

// Blank-padded fixed-length texts.
std::string pad(std::string_view s, std::size_t n);
std::string_view rtrim(std::string_view s);
// Copies s into a fixed char array, blank-padded or cut.
void set_text(char* dst, std::size_t n, std::string_view s);
std::string get_text(const char* src, std::size_t n);  // with trailing blanks removed
template <class Arr>
void set_text(Arr& dst, std::string_view s) {
  set_text(dst.data(), dst.size(), s);
}
template <class Arr>
std::string get_text(const Arr& src) {
  return get_text(src.data(), src.size());
}
template <std::size_t N>
void set_text(char (&dst)[N], std::string_view s) {
  set_text(dst, N, s);
}
template <std::size_t N>
std::string get_text(const char (&src)[N]) {
  return get_text(src, N);
}

// Float to integer conversions defined for every input: NaN gives 0, values beyond the range
// give the nearest bound. Inline: the redraw converts every pixel coordinate through them.
namespace detail {
template <class T>
inline T saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  return static_cast<T>(v);
}
// Rounding half away from zero without the library call. The truncation is exact within the
// saturated range, and within (min, max) the rounded value stays within [min, max]. No branch
// on the fraction: pixel coordinates fall either way at random.
template <class T>
inline T nearest(double v) {
  // NaN and values at or beyond the bounds as the truncation gives them.
  if (!(v > static_cast<double>(std::numeric_limits<T>::min()) &&
        v < static_cast<double>(std::numeric_limits<T>::max())))
    return saturate<T>(v);
  const int64_t i = static_cast<int64_t>(v);
  const double rest = v - static_cast<double>(i);
  return static_cast<T>(i + static_cast<int64_t>(rest >= 0.5) - static_cast<int64_t>(rest <= -0.5));
}
// nearest() of a float by one addition of a half: a float and a half add in a double without
// rounding, but for floats below 2^-30 in size, whose sums round to no more than the half's
// neighbours and truncate to 0 all the same; so the truncation gives nearest()'s value.
template <class T>
inline T nearest_of_float(float f) {
  const double v = f;
  if (!(v > static_cast<double>(std::numeric_limits<T>::min()) &&
        v < static_cast<double>(std::numeric_limits<T>::max())))
    return saturate<T>(v);
  return static_cast<T>(static_cast<int64_t>(v + std::copysign(0.5, v)));
}
}  // namespace detail

inline int16_t trunc16(double v) { return detail::saturate<int16_t>(std::trunc(v)); }  // integer part
inline int16_t nint16(double v) { return detail::nearest<int16_t>(v); }  // nearest, halves away from zero
inline int32_t trunc32(double v) { return detail::saturate<int32_t>(std::trunc(v)); }
inline int32_t nint32(double v) { return detail::nearest<int32_t>(v); }
// nint16 and nint32 of a float, the same values by a shorter sum (the pixel mapping of each point).
inline int16_t nint16_of_float(float v) { return detail::nearest_of_float<int16_t>(v); }
inline int32_t nint32_of_float(float v) { return detail::nearest_of_float<int32_t>(v); }
}  // namespace fld
