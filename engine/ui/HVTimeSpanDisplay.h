#pragma once
// A clock of hours, minutes and seconds on the text labels of the children
// "h", "m" and "s", two digits each; rewritten only when the span changes.
#include <chrono>
#include <cstdint>
#include <ratio>

#include "platform/core/Core.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {

/// A span of 100 ns ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

class HVTimeSpanDisplay : public platform::Component {
  HV_COMPONENT(HVTimeSpanDisplay, platform::Component)

 public:
  /// Set by its owner; whole days are not shown.
  TimeSpan displayValue{0};

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Handle<platform::Label> hLabel, mLabel, sLabel;
  std::int64_t lastTicks = 0;
};

}  // namespace HVEngine::UI
