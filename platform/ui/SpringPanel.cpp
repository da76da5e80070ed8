/*
 * Glides a scroll view's object towards a target, a share of the remaining way per frame, on
 * unscaled time. Begin reuses the spring already on the object, so a new call redirects a glide in
 * progress. Each step shifts the panel's clip offset against the movement and refreshes the scroll
 * bars; on arrival the component switches itself off.
 */
#include "platform/ui/SpringPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"

namespace platform {

SpringPanel& SpringPanel::Begin(GameObject& object, Vec3 to, float springStrength) {
  SpringPanel& spring = *object.GetOrAddComponent<SpringPanel>();
  spring.target = to;
  spring.strength = springStrength;
  spring.SetEnabled(true);
  return spring;
}

void SpringPanel::Update() {
  Transform& t = GetTransform();
  const Vec3 before = t.LocalPosition();
  // Each millisecond covers strength thousandths of what is left; a frame
  // longer than a second counts as one.
  const double ms = std::round(std::min(Time::UnscaledDeltaTime(), 1.0) * 1000.0);
  // At strength 13, a 16 ms frame keeps 0.987^16, about 0.81, of the distance. Two 8 ms frames
  // multiply to the same share.
  const double keep = std::pow(1.0 - std::clamp(static_cast<double>(strength) * 0.001, 0.0, 1.0), ms);
  Vec3 after = before + (target - before) * static_cast<float>(1.0 - keep);
  const Vec3 left = after - target;
  const bool arrived = left.x * left.x + left.y * left.y + left.z * left.z < kArrival * kArrival;
  if (arrived) after = target;
  t.SetLocalPosition(after);
  const Vec3 moved = after - before;
  if (Panel* panel = GetGameObject().GetComponent<Panel>())
    panel->clipOffset = {panel->clipOffset.x - moved.x, panel->clipOffset.y - moved.y};
  Handle<SpringPanel> self(this);
  if (ScrollView* view = GetGameObject().GetComponent<ScrollView>()) view->UpdateScrollbars(false);
  if (!arrived || !self) return;
  // Disabled before the callback, so that a new glide begun inside it stays enabled.
  SetEnabled(false);
  if (onFinished) {
    auto finished = onFinished;  // the callback may replace itself
    finished();
  }
}

}  // namespace platform
