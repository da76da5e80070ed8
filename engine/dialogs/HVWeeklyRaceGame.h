#pragma once
// The in-game weekly-race badge: shows the player's place when the game
// opens and goes away at the first spin; refreshes the place at once and
// then every minute while enabled, and removes itself when the race end or
// the place drops to 0 (no race, no place). A place of 0 at the start, before
// the first refresh, keeps it.
#include <cstdint>
#include <limits>

#include "engine/core/HVComponent.h"
#include "platform/media/Animation.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

/// Where a game scene holds the race badge; the badge is created under it.
class HVWeeklyRaceGameContainer : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceGameContainer, HVComponent)
};

class HVWeeklyRaceGame : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceGame, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceGame>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/WeeklyRace/WR_GameSurface"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "WR_GameSurface"});
    t.Attribute(HVParentAttribute{&HVWeeklyRaceGameContainer::StaticType});
    t.Field("rankLabel", &HVWeeklyRaceGame::rankLabel).Field("panelAnimation", &HVWeeklyRaceGame::panelAnimation);
  }

  /// Seconds between two refreshes of the place.
  static constexpr double kRefreshSeconds = 60;

  platform::Label* rankLabel = nullptr;
  platform::Animation* panelAnimation = nullptr;  ///< "WR_ShowGameSurface" and "WR_HideGameSurface"
  std::int32_t lastRank = std::numeric_limits<std::int32_t>::max();
  bool canShow = true;  ///< true while hidden

  void Show();
  /// At the start of every spin.
  void Hide();
  void UpdateDisplay(std::int64_t value);
  void UpdateRankLabel();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void Play(const char* clip);
  platform::Task RefreshRank();
};

}  // namespace HVEngine::Dialogs
