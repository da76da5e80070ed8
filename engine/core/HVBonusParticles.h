#pragma once
// The coin burst of a bonus claim. It releases itself 7 s after it starts;
// the claim sets how rich the burst looks from the coins won.
#include <cstdint>

#include "engine/core/HVComponent.h"

namespace HVEngine::Effects {

class HVBonusParticles : public HVComponent {
  HV_COMPONENT(HVBonusParticles, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBonusParticles>& t);

  static constexpr float kLifetime = 7;  ///< seconds from start to release

  /// x = coins / max within 0..1 sets the start speed of the "coins4Path"
  /// particles to 0.2 x and their emission over distance to 5 + 20 x.
  void ParticlesFromCoins(std::int32_t coins, std::int32_t max);

 protected:
  void Start() override;

 private:
  platform::Task ReleaseAfterLifetime();
};

}  // namespace HVEngine::Effects
