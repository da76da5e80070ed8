#pragma once
// Legacy clip-list animation: named states over clips, each with its own
// speed and time, advanced by the scaled engine clock while the component is
// enabled. Nothing is posed headless; what the game waits on is kept exact:
// lengths, the end of a clip, and clip events, which call a method by name
// (with a text argument) on the object's components as their time is passed,
// forwards or backwards.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

/// Once: stops and rewinds at the end. Loop: wraps. ClampForever: holds the
/// last pose and keeps playing.
enum class WrapMode { Once, Loop, ClampForever };

/// Written as its name: "Once", "Loop", "ClampForever".
template <>
struct JsonCodec<WrapMode> {
  static bool Read(const Json& j, WrapMode& out, JsonError& err);
  static void Write(Json& j, const WrapMode& v);
};

struct AnimationEvent {
  float time = 0;  ///< seconds into the clip
  std::string functionName;
  std::string stringParameter;

  template <class F>
  void Fields(F&& f) {
    f("time", time);
    f("function", functionName);
    f("stringArg", stringParameter);
  }
};

struct AnimationClip {
  std::string name;
  float length = 0;  ///< seconds
  WrapMode wrap = WrapMode::Once;
  std::vector<AnimationEvent> events;

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("length", length);
    f("wrap", wrap);
    f("events", events);
  }
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

inline AnimationClipPtr MakeAnimationClip(std::string name, float length, WrapMode wrap = WrapMode::Once,
                                          std::vector<AnimationEvent> events = {}) {
  return std::make_shared<const AnimationClip>(AnimationClip{std::move(name), length, wrap, std::move(events)});
}

class AnimationState {
 public:
  AnimationState(std::string name, AnimationClipPtr clip);

  const std::string& Name() const { return name_; }
  const AnimationClipPtr& Clip() const { return clip_; }
  /// 1 plays forwards, -1 backwards, 0 holds.
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  /// Seconds into the clip.
  float Time() const { return time_; }
  void SetTime(float seconds);
  float NormalizedTime() const;
  void SetNormalizedTime(float t);
  float Length() const { return clip_ ? clip_->length : 0; }
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode wrap);
  /// The state plays.
  bool Enabled() const { return enabled_; }

 private:
  friend class Animation;
  std::string name_;
  AnimationClipPtr clip_;
  float speed_ = 1;
  float time_ = 0;
  WrapMode wrap_ = WrapMode::Once;
  bool enabled_ = false;
  std::uint32_t changes_ = 0;  // bumped by every outside change, so events see a restart
};

class Animation : public Component {
  HV_COMPONENT(Animation, Component)
 public:
  static void Describe(TypeBuilder<Animation>& t);
  Animation() = default;
  Animation(const Animation& other);

  /// The default clip, played by Play() and on enable when PlayAutomatically.
  const AnimationClipPtr& Clip() const { return clip_; }
  void SetClip(AnimationClipPtr clip);
  bool PlayAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool play) { playAutomatically_ = play; }

  /// Adds a state named `name` (replacing one of that name).
  void AddClip(AnimationClipPtr clip, std::string name);
  void RemoveClip(std::string_view name);
  int GetClipCount() const;
  AnimationClipPtr GetClip(std::string_view name) const;
  /// The state of that name, or nullptr.
  AnimationState* State(std::string_view name);
  const AnimationState* State(std::string_view name) const;
  /// States in the order their clips were given.
  AnimationState* StateAt(int index);

  /// Plays the named state from its current time and stops the others;
  /// false when there is no such state.
  bool Play(std::string_view name);
  bool Play();
  /// Plays the named state from its start once no state plays any more (at
  /// the next frame when none does now); queued plays run in order. False
  /// when there is no such state. Stop() drops the queue.
  bool PlayQueued(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  void Rewind();
  void Rewind(std::string_view name);
  bool IsPlaying() const;
  bool IsPlaying(std::string_view name) const;
  /// Poses the object at the states' current times without playing them;
  /// headless nothing is posed, the count is kept.
  void Sample() { ++samples_; }
  int SampleCount() const { return samples_; }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void EnsureStates() const;
  AnimationState* DefaultState();
  /// False when an event handler changed the component's states.
  bool Advance(AnimationState& state, float delta);

  AnimationClipPtr clip_;
  std::vector<AnimationClipPtr> clips_;
  bool playAutomatically_ = true;
  mutable std::vector<std::unique_ptr<AnimationState>> states_;
  mutable bool statesBuilt_ = false;
  std::uint32_t structure_ = 0;  // bumped when states are added or removed
  int samples_ = 0;
  std::vector<std::string> queued_;
};

/// Scene data writes clips inline: {"name", "length", "wrap", "events": [{"time", "function", "stringArg"}]}.
template <>
struct JsonCodec<AnimationClipPtr> {
  static bool Read(const Json& j, AnimationClipPtr& out, JsonError& err);
  static void Write(Json& j, const AnimationClipPtr& v);
};

}  // namespace platform
