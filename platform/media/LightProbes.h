#pragma once
// Baked light probes: how the scene lights moving 3D objects. Probe data sits
// on an object of its own (a template) that scene data refers to; the scene
// has one set installed at a time. Headless nothing is lit: the set in place
// is what code reads back.
#include "platform/core/Core.h"
#include "platform/core/Statics.h"

namespace platform {

class LightProbes : public Component {
  HV_COMPONENT(LightProbes, Component)
 public:
  static void Describe(TypeBuilder<LightProbes>& t) { t.Field("count", &LightProbes::count); }
  int count = 0;  ///< probes in the set

  /// The set the scene uses; null for none.
  static LightProbes* Installed() { return installed_.Get(); }
  static void Install(LightProbes* probes) { installed_ = probes; }
  HV_STATICS(LightProbes);

 private:
  static inline Handle<LightProbes> installed_;
};

inline void LightProbes::ResetStatics() { installed_.Reset(); }

}  // namespace platform
