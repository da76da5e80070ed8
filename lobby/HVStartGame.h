#pragma once
// The lobby's game tiles and the server's game list every tile follows
// (availability, unlock level, priority per game key). A tile launches its
// game through the game table; one with a chooser opens the chooser instead.
// Each tile's position task (on the scene's network component) applies the
// list every 3 s: it shows the tile as available or not and names it by its
// priority ("005_Jubiloo"), so a layout sorted by name orders the tiles. The
// overlay on each tile shows the lock card and keeps the tile locked while
// the game's level is not reached or its scene cannot be loaded. Main thread
// only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/HVComponent.h"
#include "engine/dialogs/HVGamePopup.h"
#include "engine/network/httpResponse.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Grid.h"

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
  static void Describe(platform::TypeBuilder<HVStartGame>& t) {
    t.Field("selectSound", &HVStartGame::selectSound)
        .Field("gamePopup", &HVStartGame::gamePopup)
        .Message("OnClick", &HVStartGame::OnClick);
  }

  /// Seconds between two applications of the game list.
  static constexpr double kPositionSeconds = 3;
  /// The priority of a game the list leaves out or does not offer, and the highest a name shows.
  static constexpr float kLastPriority = 999;

  /// The last game list of the server; none before the first.
  static inline std::optional<HVEngine::Network::httpGameList> levelUnlocks;
  HV_STATICS(HVStartGame);

  /// True before any list, while cheating, or when the list marks the game enabled.
  static bool IsEnabled(std::string_view gameShortName);
  /// True only when the list has the game, marks it not available, and no cheat is on.
  static bool IsLocked(std::string_view gameShortName);
  /// The name of the level that unlocks the game; none without a list or an entry.
  static std::optional<std::string> LevelName(std::string_view gameShortName);

  platform::AudioClipPtr selectSound;  ///< played on a launching tap; may be none
  platform::Handle<HVEngine::Dialogs::HVGamePopup> gamePopup;  ///< opened instead of launching when set
  std::string baseName;   ///< the object's name at the first frame
  std::string shortName;  ///< GameShortName at the first frame
  bool priorityApplied = false;
  platform::Handle<platform::Table> table;
  platform::Handle<platform::Grid> grid;

  std::string PriorityKey() const { return shortName + "_priority"; }
  /// The priority last written into the name (its preference), 0 without one.
  float Priority() const;
  /// Clamped to 0 .. 999 (NaN as 999): stores it and renames the tile when
  /// it differs from the stored one or has not been applied yet, then lays
  /// the parent out again.
  void SetPriority(float value);
  void ShowHide(bool show);
  void StartGameSession();
  void OnClick();

 protected:
  void Start() override;

 private:
  static platform::Task PositionTask(platform::Handle<HVStartGame> tile);
};

}  // namespace HVGS::Lobby
