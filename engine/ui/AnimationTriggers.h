#pragma once
// Animation triggers: components that animation events or other components
// call by name to start animations or to react to their ends. Main thread only.
#include <string>

#include "platform/core/Core.h"
#include "platform/media/Animation.h"

namespace HVEngine::UI::Misc {

/// `AllDone()` (an animation event) switches off the clip-list animation on this object.
class DisableAnimation : public platform::Component {
  HV_COMPONENT(DisableAnimation, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<DisableAnimation>& t) { t.Message("AllDone", &DisableAnimation::AllDone); }
  void AllDone();
};

/// Hides its object when a sprite-sheet run that does not loop ends.
class DisableOnComplete : public platform::Component {
  HV_COMPONENT(DisableOnComplete, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<DisableOnComplete>& t) {
    t.Message("OnSpriteAnimationCompleted", &DisableOnComplete::OnSpriteAnimationCompleted);
  }
  void OnSpriteAnimationCompleted() { GetGameObject().SetActive(false); }
};

/// Plays clips on the clip-list animation of this object, adding each under
/// its name when no clip of that name is there yet. Nothing does without the
/// animation or the clip.
class PlayAnimation : public platform::Component {
  HV_COMPONENT(PlayAnimation, platform::Component)
 public:
  void CheckClip(const platform::AnimationClipPtr& clip);
  /// At once.
  void PlayNow(const platform::AnimationClipPtr& clip);
  /// After the clip playing now.
  void PlayQueued(const platform::AnimationClipPtr& clip);
};

/// At the first frame the animator on this object plays `stateName` from a
/// normalised time of 0, or a random one with `randomStart` (the engine's
/// shared generator seeded with `randomSeed` first unless it is 0).
class PlayAnimator : public platform::Component {
  HV_COMPONENT(PlayAnimator, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<PlayAnimator>& t) {
    t.Field("stateName", &PlayAnimator::stateName)
        .Field("randomStart", &PlayAnimator::randomStart)
        .Field("randomSeed", &PlayAnimator::randomSeed);
  }
  std::string stateName;
  bool randomStart = false;
  int randomSeed = 0;

 protected:
  void Start() override;
};

}  // namespace HVEngine::UI::Misc
