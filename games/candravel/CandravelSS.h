#pragma once
// Candravel: parts of a game that has neither a scene of its own nor a
// game-table row. The classes exist so that scene data can name them; their
// fields are kept for that data and read by nothing.
#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/DefaultEventHandler.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/reelsets/Reelset.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVGS::CandravelSS {

/// A reel-event handler over two game types, of which only the controller reaches the base.
template <class GameplayType, class GameNetworkType>
class CandravelEventHandler : public HVEngine::Gameplay::DefaultEventHandler<GameplayType> {
  HV_GENERIC_COMPONENT(CandravelEventHandler, 2, HVEngine::Gameplay::DefaultEventHandler<GameplayType>)
};

class CandravelFeature : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(CandravelFeature, "HVGS.CandravelSS.CandravelFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<CandravelFeature>& t) {
    t.Attribute(HVEngine::HVRegisterBaseAttribute{true});
    t.Field("mainReelset", &CandravelFeature::mainReelset)
        .Field("winLabel", &CandravelFeature::winLabel)
        .Field("totalWinLabel", &CandravelFeature::totalWinLabel)
        .Field("multiplierLabel", &CandravelFeature::multiplierLabel);
  }
  platform::Handle<HVEngine::Reelsets::Reelset> mainReelset;
  platform::Handle<platform::Label> winLabel, totalWinLabel, multiplierLabel;
};

class CandravelFreeGames : public HVEngine::Gameplay::FreeGamesLabel {
  HV_COMPONENT_NAMED(CandravelFreeGames, "HVGS.CandravelSS.CandravelFreeGames", HVEngine::Gameplay::FreeGamesLabel)

 public:
  static void Describe(platform::TypeBuilder<CandravelFreeGames>& t) {
    t.Field("oldNumber", &CandravelFreeGames::oldNumber).Field("newNumber", &CandravelFreeGames::newNumber);
  }
  platform::Handle<platform::Sprite> oldNumber, newNumber;
};

class CandravelHighlight : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(CandravelHighlight, "HVGS.CandravelSS.CandravelHighlight", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<CandravelHighlight>& t) {
    t.Field("reelset", &CandravelHighlight::reelset);
  }
  platform::Handle<HVEngine::Reelsets::Reelset> reelset;
};

class CandravelIntro : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(CandravelIntro, "HVGS.CandravelSS.CandravelIntro", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<CandravelIntro>& t) {
    t.Attribute(HVEngine::HVModalComponentAttribute{true});
  }
};

}  // namespace HVGS::CandravelSS
