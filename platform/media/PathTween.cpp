#include "platform/media/PathTween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace

float PathTween::EaseInSine(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2);
}

Vec3 PathTween::PointOnPath(std::span<const Vec3> nodes, float u) {
  if (nodes.empty()) return {};
  if (nodes.size() == 1) return nodes[0];
  const std::size_t segments = nodes.size() - 1;
  u = std::clamp(u, 0.0f, 1.0f);
  const float scaled = u * static_cast<float>(segments);
  const std::size_t i = std::min(static_cast<std::size_t>(scaled), segments - 1);
  const float t = scaled - static_cast<float>(i);
  // The curve's ends repeat the end nodes, so it starts and stops on them.
  const Vec3& p1 = nodes[i];
  const Vec3& p2 = nodes[i + 1];
  const Vec3& p0 = i > 0 ? nodes[i - 1] : p1;
  const Vec3& p3 = i + 2 < nodes.size() ? nodes[i + 2] : p2;
  return CatmullRom(p0, p1, p2, p3, t);
}

PathTween* PathTween::Move(GameObject& target, std::span<const Vec3> nodes, float seconds,
                           std::function<void()> onComplete) {
  PathTween* tween = target.GetComponent<PathTween>();
  if (!tween) tween = target.AddComponent<PathTween>();
  tween->nodes_.assign(nodes.begin(), nodes.end());
  tween->seconds_ = std::max(seconds, 0.0f);
  tween->elapsed_ = 0;
  tween->onComplete_ = std::move(onComplete);
  if (!nodes.empty()) target.GetTransform().SetLocalPosition(nodes.front());
  tween->running_ = true;
  if (tween->nodes_.size() < 2 || tween->seconds_ <= 0) {
    if (!tween->nodes_.empty()) target.GetTransform().SetLocalPosition(tween->nodes_.back());
    tween->running_ = false;
    if (auto done = std::move(tween->onComplete_)) done();
  }
  return tween;
}

void PathTween::Update() { Advance(static_cast<float>(Time::DeltaTime())); }

void PathTween::Advance(float seconds) {
  if (!running_) return;
  elapsed_ += seconds;
  const float t = seconds_ > 0 ? elapsed_ / seconds_ : 1.0f;
  GetGameObject().GetTransform().SetLocalPosition(PointOnPath(nodes_, EaseInSine(t)));
  if (t < 1.0f) return;
  running_ = false;
  // Moved out first: the call may start a new tween on this object, or destroy it.
  std::function<void()> done = std::move(onComplete_);
  onComplete_ = nullptr;
  if (done) done();
}

}  // namespace platform
