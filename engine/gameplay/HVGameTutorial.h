#pragma once
// The game tutorial dialog: a shared template into which the game's own
// tutorial content (the screens holder's tutorialScreenContent) is placed at
// creation. A game with tutorial content skips the first-visit help screen.
#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"

namespace HVEngine::Gameplay {

class HVGameTutorial : public HVComponent {
  HV_COMPONENT(HVGameTutorial, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGameTutorial>& t) {
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVPrefabAttribute{"GameDialogs/GenericTutorial"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GenericTutorial"});
    t.Message("Close", &HVGameTutorial::Close);
  }
  /// Puts the game's tutorial content under "GameContentContainer".
  void PopulateContent();
  /// Fades the dialog out and releases it (its close button's tap).
  void Close();

 protected:
  void Awake() override;
};

/// The jackpot variant's tutorial, from its own template.
class HVGameTutorialVIP : public HVGameTutorial {
  HV_COMPONENT(HVGameTutorialVIP, HVGameTutorial)

 public:
  static void Describe(platform::TypeBuilder<HVGameTutorialVIP>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GenericTutorialVIP"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GenericTutorialVIP"});
  }
};

}  // namespace HVEngine::Gameplay
