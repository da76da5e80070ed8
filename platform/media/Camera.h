#pragma once
// A camera as state: viewport rectangle, field of view, draw-order depth,
// anti-aliasing flag, target texture and an optional projection override.
// Nothing is drawn; each frame's render phase visits the enabled cameras in
// depth order and tells the pre-render listeners before each one "renders".
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Statics.h"
#include "platform/media/Texture.h"

namespace platform {

/// The screen's size in pixels; headless it is what the runner or a test sets.
class Screen {
 public:
  static int Width() { return width_; }
  static int Height() { return height_; }
  /// Sizes below one pixel are taken as one.
  static void SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
  }
  /// Whether the app covers the whole screen; a phone app starts so.
  static bool FullScreen() { return fullScreen_; }
  static void SetFullScreen(bool fullScreen) { fullScreen_ = fullScreen; }
  HV_STATICS(Screen);

 private:
  static inline int width_ = 1024, height_ = 768;
  static inline bool fullScreen_ = true;
};

class Camera : public Component {
  HV_COMPONENT(Camera, Component)
 public:
  static void Describe(TypeBuilder<Camera>& t);

  Rect rect;               ///< normalised viewport: origin and size, 0..1 of the screen
  float fieldOfView = 60;  ///< vertical, degrees
  float depth = 0;         ///< lower depths render first
  bool allowMSAA = true;   ///< multisample anti-aliasing
  bool orthographic = false;
  float orthographicSize = 5;   ///< half the view height in world units
  float aspect = 16.0f / 9.0f;  ///< width over height
  float nearClipPlane = 0.3f, farClipPlane = 1000;
  Handle<Texture> targetTexture;  ///< renders into this texture instead of the screen

  /// The override when one is set, else the one made from the fields above.
  Mat4 ProjectionMatrix() const;
  void SetProjectionMatrix(const Mat4& m);
  void ResetProjectionMatrix() { customProjection_ = false; }
  bool HasCustomProjection() const { return customProjection_; }

  /// The viewport in pixels of the target texture, or of the screen without
  /// one: `rect` kept inside 0..1 and scaled to the target's size.
  Rect PixelRect() const;
  float PixelWidth() const { return PixelRect().w; }
  float PixelHeight() const { return PixelRect().h; }

  /// Notifies the pre-render listeners for this camera now (the render phase
  /// does this for every enabled camera each frame).
  void Render();
  /// Times this camera has rendered.
  std::int64_t RenderCount() const { return renders_; }

  /// Enabled cameras on active objects, by depth (ties: the order they were enabled).
  static std::vector<Camera*> AllCameras();
  /// Called before each camera renders. Owners remove theirs (OnDestroy).
  static std::uint64_t AddPreRenderListener(std::function<void(Camera&)> listener);
  static void RemovePreRenderListener(std::uint64_t id);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Mat4 projection_;
  bool customProjection_ = false;
  std::int64_t renders_ = 0;
};

}  // namespace platform
