#include "engine/core/HVCoinFountain.h"

#include "platform/core/Log.h"

namespace HVEngine::Effects {

void HVCoinFountain::Describe(platform::TypeBuilder<HVCoinFountain>& t) {
  t.Attribute(HVPrefabAttribute{"CommonDialogs/CoinFountainSmall"});
  t.Field("particles", &HVCoinFountain::particles);
}

void HVCoinFountain::Start() {
  particles = GetGameObject().GetComponent<platform::ParticleSystem>();
  if (platform::ParticleSystem* p = particles.Get())
    p->Play();
  else
    platform::LogError("HVCoinFountain on \"" + GetGameObject().Name() + "\" has no particle system");
}

void HVCoinFountain::FixedUpdate() {
  if (released || !Started()) return;
  // Without particles there is nothing to wait for.
  if (platform::ParticleSystem* p = particles.Get(); p && p->IsAlive()) return;
  released = true;
  Release();
}

}  // namespace HVEngine::Effects
