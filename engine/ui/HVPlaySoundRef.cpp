/*
 * Turns a resource path into a clip and hands it to the music singleton. Start, OnEnable and
 * OnClick only decide whether to play; all go through Play, which asks for the clip anew each
 * time. The started flag keeps the first enable and the first frame from both playing the sound.
 */
#include "engine/ui/HVPlaySoundRef.h"

#include "engine/core/HVMusicSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

namespace HVEngine::Actions {

platform::AudioClipPtr HVPlaySoundRef::GetSound() const {
  // Only the last dot counts, so "Sounds/Big.Win.ogg" becomes "Sounds/Big.Win". A name that leaves
  // no path gives null without a warning.
  const std::size_t dot = soundName.rfind('.');
  const std::string path = dot == std::string::npos ? soundName : soundName.substr(0, dot);
  if (path.empty()) return nullptr;
  const std::optional<std::string> text = platform::Resources::LoadText(path);
  if (!text) {
    platform::LogWarning("No sound " + platform::Quoted(path) + " for '" + GetGameObject().Name() + "'");
    return nullptr;
  }
  platform::AudioClipPtr clip;
  platform::JsonError error;
  const std::optional<platform::Json> json = platform::ParseJsonText(*text);
  if (!json || !platform::JsonCodec<platform::AudioClipPtr>::Read(*json, clip, error) || !clip) {
    platform::LogWarning("The sound " + platform::Quoted(path) + " is not a clip");
    return nullptr;
  }
  return clip;
}

void HVPlaySoundRef::Play() {
  HVMusicSource* music = HVMusicSource::instance.Get();
  if (!music) return;
  platform::AudioClipPtr clip = GetSound();
  if (!clip) return;
  if (oneShot) {
    music->PlayOneShot(clip, 1);
    return;
  }
  platform::GameObject* stop = owner.Get();
  music->PlaySound(clip, true, asEffect, stop ? stop : &GetGameObject(), 1);
}

void HVPlaySoundRef::Start() {
  // Set even when nothing plays, so that a later enable counts as a new one.
  started_ = true;
  if ((playOnStart || playOnEnable) && GetGameObject().ActiveInHierarchy()) Play();
}

void HVPlaySoundRef::OnEnable() {
  // The first enable comes before the first frame, which plays it already.
  if (started_ && playOnEnable && GetGameObject().ActiveInHierarchy()) Play();
}

void HVPlaySoundRef::OnClick() {
  if (playOnClick && GetGameObject().ActiveInHierarchy()) Play();
}

}  // namespace HVEngine::Actions
