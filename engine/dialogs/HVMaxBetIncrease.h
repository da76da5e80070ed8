#pragma once
// The notice that the maximum bet has increased, opened by the bet panel once
// the reels have stopped after a spin answer raised the top of the ladder.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVMaxBetIncrease : public HVComponent {
  HV_COMPONENT(HVMaxBetIncrease, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVMaxBetIncrease>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/MaxBetIncrease"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "MaxBetIncrease"});
    t.Message("Dismiss", &HVMaxBetIncrease::Dismiss);
  }

  void Dismiss() { Release(); }
};

}  // namespace HVEngine::Dialogs
