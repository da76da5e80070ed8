#pragma once
// The pop-up that a level-up opens when the level unlocks a game: its tile
// starts the game the level unlocked.
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVGameUnlocked : public HVComponent {
  HV_COMPONENT(HVGameUnlocked, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGameUnlocked>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GameUnlocked"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GameUnlocked"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Field("gameContainer", &HVGameUnlocked::gameContainer);
  }

  /// The key of the game to show; set by the level-up dialog before it opens this.
  static inline std::string unlockedGame;
  HV_STATICS(HVGameUnlocked);

  platform::Handle<platform::GameObject> gameContainer;  ///< where the game's picture goes

 protected:
  /// Gives its tile the unlocked game's key before the tile's first frame.
  void Awake() override;
};

}  // namespace HVEngine::Dialogs
