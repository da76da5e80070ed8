#pragma once
// The local game server's test game "testslot" (5x3, one reelset, 10 lines,
// a wild and a scatter that wins free games) as a game module: its five
// classes close the gameplay bases and add nothing, so the game plays the
// framework's own spin cycle, features, autoplay and resume. Its scenes are
// data/scenes/TestSlotLoader.json and TestSlot.json.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/HVBaseScreens.h"

namespace testslot {

using namespace HVEngine::Gameplay;

class TestSlotScreens : public HVBaseScreens {
  HV_COMPONENT(TestSlotScreens, HVBaseScreens)
};

class TestSlotNetwork : public FeatureGameNetwork {
  HV_COMPONENT(TestSlotNetwork, FeatureGameNetwork)
};

// The macro takes the base as one argument: a two-argument base goes through an alias.
using TestSlotGameplayBase = DefaultGameplay<TestSlotScreens, TestSlotNetwork>;
class TestSlotGameplay : public TestSlotGameplayBase {
  HV_COMPONENT(TestSlotGameplay, TestSlotGameplayBase)
};

class TestSlotSpinButton : public BaseSpinReelset<TestSlotGameplay> {
  HV_COMPONENT(TestSlotSpinButton, BaseSpinReelset<TestSlotGameplay>)
};

using TestSlotEventHandlerBase = BaseEventHandler<TestSlotGameplay, TestSlotScreens, TestSlotNetwork>;
class TestSlotEventHandler : public TestSlotEventHandlerBase {
  HV_COMPONENT(TestSlotEventHandler, TestSlotEventHandlerBase)
};

}  // namespace testslot
