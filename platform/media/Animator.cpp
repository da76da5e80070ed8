#include "platform/media/Animator.h"

#include "platform/core/Engine.h"

namespace platform {

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("speed", &Animator::speed_)
      .Field("clips", &Animator::clips_)
      .Field("states", &Animator::states_)
      .Field("parameters", &Animator::parameters_)
      .Field("defaultState", &Animator::defaultState);
}

void Animator::Start() {
  if (!defaultState.empty() && state_.empty()) Play(defaultState);
}

void Animator::Awake() {
  for (const auto& [name, value] : parameters_) bools_[StringToHash(name)] = value;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  state_.assign(state);
  layer_ = layer < 0 ? 0 : layer;
  normalizedStart_ = normalizedTime;
  played_ = 0;
  ++plays_;
  entered_ = true;
}

namespace {
const Animator::StateDef* StateNamed(const std::vector<Animator::StateDef>& states, std::string_view name) {
  const Animator::StateDef* found = nullptr;
  for (const Animator::StateDef& s : states)
    if (s.name == name) found = &s;
  return found;
}
}  // namespace

const AnimationClip* Animator::ClipOf(std::string_view state) const {
  std::string_view clip = state;
  // A state that names no clip plays the clip of its own name.
  for (const StateDef& s : states_)
    if (s.name == state && !s.clip.empty()) clip = s.clip;
  // The last clip of the name, as the controller's list resolves it.
  const AnimationClip* found = nullptr;
  for (const AnimationClipPtr& c : clips_)
    if (c && c->name == clip) found = c.get();
  return found;
}

float Animator::StateLength(std::string_view state) const {
  if (const AnimationClip* clip = ClipOf(state)) return clip->length;
  const StateDef* own = StateNamed(states_, state);
  return own ? own->length : 0.0f;
}

float Animator::NormalizedTime() const {
  const float length = state_.empty() ? 0.0f : StateLength(state_);
  // A state with no clip length has no time to advance: it holds where it was played from.
  return length > 0 ? normalizedStart_ + played_ / length : normalizedStart_;
}

void Animator::Update() {
  // A state entered since the last frame runs its behaviours before it moves on.
  CallEntered();
  if (state_.empty()) return;
  played_ += static_cast<float>(Time::DeltaTime()) * speed_;
  if (const TransitionDef* t = DueTransition()) {
    const std::string to = t->to;
    Play(to);
  }
}

const Animator::TransitionDef* Animator::DueTransition() const {
  const StateDef* state = StateNamed(states_, state_);
  if (!state) return nullptr;
  const float at = NormalizedTime();
  for (const TransitionDef& t : state->transitions) {
    if (!t.parameter.empty() && GetBool(t.parameter) != t.value) continue;
    const float exit = t.exitTime >= 0 ? t.exitTime : (t.parameter.empty() ? 1.0f : -1.0f);
    if (exit >= 0 && at < exit) continue;
    return &t;
  }
  return nullptr;
}

void Animator::CallEntered() {
  if (!entered_) return;
  entered_ = false;
  const std::string state = state_;
  const Handle<Animator> self(this);
  std::vector<Handle<StateMachineBehaviour>> bound;
  for (StateMachineBehaviour* b : GetGameObject().GetComponents<StateMachineBehaviour>()) bound.emplace_back(b);
  for (const Handle<StateMachineBehaviour>& h : bound) {
    // A behaviour may leave the state, or take the object down.
    if (!self.Get() || state_ != state) return;
    StateMachineBehaviour* b = h.Get();
    if (b && b->Enabled() && b->state == state) b->OnStateEnter(*this, state);
  }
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
