/*
 * Answers click, hover and press messages by starting clips or alpha tweens on other objects.
 * Targets are held as handles, so one that no longer resolves is skipped. A delayed clip goes
 * through a coroutine that looks its target up again after the wait.
 */
#include "engine/ui/AnimationActions.h"

#include "engine/core/HVComponent.h"
#include "engine/core/HVSingleton.h"
#include "platform/media/Animation.h"

namespace HVEngine::Actions {
namespace {
void PlayClip(platform::GameObject& target, const std::string& clip) {
  if (auto* animation = target.GetComponent<platform::Animation>()) animation->Play(clip);
}
}  // namespace

void PlayAnimationOnClick::OnClick() {
  platform::GameObject* t = target.Get();
  if (!t) return;
  if (delay != 0)
    HVSingleton::DoCoroutine(PlayLater(t, clipName, delay));
  else
    PlayClip(*t, clipName);
}

// The arguments are taken by value because the wait can outlast the component that was clicked.
platform::Task PlayAnimationOnClick::PlayLater(platform::Handle<platform::GameObject> target, std::string clip,
                                               float delay) {
  co_await platform::Seconds(delay);
  if (platform::GameObject* t = target.Get(); HVComponentExtensions::isValid(t)) PlayClip(*t, clip);
}

void PlayAnimationsOnMouseEvents::OnHover(bool over) {
  if (platform::GameObject* t = target.Get()) PlayClip(*t, over ? onMouseOver : onMouseLeave);
}

void FadeOutTween::OnPress(bool down) {
  if (!down) return;
  for (const auto& h : targets) {
    platform::TweenAlpha* tween = h.Get();
    if (!tween || tween->to == 0) continue;
    // Starting from the current value avoids a jump: a tween showing 0.4 fades from 0.4 to 0.
    tween->from = tween->Value();
    tween->to = 0;
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

}  // namespace HVEngine::Actions
