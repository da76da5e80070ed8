#pragma once
// The app's one audio object: every sound goes through it. Four playback
// channels: 0 and 1 carry music alternately (a new track can fade in on one
// while the old fades out on the other), 2 is the effect channel and 3 plays
// overlapping one-shot sounds. A sound may be tied to a stop object: when
// that object is destroyed or deactivated the sound stops within a frame.
// Scene data holds the audio object; the first to be created becomes the
// instance and lives for the run, later copies destroy themselves.
#include <array>

#include "engine/core/HVAttributes.h"
#include "platform/core/Core.h"
#include "platform/media/AudioSource.h"

namespace HVEngine {

class HVMusicSource : public platform::Component {
  HV_COMPONENT(HVMusicSource, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVMusicSource>& t);

  static constexpr int EFFECT_CHANNEL = 2;
  static constexpr int EFFECT_ONE_SHOT = 3;
  static inline platform::Handle<HVMusicSource> instance;
  HV_STATICS(HVMusicSource);

  std::array<platform::Handle<platform::AudioSource>, 4> audioSources;
  /// The music channel holding the current track; so the first track plays on 0.
  int lastSourceIndex = 1;
  /// Crossfade position, from 1 down to 0; a crossfade runs while it is above 0.
  float volumeTransition = 0;
  float crossVolume1 = 0;    ///< outgoing channel's volume when the fade began; -1: none
  float crossVolume2 = 0;    ///< incoming channel's target volume; -1: none
  float crossDelta = 0;      ///< seconds the crossfade lasts
  float musicVolume = 0.6f;  ///< 0..1, preference "MusicVolume"
  float soundVolume = 0.6f;  ///< 0..1, preference "SoundVolume"
  /// Slot 0: stop object of the music; slot 1: of the effect channel.
  std::array<platform::Handle<platform::GameObject>, 2> stopObject;
  std::array<bool, 2> hasStopObject{false, false};

  float MusicVolume() const { return musicVolume; }
  void SetMusicVolume(float volume) { SetVolume(volume, true); }
  float SoundVolume() const { return soundVolume; }
  void SetSoundVolume(float volume) { SetVolume(volume, false); }
  float GetMusicVolume() const { return musicVolume; }
  float GetSoundVolume() const { return soundVolume; }
  platform::AudioSource* GetEffectSource() const { return audioSources[EFFECT_CHANNEL].Get(); }

  /// As effect: replaces what channel 2 plays. As music: stops the current
  /// track and plays on the other music channel, which becomes current, and
  /// ends any crossfade. `volume` scales the sound or music volume.
  void PlaySound(platform::AudioClipPtr sound, bool loop = false, bool asEffect = false,
                 platform::GameObject* stopobj = nullptr, float volume = 1);
  /// Once on channel 3 over whatever plays there, at the sound volume x `volume`.
  void PlayOneShot(platform::AudioClipPtr sound, float volume = 1);
  /// PlaySound after `delay` seconds of game time. A stop object that is gone
  /// or inactive by then cancels the sound.
  void PlayDelayedSound(platform::AudioClipPtr sound, float delay, bool loop = false, bool asEffect = false,
                        platform::GameObject* stopobj = nullptr, float volume = 1);
  /// Fades from the current track to `sound` (none: to silence) over `delta` seconds.
  void PlayCrossfadeSound(platform::AudioClipPtr sound, float delta, bool loop = false,
                          platform::GameObject* stopobj = nullptr, float volume = 1);
  /// Below 0 or above 3: both music channels; 0 or 1: that one; 2: effect and
  /// one-shots; 3: one-shots. A running crossfade is finished at once.
  void StopSound(int channel);
  /// Channel 0 to 3, or any other value for "either music channel".
  bool IsPlaying(int channel) const;
  /// A negative volume is ignored. During a crossfade music changes only its target.
  void SetVolume(float volume, bool music);
  /// Music channels that play are paused; silent ones get volume 0.
  void Pause();
  /// Music channels with a volume that do not play, play (a paused one continues).
  void Resume();

 protected:
  void Awake() override;
  void Update() override;

 private:
  static platform::Task DelayedSound(platform::Handle<HVMusicSource> self, platform::AudioClipPtr sound, float delay,
                                     bool loop, bool asEffect, platform::Handle<platform::GameObject> stopobj,
                                     bool hadStopObject, float volume);
  platform::AudioSource* Channel(int index) const { return audioSources[static_cast<std::size_t>(index)].Get(); }
  platform::AudioSource* Current() const { return Channel(lastSourceIndex); }
  platform::AudioSource* Outgoing() const { return Channel(1 - lastSourceIndex); }
  void PlayOnChannel(const platform::AudioClipPtr& sound, bool loop, bool asEffect, platform::GameObject* stopobj,
                     float volume);
  void ClearStopSlot(int slot);
  void FinishCrossfade();
};

}  // namespace HVEngine
