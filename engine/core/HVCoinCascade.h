#pragma once
// A coin effect that plays the particle system of its own object when it
// starts and releases itself once the last particle has died.
#include "engine/core/HVComponent.h"
#include "platform/media/ParticleSystem.h"

namespace HVEngine::Effects {

class HVCoinCascade : public HVComponent {
  HV_COMPONENT(HVCoinCascade, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVCoinCascade>& t);

  platform::Handle<platform::ParticleSystem> particles;

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  bool released = false;
};

}  // namespace HVEngine::Effects
