#pragma once
// Glacimo: a game known by its scene alone. Its classes close the gameplay
// bases so that scene data can name them; the game has no server side, so it
// has no URL table.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/HVBaseScreens.h"

namespace HVGS::glacimoSS {

class GameScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(GameScreens, "HVGS.glacimoSS.GameScreens", HVEngine::Gameplay::HVBaseScreens)
};

class GameNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.glacimoSS.GameNetwork", HVEngine::Gameplay::FeatureGameNetwork)
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<GameScreens, GameNetwork>;
class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.glacimoSS.Gameplay", GameplayBase)
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, GameScreens, GameNetwork>;
class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.glacimoSS.EventHandler", EventHandlerBase)
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.glacimoSS.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)
};

}  // namespace HVGS::glacimoSS
