/*
 * Registers one extra game row under its key; Build() runs first because the row goes into the
 * table reached through GameInfo::Data.
 */
#include "app/FixtureGame.h"

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"

namespace slotclient {

void FixtureGame::Awake() {
  if (key.empty() || sceneName.empty()) {
    platform::LogError("FixtureGame on '" + GetGameObject().Name() + "' needs a key and a scene name");
    return;
  }
  HVGS::HVGameInfoBuilder::Build();
  (*HVEngine::Network::GameInfo::Data)[key] = HVGS::HVGameInfoBuilder::GameRow(key, sceneName, false);
}

}  // namespace slotclient
