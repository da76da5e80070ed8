/*
 * Converts a point of a reelset's space into a local position for an object under another parent,
 * going through world space and then adding a scale correction.
 */
#include "engine/reelsets/HVComponentExtensions.h"

#include "engine/reelsets/Reelset.h"

namespace HVEngine::Reelsets {

platform::Vec3 HVComponentExtensions::MoveToReelsetPosition(const platform::Component& component,
                                                            const platform::GameObject& object, const Reelset& reelset,
                                                            platform::Vec3 p) {
  const platform::Transform& rt = reelset.GetTransform();
  const platform::Vec3 world = rt.TransformPoint(p);
  const platform::Transform* objectParent = object.GetTransform().Parent();
  const platform::Vec3 q = objectParent ? objectParent->InverseTransformPoint(world) : world;
  const platform::Transform* reelsetParent = rt.Parent();
  const platform::Vec3 l = reelsetParent ? reelsetParent->LocalPosition() : platform::Vec3{};
  const platform::Vec3 s = reelsetParent ? reelsetParent->LocalScale() : platform::Vec3{1, 1, 1};
  const platform::Transform* grand = reelsetParent ? reelsetParent->Parent() : nullptr;
  // Only the x scales are read, so the correction counts on x and y being scaled alike.
  const float above = grand ? grand->LossyScale().x : 1.0f;
  const float below = objectParent ? objectParent->LossyScale().x : 1.0f;
  // A parent scaled to nothing cannot be corrected for; the plain point stands.
  const float k = below != 0 ? 1 - above / below : 0.0f;
  return {q.x + (l.x + p.x * s.x) * k, q.y + (l.y + p.y * s.y) * k, 0};
}

platform::Vec3 HVComponentExtensions::MoveToReelsetPosition(const platform::Component& component,
                                                            const Reelset& reelset, platform::Vec3 p) {
  return MoveToReelsetPosition(component, component.GetGameObject(), reelset, p);
}

}  // namespace HVEngine::Reelsets
