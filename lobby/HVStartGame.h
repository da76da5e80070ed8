#pragma once
// The lobby's game tile and the server's game list that every tile follows
// (availability, unlock level, priority per game key).
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"

namespace HVGS::Lobby {

/// The part of a tile other code addresses.
class HVGameLauncher : public HVEngine::HVComponent {
  HV_COMPONENT(HVGameLauncher, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGameLauncher>& t) {
    t.Field("GameShortName", &HVGameLauncher::GameShortName);
  }

  std::string GameShortName;  ///< a key of the game table
  bool locked = false;        ///< while set, taps are ignored
};

class HVStartGame : public HVGameLauncher {
  HV_COMPONENT(HVStartGame, HVGameLauncher)

 public:
  /// The last game list of the server; none before the first.
  static inline std::optional<HVEngine::Network::httpGameList> levelUnlocks;
  HV_STATICS(HVStartGame);

  /// True before any list, while cheating, or when the list marks the game enabled.
  static bool IsEnabled(std::string_view gameShortName);
  /// True only when the list has the game, marks it not available, and no cheat is on.
  static bool IsLocked(std::string_view gameShortName);
  /// The name of the level that unlocks the game; none without a list or an entry.
  static std::optional<std::string> LevelName(std::string_view gameShortName);
};

}  // namespace HVGS::Lobby
