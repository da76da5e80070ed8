#pragma once
// Click actions on animations: play a clip on a tap (a delayed play runs on
// the persistent host), play clips on hover, and fade tweens out on a press.
// Main thread only.
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Tween.h"

namespace HVEngine::Actions {

class PlayAnimationOnClick : public platform::Component {
  HV_COMPONENT(PlayAnimationOnClick, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<PlayAnimationOnClick>& t) {
    t.Field("target", &PlayAnimationOnClick::target)
        .Field("clipName", &PlayAnimationOnClick::clipName)
        .Field("delay", &PlayAnimationOnClick::delay)
        .Message("OnClick", &PlayAnimationOnClick::OnClick);
  }
  platform::Handle<platform::GameObject> target;  ///< carries the clip-list animation
  std::string clipName;
  float delay = 0;  ///< seconds

  void OnClick();

 private:
  static platform::Task PlayLater(platform::Handle<platform::GameObject> target, std::string clip, float delay);
};

class PlayAnimationsOnMouseEvents : public platform::Component {
  HV_COMPONENT(PlayAnimationsOnMouseEvents, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<PlayAnimationsOnMouseEvents>& t) {
    t.Field("target", &PlayAnimationsOnMouseEvents::target)
        .Field("onMouseOver", &PlayAnimationsOnMouseEvents::onMouseOver)
        .Field("onMouseLeave", &PlayAnimationsOnMouseEvents::onMouseLeave)
        .Message("OnHover", &PlayAnimationsOnMouseEvents::OnHover);
  }
  platform::Handle<platform::GameObject> target;
  std::string onMouseOver, onMouseLeave;  ///< clip names

  void OnHover(bool over);
};

/// A press fades each tween that does not already fade to 0 out from the
/// alpha it shows now; one fading out already is left to run.
class FadeOutTween : public platform::Component {
  HV_COMPONENT(FadeOutTween, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<FadeOutTween>& t) {
    t.Field("targets", &FadeOutTween::targets).Message("OnPress", &FadeOutTween::OnPress);
  }
  std::vector<platform::Handle<platform::TweenAlpha>> targets;

  void OnPress(bool down);
};

}  // namespace HVEngine::Actions
