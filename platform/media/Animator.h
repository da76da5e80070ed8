#pragma once
// The state-machine animator, as much of it as the code drives so far: its
// switch (Enabled / SetEnabled of the component), the state played by name
// from a normalised time on a layer, and the playback speed. States carry no
// clips yet, so a played state holds its time; the controllers with states,
// parameters and transitions come with the games that need them.
#include <string>
#include <string_view>

#include "platform/core/Core.h"

namespace platform {

class Animator : public Component {
  HV_COMPONENT(Animator, Component)
 public:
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

 private:
  float speed_ = 1;
  std::string state_;
  int layer_ = 0;
  float normalizedTime_ = 0;
  int plays_ = 0;
};

}  // namespace platform
