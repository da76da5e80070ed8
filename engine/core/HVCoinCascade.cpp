#include "engine/core/HVCoinCascade.h"

#include "platform/core/Log.h"

namespace HVEngine::Effects {

void HVCoinCascade::Describe(platform::TypeBuilder<HVCoinCascade>& t) {
  t.Attribute(HVPrefabAttribute{"CommonDialogs/CoinCascade"});
  t.Field("particles", &HVCoinCascade::particles);
}

void HVCoinCascade::Start() {
  particles = GetGameObject().GetComponent<platform::ParticleSystem>();
  if (platform::ParticleSystem* p = particles.Get())
    p->Play();
  else
    platform::LogError("HVCoinCascade on \"" + GetGameObject().Name() + "\" has no particle system");
}

void HVCoinCascade::FixedUpdate() {
  if (released || !Started()) return;
  // Without particles there is nothing to wait for.
  if (platform::ParticleSystem* p = particles.Get(); p && p->IsAlive()) return;
  released = true;
  Release();
}

}  // namespace HVEngine::Effects
