#pragma once
// Coin amounts as label texts, and float comparisons. Labels such as the
// balance are rewritten every frame while they count, so formatting uses stack
// buffers and allocates only the result.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace HVEngine {

class FormatExtensions {
 public:
  /// Amounts from here on are written as millions.
  static constexpr std::uint64_t BIG_NUMBER_LIMIT = 1000000;
  /// Prefix, number and suffix that fit without growing the result.
  static constexpr int MAX_STRING_SIZE = 48;
  /// The largest unsigned 64-bit value with separators: 20 digits and 6 commas.
  static constexpr int MAX_NUMBER_SIZE = 26;

  /// At most 1e-5 apart, allowing for the rounding of the two floats themselves.
  static bool NearlyEqual(float a, float b);
  /// Equal, or apart by the smallest positive float.
  static bool Equal(float a, float b);

  // Integer digits with a "," between thousands (useCommas), between prefix and
  // suffix; zero is "0" alone. Doubles and floats are truncated towards zero.
  // A negative amount is written with "-" after the prefix, NaN as 0, and an
  // amount beyond the 64-bit range as the largest 64-bit value. A text that is
  // not a number is logged and written as 0.
  static std::string FormatNumber(std::uint64_t number, bool useCommas = true, std::string_view prefix = {},
                                  std::string_view suffix = {});
  static std::string FormatNumber(double number, bool useCommas = true, std::string_view prefix = {},
                                  std::string_view suffix = {});
  static std::string FormatNumber(float number, bool useCommas = true, std::string_view prefix = {},
                                  std::string_view suffix = {});
  static std::string FormatNumber(std::string_view number, bool useCommas = true, std::string_view prefix = {},
                                  std::string_view suffix = {});
  static std::string FormatNumber(const char* number, bool useCommas = true, std::string_view prefix = {},
                                  std::string_view suffix = {}) {
    return FormatNumber(std::string_view(number ? number : ""), useCommas, prefix, suffix);
  }
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, std::uint64_t>) static std::string
      FormatNumber(T number, bool useCommas = true, std::string_view prefix = {}, std::string_view suffix = {}) {
    return Write(number < 0, Magnitude(number), false, useCommas, prefix, suffix);
  }

  // Like FormatNumber below BIG_NUMBER_LIMIT; from there on millions with two
  // decimals cut (not rounded) and "m": 1999999 is "1.99m".
  static std::string FormatBigNumber(std::uint64_t number, bool useCommas = true, std::string_view prefix = {},
                                     std::string_view suffix = {});
  static std::string FormatBigNumber(double number, bool useCommas = true, std::string_view prefix = {},
                                     std::string_view suffix = {});
  static std::string FormatBigNumber(float number, bool useCommas = true, std::string_view prefix = {},
                                     std::string_view suffix = {});
  static std::string FormatBigNumber(std::string_view number, bool useCommas = true, std::string_view prefix = {},
                                     std::string_view suffix = {});
  static std::string FormatBigNumber(const char* number, bool useCommas = true, std::string_view prefix = {},
                                     std::string_view suffix = {}) {
    return FormatBigNumber(std::string_view(number ? number : ""), useCommas, prefix, suffix);
  }
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, std::uint64_t>) static std::string
      FormatBigNumber(T number, bool useCommas = true, std::string_view prefix = {}, std::string_view suffix = {}) {
    return Write(number < 0, Magnitude(number), true, useCommas, prefix, suffix);
  }

 private:
  template <std::integral T>
  static std::uint64_t Magnitude(T number) {
    if constexpr (std::is_signed_v<T>)
      return number < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    else
      return static_cast<std::uint64_t>(number);
  }
  static std::string Write(bool negative, std::uint64_t magnitude, bool big, bool useCommas, std::string_view prefix,
                           std::string_view suffix);
  static std::string WriteDouble(double number, bool big, bool useCommas, std::string_view prefix,
                                 std::string_view suffix);
  static std::string WriteText(std::string_view number, bool big, bool useCommas, std::string_view prefix,
                               std::string_view suffix);
};

/// Add-or-replace for maps.
class DictionaryExtentions {
 public:
  /// Replaces the value of an existing key, else adds the pair.
  template <class Map, class Key, class Value>
  static void AddOrSet(Map& dictionary, Key&& key, Value&& value) {
    dictionary[std::forward<Key>(key)] = std::forward<Value>(value);
  }
};

}  // namespace HVEngine
