/*
 * Carries out click actions on volume and plays clips through the shared HVMusicSource instance.
 * Volume changes go both to the preferences and to that instance; without an instance the
 * preference is still stored, while play requests are dropped. HVPlaySound plays a clip it was
 * given, at once or after a delay, and HVPlaySoundRef loads its clip by name on each play.
 */
#include "engine/ui/SoundActions.h"

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "platform/scene/Resources.h"

namespace HVEngine::Actions {
namespace {
constexpr const char* kMusicKey = "MusicVolume";
constexpr const char* kSoundKey = "SoundVolume";

void ApplyVolume(float volume, bool music) {
  if (HVMusicSource* audio = HVMusicSource::instance.Get()) audio->SetVolume(volume, music);
}

/// Mutes the channel, or gives a muted one back its volume; stores and saves it.
void Toggle(const char* key, bool music) {
  // A missing key counts as on, so the first toggle mutes. A stored 0 becomes 0.6, and any other
  // value, say 0.3, becomes 0 and is not remembered.
  const float value = HVPlayerPrefs::HasKey(key) && HVPlayerPrefs::GetFloat(key) == 0 ? ToggleSound::kOnVolume : 0;
  ApplyVolume(value, music);
  HVPlayerPrefs::SetFloat(key, value);
  HVPlayerPrefs::Save();
}
}  // namespace

void SetVolume::OnClick() {
  HVPlayerPrefs::SetFloat(kMusicKey, musicVolume);
  HVPlayerPrefs::SetFloat(kSoundKey, soundVolume);
  ApplyVolume(musicVolume, true);
  ApplyVolume(soundVolume, false);
  HVPlayerPrefs::Save();
}

// Each channel flips from its own stored value: music at 0 and sound at 0.6 end as 0.6 and 0, not
// both alike.
void ToggleSound::OnClick() {
  if (music) Toggle(kMusicKey, true);
  if (sound) Toggle(kSoundKey, false);
}

void HVPlaySound::PlaySound() {
  if (delay > 0)
    StartTask(PlayLater(delay), "PlaySound");
  else
    PlayNow();
}

platform::Task HVPlaySound::PlayLater(float seconds) {
  co_await platform::Seconds(seconds);
  PlayNow();
}

void HVPlaySound::PlayNow() {
  if (HVMusicSource* audio = HVMusicSource::instance.Get()) audio->PlayOneShot(clip, 1);
}

void HVPlaySoundRef::OnEnable() {
  // The first enable comes before the first frame, which plays already.
  if (started_ && playOnEnable && GetGameObject().ActiveInHierarchy()) Play();
}

platform::AudioClipPtr HVPlaySoundRef::GetSound() const {
  // "Sounds/Coin.wav" is looked up as "Sounds/Coin"; a name without a dot is used whole.
  const std::size_t dot = soundName.rfind('.');
  const std::string path = dot == std::string::npos ? soundName : soundName.substr(0, dot);
  if (path.empty()) return nullptr;
  const std::optional<std::string> text = platform::Resources::LoadText(path);
  platform::AudioClip clip;
  // The resource is JSON text describing the clip; missing and unparsable text end in the same
  // warning and a null clip.
  if (!text || !platform::ParseJson(*text, clip)) {
    platform::LogWarning("No sound \"" + path + "\" in the app's resources");
    return nullptr;
  }
  if (clip.name.empty()) clip.name = path;
  return std::make_shared<const platform::AudioClip>(std::move(clip));
}

void HVPlaySoundRef::Play() {
  HVMusicSource* audio = HVMusicSource::instance.Get();
  // Checked before GetSound, so nothing is loaded when there is nothing to play it.
  if (!audio) return;
  platform::AudioClipPtr clip = GetSound();
  if (!clip) return;
  if (oneShot) {
    audio->PlayOneShot(clip, 1);
  } else {
    platform::GameObject* stop = owner.Get() ? owner.Get() : &GetGameObject();
    audio->PlaySound(clip, true, asEffect, stop, 1);
  }
}

}  // namespace HVEngine::Actions
