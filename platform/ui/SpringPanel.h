#pragma once
// The spring mover: glides its object's local position to a target, fast at
// first and slower as it nears, on the unscaled clock (a paused game still
// scrolls), and switches itself off on arrival. On a panel it keeps the clip
// region where it was on screen, as a scroll view's own moves do, so the
// content slides under a fixed window.
#include <functional>

#include "platform/core/Core.h"

namespace platform {

class SpringPanel : public Component {
  HV_COMPONENT(SpringPanel, Component)
 public:
  static void Describe(TypeBuilder<SpringPanel>& t) {
    t.Field("target", &SpringPanel::target).Field("strength", &SpringPanel::strength);
  }
  SpringPanel() = default;
  /// A copy takes the target and strength; the callback belongs to whoever set it.
  SpringPanel(const SpringPanel& other) : Component(other), target(other.target), strength(other.strength) {}

  /// Distance, in local units, at which the mover snaps onto its target.
  static constexpr float kArrival = 0.1f;
  /// The default strength: the share of the remaining way, in thousandths, covered per millisecond.
  static constexpr float kDefaultStrength = 8;

  Vec3 target;  ///< local position to reach; the current one when added
  float strength = kDefaultStrength;
  /// Called on arrival, after the mover has switched itself off.
  std::function<void()> onFinished;

  /// The mover on `object` (added when missing), aimed at `target` and switched on.
  static SpringPanel& Begin(GameObject& object, Vec3 target, float strength = kDefaultStrength);

 protected:
  void Awake() override { target = GetTransform().LocalPosition(); }
  void Update() override;
};

}  // namespace platform
