#pragma once
// The state-machine animator, as much of it as the code drives so far: its
// switch (Enabled / SetEnabled of the component), the playback speed, the
// state played by name from a normalised time, bool parameters, and a
// controller of named states with lengths and the transitions between them
// that bool conditions (and the end of a state) take. Nothing is posed
// headless; what the game waits on is kept: which state plays and how long
// it lasts. The machine has one layer; a state played on another layer is
// remembered as played there.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"

namespace platform {

struct AnimatorState {
  std::string name;
  float length = 0;  ///< seconds of its clip at speed 1
  float speed = 1;   ///< the state's own speed, times the animator's
  bool loop = false;

  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("length", length);
    f("speed", speed);
    f("loop", loop);
  }
};

/// Taken from `from` (empty: from any state but `to`) once every condition
/// holds and, with `exitTime`, once the state has played to its end.
struct AnimatorTransition {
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

class Animator : public Component {
  HV_COMPONENT(Animator, Component)
 public:
  static void Describe(TypeBuilder<Animator>& t);

  // Set in the scene: the controller.
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  /// Bool parameters with their values at creation.
  std::map<std::string, bool> parameters;
  /// Where the machine starts; empty: the first state.
  std::string defaultState;

  /// Playback speed of every state; 0 freezes the animator.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  /// Switches layer `layer` (-1: the first layer) to `state` at `normalizedTime`.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  /// The state playing; empty before the first Play on a machine without states.
  const std::string& CurrentState() const { return state_; }
  int CurrentLayer() const { return layer_; }
  float NormalizedTime() const { return normalizedTime_; }
  /// Times Play was called.
  int PlayCount() const { return plays_; }

  /// A parameter the controller does not have is logged and left alone.
  void SetBool(std::string_view name, bool value);
  /// False (logged) for a parameter the controller does not have.
  bool GetBool(std::string_view name) const;
  /// Seconds the current state of a layer lasts at its own speed; 0 for a
  /// state the controller does not have, or a layer other than 0.
  float GetCurrentStateLength(int layer = 0) const;

 protected:
  /// Enters the default state unless a state was played already.
  void Start() override;
  void Update() override;

 private:
  const AnimatorState* Find(std::string_view name) const;
  /// The first transition that may be taken now; each frame takes at most one.
  const AnimatorTransition* Due() const;

  float speed_ = 1;
  std::string state_;
  int layer_ = 0;
  float normalizedTime_ = 0;
  int plays_ = 0;
};

}  // namespace platform
