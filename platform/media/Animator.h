#pragma once
// The state-machine animator, as much of it as the code drives: its switch
// (Enabled / SetEnabled of the component), the state played by name from a
// normalised time on a layer, and the playback speed; the controller's clips
// with their lengths, and states over them (a state without an entry of its
// own plays the clip of its name); bool and trigger parameters, by name or by
// the id StringToHash gives. Headless nothing is posed: the current state's
// time advances with the scaled engine clock times the speed, and parameters
// are kept as set (a trigger stays set until reset); a state without a clip
// length holds its time. The controller's transitions, when it lists any,
// run on bool parameters and the end of a state; it starts in its default
// state unless code plays one first.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/Animation.h"

namespace platform {

class Animator : public Component {
  HV_COMPONENT(Animator, Component)
 public:
  /// A state of the controller and the clip it plays.
  struct StateDef {
    std::string name;
    std::string clip;  ///< a clip name of `clips`
    template <class F>
    void Fields(F&& f) {
      f("name", name);
      f("clip", clip);
    }
  };
  /// Taken from `from` (empty: from any state but `to`) once every bool
  /// condition holds and, with `exitTime`, once the state has played to its end.
  struct Transition {
    std::string from;
    std::string to;
    std::map<std::string, bool> conditions;  ///< bool parameter -> the value it must have
    bool exitTime = false;
    template <class F>
    void Fields(F&& f) {
      f("from", from);
      f("to", to);
      f("conditions", conditions);
      f("exitTime", exitTime);
    }
  };
  static void Describe(TypeBuilder<Animator>& t);

  /// Playback speed of every state; 0 freezes the animator.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  /// Switches layer `layer` (-1: the first layer) to `state` at `normalizedTime`.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  /// The state last played; empty before the first Play.
  const std::string& CurrentState() const { return state_; }
  int CurrentLayer() const { return layer_; }
  /// Of the current state: time / length, advancing while it plays; a state
  /// with no clip length holds the time it was played from.
  float NormalizedTime() const;
  /// Times Play was called.
  int PlayCount() const { return plays_; }

  // ---- the controller's clips and states ---------------------------------------------
  /// The controller's clips in their order (several may share a name).
  const std::vector<AnimationClipPtr>& AnimationClips() const { return clips_; }
  void SetAnimationClips(std::vector<AnimationClipPtr> clips) { clips_ = std::move(clips); }
  void SetStates(std::vector<StateDef> states) { states_ = std::move(states); }
  /// Seconds of the clip a state plays; 0 for a state with no clip.
  float StateLength(std::string_view state) const;
  /// Seconds the current state of a layer lasts; 0 for a state without a clip, or another layer.
  float GetCurrentStateLength(int layer = 0) const { return layer == layer_ ? StateLength(state_) : 0.0f; }
  void SetTransitions(std::vector<Transition> transitions) { transitions_ = std::move(transitions); }
  /// Where the machine starts; empty: no state until one is played.
  std::string defaultState;

  // ---- parameters ------------------------------------------------------------------------
  /// The id of a parameter or state name, the same for the same name in every run.
  static int StringToHash(std::string_view name);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  /// A trigger is set and not reset since.
  bool GetTrigger(std::string_view name) const { return GetTrigger(StringToHash(name)); }
  bool GetTrigger(int id) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value) { bools_[id] = value; }
  /// False for a bool never set.
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  /// Times a trigger was set.
  int TriggerCount(std::string_view name) const;

 protected:
  void Start() override;
  void Update() override;

 private:
  const AnimationClip* ClipOf(std::string_view state) const;
  /// The first transition that may be taken now; each update takes at most one.
  const Transition* Due() const;

  float speed_ = 1;
  std::string state_;
  int layer_ = 0;
  float normalizedStart_ = 0;
  float played_ = 0;  ///< seconds of the current state played since Play, times the speed
  int plays_ = 0;
  std::vector<AnimationClipPtr> clips_;
  std::vector<StateDef> states_;
  std::vector<Transition> transitions_;
  std::unordered_map<int, bool> triggers_, bools_;
  std::unordered_map<int, int> triggerCounts_;
};

}  // namespace platform
