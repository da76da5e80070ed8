#pragma once
// Authoring tool: scales a 3D object under the "RuntimeUI3D" root so that it
// shows targetWidth x targetHeight pixels of a 768-pixel-high UI at its depth.
// Run from the editor (FixIt); nothing happens at run time.
#include "platform/core/Core.h"
#include "platform/ui/UICamera.h"

namespace HVTools {

class FixSize : public platform::Component {
  HV_COMPONENT(FixSize, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<FixSize>& t) {
    t.Field("targetWidth", &FixSize::targetWidth).Field("targetHeight", &FixSize::targetHeight);
  }

  float targetWidth = 0;   ///< pixels
  float targetHeight = 0;  ///< pixels; 0 leaves the object alone
  platform::Handle<platform::UICamera> _camera;
  platform::Handle<platform::GameObject> _root;

  /// Sets the local x and y scale; false (logged) when the camera, the root
  /// or a usable scale is missing.
  bool FixIt();

 protected:
  void Start() override {}
};

}  // namespace HVTools
