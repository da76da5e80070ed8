/*
 * Runs a particle burst that releases itself through a task begun in Start, and scales two
 * particle settings by the share of coins won.
 */
#include "engine/core/HVBonusParticles.h"

#include "platform/core/Log.h"
#include "platform/media/ParticleSystem.h"

namespace HVEngine::Effects {

void HVBonusParticles::Describe(platform::TypeBuilder<HVBonusParticles>& t) {
  t.Attribute(HVPrefabAttribute{"CommonDialogs/BonusParticles"});
  t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "BonusParticles"});
  t.Attribute(HV3DAttribute{true});
}

void HVBonusParticles::Start() { StartTask(ReleaseAfterLifetime(), "ReleaseAfterLifetime"); }

platform::Task HVBonusParticles::ReleaseAfterLifetime() {
  co_await platform::Seconds(kLifetime);
  Release();
}

void HVBonusParticles::ParticlesFromCoins(std::int32_t coins, std::int32_t max) {
  float x = 0;
  // Testing coins >= max first keeps a max of zero or less away from the division. Coins at or
  // below 0 but under max leave x at 0.
  if (coins >= max)
    x = 1;
  else if (coins > 0)
    x = static_cast<float>(coins) / static_cast<float>(max);  // here 0 < coins < max
  platform::GameObject* path = GetGameObject().FindChild("coins4Path");
  auto* particles = path ? path->GetComponent<platform::ParticleSystem>() : nullptr;
  if (!particles) {
    platform::LogError("HVBonusParticles: no particle system on \"coins4Path\"");
    return;
  }
  // 25 coins of 100 give x = 0.25, so a start speed of 0.05 and an emission rate of 10.
  particles->startSpeed = 0.2f * x;
  particles->emissionRateOverDistance = 5 + 20 * x;
}

}  // namespace HVEngine::Effects
