#include "engine/dialogs/HVGameUnlocked.h"

#include "engine/dialogs/GameLaunchers.h"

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

void HVGameUnlocked::ResetStatics() { unlockedGame.clear(); }

}  // namespace HVEngine::Dialogs
