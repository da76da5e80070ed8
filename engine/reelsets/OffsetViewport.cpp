/*
 * Each update compares the offset, the camera's aspect and the pixel scale with the values last
 * applied, and returns early while they hold. On a change it either places the camera's viewport
 * rectangle, sized in pixels of an authored screen height, or rebuilds the projection as an
 * off-centre frustum. The last values are stored only at the end, so a rejected target height is
 * tried again on the next update.
 */
#include "engine/reelsets/OffsetViewport.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/Camera.h"

namespace HVEngine::Reelsets {

void OffsetViewport::Describe(platform::TypeBuilder<OffsetViewport>& t) {
  t.Field("offset", &OffsetViewport::offset);
  t.Field("useCustomViewport", &OffsetViewport::useCustomViewport);
  t.Field("viewportSize", &OffsetViewport::viewportSize);
  t.Field("targetScreenHeight", &OffsetViewport::targetScreenHeight);
  t.Field("pixelScale", &OffsetViewport::pixelScale);
}

void OffsetViewport::UpdateViewport() {
  platform::Camera* camera = GetGameObject().GetComponent<platform::Camera>();
  if (!camera) return;
  const float aspect = camera->aspect;
  if (offset == lastOffset && aspect == lastAspect && pixelScale == lastPixelScale) return;
  if (useCustomViewport) {
    // A zero or negative authoring height would divide the rectangle by zero.
    if (!(targetScreenHeight > 0)) {
      if (!warned_)
        platform::LogWarning("OffsetViewport on '" + GetGameObject().Name() + "': targetScreenHeight must be above 0");
      warned_ = true;
      return;
    }
    const float w = static_cast<float>(platform::Screen::Width());
    const float h = static_cast<float>(platform::Screen::Height());
    // Real pixels per authored pixel: a screen 1536 high with a target height of 768 gives 2, so a
    // viewport 100 wide covers 200 real pixels before the division by w.
    const float k = h / targetScreenHeight;
    platform::Rect r;
    r.w = k * viewportSize.x / w;
    r.h = k * viewportSize.y / h;
    r.x = (1 - r.w) / 2 + k * offset.x / (w * pixelSize);
    r.y = (1 - r.h) / 2 + k * offset.y / (h * pixelSize);
    camera->rect = r;
  } else {
    if (aspect != lastAspect) camera->ResetProjectionMatrix();
    SetVanishingPoint(*camera, offset);
  }
  lastOffset = offset;
  lastAspect = aspect;
  lastPixelScale = pixelScale;
}

void OffsetViewport::SetVanishingPoint(platform::Camera& camera, platform::Vec2 shift) {
  const float n = camera.nearClipPlane, f = camera.farClipPlane;
  const platform::Mat4 p = camera.ProjectionMatrix();
  // A projection without a perspective scale has no near-plane size to keep.
  if (p.m[0][0] == 0 || p.m[1][1] == 0) return;
  // Inverts m[0][0] = 2n / width: n = 0.3 and 1.5 give a width of 0.4. An off-centre shift leaves
  // these two elements alone, so repeated calls start from the same size and shifts do not add up.
  const float w = 2 * n / p.m[0][0], h = 2 * n / p.m[1][1];
  const float left = -w / 2 - shift.x * pixelScale;
  const float bottom = -h / 2 - shift.y * pixelScale;
  camera.SetProjectionMatrix(PerspectiveOffCenter(left, left + w, bottom, bottom + h, n, f));
}

}  // namespace HVEngine::Reelsets
