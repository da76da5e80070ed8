#pragma once
// Ties an object to the edge of a camera's view. Headless the UI plane is
// the screen and nothing is moved; what code reads of it is its camera.
#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/ui/UICamera.h"

namespace platform {

class UIAnchor : public Component {
  HV_COMPONENT(UIAnchor, Component)
 public:
  static void Describe(TypeBuilder<UIAnchor>& t) { t.Field("uiCamera", &UIAnchor::uiCamera); }

  Handle<Camera> uiCamera;

  /// `uiCamera`, else the camera of the nearest UI camera on this object or above it; null without.
  Camera* GetCamera() const {
    if (Camera* c = uiCamera.Get()) return c;
    const UICamera* ui = UICamera::FindFor(GetGameObject());
    return ui ? ui->GetCamera() : nullptr;
  }
};

}  // namespace platform
