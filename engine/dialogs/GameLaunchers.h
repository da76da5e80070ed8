#pragma once
// The lobby's game tiles as the dialogs reach them. The tiles live in the
// lobby module, above this one, so they are found by their class name and
// their key is written through the class's field table.
#include <string>

#include "platform/core/Core.h"

namespace HVEngine::Dialogs {

/// The name of the tiles' base class, whose "GameShortName" is the game key.
inline constexpr const char* kGameLauncherType = "HVGameLauncher";
/// The lobby tile that launches a game when tapped.
inline constexpr const char* kStartGameType = "HVStartGame";

/// The first game tile on `object` or below it (inactive ones too); null when none.
platform::Component* FindGameLauncher(platform::GameObject& object);
/// Sets the tile's game key; false when `launcher` is not a game tile.
bool SetGameShortName(platform::Component& launcher, const std::string& key);
/// A new lobby tile on `object`; null when the lobby module is not linked.
platform::Component* AddStartGame(platform::GameObject& object);

}  // namespace HVEngine::Dialogs
