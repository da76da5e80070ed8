#pragma once
// The pop-up that a level-up opens when the level unlocks a game: the game's
// picture, taken from the shared content of every game's pictures, and its
// tile, which starts the game the level unlocked. A game without a picture
// is logged and the pop-up closes at once.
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

  /// The picture shown; null before the first frame or when the game has none.
  platform::GameObject* Picture() const { return picture_.Get(); }

 protected:
  /// Gives its tile the unlocked game's key before the tile's first frame.
  void Awake() override;
  /// Moves the pictures under gameContainer and shows the game's.
  void Start() override;

 private:
  platform::Handle<platform::GameObject> picture_;
};

/// Every game's picture for the game-unlocked pop-up: a child per game, named
/// with the game's key. No code of its own.
class HVGameUnlockedContent : public HVComponent {
  HV_COMPONENT(HVGameUnlockedContent, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGameUnlockedContent>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/GameUnlockedContent"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "GameUnlockedContent"});
    t.Attribute(HVParentAttribute{&HVGameUnlocked::StaticType});
  }
};

}  // namespace HVEngine::Dialogs
