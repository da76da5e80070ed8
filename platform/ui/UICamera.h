#pragma once
// Marks the camera that draws a UI hierarchy: the widgets below its object.
#include "platform/core/Core.h"
#include "platform/media/Camera.h"

namespace platform {

class UICamera : public Component {
  HV_COMPONENT(UICamera, Component)
 public:
  /// The camera on this object, or nullptr.
  Camera* GetCamera() const { return GetGameObject().GetComponent<Camera>(); }
  /// The UI camera on `object` or the nearest object above it, or nullptr.
  static UICamera* FindFor(const GameObject& object) { return object.GetComponentInParent<UICamera>(); }
};

}  // namespace platform
