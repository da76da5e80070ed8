#include "platform/ui/Widget.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Panel.h"

namespace platform {

Vec2 PivotOffset(Pivot pivot) {
  switch (pivot) {
    case Pivot::TopLeft:
      return {0, 1};
    case Pivot::Top:
      return {0.5f, 1};
    case Pivot::TopRight:
      return {1, 1};
    case Pivot::Left:
      return {0, 0.5f};
    case Pivot::Center:
      return {0.5f, 0.5f};
    case Pivot::Right:
      return {1, 0.5f};
    case Pivot::BottomLeft:
      return {0, 0};
    case Pivot::Bottom:
      return {0.5f, 0};
    case Pivot::BottomRight:
      return {1, 0};
  }
  return {0.5f, 0.5f};
}

void Widget::Describe(TypeBuilder<Widget>& t) {
  t.Field("color", &Widget::color)
      .Field("depth", &Widget::depth)
      .Field("width", &Widget::width)
      .Field("height", &Widget::height)
      .Field("pivot", &Widget::pivot);
}

void Widget::SetAlpha(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  if (color.a == alpha) return;
  color.a = alpha;
  MarkAsChanged();
}

Bounds Widget::LocalRect() const {
  const Vec2 po = PivotOffset(pivot);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return {{-po.x * w, -po.y * h, 0}, {(1 - po.x) * w, (1 - po.y) * h, 0}};
}

Panel* Widget::GetPanel() const { return GetGameObject().GetComponentInParent<Panel>(); }

bool Widget::IsDrawn() const {
  if (!IsActiveAndEnabled()) return false;
  const Panel* p = GetPanel();
  return p && p->IsActiveAndEnabled();
}

int Widget::DrawCallRenderQueue() const {
  if (!IsDrawn()) return -1;
  const Panel* panel = GetPanel();
  int lower = 0;
  std::vector<int> seen;
  for (const Widget* w : panel->Widgets())
    if (w->depth < depth && std::find(seen.begin(), seen.end(), w->depth) == seen.end()) {
      seen.push_back(w->depth);
      ++lower;
    }
  return panel->startingRenderQueue + lower;
}

std::optional<Bounds> RelativeWidgetBounds(const GameObject& content, const Transform& space) {
  std::optional<Bounds> b;
  const auto add = [&](Vec3 p) {
    if (!b) {
      b = Bounds{p, p};
      return;
    }
    b->min = {std::min(b->min.x, p.x), std::min(b->min.y, p.y), std::min(b->min.z, p.z)};
    b->max = {std::max(b->max.x, p.x), std::max(b->max.y, p.y), std::max(b->max.z, p.z)};
  };
  std::vector<const GameObject*> stack{&content};
  while (!stack.empty()) {
    const GameObject& g = *stack.back();
    stack.pop_back();
    if (!g.ActiveInHierarchy()) continue;
    const Transform& t = g.GetTransform();
    for (const Widget* w : g.GetComponents<Widget>()) {
      if (!w->Enabled()) continue;
      const Bounds r = w->LocalRect();
      for (const Vec3 corner : {r.min, Vec3{r.max.x, r.min.y, 0}, Vec3{r.min.x, r.max.y, 0}, r.max})
        add(space.InverseTransformPoint(t.TransformPoint(corner)));
    }
    for (int i = t.ChildCount() - 1; i >= 0; --i) stack.push_back(&t.GetChild(i)->GetGameObject());
  }
  return b;
}

}  // namespace platform
