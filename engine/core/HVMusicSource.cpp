/*
 * Plays music and effects on four audio sources of one lasting object. Music alternates between
 * channels 0 and 1, with lastSourceIndex naming the current one, so that a crossfade can run the
 * old and the new track side by side; effects and one-shots have a channel each. PlayOnChannel
 * starts music and effects and ties them to an optional stop object, one slot for each kind.
 * Update moves the fade along and stops sounds whose object is gone.
 */
#include "engine/core/HVMusicSource.h"

#include <cmath>

#include "engine/core/HVComponent.h"
#include "engine/core/HVPlayerPrefs.h"

namespace HVEngine {

using platform::AudioSource;
using platform::GameObject;

namespace {
float ReadVolume(std::string_view key) {
  const float v = HVPlayerPrefs::GetFloat(key, 0.6f);
  // Finiteness is tested first because clamp would let a value that is not a number through. A
  // stored 1.8 reads as 1, an infinite one as 0.6.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.6f;  // a damaged store never mutes or overdrives
}

bool Gone(const platform::Handle<GameObject>& object) {
  GameObject* g = object.Get();
  // An object that is merely inactive counts as gone too, so hiding it ends the sound tied to it.
  return HVComponentExtensions::isNull(g) || !g->ActiveInHierarchy();
}
}  // namespace

void HVMusicSource::Describe(platform::TypeBuilder<HVMusicSource>& t) {
  // Not an HVComponent: nothing reads these; they name where the object comes from.
  t.Attribute(HVPrefabAttribute{"CommonDialogs/HVMusicSource"});
  t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "HVMusicSource"});
  t.Attribute(HV2DAttribute{false});
}

void HVMusicSource::Awake() {
  if (HVMusicSource* existing = instance.Get(); existing != this && HVComponentExtensions::isValid(existing)) {
    HVComponentExtensions::SafeDestroy(&GetGameObject());
    return;
  }
  instance = this;
  for (auto& channel : audioSources) {
    AudioSource* s = GetGameObject().AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    channel = s;
  }
  for (int slot = 0; slot < 2; ++slot) ClearStopSlot(slot);
  musicVolume = ReadVolume("MusicVolume");
  soundVolume = ReadVolume("SoundVolume");
  Channel(EFFECT_CHANNEL)->SetVolume(soundVolume);
  Channel(EFFECT_ONE_SHOT)->SetVolume(soundVolume);
  // PlayOnChannel flips the index before use, so the first music plays on channel 0.
  lastSourceIndex = 1;
  platform::Engine::DontDestroyOnLoad(&GetGameObject());
}

void HVMusicSource::ClearStopSlot(int slot) {
  stopObject[static_cast<std::size_t>(slot)].Reset();
  hasStopObject[static_cast<std::size_t>(slot)] = false;
}

void HVMusicSource::PlayOnChannel(const platform::AudioClipPtr& sound, bool loop, bool asEffect, GameObject* stopobj,
                                  float volume) {
  // Channel(0) is empty until Awake has added the sources, and stays so on a copy that Awake
  // turned away; PlaySound, StopSound and Update make the same test.
  if (!sound || !Channel(0)) return;
  const std::size_t slot = asEffect ? 1 : 0;
  AudioSource* s = nullptr;
  if (asEffect) {
    s = Channel(EFFECT_CHANNEL);
    s->SetVolume(soundVolume * volume);
  } else {
    lastSourceIndex = lastSourceIndex == 0 ? 1 : 0;
    s = Current();
    s->SetVolume(musicVolume * volume);
  }
  s->SetClip(sound);
  s->SetLoop(loop);
  s->Play();
  stopObject[slot] = stopobj;
  // The flag is needed beside the handle: a handle whose object was destroyed reads null, just
  // like one never set, and only the flag tells Update to stop the sound.
  hasStopObject[slot] = stopobj != nullptr;
}

void HVMusicSource::PlaySound(platform::AudioClipPtr sound, bool loop, bool asEffect, GameObject* stopobj,
                              float volume) {
  if (!Channel(0)) return;
  if (asEffect) {
    Channel(EFFECT_CHANNEL)->Stop();
  } else {
    // Ending a fade here must not leave its old track playing at part volume.
    FinishCrossfade();
    Current()->Stop();
  }
  PlayOnChannel(sound, loop, asEffect, stopobj, volume);
}

void HVMusicSource::PlayOneShot(platform::AudioClipPtr sound, float volume) {
  if (!sound || !Channel(0)) return;
  Channel(EFFECT_ONE_SHOT)->PlayOneShot(std::move(sound), volume);
}

void HVMusicSource::PlayDelayedSound(platform::AudioClipPtr sound, float delay, bool loop, bool asEffect,
                                     GameObject* stopobj, float volume) {
  // Whether a stop object was given is noted now, since after the delay a null handle could no
  // longer tell a lost object from none.
  StartTask(DelayedSound(this, std::move(sound), delay, loop, asEffect, stopobj, stopobj != nullptr, volume));
}

platform::Task HVMusicSource::DelayedSound(platform::Handle<HVMusicSource> self, platform::AudioClipPtr sound,
                                           float delay, bool loop, bool asEffect, platform::Handle<GameObject> stopobj,
                                           bool hadStopObject, float volume) {
  co_await platform::Seconds(delay);
  // A sound tied to an object that went meanwhile would play untied, for good.
  if (hadStopObject && Gone(stopobj)) co_return;
  if (HVMusicSource* m = self.Get()) m->PlaySound(std::move(sound), loop, asEffect, stopobj.Get(), volume);
}

void HVMusicSource::PlayCrossfadeSound(platform::AudioClipPtr sound, float delta, bool loop, GameObject* stopobj,
                                       float volume) {
  if (!Channel(0)) return;
  // A fade still running gives up its outgoing track, because the flip below reuses that channel.
  // The current track then fades from whatever volume it has reached.
  if (volumeTransition > 0) Outgoing()->Stop();
  // In both cross volumes -1 means that there is no track on that side to fade.
  crossVolume1 = Current()->IsPlaying() ? Current()->Volume() : -1;
  if (sound) {
    PlayOnChannel(sound, loop, false, stopobj, volume);
    crossVolume2 = Current()->Volume();
  } else {
    // With no new sound the index is flipped by hand, so that the playing track becomes the
    // outgoing one and fades to silence.
    lastSourceIndex = lastSourceIndex == 0 ? 1 : 0;
    crossVolume2 = -1;
  }
  crossDelta = delta;
  volumeTransition = 1;
}

void HVMusicSource::FinishCrossfade() {
  if (volumeTransition <= 0) return;
  volumeTransition = 0;
  if (crossVolume1 >= 0) Outgoing()->Stop();
  if (crossVolume2 >= 0) Current()->SetVolume(crossVolume2);
}

void HVMusicSource::StopSound(int channel) {
  if (!Channel(0)) return;
  // Ending a fade halfway would leave the outgoing track playing at part volume.
  FinishCrossfade();
  if (channel < 0 || channel > 3) {
    Channel(0)->Stop();
    Channel(1)->Stop();
    ClearStopSlot(0);
  } else if (channel <= 1) {
    Channel(channel)->Stop();
    ClearStopSlot(0);
  } else if (channel == EFFECT_CHANNEL) {
    Channel(EFFECT_CHANNEL)->Stop();
    Channel(EFFECT_ONE_SHOT)->Stop();
    ClearStopSlot(1);
  } else {
    Channel(EFFECT_ONE_SHOT)->Stop();
  }
}

bool HVMusicSource::IsPlaying(int channel) const {
  if (!Channel(0)) return false;
  if (channel >= 0 && channel <= 3) return Channel(channel)->IsPlaying();
  return Channel(0)->IsPlaying() || Channel(1)->IsPlaying();
}

void HVMusicSource::SetVolume(float volume, bool music) {
  if (!(volume >= 0) || !Channel(0)) return;  // negative (or not a number): ignored
  if (!music) {
    soundVolume = volume;
    Channel(EFFECT_CHANNEL)->SetVolume(volume);
    Channel(EFFECT_ONE_SHOT)->SetVolume(volume);
    return;
  }
  musicVolume = volume;
  if (volumeTransition <= 0) {
    for (int i = 0; i < 2; ++i)
      if (Channel(i)->IsPlaying()) Channel(i)->SetVolume(volume);
  } else if (crossVolume2 != -1) {
    // During a fade only the incoming track's goal changes, as Update sets the real volume from it
    // each frame; the outgoing track goes on fading from its old level.
    crossVolume2 = volume;
  }
}

void HVMusicSource::Pause() {
  if (!Channel(0)) return;
  for (int i = 0; i < 2; ++i) {
    // Volume 0 marks a music channel that was idle at the pause. Resume starts the channels whose
    // volume is not 0, so it must follow a Pause: a track that has simply ended keeps its volume
    // and would play again.
    if (Channel(i)->IsPlaying())
      Channel(i)->Pause();
    else
      Channel(i)->SetVolume(0);
  }
}

void HVMusicSource::Resume() {
  if (!Channel(0)) return;
  for (int i = 0; i < 2; ++i)
    if (Channel(i)->Volume() != 0 && !Channel(i)->IsPlaying()) Channel(i)->Play();
}

void HVMusicSource::Update() {
  if (!Channel(0)) return;
  if (volumeTransition > 0) {
    // volumeTransition runs from 1 down to 0. With a crossDelta of 2 s it is 0.5 after one second:
    // an old track at 0.6 is then at 0.3, and a new one meant for 0.4 is at 0.2.
    if (crossVolume1 >= 0) Outgoing()->SetVolume(volumeTransition * crossVolume1);
    if (crossVolume2 >= 0) Current()->SetVolume(crossVolume2 * (1 - volumeTransition));
    if (crossDelta > 0.01f)
      volumeTransition -= static_cast<float>(platform::Time::DeltaTime()) / crossDelta;
    else
      volumeTransition = 0;
    if (volumeTransition <= 0) {
      if (crossVolume1 >= 0) Outgoing()->Stop();
      if (crossVolume2 >= 0) Current()->SetVolume(crossVolume2);
    }
  }
  // StopSound clears the slot, so this fires once per lost object. It also completes a running
  // fade first, even when only the effects are stopped.
  if (hasStopObject[0] && Gone(stopObject[0])) StopSound(-1);
  if (hasStopObject[1] && Gone(stopObject[1])) StopSound(EFFECT_CHANNEL);
}

void HVMusicSource::ResetStatics() { instance.Reset(); }

}  // namespace HVEngine
