#pragma once
// SavannorDeluxe's controller, spin button, reel events and screens holder:
// the feature's start and the spin button are the shared mask pick's. Main
// thread only.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/common/MaskPick.h"
#include "games/savannor/GameNetwork.h"
#include "games/savannor/MaskFeature.h"

namespace HVGS::SavannorSS {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.SavannorSS.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t);
  platform::Handle<MaskFeature> maskFeature;
};

using GameplayBase = HVGS::MaskPickGameplay<Screens, GameNetwork, MaskFeature>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.SavannorSS.Gameplay", GameplayBase)
};

using SpinReelsetBase = HVGS::MaskPickSpinReelset<Gameplay, MaskFeature>;

class SpinReelset : public SpinReelsetBase {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.SavannorSS.SpinReelset", SpinReelsetBase)
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.SavannorSS.EventHandler", EventHandlerBase)
};

}  // namespace HVGS::SavannorSS
