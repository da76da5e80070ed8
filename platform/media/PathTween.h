#pragma once
// Moves an object's local position along a smooth curve through a list of
// nodes (Catmull-Rom through every node, in order) over a duration, with a
// sine ease-in: progress 1 - cos(t * pi / 2) for t from 0 to 1. The tween is
// a component of the moved object, so it ends with the object: a completion
// call is made only when the object arrives, never once it is gone. Main
// thread only; advanced by Update on game time.
#include <functional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PathTween : public Component {
  HV_COMPONENT(PathTween, Component)

 public:
  /// Starts moving `target` along `nodes` (local coordinates) over `seconds`;
  /// the object is put on the first node. `onComplete` runs once on arrival.
  /// Fewer than two nodes: the object is put there and completes at once.
  static PathTween* Move(GameObject& target, std::span<const Vec3> nodes, float seconds,
                         std::function<void()> onComplete = {});

  /// The sine ease-in of a linear progress t in 0 .. 1.
  static float EaseInSine(float t);
  /// The point at progress u (0 .. 1) of the curve through `nodes`; writes no memory.
  static Vec3 PointOnPath(std::span<const Vec3> nodes, float u);

  /// Moves on by `seconds` of game time (Update does, each frame); allocates nothing.
  void Advance(float seconds);

  bool Running() const { return running_; }
  const std::vector<Vec3>& Nodes() const { return nodes_; }
  float Elapsed() const { return elapsed_; }

 protected:
  void Update() override;

 private:
  std::vector<Vec3> nodes_;
  float seconds_ = 0;
  float elapsed_ = 0;
  bool running_ = false;
  std::function<void()> onComplete_;
};

}  // namespace platform
