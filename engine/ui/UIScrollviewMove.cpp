/*
 * A tap works out a target from the view's present position, clamps it and hands it to a spring
 * that moves the view. Separately, each fixed step compares the view's position with the content's
 * bounds and switches the button on or off. Both measure from initialPosition, so neither does
 * anything until Start has found the container.
 */
#include "engine/ui/UIScrollviewMove.h"

#include "engine/ui/ScrollRange.h"

namespace HVEngine::UI {

void UIScrollviewMove::Describe(platform::TypeBuilder<UIScrollviewMove>& t) {
  t.Field("container", &UIScrollviewMove::container)
      .Field("grid", &UIScrollviewMove::grid)
      .Field("scrollStep", &UIScrollviewMove::scrollStep)
      .Field("direction", &UIScrollviewMove::direction)
      .Message("OnClick", &UIScrollviewMove::OnClick);
}

void UIScrollviewMove::Start() {
  btn = GetGameObject().GetComponent<platform::Button>();
  if (const platform::ScrollView* view = container.Get()) {
    initialPosition = detail::InitialPosition(*view);
    started_ = true;
  }
}

void UIScrollviewMove::OnClick() {
  platform::ScrollView* view = container.Get();
  if (!view || !started_) return;
  const bool vertical = direction == MoveDirection::Move_Up || direction == MoveDirection::Move_Down;
  float step = scrollStep;
  // The grid's cell replaces scrollStep, taking its height for up and down and its width for left
  // and right.
  if (const platform::Grid* g = grid.Get()) step = vertical ? g->cellHeight : g->cellWidth;
  // A tap during a glide starts from where the view is, not from the last target.
  platform::Vec3 target = view->GetTransform().LocalPosition();
  switch (direction) {
    case MoveDirection::Move_Left:
      target.x += step;
      break;
    case MoveDirection::Move_Right:
      target.x -= step;
      break;
    case MoveDirection::Move_Up:
      target.y -= step;
      break;
    case MoveDirection::Move_Down:
      target.y += step;
      break;
  }
  // Only the axis of movement is clamped; the other keeps the view's present value.
  if (vertical)
    target.y = detail::ClampPosition(*view, initialPosition, target.y, true);
  else
    target.x = detail::ClampPosition(*view, initialPosition, target.x, false);
  spring = &platform::SpringPanel::Begin(view->GetGameObject(), target);
}

void UIScrollviewMove::FixedUpdate() {
  platform::Button* button = btn.Get();
  const platform::ScrollView* view = container.Get();
  if (!button || !view || !started_) return;
  const platform::Panel* panel = view->GetPanel();
  // Without a panel the window counts as having no size.
  const platform::Vec4 clip = panel ? panel->FinalClipRegion() : platform::Vec4{};
  const platform::Bounds b = view->GetBounds();
  const platform::Vec3 p = view->GetTransform().LocalPosition();
  const platform::Vec3& start = initialPosition;
  bool more = false;
  switch (direction) {
    case MoveDirection::Move_Left:
      // With start 0 and the content's left edge at -100, more lies left while x is below 99.
      more = p.x < start.x - b.min.x - 1;
      break;
    case MoveDirection::Move_Right:
      // With start 0, a window 300 wide and content reaching to 500, more lies right while x is
      // above -199.
      more = p.x > start.x + clip.z - b.max.x + 1;
      break;
    case MoveDirection::Move_Up:
      more = p.y > start.y + clip.w - b.max.y + 1;
      break;
    case MoveDirection::Move_Down:
      more = p.y < start.y - b.min.y - 1;
      break;
  }
  // Set only on a change, so the button is not touched at every step.
  if (button->IsEnabled() != more) button->SetIsEnabled(more);
}

}  // namespace HVEngine::UI
