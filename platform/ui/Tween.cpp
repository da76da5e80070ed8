/*
 * Advances a factor by frame time, eases it and hands it to OnUpdate, where a derived tween turns
 * it into a value. Update handles the start delay, the wrapping of repeating styles and the end of
 * a single run, which goes through Finish. The stored factor stays the raw one, as easing is
 * applied only on the way to OnUpdate.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Statics.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

namespace platform {

namespace {
float Ease(Tweener::Method method, float f) {
  constexpr float kPi = std::numbers::pi_v<float>;
  switch (method) {
    case Tweener::Method::Linear:
      return f;
    case Tweener::Method::EaseIn:
      // Slow first: f = 0.5 gives 1 - sin(pi / 4), about 0.29, where EaseOut is already at 0.71.
      return 1 - std::sin(0.5f * kPi * (1 - f));
    case Tweener::Method::EaseOut:
      return std::sin(0.5f * kPi * f);
    case Tweener::Method::EaseInOut:
      // The slope is 1 - cos(2 pi f), so it is 0 at both ends and 2 in the middle; f = 0.25 gives
      // about 0.09.
      return f - std::sin(2 * kPi * f) / (2 * kPi);
  }
  return f;
}
}  // namespace

Tweener* Tweener::current = nullptr;

namespace {
void ResetTweens() { Tweener::current = nullptr; }
const StaticsReset kReset{&ResetTweens};
}  // namespace

void Tweener::Describe(TypeBuilder<Tweener>& t) {
  t.Field("duration", &Tweener::duration)
      .Field("delay", &Tweener::delay)
      .Field("style", &Tweener::style)
      .Field("method", &Tweener::method)
      .Field("ignoreTimeScale", &Tweener::ignoreTimeScale)
      .Field("tweenGroup", &Tweener::tweenGroup)
      .Field("onFinished", &Tweener::onFinished);
}

// started_ keeps its default, so a copy waits out the delay again, but from the factor and
// direction the original had.
Tweener::Tweener(const Tweener& o)
    : Component(o),
      duration(o.duration),
      delay(o.delay),
      style(o.style),
      method(o.method),
      ignoreTimeScale(o.ignoreTimeScale),
      tweenGroup(o.tweenGroup),
      onFinished(o.onFinished),
      factor_(o.factor_),
      forward_(o.forward_) {}

void Tweener::Play(bool forward) {
  forward_ = forward;
  SetEnabled(true);
}

void Tweener::ResetToBeginning() {
  started_ = false;
  factor_ = forward_ ? 0.0f : 1.0f;
  Sample(factor_, false);
}

void Tweener::Sample(float factor, bool isFinished) {
  OnUpdate(Ease(method, std::clamp(factor, 0.0f, 1.0f)), isFinished);
}

void Tweener::Update() {
  const double now = ignoreTimeScale ? Time::UnscaledTime() : Time::GameTime();
  double dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  if (!started_) {
    // The frame it starts in is where it stands; it moves from the next one.
    started_ = true;
    dt = 0;
    startTime_ = now + static_cast<double>(delay);
  }
  if (now + Time::kTimeSlack < startTime_) return;
  const float step = duration > 0 ? static_cast<float>(dt) / duration : 1.0f;  // no duration: at the end at once
  factor_ += forward_ ? step : -step;
  if (style == Style::Loop) {
    // Works in reverse too: floor(-0.2) is -1, so -0.2 becomes 0.8.
    factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    if (factor_ > 1) {
      // Reflects the overshoot: 1.2 becomes 0.8, now running back. Whole extra laps of a long
      // frame are dropped, so 2.3 becomes 0.7 and the factor stays in range.
      factor_ = 1 - (factor_ - std::floor(factor_));
      forward_ = !forward_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      forward_ = !forward_;
    }
  }
  // Each direction tests its own end; otherwise a forward run would count as finished while still
  // at 0.
  if (style == Style::Once && (forward_ ? factor_ >= 1 : factor_ <= 0)) {
    factor_ = std::clamp(factor_, 0.0f, 1.0f);
    Finish();
    return;
  }
  Sample(factor_, false);
}

void Tweener::Finish() {
  Sample(factor_, true);
  // Comes before the telling, so a listener that calls Play leaves the tween running, and one that
  // destroys it is not followed by a call on a dead object.
  SetEnabled(false);
  Handle<Tweener> self(this);
  Tweener* const outer = current;
  current = this;
  const auto listeners = listeners_;
  for (const auto& [id, fn] : listeners) {
    if (!self) break;
    if (std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; })) fn();
  }
  if (self) {
    current = this;
    InvokeAll(onFinished);
  }
  current = outer;
}

std::uint64_t Tweener::AddFinishedListener(std::function<void()> listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void Tweener::RemoveFinishedListener(std::uint64_t id) {
  std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

float TweenAlpha::Value() const {
  if (const Widget* w = GetGameObject().GetComponent<Widget>()) return w->Alpha();
  if (const Panel* p = GetGameObject().GetComponent<Panel>()) return p->alpha;
  return value_;
}

void TweenAlpha::SetValue(float alpha) {
  // Kept even when a widget or panel takes it, so Value has an answer on an object with neither.
  value_ = alpha;
  if (Widget* w = GetGameObject().GetComponent<Widget>())
    w->SetAlpha(alpha);
  else if (Panel* p = GetGameObject().GetComponent<Panel>())
    p->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void TweenAlpha::OnUpdate(float eased, bool) { SetValue(from + (to - from) * eased); }

}  // namespace platform
