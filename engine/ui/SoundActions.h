#pragma once
// Click actions on sound: set both volumes, mute or unmute them, and play a
// clip (given, or named by its resource path) on a tap, at the first frame
// or when enabled. The volumes are the preferences "MusicVolume" and
// "SoundVolume" (0 to 1; a missing key counts as on). Main thread only.
#include <string>

#include "platform/core/Core.h"
#include "platform/media/AudioClip.h"

namespace HVEngine::Actions {

class SetVolume : public platform::Component {
  HV_COMPONENT(SetVolume, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<SetVolume>& t) {
    t.Field("musicVolume", &SetVolume::musicVolume)
        .Field("soundVolume", &SetVolume::soundVolume)
        .Message("OnClick", &SetVolume::OnClick);
  }
  float musicVolume = 0, soundVolume = 0;
  void OnClick();
};

class ToggleSound : public platform::Component {
  HV_COMPONENT(ToggleSound, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ToggleSound>& t) {
    t.Field("music", &ToggleSound::music).Field("sound", &ToggleSound::sound).Message("OnClick", &ToggleSound::OnClick);
  }
  /// The volume a toggle gives back to a muted channel.
  static constexpr float kOnVolume = 0.6f;
  bool music = true;
  bool sound = true;
  void OnClick();
};

class HVPlaySound : public platform::Component {
  HV_COMPONENT(HVPlaySound, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVPlaySound>& t) {
    t.Field("clip", &HVPlaySound::clip)
        .Field("onStart", &HVPlaySound::onStart)
        .Field("onEnable", &HVPlaySound::onEnable)
        .Field("onClick", &HVPlaySound::onClick)
        .Field("delay", &HVPlaySound::delay)
        .Message("OnClick", &HVPlaySound::OnClick);
  }
  platform::AudioClipPtr clip;
  bool onStart = true;
  bool onEnable = false;
  bool onClick = false;
  float delay = 0;  ///< seconds; the wait runs on this component

  void PlaySound();
  void OnClick() {
    if (onClick) PlaySound();
  }

 protected:
  void Start() override {
    if (onStart) PlaySound();
  }
  void OnEnable() override {
    if (onEnable) PlaySound();
  }

 private:
  platform::Task PlayLater(float seconds);
  void PlayNow();
};

class HVPlaySoundRef : public platform::Component {
  HV_COMPONENT(HVPlaySoundRef, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVPlaySoundRef>& t) {
    t.Field("soundName", &HVPlaySoundRef::soundName)
        .Field("playOnStart", &HVPlaySoundRef::playOnStart)
        .Field("playOnEnable", &HVPlaySoundRef::playOnEnable)
        .Field("playOnClick", &HVPlaySoundRef::playOnClick)
        .Field("oneShot", &HVPlaySoundRef::oneShot)
        .Field("asEffect", &HVPlaySoundRef::asEffect)
        .Field("owner", &HVPlaySoundRef::owner)
        .Message("OnClick", &HVPlaySoundRef::OnClick);
  }
  /// Resource path of the clip with its file extension ("Sounds/Coin.wav").
  std::string soundName;
  bool playOnStart = true;
  bool playOnEnable = false;
  bool playOnClick = false;
  bool oneShot = true;
  bool asEffect = true;                          ///< not one-shot: on the effect channel rather than as music
  platform::Handle<platform::GameObject> owner;  ///< its end stops a looping sound; none: this object

  /// Plays now, whatever the flags.
  void Play();
  /// The clip at `soundName` cut before its last "."; null when the app has none there.
  platform::AudioClipPtr GetSound() const;
  void OnClick() {
    if (playOnClick && GetGameObject().ActiveInHierarchy()) Play();
  }

 protected:
  void Start() override {
    started_ = true;
    if ((playOnStart || playOnEnable) && GetGameObject().ActiveInHierarchy()) Play();
  }
  void OnEnable() override;

 private:
  bool started_ = false;
};

}  // namespace HVEngine::Actions
