#pragma once
// The player's card of the heads-up display. The show-player-card action
// hangs the managed card (the one that follows the logged-in player) under
// itself.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVPlayerCard : public HVComponent {
  HV_COMPONENT(HVPlayerCard, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerCard>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/PlayerCard"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "PlayerCard"});
    t.Field("managed", &HVPlayerCard::managed)
        .Field("big", &HVPlayerCard::big)
        .Field("showDetails", &HVPlayerCard::showDetails);
  }

  bool managed = false;  ///< follows the logged-in player
  bool big = false;
  bool showDetails = false;
};

}  // namespace HVEngine::Dialogs
