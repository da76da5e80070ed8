#pragma once
// A scroll view: a clipping panel on the same object whose content (the
// widgets below it) is dragged under the panel's window. Moving the view
// moves its object and shifts the panel's clip offset back by as much, so the
// window stays on screen and, in the view's own local space, the content
// stands still while the window slides over it. All lengths are in the
// view's local units; drag deltas are UI-plane units, taken into the space
// the view moves in. With `restrictWithinPanel` a released view is brought
// back so that the content covers the window (or, when shorter, lies inside
// it), at once without a drag effect, else by the spring mover.
#include <array>
#include <cstdint>

#include "platform/core/Core.h"
#include "platform/ui/EnumCodec.h"

namespace platform {

class Panel;
class ScrollBar;

class ScrollView : public Component {
  HV_COMPONENT(ScrollView, Component)
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted };
  enum class DragEffect { None, Momentum, MomentumAndSpring };
  static void Describe(TypeBuilder<ScrollView>& t);
  ScrollView() = default;
  /// A copy takes the settings; bar listeners and a drag in progress stay with the original.
  ScrollView(const ScrollView& other);

  /// Strength of the spring that brings a released view back within bounds.
  static constexpr float kRestrictStrength = 13;

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;  ///< no drag along an axis the content fits on
  Handle<ScrollBar> horizontalScrollBar, verticalScrollBar;

  /// The panel on this object. Valid this frame.
  Panel* GetPanel() const;
  /// The content's bounds in this object's local space: every drawn widget
  /// below it (its own included); empty bounds at the origin without any.
  Bounds GetBounds() const;
  /// The window in the same space: the panel's final clip region inside its softness.
  Bounds GetViewBounds() const;
  bool ShouldMoveHorizontally() const;
  bool ShouldMoveVertically() const;

  /// Shows the point `x` of the way from the content's left to its right end
  /// and `y` from its top to its bottom (0..1), on the axes the view moves
  /// along and the content is longer than the window.
  void SetDragAmount(float x, float y, bool updateScrollbars = true);
  /// Back to the start: the content's top-left in view.
  void ResetPosition();
  /// The bars' values and sizes from the content and the window. The bounds
  /// are always measured anew; the flag is kept for callers that pass it.
  void UpdateScrollbars(bool recalculateBounds = true);
  /// Moves the content by `relative` local units (the window stays).
  void MoveRelative(Vec3 relative);
  /// Moves the content by a world-space offset.
  void MoveAbsolute(Vec3 absolute);
  /// Brings the content back within the window; false when it already was.
  bool RestrictWithinBounds(bool instant);

  /// A press on the content (a drag-scroll forwards it) starts or ends a drag.
  void Press(bool pressed);
  /// Moves the content while pressed.
  void Drag(Vec2 delta);
  bool IsDragging() const { return pressed_; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void WatchBars();
  void OnBarChanged();

  bool pressed_ = false;
  bool updatingBars_ = false;  // our own writes to the bars are not user moves
  Handle<ScrollBar> watchedH_, watchedV_;
  std::uint64_t listenerH_ = 0, listenerV_ = 0;
};

template <>
struct EnumNames<ScrollView::Movement> {
  static constexpr std::array kNames{"Horizontal", "Vertical", "Unrestricted"};
};
template <>
struct EnumNames<ScrollView::DragEffect> {
  static constexpr std::array kNames{"None", "Momentum", "MomentumAndSpring"};
};

/// Put on a collider over scrolling content (a card, a page): presses and
/// drags on it move the scroll view; without one set, the nearest above.
class DragScrollView : public Component {
  HV_COMPONENT(DragScrollView, Component)
 public:
  static void Describe(TypeBuilder<DragScrollView>& t) {
    t.Field("scrollView", &DragScrollView::scrollView)
        .Message("OnPress", &DragScrollView::OnPress)
        .Message("OnDrag", &DragScrollView::OnDrag);
  }

  Handle<ScrollView> scrollView;

  void OnPress(bool pressed);
  void OnDrag(Vec2 delta);

 private:
  ScrollView* Target();
};

}  // namespace platform
