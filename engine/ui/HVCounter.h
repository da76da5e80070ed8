#pragma once
// A rolling number on the text label of its object: it counts towards its
// target in fixed steps, faster the longer it runs, and writes the label only
// every fourth step while counting so that many counters on screen cost
// little. The win meter and the games' own counters drive it. Main thread only.
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {

class HVCounter : public platform::Component {
  HV_COMPONENT(HVCounter, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVCounter>& t) {
    t.Field("initialAcceleration", &HVCounter::initialAcceleration)
        .Field("maxAcceleration", &HVCounter::maxAcceleration)
        .Field("accelerationIncrement", &HVCounter::accelerationIncrement)
        .Field("prefix", &HVCounter::prefix)
        .Field("usePrefix", &HVCounter::usePrefix)
        .Field("useBigFormat", &HVCounter::useBigFormat);
  }

  double initialAcceleration = 1;       ///< step factor at each new target
  double maxAcceleration = 3;           ///< the step grows up to this factor
  double accelerationIncrement = 0.01;  ///< added to the factor each fixed step
  std::string prefix = "$";             ///< before the number when usePrefix
  bool usePrefix = false;
  bool useBigFormat = false;  ///< millions as "1.25m"

  /// The value shown (coins).
  double CurrentValue() const { return currentValue; }
  /// Shows `value` at once: no count.
  void SetCurrentValue(double value);
  double TargetValue() const { return targetValue; }
  /// Counts from the value shown towards `value`.
  void SetTargetValue(double value);
  /// Jumps to the target.
  void Terminate();
  /// The rest of the count takes about `seconds` (50 fixed steps a second);
  /// the acceleration stays off for this and later targets.
  void TerminateInSeconds(float seconds);
  bool Counting() const { return currentValue != targetValue; }

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void WriteLabel();

  double currentValue = 0;
  double targetValue = 0;
  double increment = 0;  ///< coins per fixed step
  double acceleration = 0;
  platform::Handle<platform::Label> mLabel;
  int skipUpdate = 0;  ///< fixed steps before the next label write
};

}  // namespace HVEngine::UI
