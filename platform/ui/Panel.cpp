/*
 * Answers what region a panel shows, whether a point falls in it and which widgets the panel
 * draws. The region is computed afresh on each call from the clip settings or, without clipping,
 * from the screen and the root above. The point test uses that region only under soft clipping,
 * while the widget list comes from a separate walk down the hierarchy.
 */
#include "platform/ui/Panel.h"

#include <cmath>

#include "platform/media/Camera.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/Widget.h"

namespace platform {

void Panel::Describe(TypeBuilder<Panel>& t) {
  t.Field("depth", &Panel::depth)
      .Field("clipping", &Panel::clipping)
      .Field("baseClipRegion", &Panel::baseClipRegion)
      .Field("clipSoftness", &Panel::clipSoftness)
      .Field("clipOffset", &Panel::clipOffset)
      .Field("alpha", &Panel::alpha)
      .Field("startingRenderQueue", &Panel::startingRenderQueue);
}

Vec4 Panel::FinalClipRegion() const {
  if (clipping != Clipping::None)
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z, baseClipRegion.w};
  // The virtual screen: its height is the root's, its width follows the screen's shape.
  const UIRoot* root = GetGameObject().GetComponentInParent<UIRoot>();
  // A manualHeight of 720 on a 1920 by 1080 screen gives a width of 1920 * 720 / 1080 = 1280.
  const float h = root ? static_cast<float>(root->manualHeight) : static_cast<float>(Screen::Height());
  return {0, 0, static_cast<float>(Screen::Width()) * h / static_cast<float>(Screen::Height()), h};
}

bool Panel::IsVisible(Vec3 worldPoint) const {
  if (!Clips()) return true;
  const Vec3 p = GetTransform().InverseTransformPoint(worldPoint);
  const Vec4 r = FinalClipRegion();
  return std::abs(p.x - r.x) <= r.z * 0.5f && std::abs(p.y - r.y) <= r.w * 0.5f;
}

namespace {
// `root` exempts the starting object, which carries the asking panel itself. An inactive object or
// a nested panel cuts off its whole subtree; a disabled widget leaves out only itself.
void CollectWidgets(const GameObject& g, bool root, std::vector<Widget*>& out) {
  if (!g.ActiveInHierarchy() || (!root && g.GetComponent<Panel>())) return;
  if (Widget* w = g.GetComponent<Widget>(); w && w->Enabled()) out.push_back(w);
  const Transform& t = g.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) CollectWidgets(t.GetChild(i)->GetGameObject(), false, out);
}
}  // namespace

std::vector<Widget*> Panel::Widgets() const {
  std::vector<Widget*> out;
  CollectWidgets(GetGameObject(), true, out);
  return out;
}

}  // namespace platform
