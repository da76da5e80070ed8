#pragma once
// The state-machine animator, as much of it as the code drives: its switch
// (Enabled / SetEnabled of the component), the state played by name from a
// normalised time on a layer, and the playback speed; the controller's clips
// with their lengths, and states over them (a state without an entry of its
// own plays the clip of its name); bool and trigger parameters, by name or by
// the id StringToHash gives. Headless nothing is posed: the current state's
// time advances with the scaled engine clock times the speed, and parameters
// are kept as set (no transitions run, so a trigger stays set until reset);
// a state without a clip length holds its time. A state may carry its own
// length instead of a clip, and the scene may give bool parameters their
// values at creation.
//
// A state's transitions are looked at once per frame, after its time moved
// on: the first whose bool condition holds (when it names one) and whose
// exit time is reached (when it has one; a transition with neither leaves at
// the state's end) plays its target from the start, at most one a frame.
// Entering a state, by Play or by a transition, calls OnStateEnter of every
// enabled StateMachineBehaviour of the animator's object bound to that state,
// at the animator's next frame. A default state is entered at Start.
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
  /// A way out of a state.
  struct TransitionDef {
    std::string to;         ///< the state entered
    std::string parameter;  ///< a bool parameter that must hold `value`; empty for none
    bool value = true;
    float exitTime = -1;  ///< normalised time from which it may leave; below 0 for none
    template <class F>
    void Fields(F&& f) {
      f("to", to);
      f("parameter", parameter);
      f("value", value);
      f("exitTime", exitTime);
    }
  };
  /// A state of the controller and the clip it plays.
  struct StateDef {
    std::string name;
    std::string clip;  ///< a clip name of `clips`
    float length = 0;  ///< seconds, for a state that names no clip of `clips`
    std::vector<TransitionDef> transitions{};
    template <class F>
    void Fields(F&& f) {
      f("name", name);
      f("clip", clip);
      f("length", length);
      f("transitions", transitions);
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
  /// Seconds of the clip a state plays, else the state's own length; 0 for neither.
  float StateLength(std::string_view state) const;
  /// Seconds the current state of a layer lasts; 0 for a state without a length, or another layer.
  float GetCurrentStateLength(int layer = 0) const { return layer == layer_ ? StateLength(state_) : 0.0f; }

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

  /// Scene data: the state entered at Start; empty for none.
  std::string defaultState;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  const AnimationClip* ClipOf(std::string_view state) const;
  /// The state's transition that may leave now, or null.
  const TransitionDef* DueTransition() const;
  void CallEntered();

  float speed_ = 1;
  std::string state_;
  int layer_ = 0;
  float normalizedStart_ = 0;
  float played_ = 0;  ///< seconds of the current state played since Play, times the speed
  int plays_ = 0;
  bool entered_ = false;  ///< a state was entered whose behaviours have not been called
  std::vector<AnimationClipPtr> clips_;
  std::vector<StateDef> states_;
  std::unordered_map<int, bool> triggers_, bools_;
  std::unordered_map<int, int> triggerCounts_;
  std::map<std::string, bool> parameters_;  ///< scene data: bool parameters at creation
};

/// Code bound to one state of the animator on the same object (the
/// behaviours a controller's state carries).
class StateMachineBehaviour : public Component {
  HV_COMPONENT(StateMachineBehaviour, Component)
 public:
  static void Describe(TypeBuilder<StateMachineBehaviour>& t) { t.Field("state", &StateMachineBehaviour::state); }
  /// The state whose entry calls OnStateEnter.
  std::string state;
  virtual void OnStateEnter(Animator& animator, std::string_view enteredState) {}
};

}  // namespace platform
