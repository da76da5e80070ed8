/*
 * Moves scrolling content while keeping the object's position, the panel's clip offset and the
 * scroll bars in step. Drags, bar changes and instant restriction end in MoveRelative, which
 * shifts position and clip offset by opposite amounts and then refreshes the bars; a springing
 * return is handed to SpringPanel. Content and window are both measured in the view's local space,
 * so they compare directly. The updatingBars_ flag breaks the loop in which a move writes a bar
 * and the bar's listener moves the view again.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpringPanel.h"
#include "platform/ui/Widget.h"

namespace platform {

namespace {
/// Lengths below this are no length: nothing to scroll, nothing to restrict.
constexpr float kEpsilon = 1e-4f;

/// How far the content must move along one axis to cover the window, or to
/// lie inside it when it is the shorter.
float Constrain(float contentMin, float contentMax, float viewMin, float viewMax) {
  // Longer content can leave a gap at one end at most: 50..500 over a window of 0..200 returns
  // -50, and -400..150 returns 50.
  if (contentMax - contentMin > viewMax - viewMin) {
    if (contentMin > viewMin) return viewMin - contentMin;
    if (contentMax < viewMax) return viewMax - contentMax;
    return 0;
  }
  // Content that is shorter, or exactly as long, must not stick out: -20..80 in a window of 0..200
  // returns 20.
  if (contentMin < viewMin) return viewMin - contentMin;
  if (contentMax > viewMax) return viewMax - contentMax;
  return 0;
}

/// Where the window stands over the content: 0 at its start, 1 at its end.
float Amount(float hiddenBefore, float hiddenAfter) {
  // With 100 units hidden before and 300 after, the result is 0.25. Content pulled past its start
  // makes the first figure negative, which the clamp turns into 0.
  const float hidden = hiddenBefore + hiddenAfter;
  return hidden > kEpsilon ? std::clamp(hiddenBefore / hidden, 0.0f, 1.0f) : 0;
}
}  // namespace

void ScrollView::Describe(TypeBuilder<ScrollView>& t) {
  t.Field("movement", &ScrollView::movement)
      .Field("dragEffect", &ScrollView::dragEffect)
      .Field("restrictWithinPanel", &ScrollView::restrictWithinPanel)
      .Field("disableDragIfFits", &ScrollView::disableDragIfFits)
      .Field("horizontalScrollBar", &ScrollView::horizontalScrollBar)
      .Field("verticalScrollBar", &ScrollView::verticalScrollBar);
}

ScrollView::ScrollView(const ScrollView& o)
    : Component(o),
      movement(o.movement),
      dragEffect(o.dragEffect),
      restrictWithinPanel(o.restrictWithinPanel),
      disableDragIfFits(o.disableDragIfFits),
      horizontalScrollBar(o.horizontalScrollBar),
      verticalScrollBar(o.verticalScrollBar) {}

Panel* ScrollView::GetPanel() const { return GetGameObject().GetComponent<Panel>(); }

Bounds ScrollView::GetBounds() const {
  return RelativeWidgetBounds(GetGameObject(), GetTransform()).value_or(Bounds{});
}

Bounds ScrollView::GetViewBounds() const {
  const Panel* panel = GetPanel();
  if (!panel) return {};
  const Vec4 clip = panel->FinalClipRegion();
  const Vec2 soft = panel->Clips() ? panel->clipSoftness : Vec2{};
  // A clip width of 300 with a softness of 4 leaves 146 on each side of the centre. The floor at
  // zero keeps a softness larger than the region from turning the bounds inside out.
  const float hw = std::max(0.0f, clip.z * 0.5f - soft.x), hh = std::max(0.0f, clip.w * 0.5f - soft.y);
  return {{clip.x - hw, clip.y - hh, 0}, {clip.x + hw, clip.y + hh, 0}};
}

bool ScrollView::ShouldMoveHorizontally() const {
  const Bounds b = GetBounds(), v = GetViewBounds();
  return b.max.x - b.min.x > v.max.x - v.min.x + kEpsilon;
}

bool ScrollView::ShouldMoveVertically() const {
  const Bounds b = GetBounds(), v = GetViewBounds();
  return b.max.y - b.min.y > v.max.y - v.min.y + kEpsilon;
}

void ScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  if (!GetPanel()) return;
  const Bounds b = GetBounds(), v = GetViewBounds();
  // Stays zero on an axis that is locked or whose content fits. For content 0..1000, a window at
  // 100..300 and x = 0.5, the window must move 0 + 0.5 * 800 - 100 = 300, to 400..600.
  Vec3 windowMove;
  const float cw = b.max.x - b.min.x, vw = v.max.x - v.min.x;
  if (movement != Movement::Vertical && cw > vw + kEpsilon)
    windowMove.x = b.min.x + std::clamp(x, 0.0f, 1.0f) * (cw - vw) - v.min.x;
  // Local y grows upwards while the amount runs from the top down, so the top edges are compared
  // and the share is subtracted.
  const float ch = b.max.y - b.min.y, vh = v.max.y - v.min.y;
  if (movement != Movement::Horizontal && ch > vh + kEpsilon)
    windowMove.y = b.max.y - std::clamp(y, 0.0f, 1.0f) * (ch - vh) - v.max.y;
  // The window goes one way as the content goes the other.
  const bool keep = updatingBars_;
  // While the flag is up, the UpdateScrollbars call inside MoveRelative returns at once. A
  // suppression already in force stays in force, and the earlier state is put back afterwards.
  updatingBars_ = !updateScrollbars || updatingBars_;
  MoveRelative(windowMove * -1.0f);
  updatingBars_ = keep;
}

void ScrollView::ResetPosition() { SetDragAmount(0, 0, true); }

void ScrollView::UpdateScrollbars(bool) {
  if (updatingBars_) return;
  ScrollBar* h = horizontalScrollBar.Get();
  ScrollBar* vbar = verticalScrollBar.Get();
  if (!h && !vbar) return;
  const Bounds b = GetBounds(), v = GetViewBounds();
  // Setting a bar's value runs its listeners, which may destroy this view or the other bar. The
  // handle is therefore tested before members are touched again, and the vertical bar is fetched
  // anew.
  Handle<ScrollView> self(this);
  updatingBars_ = true;
  if (h) {
    const float content = b.max.x - b.min.x, view = v.max.x - v.min.x;
    // A window of 200 over content of 800 gives a bar size of 0.25; content without length fills
    // the bar.
    h->barSize = content > kEpsilon ? std::clamp(view / content, 0.0f, 1.0f) : 1;
    h->SetValue(content > view ? Amount(v.min.x - b.min.x, b.max.x - v.max.x) : 0);
  }
  if (self && (vbar = verticalScrollBar.Get())) {
    const float content = b.max.y - b.min.y, view = v.max.y - v.min.y;
    vbar->barSize = content > kEpsilon ? std::clamp(view / content, 0.0f, 1.0f) : 1;
    vbar->SetValue(content > view ? Amount(b.max.y - v.max.y, v.min.y - b.min.y) : 0);
  }
  if (self) updatingBars_ = false;
}

void ScrollView::MoveRelative(Vec3 relative) {
  Transform& t = GetTransform();
  t.SetLocalPosition(t.LocalPosition() + relative);
  if (Panel* panel = GetPanel())
    panel->clipOffset = {panel->clipOffset.x - relative.x, panel->clipOffset.y - relative.y};
  UpdateScrollbars(false);
}

void ScrollView::MoveAbsolute(Vec3 absolute) {
  const Transform& t = GetTransform();
  // Subtracting the converted origin cancels the object's position, so the offset is converted as
  // a direction and not as a point.
  MoveRelative(t.InverseTransformPoint(absolute) - t.InverseTransformPoint({}));
}

bool ScrollView::RestrictWithinBounds(bool instant) {
  if (!GetPanel()) return false;
  const Bounds b = GetBounds(), v = GetViewBounds();
  Vec3 offset;
  if (movement != Movement::Vertical) offset.x = Constrain(b.min.x, b.max.x, v.min.x, v.max.x);
  if (movement != Movement::Horizontal) offset.y = Constrain(b.min.y, b.max.y, v.min.y, v.max.y);
  // False also means that no panel was found. True means a correction was needed, though with the
  // spring it has only been started.
  if (std::abs(offset.x) < kEpsilon && std::abs(offset.y) < kEpsilon) return false;
  if (instant) {
    MoveRelative(offset);
  } else {
    SpringPanel::Begin(GetGameObject(), GetTransform().LocalPosition() + offset, kRestrictStrength);
  }
  return true;
}

void ScrollView::Press(bool pressed) {
  // Repeated states are ignored, so a release without a press before it never triggers the
  // restriction.
  if (pressed == pressed_) return;
  pressed_ = pressed;
  if (pressed) {
    // A hand on the content stops a glide.
    if (SpringPanel* spring = GetGameObject().GetComponent<SpringPanel>()) spring->SetEnabled(false);
    return;
  }
  const Panel* panel = GetPanel();
  if (restrictWithinPanel && panel && panel->clipping != Clipping::None)
    RestrictWithinBounds(dragEffect == DragEffect::None);
}

void ScrollView::Drag(Vec2 delta) {
  if (!pressed_ || !GetPanel()) return;
  // The delta is in world units; the view moves in its parent's space.
  const GameObject* parent = GetGameObject().Parent();
  Vec3 d{delta.x, delta.y, 0};
  if (parent) d = parent->GetTransform().InverseTransformPoint(d) - parent->GetTransform().InverseTransformPoint({});
  d.z = 0;
  // An axis is dropped when the movement mode locks it or, with disableDragIfFits, when the
  // content fits along it; the other axis still follows the drag.
  if (movement == Movement::Horizontal || (disableDragIfFits && !ShouldMoveVertically())) d.y = 0;
  if (movement == Movement::Vertical || (disableDragIfFits && !ShouldMoveHorizontally())) d.x = 0;
  if (d.x == 0 && d.y == 0) return;
  MoveRelative(d);
  // Without the spring there is nothing to bring the content back: keep it within bounds all along.
  const Panel* panel = GetPanel();
  if (restrictWithinPanel && panel && panel->clipping != Clipping::None && dragEffect != DragEffect::MomentumAndSpring)
    RestrictWithinBounds(true);
}

void ScrollView::Start() {
  WatchBars();
  UpdateScrollbars();
}

// Old listeners go first, so a repeated call leaves one per bar. The watched handles remember
// which bars were subscribed to even if the public ones are reassigned, and OnDestroy unsubscribes
// through them.
void ScrollView::WatchBars() {
  if (ScrollBar* old = watchedH_.Get()) old->RemoveChangeListener(listenerH_);
  if (ScrollBar* old = watchedV_.Get()) old->RemoveChangeListener(listenerV_);
  watchedH_ = horizontalScrollBar;
  watchedV_ = verticalScrollBar;
  Handle<ScrollView> self(this);
  const auto changed = [self](float) {
    if (ScrollView* view = self.Get()) view->OnBarChanged();
  };
  if (ScrollBar* h = watchedH_.Get()) listenerH_ = h->AddChangeListener(changed);
  if (ScrollBar* v = watchedV_.Get()) listenerV_ = v->AddChangeListener(changed);
}

void ScrollView::OnBarChanged() {
  if (updatingBars_) return;
  const ScrollBar* h = horizontalScrollBar.Get();
  const ScrollBar* v = verticalScrollBar.Get();
  // Passing false leaves the bars as they were just set, instead of writing values back in the
  // middle of their own change notification.
  SetDragAmount(h ? h->Value() : 0, v ? v->Value() : 0, false);
}

void ScrollView::OnDestroy() {
  if (ScrollBar* h = watchedH_.Get()) h->RemoveChangeListener(listenerH_);
  if (ScrollBar* v = watchedV_.Get()) v->RemoveChangeListener(listenerV_);
}

ScrollView* DragScrollView::Target() {
  // The lookup runs only while the handle is empty; its result is kept for later presses and
  // drags.
  if (!scrollView) scrollView = GetGameObject().GetComponentInParent<ScrollView>();
  return scrollView.Get();
}

void DragScrollView::OnPress(bool pressed) {
  if (ScrollView* view = Target()) view->Press(pressed);
}

void DragScrollView::OnDrag(Vec2 delta) {
  if (ScrollView* view = Target()) view->Drag(delta);
}

}  // namespace platform
