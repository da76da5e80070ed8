#include "engine/ui/HVCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "platform/core/Random.h"

namespace HVEngine::UI {

namespace {
/// Fixed steps a label waits between writes while counting.
constexpr int kSkipSteps = 3;
/// The smallest step of a count (coins per fixed step), before acceleration.
constexpr double kMinIncrement = 0.1;
constexpr double kStepsPerSecond = 50;
}  // namespace

void HVCounter::Awake() {
  mLabel = GetGameObject().GetComponent<platform::Label>();
  skipUpdate = platform::Random::Range(0, kSkipSteps + 1);
}

void HVCounter::WriteLabel() {
  if (!mLabel.Get()) mLabel = GetGameObject().GetComponent<platform::Label>();
  platform::Label* label = mLabel.Get();
  if (!label) return;
  const std::string_view pre = usePrefix ? std::string_view(prefix) : std::string_view();
  label->SetText(useBigFormat ? FormatExtensions::FormatBigNumber(currentValue, true, pre)
                              : FormatExtensions::FormatNumber(currentValue, true, pre));
}

void HVCounter::SetCurrentValue(double value) {
  if (!std::isfinite(value)) return;
  currentValue = value;
  targetValue = value;
  WriteLabel();
}

void HVCounter::SetTargetValue(double value) {
  if (!std::isfinite(value)) return;
  targetValue = value;
  acceleration = initialAcceleration;
  increment = std::max(kMinIncrement, std::abs(value - currentValue) / 3000) * acceleration;
}

void HVCounter::Terminate() {
  currentValue = targetValue;
  WriteLabel();
}

void HVCounter::TerminateInSeconds(float seconds) {
  const double steps = static_cast<double>(seconds) * kStepsPerSecond;
  const double distance = std::abs(targetValue - currentValue);
  // Zero or fewer seconds: the count ends at the next step.
  increment = steps > 0 ? std::max(kMinIncrement, distance / steps) : std::max(kMinIncrement, distance);
  initialAcceleration = 1;
  maxAcceleration = 1;
  acceleration = 1;
}

void HVCounter::FixedUpdate() {
  if (currentValue == targetValue) return;
  if (acceleration < maxAcceleration) {
    const double next = std::min(maxAcceleration, acceleration + accelerationIncrement);
    // A zero factor would make every later step zero: the count would never end.
    if (acceleration > 0) increment *= next / acceleration;
    acceleration = next;
  }
  const double step = std::abs(increment);
  if (currentValue < targetValue)
    currentValue = std::min(targetValue, currentValue + step);
  else
    currentValue = std::max(targetValue, currentValue - step);
  // A step of 0 (a scene's zero acceleration) would never arrive: it ends here.
  if (currentValue == targetValue || step == 0 || !std::isfinite(step)) {
    currentValue = targetValue;
    WriteLabel();
    skipUpdate = kSkipSteps;
  } else if (skipUpdate > 0) {
    --skipUpdate;
  } else {
    WriteLabel();
    skipUpdate = kSkipSteps;
  }
}

}  // namespace HVEngine::UI
