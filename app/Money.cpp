#include "app/Money.h"

#include <cmath>
#include <cstdint>

#include "engine/core/FormatExtensions.h"

namespace slotclient {
namespace {
/// Past this, cents no longer fit a double beside the coins: whole coins only.
constexpr double kCentsLimit = 1e13;
/// Past this the coin formatting cannot hold the amount.
constexpr double kWholeLimit = 1.8e19;

std::string NotFinite(double v) {
  if (std::isnan(v)) return "not a number";
  return v > 0 ? "infinite" : "minus infinite";
}

/// Whole units through the coin formatting, then `digits` decimals when any is not 0.
std::string Decimal(double value, int digits) {
  if (!std::isfinite(value)) return NotFinite(value);
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  if (magnitude >= kWholeLimit) return std::string(negative ? "more than -" : "more than ") +
                                       HVEngine::FormatExtensions::FormatNumber(kWholeLimit);
  double scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  std::uint64_t whole = 0, fraction = 0;
  if (magnitude < kCentsLimit) {
    const auto scaled = static_cast<std::uint64_t>(std::llround(magnitude * scale));
    whole = scaled / static_cast<std::uint64_t>(scale);
    fraction = scaled % static_cast<std::uint64_t>(scale);
  } else {
    whole = static_cast<std::uint64_t>(magnitude);
  }
  std::string text = HVEngine::FormatExtensions::FormatNumber(whole);
  if (negative && (whole != 0 || fraction != 0)) text.insert(0, "-");
  if (fraction != 0) {
    std::string tail = std::to_string(fraction);
    tail.insert(0, static_cast<std::size_t>(digits) - tail.size(), '0');
    text += "." + tail;
  }
  return text;
}
}  // namespace

std::string Coins(double coins) { return Decimal(coins, 2); }

std::string Percent(double part, double whole) {
  if (!(whole > 0)) return "-";
  const double percent = 100.0 * part / whole;
  if (!std::isfinite(percent)) return NotFinite(percent);
  std::string text = Decimal(std::round(percent * 10) / 10, 1);
  if (text.find('.') == std::string::npos && std::isfinite(percent) && std::fabs(percent) < kWholeLimit) text += ".0";
  return text + "%";
}

}  // namespace slotclient
