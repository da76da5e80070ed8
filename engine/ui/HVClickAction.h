#pragma once
// The base of the click actions that may ask for a double tap: a tap runs
// the subclass's Action(), or, with `onDoubleClick`, only a tap that comes
// at most `doubleClickLimit` seconds of real time after the tap before it.
// Main thread only.
#include "platform/core/Core.h"

namespace HVEngine::Actions {

class HVClickAction : public platform::Component {
  HV_COMPONENT(HVClickAction, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVClickAction>& t) {
    t.Field("onDoubleClick", &HVClickAction::onDoubleClick).Message("OnClick", &HVClickAction::OnClick);
  }

  /// The longest gap between the two taps of a double tap, seconds of real time.
  static inline float doubleClickLimit = 0.5f;

  bool onDoubleClick = false;
  /// Real time of a pending first tap; 0 when none is pending.
  double lastClick = 0;

  /// The action's effect; called directly it skips the double-tap rule.
  virtual void Action() = 0;
  /// The tap: the double-tap rule, then Action().
  void OnClick();
};

}  // namespace HVEngine::Actions
