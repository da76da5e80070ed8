#pragma once
// Moves an object's local position along a smooth curve through a list of
// nodes (Catmull-Rom through every node, in order) over a duration, with a
// sine ease-in: progress 1 - cos(t * pi / 2) for t from 0 to 1. The tween is
// a component of the moved object, so it ends with the object: a completion
// call is made only when the object arrives, never once it is gone. An
// update call, when given, runs after each step's move (the arriving one
// too, before the completion). The running tween's total time may change:
// its progress is its elapsed time over the new total from the next step.
// Main thread only; advanced by Update on game time.
//
// TweenPath is a named list of nodes kept on an object, found by its name
// while it is enabled; the registry of names can be emptied at once.
#include <functional>
#include <span>
#include <vector>

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/media/Ease.h"
#include "platform/core/Object.h"

namespace platform {

class PathTween : public Component {
  HV_COMPONENT(PathTween, Component)

 public:
  /// Starts moving `target` along `nodes` (local coordinates) over `seconds`;
  /// the object is put on the first node. `onComplete` runs once on arrival.
  /// Fewer than two nodes: the object is put there and completes at once.
  static PathTween* Move(GameObject& target, std::span<const Vec3> nodes, float seconds,
                         std::function<void()> onComplete = {});
  /// Move with an update call after every step and an easing of its own.
  static PathTween* Move(GameObject& target, std::span<const Vec3> nodes, float seconds, Ease ease,
                         std::function<void()> onUpdate, std::function<void()> onComplete);

  /// The sine ease-in of a linear progress t in 0 .. 1.
  static float EaseInSine(float t);
  /// The point at progress u (0 .. 1) of the curve through `nodes`; writes no memory.
  static Vec3 PointOnPath(std::span<const Vec3> nodes, float u);

  /// Moves on by `seconds` of game time (Update does, each frame); allocates nothing.
  void Advance(float seconds);

  bool Running() const { return running_; }
  const std::vector<Vec3>& Nodes() const { return nodes_; }
  /// Seconds run so far.
  float Elapsed() const { return elapsed_; }
  /// Seconds the whole way takes.
  float Duration() const { return seconds_; }
  /// A new total for a running tween (at least the time already run: it
  /// arrives at the next step then); nothing once it has arrived.
  void SetDuration(float seconds);

 protected:
  void Update() override;

 private:
  std::vector<Vec3> nodes_;
  float seconds_ = 0;
  float elapsed_ = 0;
  bool running_ = false;
  Ease ease_ = Ease::InSine;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;
};

class TweenPath : public Component {
  HV_COMPONENT(TweenPath, Component)

 public:
  static void Describe(TypeBuilder<TweenPath>& t) {
    t.Field("pathName", &TweenPath::pathName).Field("nodes", &TweenPath::nodes);
  }

  std::string pathName;
  std::vector<Vec3> nodes;  ///< in the local space of the object that moves along them

  /// Names the path (registering it under the new name while enabled).
  void SetPathName(std::string name);
  /// The enabled path of that name registered last; null for none. Valid this frame.
  static TweenPath* Find(std::string_view name);
  /// Forgets every name; the paths stay on their objects.
  static void ClearRegistry();
  static std::size_t RegisteredCount();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
