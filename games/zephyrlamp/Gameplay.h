#pragma once
// Zephyrlamp's controller, spin button, screens holder, extra-spins pop-up
// and free-games label. The feature starts late: the spin button is blocked,
// the lamp dialog opens, and once the dialog is gone the free games start on
// the second reelset (its strips applied, the button let go, spin pressed).
// During the free games the label shows the feature's multiplier beside the
// free games left. Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "platform/ui/Label.h"
#include "games/common/ExtraSpinsPopup.h"
#include "games/common/LateFeatureStart.h"
#include "games/zephyrlamp/FeatureDialog.h"
#include "games/zephyrlamp/GameNetwork.h"

namespace HVGS::Zephyrlamp {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Zephyrlamp.Screens", HVEngine::Gameplay::HVBaseScreens)
};

using GameplayBase = HVGS::LateFeatureGameplay<Screens, GameNetwork, FeatureDialog>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Zephyrlamp.Gameplay", GameplayBase)
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Zephyrlamp.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)
};

/// The extra-spins pop-up: its first child holds one child per count, named count + "_value".
class ExtraSpinsWon : public HVGS::ExtraSpinsPopup {
  HV_COMPONENT_NAMED(ExtraSpinsWon, "HVGS.Zephyrlamp.ExtraSpinsWon", HVGS::ExtraSpinsPopup)

 protected:
  const char* GameName() const override { return GameNetworkVIP::kGame; }
};

/// The free-games label with its description and the multiplier ("x3").
class ZLFreeGamesLabel : public HVEngine::Gameplay::FreeGamesLabel {
  HV_COMPONENT_NAMED(ZLFreeGamesLabel, "HVGS.Zephyrlamp.ZLFreeGamesLabel", HVEngine::Gameplay::FreeGamesLabel)

 public:
  static void Describe(platform::TypeBuilder<ZLFreeGamesLabel>& t);
  platform::Handle<platform::Label> multiLabel, newLabel;

  void UpdateLabelText() override;
  /// The description for `games` free games left.
  static std::string Description(int games, bool capitals);
};

}  // namespace HVGS::Zephyrlamp
