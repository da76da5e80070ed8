#pragma once
// Hoofbeat: a game known by its scene alone. Its classes close the gameplay
// bases so that scene data can name them; the game has no server side, so it
// has no URL table. Its spin button lets a press close an open feature dialog
// and do nothing more.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseGameNetwork.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"

namespace HVGS::Hoofbeat4 {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Hoofbeat4.Screens", HVEngine::Gameplay::HVBaseScreens)
};

class GameNetwork : public HVEngine::Gameplay::BaseGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.Hoofbeat4.GameNetwork", HVEngine::Gameplay::BaseGameNetwork)
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;
class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Hoofbeat4.Gameplay", GameplayBase)
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;
class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Hoofbeat4.EventHandler", EventHandlerBase)
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Hoofbeat4.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 protected:
  /// A press that closes an open feature dialog spins nothing.
  void OnSpin() override;
};

}  // namespace HVGS::Hoofbeat4
