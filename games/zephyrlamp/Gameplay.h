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
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "platform/ui/Label.h"
#include "games/zephyrlamp/GameNetwork.h"

namespace HVGS::Zephyrlamp {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Zephyrlamp.Screens", HVEngine::Gameplay::HVBaseScreens)
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Zephyrlamp.Gameplay", GameplayBase)

 public:
  static constexpr const char* kBlockSpin = "BlockSpin";

  /// The spin button's blocker while the choice is made: always blocked.
  static bool BlockSpin() { return true; }
  /// Lets the spin button go again.
  void AllowSpin();

  platform::Task DelayFeature(bool initFeature) override;
  /// Waits for the dialog to go, then starts the free games on the second reelset.
  void StartFeature() override;
  /// The base's, then a spin press once no modal dialog is left.
  void ResumeFeatureFromStart() override;

 private:
  platform::Task StartWhenDialogGone();
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Zephyrlamp.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)
};

/// The extra-spins pop-up: its first child holds one child per count, named count + "_value".
class ExtraSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(ExtraSpinsWon, "HVGS.Zephyrlamp.ExtraSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ExtraSpinsWon>& t) {
    t.Message("ShowExtraGames", &ExtraSpinsWon::ShowExtraGames);
  }
  /// Shows the child text + "_value"; a count without one shows nothing (logged).
  void ShowExtraGames(std::string text);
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
