#pragma once
// The shop's bonus-pot widget: its claim asks the server for the pot and
// hides the claim control once the claim has ended, paid or not (the coins
// come with the answer's meta block).
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVBonusPot : public HVComponent {
  HV_COMPONENT(HVBonusPot, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBonusPot>& t) {
    t.Field("claimButton", &HVBonusPot::claimButton);
    t.Message("Claim", &HVBonusPot::Claim);
  }

  platform::GameObject* claimButton = nullptr;  ///< hidden once the claim has ended
  int claimsEnded = 0;

  void Claim();
};

}  // namespace HVEngine::Dialogs
