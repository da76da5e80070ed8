#include "platform/media/Animator.h"

#include <cmath>

namespace platform {

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("states", &Animator::states)
      .Field("transitions", &Animator::transitions)
      .Field("parameters", &Animator::parameters)
      .Field("defaultState", &Animator::defaultState)
      .Field("speed", &Animator::speed_);
}

void Animator::Start() {
  if (!state_.empty()) return;
  if (!defaultState.empty())
    state_ = defaultState;
  else if (!states.empty())
    state_ = states.front().name;
}

const AnimatorState* Animator::Find(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  state_.assign(state);
  layer_ = layer < 0 ? 0 : layer;
  normalizedTime_ = normalizedTime;
  ++plays_;
}

void Animator::SetBool(std::string_view name, bool value) {
  const auto it = parameters.find(std::string(name));
  if (it == parameters.end()) {
    LogWarning("Parameter '" + std::string(name) + "' does not exist on the animator of '" + GetGameObject().Name() +
               "'");
    return;
  }
  it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  const auto it = parameters.find(std::string(name));
  if (it != parameters.end()) return it->second;
  LogWarning("Parameter '" + std::string(name) + "' does not exist on the animator of '" + GetGameObject().Name() +
             "'");
  return false;
}

float Animator::GetCurrentStateLength(int layer) const {
  if (layer != layer_ && layer != 0) return 0;
  const AnimatorState* s = Find(state_);
  if (!s) return 0;
  const float rate = std::abs(s->speed);
  return rate > 0 ? s->length / rate : s->length;
}

const AnimatorTransition* Animator::Due() const {
  for (const AnimatorTransition& t : transitions) {
    if (t.from.empty() ? t.to == state_ : t.from != state_) continue;
    if (t.exitTime && normalizedTime_ < 1) continue;
    bool holds = true;
    for (const auto& [name, value] : t.conditions) {
      const auto it = parameters.find(name);
      if (it == parameters.end() || it->second != value) holds = false;
    }
    if (holds) return &t;
  }
  return nullptr;
}

void Animator::Update() {
  if (const AnimatorState* s = Find(state_); s && s->length > 0) {
    normalizedTime_ += static_cast<float>(Time::DeltaTime()) * speed_ * s->speed / s->length;
    // A looping state counts its rounds on; one that does not holds its last pose.
    if (!s->loop && normalizedTime_ > 1) normalizedTime_ = 1;
  }
  if (speed_ == 0) return;
  if (const AnimatorTransition* t = Due()) {
    state_ = t->to;
    normalizedTime_ = 0;
  }
}

}  // namespace platform
