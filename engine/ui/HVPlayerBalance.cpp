/*
 * Shows a balance that counts towards a target instead of jumping. A change of the player's
 * balance, or a direct call, works out the target in UpdateLabel; FixedUpdate then moves the shown
 * value and writes the label. The shared instant flag skips the counting.
 */
#include "engine/ui/HVPlayerBalance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "platform/core/Random.h"

namespace HVEngine::UI {

namespace {
constexpr int kSkipSteps = 3;
/// A falling count closer than this (coins) lands on its target: a 25th of
/// the rest alone would never get there.
constexpr double kSnapDistance = 0.5;
}  // namespace

void HVPlayerBalance::Awake() {
  HVComponent::Awake();
  platform::GameObject* child = GetGameObject().FindChild("Value");
  valueLabel = child ? child->GetComponent<platform::Label>() : nullptr;
}

void HVPlayerBalance::Start() {
  skipUpdate = platform::Random::Range(0, kSkipSteps + 1);
  playerBalance.RegisterListener(this, [this](double v) { UpdateLabel(v); });
  // Listeners hear only later changes; the balance must show from the start.
  UpdateLabel();
}

void HVPlayerBalance::WriteLabel() {
  platform::Label* label = valueLabel.Get();
  if (!label) return;
  label->SetText(showFullValue ? FormatExtensions::FormatNumber(currentValue, useCommas, valuePrefix)
                               : FormatExtensions::FormatBigNumber(currentValue, useCommas, valuePrefix));
}

void HVPlayerBalance::UpdateLabel(double) {
  const double balance = playerBalance.Value();
  // Written this way round so that NaN is turned away along with negative balances.
  if (!(balance >= 0)) return;
  // While the balance is held the old target stays. Otherwise a balance of 1000 with a pending win
  // of 250 and a bet of 50 gives 1200 on a normal spin, or 1250 during free games.
  double target = targetValue;
  if (!(balanceHeld && balanceHeld())) {
    target = balance + pendingWinSS;
    if (lastSpinType && *lastSpinType == "normal" && freeGames == 0) target -= pendingBet;
  }
  if (!(target >= 0) || !std::isfinite(target)) return;
  targetValue = target;
  if (instantBalance)
    currentValue = targetValue;
  else
    minDecrease = (targetValue - currentValue) / 2000;
  WriteLabel();
}

void HVPlayerBalance::FixedUpdate() {
  if (currentValue == targetValue) return;
  const double d = std::abs(targetValue - currentValue);
  if (instantBalance || (targetValue < currentValue && d < kSnapDistance)) {
    currentValue = targetValue;
  } else {
    // A rise of 10000 starts at 400 a step and never goes below 5. On a fall the minimum is
    // negative, so a 25th of the rest is used.
    const double step = std::max(d / 25, minDecrease);
    if (step >= d)
      currentValue = targetValue;
    else
      currentValue += targetValue > currentValue ? step : -step;
  }
  if (currentValue == targetValue) {
    // Later changes are then shown at once for as long as the flag stays set.
    instantBalance = true;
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
