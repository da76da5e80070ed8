/*
 * Moves one clip and any number of one-shot voices forward by unscaled frame time and writes what
 * happens to a log shared by all sources. Play, Pause, Stop and SetClip change the flags and
 * positions at once, while Update finds the natural ends. Enabling can start the clip, and
 * disabling goes through Stop, so a source that is switched off holds no voices.
 */
#include "platform/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Statics.h"

namespace platform {

namespace {
constexpr double kEndEpsilon = 1e-6;  // seconds; float clip lengths against summed frame times

std::vector<AudioEvent>& LogEntries() {
  static std::vector<AudioEvent> entries;
  return entries;
}
}  // namespace

const std::vector<AudioEvent>& AudioLog::Entries() { return LogEntries(); }

std::vector<AudioEvent> AudioLog::OfKind(AudioEventKind kind) {
  std::vector<AudioEvent> out;
  for (const auto& e : LogEntries())
    if (e.kind == kind) out.push_back(e);
  return out;
}

void AudioLog::Clear() { LogEntries().clear(); }
namespace {
const StaticsReset kResetLog{&AudioLog::Clear};
}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip_)
      .Field("volume", &AudioSource::volume_)
      .Field("loop", &AudioSource::loop_)
      .Field("playOnAwake", &AudioSource::playOnAwake_);
}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_) {}

void AudioSource::SetClip(AudioClipPtr clip) {
  // Compared by pointer: setting the same asset again leaves its playback running, while another
  // clip of equal name counts as new.
  if (clip == clip_) return;
  if (playing_) {
    // Recorded before clip_ changes, so the entry names the clip that was cut off. One-shot voices
    // stay in the list.
    Record(AudioEventKind::Stop, clip_, volume_, loop_);
    playing_ = paused_ = false;
    position_ = 0;
  }
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  if (!clip_) return;
  // Paused at 1.2 s, the clip goes on from 1.2; called while it is sounding, it restarts at 0.
  if (!(playing_ && paused_)) position_ = 0;  // a paused clip continues
  playing_ = true;
  paused_ = false;
  Record(AudioEventKind::Play, clip_, volume_, loop_);
}

void AudioSource::Pause() {
  if (paused_ || (!playing_ && voices_.empty())) return;
  paused_ = true;
  Record(AudioEventKind::Pause, clip_, volume_, loop_);
}

void AudioSource::Stop() {
  if (!playing_ && voices_.empty()) return;
  Record(AudioEventKind::Stop, clip_, volume_, loop_);
  playing_ = paused_ = false;
  position_ = 0;
  voices_.clear();
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  // Must come before the push, which moves clip away.
  Record(AudioEventKind::OneShot, clip, std::clamp(volume_ * volumeScale, 0.0f, 1.0f), false);
  voices_.push_back({std::move(clip), volumeScale, 0});
}

bool AudioSource::IsPlaying() const { return !paused_ && (playing_ || !voices_.empty()); }

int AudioSource::Channel() const {
  int i = 0;
  for (const auto* s : GetGameObject().GetComponents<AudioSource>()) {
    if (s == this) return i;
    ++i;
  }
  return -1;
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (paused_) return;
  const double dt = platform::Time::UnscaledDeltaTime();
  if (playing_ && clip_) {
    position_ += dt;
    const double length = clip_->length;
    if (position_ + kEndEpsilon >= length) {
      if (loop_ && length > 0) {
        // Keeps the overshoot: a 2 s clip at 2.5 s goes on from 0.5. A loop logs no End, and a
        // clip of zero length takes the other branch even when looping.
        position_ = std::fmod(position_, length);
      } else {
        playing_ = false;
        position_ = 0;
        Record(AudioEventKind::End, clip_, volume_, loop_);
      }
    }
  }
  for (std::size_t i = 0; i < voices_.size();) {
    voices_[i].position += dt;
    if (voices_[i].position + kEndEpsilon >= voices_[i].clip->length) {
      Record(AudioEventKind::End, voices_[i].clip, std::clamp(volume_ * voices_[i].scale, 0.0f, 1.0f), false);
      // The next voice slides into slot i, so i stays put. The entry above has to be written first
      // because it reads this voice.
      voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void AudioSource::Record(AudioEventKind kind, const AudioClipPtr& clip, float volume, bool loop) const {
  auto& entries = LogEntries();
  // At 4096 entries the oldest 1024 go in one erase, leaving 3072, so the shift is not paid on
  // every event.
  if (entries.size() >= AudioLog::kCapacity)
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(AudioLog::kCapacity / 4));
  entries.push_back({platform::Time::GameTime(), kind, InstanceId(), GetGameObject().Name(), Channel(),
                     clip ? clip->name : std::string(), volume, loop});
}

}  // namespace platform
