/*
 * Spreads a number over child labels, one decimal digit each. The child named "1" takes the units,
 * "2" the tens and so on. FixedUpdate does nothing until the value changes, and then rewrites only
 * the labels whose digit differs from the cached one.
 */
#include "engine/ui/HVDigitsDisplay.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace HVEngine::UI {

namespace {
constexpr int kBlank = -2;

/// Whole units of a value, without sign; beyond the 64-bit range the largest.
std::uint64_t WholeUnits(double v) {
  if (!std::isfinite(v)) return 0;
  const double m = std::trunc(std::abs(v));
  // As a double this literal rounds up to 2^64, which no longer fits the integer, so equality must
  // saturate too.
  if (m >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(m);
}
}  // namespace

void HVDigitsDisplay::FixedUpdate() {
  if (displayValue == lastValue) return;
  const int n = GetGameObject().GetTransform().ChildCount();
  while (static_cast<int>(currentChildren.size()) < n) {
    const std::string name = std::to_string(currentChildren.size() + 1);
    platform::GameObject* child = GetGameObject().FindChild(name);
    // -1 is neither a digit nor kBlank, so the first pass writes every label it reaches.
    currentValues.push_back(-1);
    currentChildren.emplace_back(child ? child->GetComponent<platform::Label>() : nullptr);
  }
  std::uint64_t a = WholeUnits(displayValue);
  for (std::size_t p = 0; p < currentChildren.size(); ++p) {
    platform::Label* label = currentChildren[p].Get();
    if (!label) break;
    const int digit = static_cast<int>(a % 10);
    // Zeros inside a number stay while leading ones are blanked: 105 gives 5, 0, 1, then blanks. A
    // value of 0 leaves even the units blank unless `leadingZeros` is set.
    const int shown = (leadingZeros || a >= 10 || digit != 0) ? digit : kBlank;
    if (shown != currentValues[p]) {
      label->SetText(shown == kBlank ? std::string() : std::string(1, static_cast<char>('0' + digit)));
      currentValues[p] = shown;
    }
    a /= 10;
  }
  lastValue = displayValue;
}

}  // namespace HVEngine::UI
