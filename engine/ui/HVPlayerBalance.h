#pragma once
// The player's balance as the lobby and the games show it: the server's
// balance plus the wins the server has paid that the balance does not hold
// yet, minus the bet of a normal spin still pending. Rises count up in fixed
// steps, falls count down; the label is written every fourth step while
// counting. Main thread only.
#include <functional>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {

class HVPlayerBalance : public HVComponent {
  HV_COMPONENT(HVPlayerBalance, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerBalance>& t) {
    t.Field("valuePrefix", &HVPlayerBalance::valuePrefix)
        .Field("useCommas", &HVPlayerBalance::useCommas)
        .Field("showFullValue", &HVPlayerBalance::showFullValue);
  }

  /// True while an open gamble screen holds the shown balance; the gameplay
  /// fills it. Wiring: resets keep it.
  static inline std::function<bool()> balanceHeld;

  std::string valuePrefix;
  bool useCommas = false;
  bool showFullValue = false;  ///< false: millions as "1.25m"

  /// Works the shown balance out again from the shared values; the argument is not read.
  void UpdateLabel(double value = 0);
  double TargetValue() const { return targetValue; }
  /// The balance shown (coins).
  double CurrentValue() const { return currentValue; }

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void WriteLabel();

  platform::Handle<platform::Label> valueLabel;
  double targetValue = 0;
  double currentValue = 0;
  double minDecrease = 0;  ///< smallest step of a rise, coins per fixed step
  int skipUpdate = 0;
};

}  // namespace HVEngine::UI
