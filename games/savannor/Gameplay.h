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

using GameplayBase = HVGS::MaskPickGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.SavannorSS.Gameplay", GameplayBase)
};

class SpinReelset : public HVGS::MaskPickSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.SavannorSS.SpinReelset", HVGS::MaskPickSpinReelset<Gameplay>)
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.SavannorSS.EventHandler", EventHandlerBase)
};

}  // namespace HVGS::SavannorSS
