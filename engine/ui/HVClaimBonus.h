#pragma once
// The collect button of the loyalty bonus. A tap greys it out, flies the
// coins (when an effect is made), claims the bonus and plays the claim sound;
// the button comes back (through the bonus widget, which reads `canEnable`)
// no sooner than 3 s after the request went out. The claim runs on the
// persistent host, so it ends even when the button goes first.
#include "engine/core/HVComponent.h"
#include "platform/media/AudioClip.h"

namespace HVEngine::Actions {

class HVClaimBonus : public HVComponent {
  HV_COMPONENT(HVClaimBonus, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVClaimBonus>& t) {
    t.Field("delay", &HVClaimBonus::delay)
        .Field("claimEffect", &HVClaimBonus::claimEffect)
        .Message("OnClick", &HVClaimBonus::OnClick);
  }

  /// Seconds the button stays away from the request's start at least.
  static constexpr double kMinimumCycle = 3;

  bool canEnable = true;               ///< false from the tap until the claim cycle ends
  bool showBling = false;              ///< true from the tap until the claim cycle ends
  float delay = 3;                     ///< seconds between the coin effect and the request
  platform::AudioClipPtr claimEffect;  ///< played once the server has answered

  void OnClick();

 private:
  static platform::Task Claim(platform::Handle<HVClaimBonus> button, platform::AudioClipPtr sound, float delay);
};

}  // namespace HVEngine::Actions
