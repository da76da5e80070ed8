#pragma once
// A game's holder of the templates and contents of its screens: the feature
// dialog and wins screen, the gamble, awards, paytable and help screens and
// the pop-ups shown when the game opens. Each game derives it. At its first
// frame it opens the help screen on the player's first visit to the scene.
#include <vector>

#include "engine/core/HVComponent.h"

namespace HVEngine::Gameplay {

class HVFeatureDialog;
class HVAward;
namespace Gambles {
class HVGamble;
}

class HVBaseScreens : public HVComponent {
  HV_COMPONENT(HVBaseScreens, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBaseScreens>& t);

  platform::Handle<HVFeatureDialog> featureDialog;
  platform::Handle<HVComponent> featureWins;
  platform::Handle<Gambles::HVGamble> gambleScreen;
  /// The awards dialog; the default one when none.
  platform::Handle<HVAward> awardScreen;
  platform::Handle<HVComponent> paytable;
  /// The help screen; the default one when none.
  platform::Handle<HVComponent> helpScreen;
  platform::Handle<platform::GameObject> awardScreenContent, allAwardsScreenContent, helpScreenContent,
      gambleScreenCardBack, gambleScreenContent;
  /// Set: the help screen is not shown on the first visit.
  platform::Handle<platform::GameObject> tutorialScreenContent;
  /// Pop-ups of which one, at random, opens with the game.
  std::vector<platform::Handle<HVComponent>> helpPopups;

 protected:
  void Start() override;
};

}  // namespace HVEngine::Gameplay
