#pragma once
// The coin effect of the template "CommonDialogs/CoinCascade".
#include "engine/core/HVParticleEffect.h"

namespace HVEngine::Effects {

class HVCoinCascade : public HVParticleEffect {
  HV_COMPONENT(HVCoinCascade, HVParticleEffect)

 public:
  static void Describe(platform::TypeBuilder<HVCoinCascade>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/CoinCascade"});
  }
};

}  // namespace HVEngine::Effects
