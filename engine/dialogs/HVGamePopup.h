#pragma once
// The lobby's chooser between a game and its platinum-jackpot variant. A
// lobby tile with the chooser opens it instead of launching; its own two
// tiles launch the variants. Placed in the lobby scene (inactive); while it
// is shown it counts as modal, so no pop-up passes over it.
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVGamePopup : public HVComponent {
  HV_COMPONENT(HVGamePopup, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGamePopup>& t) {
    t.Field("nonSAPGame", &HVGamePopup::nonSAPGame)
        .Field("SAPGame", &HVGamePopup::SAPGame)
        .Field("jackpotButtonText1", &HVGamePopup::jackpotButtonText1)
        .Field("jackpotButtonText2", &HVGamePopup::jackpotButtonText2)
        .Field("infoText1", &HVGamePopup::infoText1)
        .Field("infoText2", &HVGamePopup::infoText2);
  }

  std::string nonSAPGame;  ///< key of the normal game
  std::string SAPGame;     ///< key of the platinum-jackpot game
  std::string jackpotButtonText1 = "PLAY PLATINUM";
  std::string jackpotButtonText2 = "JACKPOT GAME";
  std::string infoText1 = "Triggered by any 3 or more scattered";
  std::string infoText2 = "Win on up to 4 reelsets!";
  bool initialized = false;

  /// Fills in its tiles, meters and texts on the first call; then shows itself.
  void Activate();

 protected:
  void OnEnable() override { SetBlockModal(true); }
  void OnDisable() override { SetBlockModal(false); }

 private:
  void Initialize();
};

}  // namespace HVEngine::Dialogs
