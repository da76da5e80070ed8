#pragma once
// A coin effect that plays the particle system of its own object when it
// starts and releases itself once the last particle has died. The effects
// differ only in their templates.
#include "engine/core/HVComponent.h"
#include "platform/media/ParticleSystem.h"

namespace HVEngine::Effects {

class HVParticleEffect : public HVComponent {
  HV_COMPONENT(HVParticleEffect, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVParticleEffect>& t) {
    t.Field("particles", &HVParticleEffect::particles);
  }

  platform::Handle<platform::ParticleSystem> particles;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  bool released = false;
};

}  // namespace HVEngine::Effects
