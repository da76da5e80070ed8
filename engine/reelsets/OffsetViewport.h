#pragma once
// Shifts a camera's vanishing point (or moves its viewport rectangle) so that
// a 3D symbol parked far from the reel window renders exactly over its cell.
// On the cameras of a symbol's rig; the rig feeds it the cell's offset.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Camera;
}

namespace HVEngine::Reelsets {

class OffsetViewport : public platform::Component {
  HV_COMPONENT(OffsetViewport, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<OffsetViewport>& t);

  /// Screen pixels per rig offset unit at `targetScreenHeight`.
  static constexpr float pixelSize = 1.5035156e-5f;

  platform::Vec2 offset{0, 0};        ///< the vanishing-point shift, set by the rig
  bool useCustomViewport = false;     ///< move the viewport rectangle instead of the projection
  platform::Vec2 viewportSize{0, 0};  ///< pixels at targetScreenHeight
  float targetScreenHeight = 768;     ///< the screen height the sizes are authored for
  float pixelScale = 1;               ///< from `offset` to near-plane units

  // The values of the last update; nothing is rebuilt while they hold.
  platform::Vec2 lastOffset{0, 0};
  float lastAspect = 0;
  float lastPixelScale = 0;

  /// Applies `offset` to the camera on this object when it, the camera's
  /// aspect or `pixelScale` changed since the last update.
  void UpdateViewport();
  /// Moves the camera's frustum sideways by (ox, oy) times `pixelScale`,
  /// keeping its near-plane size, depth range and so its field of view.
  void SetVanishingPoint(platform::Camera& camera, platform::Vec2 shift);
  /// The frustum matrix through a near-plane rectangle.
  static platform::Mat4 PerspectiveOffCenter(float left, float right, float bottom, float top, float nearPlane,
                                             float farPlane) {
    return platform::Mat4::PerspectiveOffCenter(left, right, bottom, top, nearPlane, farPlane);
  }

 protected:
  void Update() override { UpdateViewport(); }

 private:
  bool warned_ = false;  ///< a bad target height is reported once
};

}  // namespace HVEngine::Reelsets
