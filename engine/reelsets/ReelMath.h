#pragma once
// Index and rounding arithmetic shared by the reel engine's sources.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace HVEngine::Reelsets::detail {

/// The non-negative remainder of `index` by `length`; 0 for an empty strip.
inline int Wrap(std::int64_t index, int length) {
  if (index >= 0 && index < length) return static_cast<int>(index);  // most indices need no division
  if (length <= 0) return 0;
  std::int64_t r = index % length;
  if (r < 0) r += length;
  return static_cast<int>(r);
}

/// The whole part toward zero, saturated so that a huge or NaN distance
/// cannot make the conversion undefined.
inline std::int64_t WholePart(double value) {
  constexpr double kLimit = 4.0e15;  // well inside both double's exact integers and int64
  if (!(value == value)) return 0;
  if (value > kLimit) return static_cast<std::int64_t>(kLimit);
  if (value < -kLimit) return -static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(std::trunc(value));
}

/// Nearest whole number, a half to the even one, whatever the rounding mode.
inline double RoundHalfEven(double value) {
  const double lower = std::floor(value);
  const double diff = value - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

/// The shortest decimal that reads back as `value`, as a double: a speed of
/// 0.35 in single precision computes as 0.35, not as 0.3499999940395355.
inline double DecimalOf(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double out = value;
  if (written.ec == std::errc()) std::from_chars(text, written.ptr, out);
  return out;
}

/// Every piece between commas, empty ones included, as the server writes them.
inline std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace HVEngine::Reelsets::detail
