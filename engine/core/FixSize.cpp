/*
 * Offsets perspective: the object's depth in the root's space and the camera's field of view give
 * one factor k, which scales both target sizes. Camera and root are looked up on each call, and
 * the object's current x and y scale is not an input, so a second run gives the same size.
 */
#include "engine/core/FixSize.h"

#include <cmath>

#include "platform/core/Log.h"

namespace HVTools {

bool FixSize::FixIt() {
  if (targetHeight == 0) return false;
  platform::GameObject& self = GetGameObject();
  _camera = platform::UICamera::FindFor(self);
  _root = platform::GameObject::FindWithTag("RuntimeUI3D");
  platform::UICamera* ui = _camera.Get();
  platform::Camera* camera = ui ? ui->GetCamera() : nullptr;
  platform::GameObject* root = _root.Get();
  if (!camera || !root) {
    platform::LogError("FixSize: \"" + self.Name() + "\" needs a UI camera above it and a \"RuntimeUI3D\" root");
    return false;
  }
  const float z = root->GetTransform().InverseTransformPoint(self.GetTransform().Position()).z;
  const float f = camera->fieldOfView * platform::kDegToRad;
  const float R = root->GetTransform().LocalScale().y;
  const platform::GameObject* rootParent = root->Parent();
  const float P = rootParent ? rootParent->GetTransform().LocalScale().y : 1.0f;
  const platform::GameObject* parent = self.Parent();
  const float Q = parent ? parent->GetTransform().LossyScale().y : 1.0f;
  const float L = root->GetTransform().LossyScale().y;
  const float denominator = L != 0 ? R * P * (Q / L) * targetHeight : 0;
  if (denominator == 0 || !std::isfinite(denominator)) {
    platform::LogError("FixSize: \"" + self.Name() + "\" sits under a zero scale");
    return false;
  }
  // With a 90 degree view, z = 384 and unit scales, tan(f / 2) is 1 and k = 1 + 2 * 384 / 768 = 2,
  // so a 100 x 50 target gets scale 200 x 100. At z = 0, k is 1.
  const float k = 1 + 2 * z * (std::tan(f / 2) * targetHeight / 768) / denominator;
  const platform::Vec3 scale = self.GetTransform().LocalScale();
  self.GetTransform().SetLocalScale({targetWidth * k, targetHeight * k, scale.z});
  return true;
}

}  // namespace HVTools
