#pragma once
// Hollyrime's controller, spin button and screens holder: the shared ones,
// except that a spin press that closes the feature dialog does nothing more
// (the feature's start spins). Main thread only.
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/hollyrime/GameNetwork.h"

namespace HVGS::Hollyrime {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Hollyrime.Screens", HVEngine::Gameplay::HVBaseScreens)
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Hollyrime.Gameplay", GameplayBase)
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Hollyrime.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 protected:
  void OnSpin() override;
};

}  // namespace HVGS::Hollyrime
