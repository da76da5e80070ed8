#pragma once
// The camera rig of a 3D symbol: two sets of cameras that render the parked
// instance into its cell, clip cameras (rendered with the window's clip
// quads) and no-clip cameras (for a cell fully inside the window and still).
// On the root of a rig template; the reel window moves its vanishing point
// to the cell every frame and orders the rigs by depth.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Camera;
}

namespace HVEngine::Reelsets {

class OffsetViewport;

class HVCameraController : public platform::Component {
  HV_COMPONENT(HVCameraController, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVCameraController>& t);

  std::vector<platform::Handle<platform::Camera>> clipCameras;
  std::vector<platform::Handle<platform::Camera>> noClipCameras;
  float horizontalStep = 0.145f;  ///< rig offset per reelset unit in x
  float verticalStep = 0.029f;    ///< rig offset per reelset unit in y, per visible row of the window

  /// Run-time: the viewports of every camera under the rig (inactive ones
  /// too), found on the first SetOffset.
  std::vector<platform::Handle<OffsetViewport>> viewports;
  /// Run-time: depth added by BringForward since the last ResetDepth.
  float offset = 0;

  /// Only while enabled: every camera's viewport shifts by (x, y) at once.
  void SetOffset(float x, float y);
  /// Raises every clip and no-clip camera's draw order by `amount`.
  void BringForward(float amount);
  /// Takes back what BringForward added.
  void ResetDepth();
  void ActivateClipCameras();
  void ActivateNoClipCameras();
  /// Every camera's object inactive: the rig of a parked instance.
  void Hide();

 private:
  bool found_ = false;
};

}  // namespace HVEngine::Reelsets
