#include "engine/gameplay/HVInfoBox.h"

#include "platform/media/Animation.h"

namespace HVEngine::Gameplay {

void HVInfoBox::Dismiss() {
  // A second dismissal would replay the box and release it twice.
  if (dismissed) return;
  dismissed = true;
  auto* animation = GetGameObject().GetComponent<platform::Animation>();
  const platform::AnimationClipPtr clip = animation ? animation->Clip() : nullptr;
  if (!clip) {
    DelayedRelease(0);
    return;
  }
  animation->Rewind();
  if (platform::AnimationState* state = animation->State(clip->name)) {
    state->SetSpeed(-1);
    state->SetTime(clip->length);
  }
  animation->Play(clip->name);
  DelayedRelease(clip->length);
}

}  // namespace HVEngine::Gameplay
