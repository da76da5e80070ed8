/*
 * Starts, queues or stops animation on the component's own object. Clips are played by name, so
 * PlayNow and PlayQueued both go through CheckClip first.
 */
#include "engine/ui/AnimationTriggers.h"

#include "platform/core/Random.h"
#include "platform/media/Animator.h"

namespace HVEngine::UI::Misc {

void DisableAnimation::AllDone() {
  if (auto* a = GetGameObject().GetComponent<platform::Animation>()) a->SetEnabled(false);
}

void PlayAnimation::CheckClip(const platform::AnimationClipPtr& clip) {
  auto* a = GetGameObject().GetComponent<platform::Animation>();
  // A different clip already held under the same name is kept, and that one is then played.
  if (a && clip && !a->GetClip(clip->name)) a->AddClip(clip, clip->name);
}

void PlayAnimation::PlayNow(const platform::AnimationClipPtr& clip) {
  CheckClip(clip);
  if (auto* a = GetGameObject().GetComponent<platform::Animation>(); a && clip) a->Play(clip->name);
}

void PlayAnimation::PlayQueued(const platform::AnimationClipPtr& clip) {
  CheckClip(clip);
  if (auto* a = GetGameObject().GetComponent<platform::Animation>(); a && clip) a->PlayQueued(clip->name);
}

void PlayAnimator::Start() {
  float t = 0;
  if (randomStart) {
    // The same seed gives the same start time, but reseeding also changes what other users of the
    // shared generator draw next.
    if (randomSeed != 0) platform::Random::Seed(static_cast<std::uint64_t>(static_cast<std::int64_t>(randomSeed)));
    t = platform::Random::Value();
  }
  if (auto* animator = GetGameObject().GetComponent<platform::Animator>()) animator->Play(stateName, -1, t);
}

}  // namespace HVEngine::UI::Misc
