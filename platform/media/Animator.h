#pragma once
// The state-machine animator, as much of it as the code drives so far: its
// switch (Enabled / SetEnabled of the component), the state played by name
// from a normalised time on a layer, the playback speed, bool parameters and
// the controller's named states with their lengths. States carry no clips
// and no transitions yet, so a played state holds its time; transitions come
// with the games that need them.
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

class Animator : public Component {
  HV_COMPONENT(Animator, Component)
 public:
  static void Describe(TypeBuilder<Animator>& t) {
    t.Field("states", &Animator::states).Field("parameters", &Animator::parameters);
  }

  // Set in the scene: the controller.
  std::vector<AnimatorState> states;
  /// Bool parameters with their values at creation.
  std::map<std::string, bool> parameters;

  /// Playback speed of every state; 0 freezes the animator.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  /// Switches layer `layer` (-1: the first layer) to `state` at `normalizedTime`.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0) {
    state_.assign(state);
    layer_ = layer < 0 ? 0 : layer;
    normalizedTime_ = normalizedTime;
    ++plays_;
  }
  /// The state last played; empty before the first Play.
  const std::string& CurrentState() const { return state_; }
  int CurrentLayer() const { return layer_; }
  float NormalizedTime() const { return normalizedTime_; }
  /// Times Play was called.
  int PlayCount() const { return plays_; }

  /// A parameter the controller does not have is logged and left alone.
  void SetBool(std::string_view name, bool value);
  /// False (logged) for a parameter the controller does not have.
  bool GetBool(std::string_view name) const;

 private:
  float speed_ = 1;
  std::string state_;
  int layer_ = 0;
  float normalizedTime_ = 0;
  int plays_ = 0;
};

}  // namespace platform
