/*
 * Ties the two volume sliders to the stored preferences and the music source. Start puts the saved
 * volumes into the sliders before it listens to them; from then on each change passes through
 * Store, which writes the preference, applies it and saves.
 */
#include "engine/dialogs/HVOptionsScreen.h"

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "platform/core/Application.h"

namespace HVEngine::Dialogs {
namespace {

constexpr const char* kSoundKey = "SoundVolume";
constexpr const char* kMusicKey = "MusicVolume";

void Store(const char* key, const platform::Slider* slider, bool music) {
  if (!slider) return;
  // Read from the slider and not from the event, so the listeners and the editor-wired messages,
  // which carry no value, share one path.
  const float volume = slider->Value();
  HVPlayerPrefs::SetFloat(key, volume);
  // Without a music source the volume is still stored.
  if (HVMusicSource* source = HVMusicSource::instance.Get()) source->SetVolume(volume, music);
  HVPlayerPrefs::Save();
}

}  // namespace

void HVOptionsScreen::Start() {
  HVComponent::Start();
  // The stored volumes first: the listeners hear only the player's moves.
  if (soundVolume) {
    soundVolume->SetValue(HVPlayerPrefs::GetFloat(kSoundKey, kDefaultVolume));
    // Holds a handle, so a change event after the screen is gone does nothing.
    soundVolume->AddChangeListener([self = platform::Handle<HVOptionsScreen>(this)](float) {
      if (HVOptionsScreen* screen = self.Get()) screen->OnSoundVolumeChange();
    });
  }
  if (musicVolume) {
    musicVolume->SetValue(HVPlayerPrefs::GetFloat(kMusicKey, kDefaultVolume));
    musicVolume->AddChangeListener([self = platform::Handle<HVOptionsScreen>(this)](float) {
      if (HVOptionsScreen* screen = self.Get()) screen->OnMusicVolumeChange();
    });
  }
  if (playerIDLabel) playerIDLabel->SetText(HVSharedData::currentPlayerID.Value().value_or(std::string()));
  if (versionLabel) versionLabel->SetText(platform::Application::Version());
}

void HVOptionsScreen::OnMusicVolumeChange() { Store(kMusicKey, musicVolume, true); }
void HVOptionsScreen::OnSoundVolumeChange() { Store(kSoundKey, soundVolume, false); }

}  // namespace HVEngine::Dialogs
