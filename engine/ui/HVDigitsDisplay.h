#pragma once
// An odometer-style meter: one text label per digit on the children "1"
// (units), "2" (tens), ... of its object. It follows `displayValue` at the
// next fixed step and rewrites only the digits that changed.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {

class HVDigitsDisplay : public platform::Component {
  HV_COMPONENT(HVDigitsDisplay, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVDigitsDisplay>& t) {
    t.Field("leadingZeros", &HVDigitsDisplay::leadingZeros);
  }

  /// The value to show; whole units, the sign is not shown.
  double displayValue = 0;
  /// Positions above the highest digit show "0" rather than nothing.
  bool leadingZeros = true;

 protected:
  void FixedUpdate() override;

 private:
  double lastValue = 0;
  /// Per position the digit shown, -1 before the first write, -2 for a blank.
  std::vector<int> currentValues;
  std::vector<platform::Handle<platform::Label>> currentChildren;
};

}  // namespace HVEngine::UI
