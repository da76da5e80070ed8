/*
 * Runs named clip states over time and sends their events to the game object. EnsureStates builds
 * the states on first need from the clip list and default clip, and from then on states_ is what
 * counts. Update moves the enabled states through Advance, which gathers the passed events, stores
 * the new time and only then calls handlers. Handlers may call back into the component, so two
 * counters guard the walk: structure_ for changes to the set of states, changes_ for outside
 * changes to one state. When no state plays any more, Update starts the next queued one.
 */
#include "platform/media/Animation.h"

#include <algorithm>

namespace platform {

// ---- states -----------------------------------------------------------------

AnimationState::AnimationState(std::string name, AnimationClipPtr clip)
    : name_(std::move(name)), clip_(std::move(clip)), wrap_(clip_ ? clip_->wrap : WrapMode::Once) {}

void AnimationState::SetSpeed(float speed) {
  speed_ = speed;
  ++changes_;
}

void AnimationState::SetTime(float seconds) {
  time_ = seconds;
  ++changes_;
}

float AnimationState::NormalizedTime() const {
  const float length = Length();
  return length > 0 ? time_ / length : 0;
}

void AnimationState::SetNormalizedTime(float t) { SetTime(t * Length()); }

void AnimationState::SetWrap(WrapMode wrap) {
  wrap_ = wrap;
  ++changes_;
}

// ---- component --------------------------------------------------------------

void Animation::Describe(TypeBuilder<Animation>& t) {
  t.Field("clip", &Animation::clip_)
      .Field("clips", &Animation::clips_)
      .Field("playAutomatically", &Animation::playAutomatically_);
}

// statesBuilt_ travels with the states: rebuilding from clips_ in the copy would bring back
// removed states and lose added ones. The queue and sample count start fresh.
Animation::Animation(const Animation& other)
    : Component(other),
      clip_(other.clip_),
      clips_(other.clips_),
      playAutomatically_(other.playAutomatically_),
      statesBuilt_(other.statesBuilt_) {
  for (const auto& s : other.states_) {
    auto copy = std::make_unique<AnimationState>(s->name_, s->clip_);
    copy->speed_ = s->speed_;
    copy->wrap_ = s->wrap_;
    states_.push_back(std::move(copy));  // a copy starts stopped at time 0
  }
}

// Does its work once, even from const methods, hence the mutable members. clips_ comes before
// clip_, which fixes the order StateAt sees; the first clip of a name wins.
void Animation::EnsureStates() const {
  if (statesBuilt_) return;
  statesBuilt_ = true;
  auto add = [&](const AnimationClipPtr& c) {
    if (!c) return;
    for (const auto& s : states_)
      if (s->name_ == c->name) return;
    states_.push_back(std::make_unique<AnimationState>(c->name, c));
  };
  for (const auto& c : clips_) add(c);
  add(clip_);
}

void Animation::SetClip(AnimationClipPtr clip) {
  EnsureStates();
  clip_ = std::move(clip);
  if (clip_ && !State(clip_->name)) AddClip(clip_, clip_->name);
}

void Animation::AddClip(AnimationClipPtr clip, std::string name) {
  if (!clip) return;
  EnsureStates();
  ++structure_;
  for (auto& s : states_)
    if (s->name_ == name) {
      // The replacement keeps its place in the list but starts stopped at time 0 with speed 1. The
      // old state is destroyed, so pointers to it from State or StateAt no longer hold.
      s = std::make_unique<AnimationState>(std::move(name), std::move(clip));
      return;
    }
  states_.push_back(std::make_unique<AnimationState>(std::move(name), std::move(clip)));
}

void Animation::RemoveClip(std::string_view name) {
  EnsureStates();
  ++structure_;
  // The default clip is not cleared, so Play() returns false afterwards if no remaining state
  // holds that clip or its name.
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name_ == name; });
}

int Animation::GetClipCount() const {
  EnsureStates();
  return static_cast<int>(states_.size());
}

AnimationClipPtr Animation::GetClip(std::string_view name) const {
  const AnimationState* s = State(name);
  return s ? s->clip_ : nullptr;
}

AnimationState* Animation::State(std::string_view name) {
  return const_cast<AnimationState*>(static_cast<const Animation*>(this)->State(name));
}

const AnimationState* Animation::State(std::string_view name) const {
  EnsureStates();
  for (const auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

AnimationState* Animation::StateAt(int index) {
  EnsureStates();
  if (index < 0 || index >= static_cast<int>(states_.size())) return nullptr;
  return states_[static_cast<std::size_t>(index)].get();
}

AnimationState* Animation::DefaultState() {
  if (!clip_) return nullptr;
  EnsureStates();
  // Identity comes first, since AddClip may have registered the clip under another name. Clips
  // read from scene data are separate objects even when equal, so the name is the second way to
  // match.
  for (auto& s : states_)
    if (s->clip_ == clip_) return s.get();
  return State(clip_->name);
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = State(name);
  if (!target) return false;
  for (auto& s : states_)
    if (s.get() != target && s->enabled_) {
      s->enabled_ = false;
      s->time_ = 0;
      ++s->changes_;
    }
  target->enabled_ = true;
  ++target->changes_;
  return true;
}

bool Animation::Play() {
  AnimationState* s = DefaultState();
  return s && Play(s->name_);
}

bool Animation::PlayQueued(std::string_view name) {
  if (!State(name)) return false;
  // Only the name is kept, so Update looks the state up again when its turn comes and skips it if
  // it was removed meanwhile.
  queued_.emplace_back(name);
  return true;
}

void Animation::Stop() {
  queued_.clear();
  EnsureStates();
  for (auto& s : states_) {
    s->enabled_ = false;
    s->time_ = 0;
    ++s->changes_;
  }
}

void Animation::Stop(std::string_view name) {
  if (AnimationState* s = State(name)) {
    s->enabled_ = false;
    s->time_ = 0;
    ++s->changes_;
  }
}

void Animation::Rewind() {
  EnsureStates();
  for (auto& s : states_) s->SetTime(0);
}

void Animation::Rewind(std::string_view name) {
  if (AnimationState* s = State(name)) s->SetTime(0);
}

bool Animation::IsPlaying() const {
  EnsureStates();
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = State(name);
  return s && s->enabled_;
}

void Animation::OnEnable() {
  if (playAutomatically_ && clip_ && !IsPlaying()) Play();
}

void Animation::Update() {
  EnsureStates();
  const float dt = static_cast<float>(platform::Time::DeltaTime());
  // Only states that played when the frame began move: one that an event
  // handler starts now begins next frame.
  std::vector<std::pair<AnimationState*, std::uint32_t>> playing;
  for (auto& s : states_)
    if (s->enabled_) playing.emplace_back(s.get(), s->changes_);
  const std::uint32_t structure = structure_;
  for (auto [s, changes] : playing) {
    // Compared before s is touched: a handler of an earlier state may have replaced or removed
    // states, leaving pointers in playing dangling.
    if (structure_ != structure) return;
    if (s->enabled_ && s->changes_ == changes && !Advance(*s, dt * s->speed_)) return;
  }
  // The next queued play starts once the others have ended.
  while (!queued_.empty() && !IsPlaying()) {
    // Copied out because the erase destroys the queue's string. A looping or clamped state stays
    // enabled, so it holds the queue back until something stops it.
    const std::string next = queued_.front();
    queued_.erase(queued_.begin());
    if (AnimationState* q = State(next)) {
      q->SetTime(0);
      Play(next);
    }
  }
}

namespace {
// The near end counts, the far end only when closed, so an event where one frame stops fires once,
// in the next. Going 0 to 0.5 and then 0.5 to 1, an event at 0.5 belongs to the second span.
struct Span {
  float from, to;  // passed from `from` towards `to`
  bool closed;     // the far end counts (the clip ends there)
};

/// Events whose time lies in the span, in the order they are passed.
void Collect(const AnimationClip& clip, const Span& span, std::vector<const AnimationEvent*>& out) {
  // Only the events added by this call are sorted, so those of earlier laps stay ahead.
  const std::size_t first = out.size();
  const bool forward = span.to >= span.from;
  for (const auto& e : clip.events) {
    const bool inside = forward ? (e.time >= span.from && (e.time < span.to || (span.closed && e.time <= span.to)))
                                : (e.time <= span.from && (e.time > span.to || (span.closed && e.time >= span.to)));
    if (inside) out.push_back(&e);
  }
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [forward](const AnimationEvent* a, const AnimationEvent* b) {
                     return forward ? a->time < b->time : a->time > b->time;
                   });
}
constexpr int kMaxWrapsPerFrame = 64;  // a tiny looping clip under a long frame
}  // namespace

bool Animation::Advance(AnimationState& s, float delta) {
  if (delta == 0 || !s.clip_) return true;
  const AnimationClipPtr clip = s.clip_;  // kept alive while handlers run
  const float length = std::max(0.0f, clip->length);
  std::vector<const AnimationEvent*> events;
  float t = s.time_ + delta;
  bool ended = false;

  if (delta > 0) {
    if (s.wrap_ == WrapMode::Loop && length > 0) {
      float from = s.time_;
      // Each lap has its own span: from 1.5 in a 2 s clip, a delta of 1 gives t = 2.5, so 1.5 to 2
      // and then 0 to 0.5 are collected.
      for (int wraps = 0; t >= length && wraps < kMaxWrapsPerFrame; ++wraps) {
        Collect(*clip, {from, length, false}, events);
        from = 0;
        t -= length;
      }
      // Past the lap limit the rest is folded without events: length 1 and t = 100.5 leave 36.5
      // after 64 laps, then 0.5.
      if (t >= length) t = std::fmod(t, length);
      Collect(*clip, {from, t, false}, events);
    } else if (s.time_ >= length && s.wrap_ == WrapMode::ClampForever) {
      t = length;  // holding the last pose
    } else if (t >= length) {
      Collect(*clip, {s.time_, length, true}, events);
      t = length;
      // This switches off only a Once state; ClampForever stays enabled and is held by the branch
      // above from the next frame on.
      ended = true;
    } else {
      Collect(*clip, {s.time_, t, false}, events);
    }
  } else {
    if (s.wrap_ == WrapMode::Loop && length > 0) {
      float from = s.time_;
      // Backwards, landing on 0 counts as a wrap, so the time stays above 0: length 2 and t = -0.5
      // become 1.5.
      for (int wraps = 0; t <= 0 && wraps < kMaxWrapsPerFrame; ++wraps) {
        Collect(*clip, {from, 0, false}, events);
        from = length;
        t += length;
      }
      if (t <= 0) t = length + std::fmod(t, length);
      Collect(*clip, {from, t, false}, events);
    } else if (s.time_ <= 0 && s.wrap_ == WrapMode::ClampForever) {
      t = 0;
    } else if (t <= 0) {
      Collect(*clip, {s.time_, 0, true}, events);
      t = 0;
      ended = true;
    } else {
      Collect(*clip, {s.time_, t, false}, events);
    }
  }

  // The state moves first, so handlers see where the clip now is.
  s.time_ = t;
  if (ended && s.wrap_ == WrapMode::Once) {
    s.enabled_ = false;
    s.time_ = 0;
  }
  const std::uint32_t changes = s.changes_;
  const std::uint32_t structure = structure_;
  for (const AnimationEvent* e : events) {
    // Checked before each event, since the previous handler may have destroyed or deactivated the
    // object.
    if (DestroyPending() || !GetGameObject().ActiveInHierarchy()) return false;
    GetGameObject().SendMessage(e->functionName, Arg(e->stringParameter), true);
    // Must precede the next test: after a structure change s may already be freed.
    if (structure_ != structure) return false;
    if (s.changes_ != changes) return true;  // a handler restarted or stopped this state
  }
  return true;
}

// ---- scene data -------------------------------------------------------------

bool JsonCodec<WrapMode>::Read(const Json& j, WrapMode& out, JsonError& err) {
  std::string name;
  if (!ReadJson(j, name, err)) return false;
  // "Default" is accepted as Once and so is written back as "Once".
  if (name == "Once" || name == "Default")
    out = WrapMode::Once;
  else if (name == "Loop")
    out = WrapMode::Loop;
  else if (name == "ClampForever")
    out = WrapMode::ClampForever;
  else {
    err.message = "unknown wrap mode \"" + name + "\"";
    return false;
  }
  return true;
}

void JsonCodec<WrapMode>::Write(Json& j, const WrapMode& v) {
  j = v == WrapMode::Loop ? "Loop" : v == WrapMode::ClampForever ? "ClampForever" : "Once";
}

bool JsonCodec<AnimationClipPtr>::Read(const Json& j, AnimationClipPtr& out, JsonError& err) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  // Read into a local first, so a failed read leaves out as it was.
  AnimationClip clip;
  if (!ReadJson(j, clip, err)) return false;
  out = std::make_shared<const AnimationClip>(std::move(clip));
  return true;
}

void JsonCodec<AnimationClipPtr>::Write(Json& j, const AnimationClipPtr& v) {
  if (v)
    WriteJson(j, *v);
  else
    j = nullptr;
}

}  // namespace platform
