/*
 * Moves an object along a curve by turning elapsed time into eased progress and that into a point
 * on one segment between two nodes. Move sets up the single tween component of the target, and
 * Update feeds frame time to Advance, which places the object, then runs the update call and, on
 * arrival, the completion. Both calls may destroy the object or start another tween, so state is
 * checked again after the update call. The second half keeps a registry of enabled TweenPath
 * components, searched from the newest entry back.
 */
#include "platform/media/PathTween.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

// Gives the point between p1 and p2: t = 0 yields p1 and t = 1 yields p2, while p0 and p3 only
// shape the tangents.
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  auto axis = [&](float a, float b, float c, float d) {
    return 0.5f * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}

}  // namespace

float PathTween::EaseInSine(float t) { return Eased(Ease::InSine, t); }

Vec3 PathTween::PointOnPath(std::span<const Vec3> nodes, float u) {
  if (nodes.empty()) return {};
  if (nodes.size() == 1) return nodes[0];
  const std::size_t segments = nodes.size() - 1;
  u = std::clamp(u, 0.0f, 1.0f);
  const float scaled = u * static_cast<float>(segments);
  // Five nodes make 4 segments, so u = 0.6 scales to 2.4: segment 2 at t = 0.4. At u = 1 the
  // scaled value is 4, and the cap picks segment 3 at t = 1, the last node.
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
  return Move(target, nodes, seconds, Ease::InSine, {}, std::move(onComplete));
}

PathTween* PathTween::Move(GameObject& target, std::span<const Vec3> nodes, float seconds, Ease ease,
                           std::function<void()> onUpdate, std::function<void()> onComplete) {
  // An object has one tween: a new move takes over the running one, whose completion is then never
  // called.
  PathTween* tween = target.GetComponent<PathTween>();
  if (!tween) tween = target.AddComponent<PathTween>();
  tween->nodes_.assign(nodes.begin(), nodes.end());
  tween->seconds_ = std::max(seconds, 0.0f);
  tween->elapsed_ = 0;
  tween->ease_ = ease;
  tween->onUpdate_ = std::move(onUpdate);
  tween->onComplete_ = std::move(onComplete);
  if (!nodes.empty()) target.GetTransform().SetLocalPosition(nodes.front());
  tween->running_ = true;
  // Nothing to travel or no time to do it in: the object goes straight to the last node and both
  // calls run before Move returns.
  if (tween->nodes_.size() < 2 || tween->seconds_ <= 0) {
    if (!tween->nodes_.empty()) target.GetTransform().SetLocalPosition(tween->nodes_.back());
    tween->running_ = false;
    const Handle<PathTween> self(tween);
    // Runs a copy, so the function stays alive if the call destroys the tween or replaces
    // onUpdate_.
    if (auto update = tween->onUpdate_) update();
    if (PathTween* t = self.Get(); t && t->onComplete_) {
      std::function<void()> done = std::move(t->onComplete_);
      t->onComplete_ = nullptr;
      done();
    }
  }
  return tween;
}

void PathTween::SetDuration(float seconds) {
  if (!running_) return;
  // With 2 s already run, a new total of 1 is raised to 2, so progress never passes 1 through this
  // change and the next step arrives.
  seconds_ = std::max(seconds, elapsed_);
}

void PathTween::Update() { Advance(static_cast<float>(Time::DeltaTime())); }

void PathTween::Advance(float seconds) {
  if (!running_) return;
  elapsed_ += seconds;
  // A total of 0 counts as arrived, which avoids a division by zero.
  const float t = seconds_ > 0 ? elapsed_ / seconds_ : 1.0f;
  GetGameObject().GetTransform().SetLocalPosition(PointOnPath(nodes_, Eased(ease_, t)));
  if (t >= 1.0f) running_ = false;
  if (onUpdate_) {
    // The call may destroy the object, or start a new tween on it.
    const Handle<PathTween> self(this);
    const bool arrived = !running_;
    onUpdate_();
    // The handle is tested first because running_ cannot be read once the tween is gone. A changed
    // running_ means the call started another tween: if this one had arrived, going on would
    // consume the new one's completion.
    if (!self.Get() || running_ != !arrived) return;
  }
  if (running_) return;
  // Moved out first: the call may start a new tween on this object, or destroy it.
  std::function<void()> done = std::move(onComplete_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly to keep the
  // completion from running twice.
  onComplete_ = nullptr;
  if (done) done();
}

// ---- named paths ------------------------------------------------------------------------

namespace {
/// Name -> path, the last enabled of a name; emptied by ClearRegistry, not by engine resets
/// (a path unregisters itself when it goes).
std::vector<std::pair<std::string, Handle<TweenPath>>>& Paths() {
  static std::vector<std::pair<std::string, Handle<TweenPath>>> paths;
  return paths;
}
void Forget(const TweenPath* path) {
  // Entries whose path no longer exists are swept out along the way.
  std::erase_if(Paths(), [path](const auto& e) { return e.second.Get() == path || !e.second.Get(); });
}
}  // namespace

void TweenPath::SetPathName(std::string name) {
  pathName = std::move(name);
  // Calling OnEnable again swaps the old name for the new one and makes this path the latest of
  // that name. A disabled path only stores the name and registers when enabled.
  if (Enabled() && GetGameObject().ActiveInHierarchy()) OnEnable();
}

void TweenPath::OnEnable() {
  // Removing the old entry first keeps each path to one entry, however often this runs.
  Forget(this);
  if (!pathName.empty()) Paths().emplace_back(pathName, Handle<TweenPath>(this));
}

void TweenPath::OnDisable() { Forget(this); }

TweenPath* TweenPath::Find(std::string_view name) {
  // Newest first: if two enabled paths share a name, the later one wins, and disabling it brings
  // the earlier one back.
  for (auto it = Paths().rbegin(); it != Paths().rend(); ++it)
    if (it->first == name)
      if (TweenPath* p = it->second.Get()) return p;
  return nullptr;
}

void TweenPath::ClearRegistry() { Paths().clear(); }

std::size_t TweenPath::RegisteredCount() {
  std::erase_if(Paths(), [](const auto& e) { return !e.second.Get(); });
  return Paths().size();
}

}  // namespace platform
