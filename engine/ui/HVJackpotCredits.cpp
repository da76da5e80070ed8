/*
 * Incoming jackpot blocks land in a shared table through a hook set at load time, and each meter
 * polls that table for its own key. A fixed step first tries to take a new target, then moves the
 * shown value towards it, each on its own countdown. A meter still at zero jumps straight to its
 * value; later rises are climbed.
 */
#include "engine/ui/HVJackpotCredits.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"

namespace HVEngine::UI {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.SetJackpot = [](const std::string& key, const Network::JackpotData& block) {
    HVJackpotCredits::jackpots[key] = block;
  };
  return true;
}();

constexpr int kReadPauseSteps = 50;
constexpr int kDisplayPauseSteps = 5;

const std::string* TextMember(const Network::JackpotData& block, const std::string& key) {
  const platform::Json* v = block.get(key);
  return v && v->is_string() ? v->get_ptr<const std::string*>() : nullptr;
}
}  // namespace

void HVJackpotCredits::ResetStatics() { jackpots = {}; }

void HVJackpotCredits::Start() {
  if (!digits.Get() && !label.Get()) label = GetGameObject().GetComponent<platform::Label>();
  UpdateJackpotValue();
  displayDelay = platform::Random::Range(0, kDisplayPauseSteps + 1);
}

void HVJackpotCredits::FixedUpdate() {
  UpdateJackpotValue();
  UpdateDisplay();
}

// A text directly in the block wins over one in the nested block. A value stored as a JSON number
// counts as missing, since only strings are taken.
std::optional<std::string> HVJackpotCredits::ValueText() const {
  const Network::JackpotData* block = jackpots.get(gameShortName);
  if (!block) return std::nullopt;
  if (const std::string* text = TextMember(*block, valueHolder)) return *text;
  if (jackpotType.empty()) return std::nullopt;
  const platform::Json* nested = block->get(jackpotType);
  if (!nested || !nested->is_object()) return std::nullopt;
  const auto it = nested->find(valueHolder);
  if (it == nested->end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

void HVJackpotCredits::UpdateJackpotValue() {
  // Only a successful read sets this pause, so a meter without a value looks again on every step.
  if (valueDelay > 0) {
    --valueDelay;
    return;
  }
  if (gameShortName.empty()) return;
  const std::optional<std::string> text = ValueText();
  double value = 0;
  // A text that is no number counts as missing: read again next step.
  if (!text || text->empty() || !platform::ParseDouble(*text, value) || !std::isfinite(value)) return;
  targetValue = value;
  if (currentValue == 0) {
    currentValue = targetValue;
    Show();
  }
  valueDelay = kReadPauseSteps;
}

void HVJackpotCredits::Show() {
  if (HVDigitsDisplay* d = digits.Get())
    d->displayValue = currentValue;
  else if (platform::Label* l = label.Get())
    l->SetText(FormatExtensions::FormatNumber(currentValue, true));
}

void HVJackpotCredits::UpdateDisplay() {
  if (displayDelay > 0) {
    --displayDelay;
    return;
  }
  if (currentValue == targetValue) return;
  const double gap = targetValue - currentValue;
  // A rise moves by a twentieth of the gap, but at least 1 and not past the target: a gap of 1000
  // gives 50, one of 10 gives 1. A fall of 200 lands in one move, because min picks the gap of
  // -200.
  currentValue += std::min(gap, std::max(gap / 20, 1.0));
  Show();
  displayDelay = kDisplayPauseSteps;
}

}  // namespace HVEngine::UI
