/*
 * Turns amounts into label text and compares floats with a tolerance. Text is parsed to a double,
 * a double is cut to a sign and an unsigned 64-bit magnitude, and Write turns these into
 * characters, so the rules for zero, commas and millions sit in one place. Digits are built from
 * right to left in a stack buffer and then joined with prefix, sign and suffix.
 */
#include "engine/core/FormatExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/HVSharedData.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine {
namespace {
constexpr double kTwoTo64 = 18446744073709551616.0;

/// Writes the digits of `v` backwards so that they end at `end`; returns where they start.
char* WriteDigits(char* end, std::uint64_t v, bool useCommas) {
  int n = 0;
  do {
    // Digits come out lowest first, so a comma goes in after three of them once another digit
    // follows: 1234567 is built as 7, 6, 5, comma, 4 and so on, and reads 1,234,567. No comma can
    // lead the number.
    if (useCommas && n > 0 && n % 3 == 0) *--end = ',';
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
    ++n;
  } while (v != 0);
  return end;
}
}  // namespace

bool FormatExtensions::NearlyEqual(float a, float b) {
  // 1.00001f lies 1.0014e-5 above 1.0f: the inputs' own rounding (one float
  // step at their magnitude) is allowed on top of the 1e-5.
  const float slack = std::numeric_limits<float>::epsilon() * std::max(std::fabs(a), std::fabs(b));
  // At 1000 the slack is about 1.2e-4, so 1000 and the next float, about 6.1e-5 higher, count as
  // equal although they differ by more than 1e-5. A NaN on either side gives false.
  return std::fabs(a - b) <= 1e-5f + slack;
}

bool FormatExtensions::Equal(float a, float b) { return std::fabs(a - b) <= HVSharedData::EPSILON; }

std::string FormatExtensions::Write(bool negative, std::uint64_t magnitude, bool big, bool useCommas,
                                    std::string_view prefix, std::string_view suffix) {
  // Zero drops prefix, suffix and sign, so -0.5, which WriteDouble cuts to 0, does not show as -0.
  if (magnitude == 0) return "0";
  // 30 bytes: the largest plain number takes 26, the largest in millions 22 (14 digits, 4 commas,
  // the point, two decimals and the m).
  char buffer[MAX_NUMBER_SIZE + 4];  // the number, and ".dd" and "m" for millions
  char* const end = buffer + sizeof buffer;
  char* start;
  if (!big || magnitude < BIG_NUMBER_LIMIT) {
    start = WriteDigits(end, magnitude, useCommas);
  } else {
    // 1999999 / 10000 is 199: its two lowest digits become .99 and the remaining 1 goes through
    // WriteDigits, giving 1.99m. 1000000 gives 1.00m.
    const std::uint64_t hundredths = magnitude / 10000;  // cut, not rounded
    char* p = end;
    *--p = 'm';
    *--p = static_cast<char>('0' + hundredths % 10);
    *--p = static_cast<char>('0' + hundredths / 10 % 10);
    *--p = '.';
    start = WriteDigits(p, hundredths / 100, useCommas);
  }
  std::string text;
  text.reserve(prefix.size() + (negative ? 1 : 0) + static_cast<std::size_t>(end - start) + suffix.size());
  text.append(prefix);
  if (negative) text.push_back('-');
  text.append(start, end);
  text.append(suffix);
  return text;
}

std::string FormatExtensions::WriteDouble(double number, bool big, bool useCommas, std::string_view prefix,
                                          std::string_view suffix) {
  // NaN has to be caught before the integer conversion below, which is undefined for it; the size
  // test there would let it through.
  if (std::isnan(number)) return "0";
  // The cut is made on the absolute value and the sign travels separately: -5.9 gives magnitude 5
  // and is written as -5.
  const double magnitude = std::trunc(std::fabs(number));
  // Converting a double at or beyond 2^64 to an integer is undefined.
  const std::uint64_t digits =
      magnitude >= kTwoTo64 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(magnitude);
  return Write(number < 0, digits, big, useCommas, prefix, suffix);
}

std::string FormatExtensions::WriteText(std::string_view number, bool big, bool useCommas, std::string_view prefix,
                                        std::string_view suffix) {
  double value = 0;
  if (!platform::ParseDouble(number, value)) {
    platform::LogError("cannot format \"" + std::string(number) + "\": not a number");
    return "0";
  }
  return WriteDouble(value, big, useCommas, prefix, suffix);
}

std::string FormatExtensions::FormatNumber(std::uint64_t number, bool useCommas, std::string_view prefix,
                                           std::string_view suffix) {
  return Write(false, number, false, useCommas, prefix, suffix);
}
std::string FormatExtensions::FormatNumber(double number, bool useCommas, std::string_view prefix,
                                           std::string_view suffix) {
  return WriteDouble(number, false, useCommas, prefix, suffix);
}
std::string FormatExtensions::FormatNumber(float number, bool useCommas, std::string_view prefix,
                                           std::string_view suffix) {
  return WriteDouble(number, false, useCommas, prefix, suffix);
}
std::string FormatExtensions::FormatNumber(std::string_view number, bool useCommas, std::string_view prefix,
                                           std::string_view suffix) {
  return WriteText(number, false, useCommas, prefix, suffix);
}

std::string FormatExtensions::FormatBigNumber(std::uint64_t number, bool useCommas, std::string_view prefix,
                                              std::string_view suffix) {
  return Write(false, number, true, useCommas, prefix, suffix);
}
std::string FormatExtensions::FormatBigNumber(double number, bool useCommas, std::string_view prefix,
                                              std::string_view suffix) {
  return WriteDouble(number, true, useCommas, prefix, suffix);
}
std::string FormatExtensions::FormatBigNumber(float number, bool useCommas, std::string_view prefix,
                                              std::string_view suffix) {
  return WriteDouble(number, true, useCommas, prefix, suffix);
}
std::string FormatExtensions::FormatBigNumber(std::string_view number, bool useCommas, std::string_view prefix,
                                              std::string_view suffix) {
  return WriteText(number, true, useCommas, prefix, suffix);
}

}  // namespace HVEngine
