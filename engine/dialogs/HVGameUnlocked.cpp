/*
 * Shows the picture and tile of the game named by the static unlockedGame, which must be set
 * before the dialog is created because Awake already reads it. Start then fetches the shared
 * content, moves it into the container and activates the one child named with the key.
 */
#include "engine/dialogs/HVGameUnlocked.h"

#include "engine/dialogs/GameLaunchers.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs {

void HVGameUnlocked::Awake() {
  HVComponent::Awake();
  platform::Component* tile = FindGameLauncher(GetGameObject());
  if (!tile) {
    platform::LogWarning("HVGameUnlocked on '" + GetGameObject().Name() + "' has no game tile");
    return;
  }
  SetGameShortName(*tile, unlockedGame);
}

void HVGameUnlocked::Start() {
  HVComponent::Start();
  HVGameUnlockedContent* content = GetInstance<HVGameUnlockedContent>(true, true);
  platform::GameObject* container = gameContainer.Get();
  if (content && container) {
    // Under the container, where the template placed it.
    platform::Transform& t = content->GetGameObject().GetTransform();
    // Read before SetParent and written back after it, since a change of parent can alter the
    // local values.
    const platform::Vec3 position = t.LocalPosition();
    const platform::Vec3 scale = t.LocalScale();
    t.SetParent(&container->GetTransform());
    t.SetLocalPosition(position);
    t.SetLocalScale(scale);
  }
  platform::GameObject* picture = content ? content->GetGameObject().FindChild(unlockedGame) : nullptr;
  if (unlockedGame.empty() || !picture) {
    platform::LogWarning("missing game graphic " + unlockedGame);
    Release();
    return;
  }
  picture->SetActive(true);
  picture_ = picture;
  // Repeats the assignment from Awake, so the tile and the picture use the same key even if it
  // changed in between.
  if (platform::Component* tile = FindGameLauncher(GetGameObject())) SetGameShortName(*tile, unlockedGame);
}

void HVGameUnlocked::ResetStatics() { unlockedGame.clear(); }

}  // namespace HVEngine::Dialogs
