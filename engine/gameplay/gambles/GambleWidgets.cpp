/*
 * Helpers that switch buttons, children, sounds and animations of the gamble screens; a missing
 * object or component makes them do nothing or report its absence.
 */
#include "engine/gameplay/gambles/GambleWidgets.h"

#include "engine/core/HVMusicSource.h"
#include "platform/core/Input.h"
#include "platform/media/Animation.h"
#include "platform/ui/Button.h"

namespace HVEngine::Gameplay::Gambles::detail {

void SetInactive(platform::GameObject* button, bool inactive) {
  if (!button) return;
  // A Button component takes the flag itself and its colliders are left alone; an object without
  // one has each of its own colliders switched.
  if (auto* b = button->GetComponent<platform::Button>()) {
    b->SetIsEnabled(!inactive);
    return;
  }
  for (platform::Collider* c : button->GetComponents<platform::Collider>()) c->SetEnabled(!inactive);
}

bool IsInactive(const platform::GameObject* button) {
  if (!button) return true;
  for (const platform::Collider* c : button->GetComponents<platform::Collider>())
    if (c->Enabled()) return false;
  return true;
}

bool ShowChild(const platform::GameObject& parent, std::string_view path, bool shown) {
  platform::GameObject* child = parent.FindChild(path);
  if (!child) return false;
  child->SetActive(shown);
  return true;
}

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (!clip) return;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->PlayOneShot(clip);
}

void RewindAndPlay(platform::GameObject* object) {
  auto* animation = object ? object->GetComponent<platform::Animation>() : nullptr;
  if (!animation) return;
  // Rewinding first makes a clip that is still running, or stopped midway, start over.
  animation->Rewind();
  animation->Play();
}

}  // namespace HVEngine::Gameplay::Gambles::detail
