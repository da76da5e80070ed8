/*
 * Keeps the list of living shared values and turns their contents into text. Values enter the list
 * on construction and leave it on destruction, which lets ClearAllListeners reach them all without
 * owning any. For formatted text, FormatText reads the format through ParseFormat and assembles
 * the digits itself; formats it does not handle end in DefaultText. Floating-point defaults come
 * from ShortestText, which lays out the shortest digits that read back as the same number.
 */
#include "engine/core/HVSharedValue.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

namespace HVEngine {

// Meant to run once per value, as the constructors do: there is no test for duplicates, and
// Unregister removes a single entry.
void HVSharedBase::Register() { sharedData.push_back(this); }

void HVSharedBase::Unregister() {
  // A value that is not listed is ignored; the others keep their order.
  if (auto it = std::find(sharedData.begin(), sharedData.end(), this); it != sharedData.end()) sharedData.erase(it);
}

void HVSharedBase::ClearAllListeners() {
  // Null entries are removed first because the loop below calls through each pointer.
  std::erase(sharedData, nullptr);
  for (HVSharedBase* value : sharedData) value->ClearListeners();
}

void HVSharedBase::ResetStatics() { ClearAllListeners(); }

namespace detail {
namespace {

std::string Grouped(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: "1234567" gets one before the 2
    // and one before the 5. The input must carry no sign.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string MagnitudeDigits(std::int64_t v) {
  // Negating as unsigned also works for the smallest 64-bit value, whose magnitude
  // 9223372036854775808 does not fit the signed type.
  const std::uint64_t m = v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return std::to_string(m);
}

struct NumberFormat {
  char kind = 0;       ///< upper-case format letter, 0 for an unknown format
  int precision = -1;  ///< -1 when the format gives none
};

NumberFormat ParseFormat(std::string_view format) {
  if (format.empty()) return {'G', -1};
  char c = format[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Any other letter returns kind 0, which both FormatText overloads answer with the default text.
  if (c != 'N' && c != 'F' && c != 'D' && c != 'G') return {};
  int precision = -1;
  if (format.size() > 1) {
    const auto digits = format.substr(1);
    // Two digits at most, so a precision never exceeds 99.
    if (digits.size() > 2) return {};
    int p = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), p);
    // The number must use up the rest of the format; "N2x" is unknown, not "N2".
    if (ec != std::errc() || end != digits.data() + digits.size()) return {};
    precision = p;
  }
  return {c, precision};
}

/// |v| with `decimals` decimals, rounded half away from zero on its exact value.
void FixedParts(double v, int decimals, std::string& integer, std::string& fraction) {
  const int extra = 40;  // digits past the last kept one, so the rounding digit is exact
  // The first call only measures; the buffer then gets one more byte for the terminating zero,
  // which is cut off afterwards.
  const int n = std::snprintf(nullptr, 0, "%.*f", decimals + extra, std::fabs(v));
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals + extra, std::fabs(v));
  text.resize(static_cast<std::size_t>(n));
  const auto dot = text.find('.');
  std::string kept = text.substr(0, dot) + text.substr(dot + 1, static_cast<std::size_t>(decimals));
  // Rounds up on the decimal digits, carrying leftwards through nines. 0.125 with two decimals
  // keeps "012", sees a 5 and becomes "013", hence 0.13.
  if (text[dot + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t i = kept.size();
    while (i > 0) {
      --i;
      if (kept[i] == '9') {
        kept[i] = '0';
      } else {
        ++kept[i];
        break;
      }
      // Reached with i at 0 only when every digit was a nine: 9.996 with two decimals goes from
      // "999" to "000" to "1000", hence 10.00.
      if (i == 0) kept.insert(kept.begin(), '1');
    }
  }
  // Split from the right, since a carry may have made the integer part one digit longer.
  integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
  fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
}

std::string ShortestText(double v, bool single, int fixedLimit) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // A float is converted as a float: 0.1f gives "0.1", while its widened value would need many
  // more digits to round-trip.
  const auto r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::scientific)
                        : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const auto e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits.push_back(c);
  const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  std::string out = negative ? "-" : "";
  // Plain notation from 0.0001 up to, but not including, 10 to the power fixedLimit; outside that
  // range the exponent form below is used.
  if (exponent > -5 && exponent < fixedLimit) {
    if (exponent < 0) {
      // Digits "15" with exponent -2 get one zero after the point: 0.015.
      out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      // Digits "15" with exponent 3 are padded to 1500; digits "125" with exponent 1 are split
      // after two, giving 12.5.
      const auto intDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits + std::string(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
      }
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  out += exponent < 0 ? "E-" : "E+";
  // The exponent has at least two digits, as in 1.5E-07.
  if (magnitude < 10) out += "0";
  out += std::to_string(magnitude);
  return out;
}

}  // namespace

std::string DefaultText(bool v) { return v ? "True" : "False"; }
std::string DefaultText(std::int64_t v) { return std::to_string(v); }
// The limits decide where exponents begin: a float of 1e9 gives "1E+09", a double of 1e15 gives
// "1E+15".
std::string DefaultText(float v) { return ShortestText(v, true, 9); }
std::string DefaultText(double v) { return ShortestText(v, false, 15); }
std::string DefaultText(const std::optional<std::string>& v) { return v.value_or(std::string()); }

std::string RecordText(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // The demangled name is allocated with malloc and belongs to the caller; freeing null after a
  // failure does nothing.
  std::free(name);
  return out;
}

std::string FormatText(std::int64_t v, std::string_view format) {
  const NumberFormat nf = ParseFormat(format);
  const std::string sign = v < 0 ? "-" : "";
  const std::string digits = MagnitudeDigits(v);
  switch (nf.kind) {
    case 'N': {
      const auto decimals = static_cast<std::size_t>(nf.precision < 0 ? 2 : nf.precision);
      // An integer has no fraction, so the decimals are zeros: -1234567 with "N" gives
      // "-1,234,567.00".
      return sign + Grouped(digits) + (decimals > 0 ? "." + std::string(decimals, '0') : "");
    }
    case 'F': {
      const int p = nf.precision < 0 ? 2 : nf.precision;
      return sign + digits + (p > 0 ? "." + std::string(static_cast<std::size_t>(p), '0') : "");
    }
    case 'D': {
      const auto width = static_cast<std::size_t>(nf.precision < 0 ? 0 : nf.precision);
      // The width counts digits without the sign: -42 with "D5" gives "-00042".
      return sign + (digits.size() < width ? std::string(width - digits.size(), '0') : "") + digits;
    }
    default:
      return DefaultText(v);
  }
}

std::string FormatText(double v, std::string_view format, bool single) {
  const NumberFormat nf = ParseFormat(format);
  // Infinities and NaN must leave here, because FixedParts relies on finding a decimal point in
  // the printed text.
  if ((nf.kind != 'N' && nf.kind != 'F') || !std::isfinite(v))
    return single ? DefaultText(static_cast<float>(v)) : DefaultText(v);
  const int p = nf.precision < 0 ? 2 : nf.precision;
  std::string integer, fraction;
  FixedParts(v, p, integer, fraction);
  // The sign comes from the unrounded value, so -0.001 with "F2" gives "-0.00".
  std::string out = std::signbit(v) ? "-" : "";
  out += nf.kind == 'N' ? Grouped(integer) : integer;
  if (p > 0) out += "." + fraction;
  return out;
}

}  // namespace detail
}  // namespace HVEngine
