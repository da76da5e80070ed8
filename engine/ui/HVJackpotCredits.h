#pragma once
// A jackpot meter. Its static table holds the jackpot blocks of every answer
// with statistics, by game key (and "vip_jackpots"); entries are replaced by
// key and never removed. A meter reads its value from the table once a second
// and climbs towards it on every sixth fixed step.
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"
#include "engine/ui/HVDigitsDisplay.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {

class HVJackpotCredits : public HVComponent {
  HV_COMPONENT(HVJackpotCredits, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVJackpotCredits>& t) {
    t.Field("gameShortName", &HVJackpotCredits::gameShortName)
        .Field("jackpotType", &HVJackpotCredits::jackpotType)
        .Field("valueHolder", &HVJackpotCredits::valueHolder)
        .Field("digits", &HVJackpotCredits::digits)
        .Field("label", &HVJackpotCredits::label);
  }

  /// Game key, or "vip_jackpots", to that jackpot block.
  static inline Network::httpJackpots jackpots;
  HV_STATICS(HVJackpotCredits);

  std::string gameShortName;  ///< the key this meter shows
  std::string jackpotType;    ///< a nested block holding the value; empty: the block itself
  std::string valueHolder = "balance";
  platform::Handle<HVDigitsDisplay> digits;
  platform::Handle<platform::Label> label;

  double TargetValue() const { return targetValue; }
  /// The value shown (coins).
  double CurrentValue() const { return currentValue; }

  /// Reads the value from the table, once a second.
  void UpdateJackpotValue();
  /// One move towards the value, every sixth fixed step.
  void UpdateDisplay();

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  std::optional<std::string> ValueText() const;
  void Show();

  double targetValue = 0;
  double currentValue = 0;
  double maxValue = 0;  ///< kept from the scene data; nothing reads it
  int displayDelay = 0;
  int valueDelay = 0;
};

}  // namespace HVEngine::UI
