/*
 * Finds the parts of a mask through the scene tree and drives its sound, flip and sprite. No state
 * is kept between calls: each helper looks its component up anew and skips the step when it is
 * absent. ShowValue climbs from the mask to its parent, descends to the holder and its child, then
 * hands the holder to PlaySource.
 */
#include "games/common/MaskPick.h"

#include <cctype>

#include "engine/core/HVMusicSource.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAnimation.h"

namespace HVGS::MaskPick {

void PlaySource(const platform::GameObject* go, float delay) {
  const auto* source = go ? go->GetComponent<platform::AudioSource>() : nullptr;
  HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get();
  if (!source || !music || !source->Clip()) return;
  if (delay > 0)
    music->PlayDelayedSound(source->Clip(), delay, source->Loop(), true);
  else
    music->PlaySound(source->Clip(), source->Loop(), true);
}

void StartFlip(platform::GameObject& mask) {
  if (auto* flip = mask.GetComponent<platform::SpriteAnimation>()) {
    flip->SetEnabled(true);
    flip->Play();
  }
}

void HideSprite(platform::GameObject& mask) {
  if (auto* sprite = mask.GetComponent<platform::Sprite>()) sprite->SetEnabled(false);
}

platform::GameObject* ShowValue(platform::GameObject& mask, const MaskReveal& reveal, const std::string& child,
                                const char* game) {
  // A mask without a parent leaves both holder and child null and ends in the warning below.
  const platform::Transform* parent = mask.GetTransform().Parent();
  platform::GameObject* holder = parent ? parent->GetGameObject().FindChild(reveal.holder) : nullptr;
  platform::GameObject* shown = holder ? holder->FindChild(child) : nullptr;
  if (holder) holder->SetActive(true);
  if (shown) {
    shown->SetActive(true);
  } else {
    std::string kind = reveal.holder;
    // The cast to unsigned char matters, since tolower is undefined for negative char values.
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    platform::LogWarning(std::string(game) + ": mask '" + mask.Name() + "' has no " + kind + " " +
                         platform::Quoted(child));
  }
  if (reveal.startsAnimator)
    if (auto* animator = mask.GetComponentInParent<platform::Animator>()) animator->SetEnabled(true);
  // Runs even when the child is missing; PlaySource accepts a null holder.
  if (reveal.holderSoundDelay >= 0) PlaySource(holder, reveal.holderSoundDelay);
  return shown;
}

}  // namespace HVGS::MaskPick
