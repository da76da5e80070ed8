#pragma once
// Toggles that switch objects or fades on UI events, and a delayed switch of
// a particle system's looping. Main thread only.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Tween.h"

namespace HVEngine::UI::Misc {

/// Shows `onMouseOver` while hovered and `onMouseLeave` while not;
/// `onMouseDown` while pressed and `onMouseUp` while not.
class ToggleStateOnMouseEvents : public platform::Component {
  HV_COMPONENT(ToggleStateOnMouseEvents, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<ToggleStateOnMouseEvents>& t) {
    t.Field("onMouseOver", &ToggleStateOnMouseEvents::onMouseOver)
        .Field("onMouseLeave", &ToggleStateOnMouseEvents::onMouseLeave)
        .Field("onMouseDown", &ToggleStateOnMouseEvents::onMouseDown)
        .Field("onMouseUp", &ToggleStateOnMouseEvents::onMouseUp)
        .Message("OnHover", &ToggleStateOnMouseEvents::OnHover)
        .Message("OnPress", &ToggleStateOnMouseEvents::OnPress);
  }
  platform::Handle<platform::GameObject> onMouseOver, onMouseLeave, onMouseDown, onMouseUp;

  void OnHover(bool over);
  void OnPress(bool down);
};

/// A tap turns each fade round: its end becomes 0 when it was 1, else 1,
/// and it plays there from the alpha it shows now.
class ToggleTweenAlpha : public platform::Component {
  HV_COMPONENT(ToggleTweenAlpha, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<ToggleTweenAlpha>& t) {
    t.Field("targets", &ToggleTweenAlpha::targets).Message("OnClick", &ToggleTweenAlpha::OnClick);
  }
  std::vector<platform::Handle<platform::TweenAlpha>> targets;

  void OnClick();
};

/// At the first frame: after `delay` seconds the particle system on this
/// object loops or not as `loopState` says.
class DelayedLoopToggle : public platform::Component {
  HV_COMPONENT(DelayedLoopToggle, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<DelayedLoopToggle>& t) {
    t.Field("delay", &DelayedLoopToggle::delay).Field("loopState", &DelayedLoopToggle::loopState);
  }
  float delay = 0;  ///< seconds
  bool loopState = false;

 protected:
  void Start() override;

 private:
  static platform::Task SetLoop(platform::Handle<DelayedLoopToggle> self, float delay);
};

}  // namespace HVEngine::UI::Misc
