#include "platform/media/Animator.h"

#include "platform/core/Engine.h"

namespace platform {

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("speed", &Animator::speed_)
      .Field("clips", &Animator::clips_)
      .Field("states", &Animator::states_)
      .Field("transitions", &Animator::transitions_)
      .Field("defaultState", &Animator::defaultState);
}

void Animator::Start() {
  if (state_.empty() && !defaultState.empty()) state_ = defaultState;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  state_.assign(state);
  layer_ = layer < 0 ? 0 : layer;
  normalizedStart_ = normalizedTime;
  played_ = 0;
  ++plays_;
}

const AnimationClip* Animator::ClipOf(std::string_view state) const {
  std::string_view clip = state;
  for (const StateDef& s : states_)
    if (s.name == state) clip = s.clip;
  // The last clip of the name, as the controller's list resolves it.
  const AnimationClip* found = nullptr;
  for (const AnimationClipPtr& c : clips_)
    if (c && c->name == clip) found = c.get();
  return found;
}

float Animator::StateLength(std::string_view state) const {
  const AnimationClip* clip = ClipOf(state);
  return clip ? clip->length : 0.0f;
}

float Animator::NormalizedTime() const {
  const float length = state_.empty() ? 0.0f : StateLength(state_);
  // A state with no clip length has no time to advance: it holds where it was played from.
  return length > 0 ? normalizedStart_ + played_ / length : normalizedStart_;
}

void Animator::Update() {
  if (!state_.empty()) played_ += static_cast<float>(Time::DeltaTime()) * speed_;
  if (speed_ == 0) return;
  if (const Transition* t = Due()) {
    state_ = t->to;
    normalizedStart_ = 0;
    played_ = 0;
  }
}

const Animator::Transition* Animator::Due() const {
  for (const Transition& t : transitions_) {
    if (t.from.empty() ? t.to == state_ : t.from != state_) continue;
    if (t.exitTime && NormalizedTime() < 1) continue;
    bool holds = true;
    for (const auto& [name, value] : t.conditions) holds = holds && GetBool(name) == value;
    if (holds) return &t;
  }
  return nullptr;
}

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs and builds, unlike std::hash.
  std::uint32_t h = 2166136261u;
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::SetTrigger(int id) {
  triggers_[id] = true;
  ++triggerCounts_[id];
}

void Animator::ResetTrigger(int id) { triggers_[id] = false; }

bool Animator::GetTrigger(int id) const {
  auto it = triggers_.find(id);
  return it != triggers_.end() && it->second;
}

bool Animator::GetBool(int id) const {
  auto it = bools_.find(id);
  return it != bools_.end() && it->second;
}

int Animator::TriggerCount(std::string_view name) const {
  auto it = triggerCounts_.find(StringToHash(name));
  return it == triggerCounts_.end() ? 0 : it->second;
}

}  // namespace platform
