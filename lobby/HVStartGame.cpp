#include "lobby/HVStartGame.h"

#include "engine/core/HVCheats.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVGS::Lobby {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  HVEngine::Network::playerServices.SetLevelUnlocks = [](const HVEngine::Network::httpGameList& list) {
    HVStartGame::levelUnlocks = list;
  };
  return true;
}();

const HVEngine::Network::GameListData* GameEntry(std::string_view gameShortName) {
  return HVStartGame::levelUnlocks ? HVStartGame::levelUnlocks->get(gameShortName) : nullptr;
}
}  // namespace

bool HVStartGame::IsEnabled(std::string_view gameShortName) {
  if (!levelUnlocks || HVEngine::HVCheats::cheating) return true;
  const auto* entry = GameEntry(gameShortName);
  return entry && entry->enabled;
}

bool HVStartGame::IsLocked(std::string_view gameShortName) {
  const auto* entry = GameEntry(gameShortName);
  return entry && !entry->available && !HVEngine::HVCheats::cheating;
}

std::optional<std::string> HVStartGame::LevelName(std::string_view gameShortName) {
  const auto* entry = GameEntry(gameShortName);
  return entry ? entry->min_level_name : std::nullopt;
}

void HVStartGame::ResetStatics() { levelUnlocks.reset(); }

}  // namespace HVGS::Lobby
