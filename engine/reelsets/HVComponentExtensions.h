#pragma once
// What the reel engine adds to every component: placing an object on a point
// of a reelset's space, so that effects can fly onto reel cells. The null
// tests and SafeDestroy of the framework's extensions stay reachable by the
// same name inside the reel engine.
#include "engine/core/HVComponent.h"
#include "platform/core/Math.h"

namespace HVEngine::Reelsets {

class Reelset;

class HVComponentExtensions : public HVEngine::HVComponentExtensions {
 public:
  /// The local position under `object`'s parent (x, y; z 0) that shows
  /// `point` of the reelset's space, corrected for the scales between the
  /// reelset's parent and `object`'s parent.
  static platform::Vec3 MoveToReelsetPosition(const platform::Component& component, const platform::GameObject& object,
                                              const Reelset& reelset, platform::Vec3 point);
  /// For the component's own object.
  static platform::Vec3 MoveToReelsetPosition(const platform::Component& component, const Reelset& reelset,
                                              platform::Vec3 point);
};

}  // namespace HVEngine::Reelsets
