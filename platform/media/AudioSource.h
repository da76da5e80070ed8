#pragma once
// A playback channel on a scene object: one clip with volume and loop, plus
// overlapping one-shot sounds. Nothing is heard headless; the play position
// advances with the engine's unscaled clock (sound does not follow the time
// scale) and every play, pause, stop and end goes to the mixer log.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/AudioClip.h"

namespace platform {

enum class AudioEventKind { Play, OneShot, Pause, Stop, End };

struct AudioEvent {
  double time = 0;  ///< game seconds when it happened
  AudioEventKind kind = AudioEventKind::Play;
  std::uint64_t source = 0;  ///< instance id of the AudioSource
  std::string object;        ///< name of the source's object
  int channel = 0;           ///< index among the AudioSources of that object
  std::string clip;
  float volume = 0;  ///< 0..1; a one-shot's is the source volume times its scale
  bool loop = false;
};

/// What played, in order. Keeps the latest kCapacity events; Engine::Reset clears it.
class AudioLog {
 public:
  static constexpr std::size_t kCapacity = 4096;
  static const std::vector<AudioEvent>& Entries();
  static std::vector<AudioEvent> OfKind(AudioEventKind kind);
  static void Clear();
};

class AudioSource : public Component {
  HV_COMPONENT(AudioSource, Component)
 public:
  static void Describe(TypeBuilder<AudioSource>& t);
  AudioSource() = default;
  /// A copy takes the settings, not the playback.
  AudioSource(const AudioSource& other);

  const AudioClipPtr& Clip() const { return clip_; }
  /// A new clip stops what the source was playing.
  void SetClip(AudioClipPtr clip);
  float Volume() const { return volume_; }
  void SetVolume(float volume);  ///< clamped to 0..1
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  /// From the start, or on from where Pause left it. No clip: nothing.
  void Play();
  void Pause();
  void Stop();
  /// Plays `clip` once over whatever plays here, at Volume() x `volumeScale`.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);

  /// The clip or a one-shot is sounding (not paused).
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  /// Seconds into the clip.
  double Position() const { return position_; }
  int Channel() const;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Voice {
    AudioClipPtr clip;
    float scale = 1;
    double position = 0;
  };
  void Record(AudioEventKind kind, const AudioClipPtr& clip, float volume, bool loop) const;

  AudioClipPtr clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = true;

  bool playing_ = false;  // the clip plays or is paused
  bool paused_ = false;
  double position_ = 0;
  std::vector<Voice> voices_;
};

}  // namespace platform
