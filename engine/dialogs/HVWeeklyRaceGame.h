#pragma once
// The in-game weekly-race badge: shows the player's rank, refreshes it at
// once and then every 60 s, and removes itself when the rank or the race end
// drops to 0 (no race). A spin start hides it.
#include "engine/core/HVComponent.h"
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
    t.Field("rankLabel", &HVWeeklyRaceGame::rankLabel);
  }

  /// Seconds between two refreshes of the rank.
  static constexpr double kRefreshSeconds = 60;

  platform::Label* rankLabel = nullptr;

  /// Plays "WR_HideGameSurface" once; the badge stays hidden until shown again.
  void Hide();

 protected:
  void Start() override;

 private:
  void Redraw();
  platform::Task RefreshRank();
};

}  // namespace HVEngine::Dialogs
