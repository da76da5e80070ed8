#include "platform/media/RotateTween.h"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform {

RotateTween* RotateTween::RotateBy(GameObject& target, Vec3 degrees, float seconds, Ease ease,
                                   std::function<void()> onComplete) {
  RotateTween* tween = target.GetComponent<RotateTween>();
  if (!tween) tween = target.AddComponent<RotateTween>();
  tween->from_ = target.GetTransform().LocalEulerAngles();
  tween->by_ = degrees;
  tween->seconds_ = std::max(seconds, 0.0f);
  tween->elapsed_ = 0;
  tween->ease_ = ease;
  tween->onComplete_ = std::move(onComplete);
  tween->running_ = true;
  if (tween->seconds_ <= 0) tween->Advance(0);
  return tween;
}

void RotateTween::Update() { Advance(static_cast<float>(Time::DeltaTime())); }

void RotateTween::Advance(float seconds) {
  if (!running_) return;
  elapsed_ += seconds;
  // Frame times summed in floats fall a hair short of the total: within a tenth
  // of a millisecond counts as arrived.
  const float t = seconds_ > 0 && elapsed_ < seconds_ - 1e-4f ? elapsed_ / seconds_ : 1.0f;
  const float share = Eased(ease_, t);
  GetGameObject().GetTransform().SetLocalEulerAngles(
      {from_.x + by_.x * share, from_.y + by_.y * share, from_.z + by_.z * share});
  if (t < 1.0f) return;
  running_ = false;
  // Moved out first: the call may start a new turn on this object, or destroy it.
  std::function<void()> done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

}  // namespace platform
