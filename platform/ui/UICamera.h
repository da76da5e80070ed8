#pragma once
// Marks the camera that draws a UI hierarchy: the widgets below its object.
// It also answers the UI ray test (which collider a touch at a point hits
// first) and delivers touches: while a touch's press, drag or release is
// being delivered, the UI camera of the touched object and the touch itself
// are current, so a control can read where the touch is and cancel the click
// it would end in (a drag on a slider is no tap). Headless, UI cameras look
// straight along z, so a point of the UI plane in world units stands for its
// screen position.
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/media/Camera.h"

namespace platform {

struct RaycastHit {
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  Vec3 point;
};

/// One finger (or the mouse) from down to up.
struct Touch {
  /// Whether the release ends in a click: always, only when the touch moved
  /// less than UICamera::kClickThreshold in all, or not at all.
  enum class Click { None, BasedOnDelta, Always };
  Vec2 pos;         ///< where it is on the UI plane
  Vec2 delta;       ///< moved since the last event
  Vec2 totalDelta;  ///< moved since it went down
  Handle<GameObject> pressed;
  Click clickNotification = Click::Always;
};

class UICamera : public Component {
  HV_COMPONENT(UICamera, Component)
 public:
  /// UI-plane units a touch may move in all and still end in a click.
  static constexpr float kClickThreshold = 10;

  /// The camera on this object, or nullptr.
  Camera* GetCamera() const { return GetGameObject().GetComponent<Camera>(); }
  /// The UI camera on `object` or the nearest object above it, or nullptr.
  static UICamera* FindFor(const GameObject& object) { return object.GetComponentInParent<UICamera>(); }
  /// The top enabled box collider under a UI camera whose box holds `point`
  /// in x and y, inside the clip region of every clipping panel above it:
  /// the higher camera depth first, then the higher panel depth, then the
  /// higher widget depth on the collider's object, then the smaller z.
  /// False when none does.
  static bool Raycast(Vec3 point, RaycastHit& hit);

  // ---- the touch being delivered ---------------------------------------------

  /// The UI camera of the object receiving the current touch event; null between events.
  static UICamera* Current();
  /// The touch whose event is being delivered; null between events.
  static Touch* CurrentTouch();
  /// The current touch no longer ends in a click; nothing between events.
  static void CancelClick();

  // ---- touch driver (tests and the runner) ------------------------------------

  /// A touch goes down at `at` on the top collider there (the ray test);
  /// null when it hits none. A touch still down is released first.
  static GameObject* TouchDown(Vec2 at);
  /// A touch goes down on `object` at `at`; false when it may not receive input.
  static bool TouchDown(GameObject& object, Vec2 at);
  /// The touch moves to `to`: the pressed object is dragged by the difference.
  static void TouchMove(Vec2 to);
  /// The touch goes up: the pressed object is released and, unless the click
  /// was cancelled or the touch moved too far, clicked. It is returned (null
  /// when no touch was down or the object is gone).
  static GameObject* TouchUp();
  /// Down and up at one point: the object tapped, or null.
  static GameObject* TapAt(Vec2 at);
  /// Whether a touch is down.
  static bool IsTouching();
};

}  // namespace platform
