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

namespace {
/// Calls `f` with the depth of each widget drawn under `g` by the panel on `g`
/// (children with a panel of their own draw their own). One widget per
/// object, as the toolkit draws them.
template <class F>
void ForEachDrawnDepth(const GameObject& g, bool root, F& f) {
  if (!g.ActiveInHierarchy()) return;
  if (!root && g.GetComponent<Panel>()) return;
  if (const Widget* w = g.GetComponent<Widget>(); w && w->Enabled()) f(w->depth);
  const Transform& t = g.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) ForEachDrawnDepth(t.GetChild(i)->GetGameObject(), false, f);
}

void Extend(std::optional<Bounds>& b, Vec3 p) {
  if (!b) {
    b = Bounds{p, p};
    return;
  }
  b->min = {std::min(b->min.x, p.x), std::min(b->min.y, p.y), std::min(b->min.z, p.z)};
  b->max = {std::max(b->max.x, p.x), std::max(b->max.y, p.y), std::max(b->max.z, p.z)};
}

void AddWidgetBounds(const GameObject& g, const Transform& space, std::optional<Bounds>& b) {
  if (!g.ActiveInHierarchy()) return;
  const Transform& t = g.GetTransform();
  if (const Widget* w = g.GetComponent<Widget>(); w && w->Enabled()) {
    const Bounds r = w->LocalRect();
    for (const Vec3 corner : {r.min, Vec3{r.max.x, r.min.y, 0}, Vec3{r.min.x, r.max.y, 0}, r.max})
      Extend(b, space.InverseTransformPoint(t.TransformPoint(corner)));
  }
  for (int i = 0; i < t.ChildCount(); ++i) AddWidgetBounds(t.GetChild(i)->GetGameObject(), space, b);
}
}  // namespace

int Widget::DrawCallRenderQueue() const {
  if (!IsDrawn()) return -1;
  const Panel* panel = GetPanel();
  // Reused, so a widget asked every frame costs no allocation once warm.
  thread_local std::vector<int> lower;
  lower.clear();
  auto collect = [&](int d) {
    if (d < depth) lower.push_back(d);
  };
  ForEachDrawnDepth(panel->GetGameObject(), true, collect);
  std::sort(lower.begin(), lower.end());
  const auto distinct = std::unique(lower.begin(), lower.end()) - lower.begin();
  return panel->startingRenderQueue + static_cast<int>(distinct);
}

std::optional<Bounds> RelativeWidgetBounds(const GameObject& content, const Transform& space) {
  std::optional<Bounds> b;
  AddWidgetBounds(content, space, b);
  return b;
}

}  // namespace platform
