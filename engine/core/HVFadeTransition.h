#pragma once
// The transition kinds. They add nothing to HVTransition: their look, if any,
// belongs to the host's templates. Only the fade is used.
#include "engine/core/HVTransition.h"

namespace HVEngine::Transitions {

class HVFadeTransition : public HVTransition {
  HV_COMPONENT(HVFadeTransition, HVTransition)

 public:
  static void Describe(platform::TypeBuilder<HVFadeTransition>& t) { t.Field("opaque", &HVFadeTransition::opaque); }
  /// Set by the feature start; nothing here depends on it.
  bool opaque = false;
};

class HVSandTransition : public HVTransition {
  HV_COMPONENT(HVSandTransition, HVTransition)
};

class HVSlicesTransition : public HVTransition {
  HV_COMPONENT(HVSlicesTransition, HVTransition)
};

}  // namespace HVEngine::Transitions
