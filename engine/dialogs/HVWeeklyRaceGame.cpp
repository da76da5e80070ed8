#include "engine/dialogs/HVWeeklyRaceGame.h"

#include "platform/media/Animation.h"

namespace HVEngine::Dialogs {

void HVWeeklyRaceGame::Hide() {
  if (auto* animation = GetGameObject().GetComponent<platform::Animation>()) animation->Play("WR_HideGameSurface");
}

}  // namespace HVEngine::Dialogs
