/*
 * Start looks up the particle system and plays it, and FixedUpdate then polls it to decide when
 * the effect ends.
 */
#include "engine/core/HVParticleEffect.h"

#include "platform/core/Log.h"

namespace HVEngine::Effects {

void HVParticleEffect::Start() {
  particles = GetGameObject().GetComponent<platform::ParticleSystem>();
  if (platform::ParticleSystem* p = particles.Get())
    p->Play();
  else
    platform::LogError(GetType().Name() + " on \"" + GetGameObject().Name() + "\" has no particle system");
}

void HVParticleEffect::FixedUpdate() {
  if (released || !Started()) return;
  // Without particles there is nothing to wait for.
  if (platform::ParticleSystem* p = particles.Get(); p && p->IsAlive()) return;
  // Set before the call, so later fixed steps return early and Release runs once.
  released = true;
  Release();
}

}  // namespace HVEngine::Effects
