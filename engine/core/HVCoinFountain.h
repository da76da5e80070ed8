#pragma once
// The coin effect of the template "CommonDialogs/CoinFountainSmall".
#include "engine/core/HVParticleEffect.h"

namespace HVEngine::Effects {

class HVCoinFountain : public HVParticleEffect {
  HV_COMPONENT(HVCoinFountain, HVParticleEffect)

 public:
  static void Describe(platform::TypeBuilder<HVCoinFountain>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/CoinFountainSmall"});
  }
};

}  // namespace HVEngine::Effects
