#pragma once
// Marks the camera that draws a UI hierarchy: the widgets below its object.
// It also answers the UI ray test: which collider a touch at a point hits
// first. Headless, UI cameras look straight along z, so a point of the UI
// plane in world units stands for its screen position.
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/media/Camera.h"

namespace platform {

struct RaycastHit {
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  Vec3 point;
};

class UICamera : public Component {
  HV_COMPONENT(UICamera, Component)
 public:
  /// The camera on this object, or nullptr.
  Camera* GetCamera() const { return GetGameObject().GetComponent<Camera>(); }
  /// The UI camera on `object` or the nearest object above it, or nullptr.
  static UICamera* FindFor(const GameObject& object) { return object.GetComponentInParent<UICamera>(); }
  /// The top enabled box collider under a UI camera whose box holds `point`
  /// in x and y: the higher camera depth first, then the higher widget depth
  /// on the collider's object, then the smaller z. False when none does.
  static bool Raycast(Vec3 point, RaycastHit& hit);
};

}  // namespace platform
