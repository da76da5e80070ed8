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

/// The object's own place in its parent's space; no rotation (the usual
/// case for UI) costs no trigonometry.
Mat4 LocalMatrixOf(const Transform& t) {
  const Vec3 e = t.LocalEulerAngles();
  if (e.x == 0 && e.y == 0 && e.z == 0) return Mat4::TS(t.LocalPosition(), t.LocalScale());
  return t.LocalMatrix();
}

void ExtendBy(const Widget& w, const Mat4& toSpace, std::optional<Bounds>& b) {
  const Bounds r = w.LocalRect();
  for (const Vec3 corner : {r.min, Vec3{r.max.x, r.min.y, 0}, Vec3{r.min.x, r.max.y, 0}, r.max})
    Extend(b, toSpace.MultiplyPoint(corner));
}

/// `a` after `b`, both affine: the last rows are (0, 0, 0, 1).
Mat4 Compose(const Mat4& a, const Mat4& b) {
  Mat4 out;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    out.m[r][3] += a.m[r][3];
  }
  return out;
}

/// `toSpace`: from `g`'s local space to the space measured in.
void AddWidgetBounds(const GameObject& g, const Mat4& toSpace, std::optional<Bounds>& b) {
  if (!g.ActiveInHierarchy()) return;
  if (const Widget* w = g.GetComponent<Widget>(); w && w->Enabled()) ExtendBy(*w, toSpace, b);
  const Transform& t = g.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    const Transform& child = *t.GetChild(i);
    AddWidgetBounds(child.GetGameObject(), Compose(toSpace, LocalMatrixOf(child)), b);
  }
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
  // Measured in its own space, the content's matrices compose downwards; else
  // each point goes through the world.
  if (&content.GetTransform() == &space) {
    AddWidgetBounds(content, Mat4::Identity(), b);
    return b;
  }
  if (!content.ActiveInHierarchy()) return b;
  const Mat4 toSpace = [&] {
    // From the content's space into the space measured in, through the world.
    const Vec3 o = space.InverseTransformPoint(content.GetTransform().TransformPoint({0, 0, 0}));
    const Vec3 x = space.InverseTransformPoint(content.GetTransform().TransformPoint({1, 0, 0})) - o;
    const Vec3 y = space.InverseTransformPoint(content.GetTransform().TransformPoint({0, 1, 0})) - o;
    const Vec3 z = space.InverseTransformPoint(content.GetTransform().TransformPoint({0, 0, 1})) - o;
    Mat4 m;
    const Vec3 cols[4] = {x, y, z, o};
    for (int c = 0; c < 4; ++c) {
      m.m[0][c] = cols[c].x;
      m.m[1][c] = cols[c].y;
      m.m[2][c] = cols[c].z;
    }
    return m;
  }();
  AddWidgetBounds(content, toSpace, b);
  return b;
}

}  // namespace platform
