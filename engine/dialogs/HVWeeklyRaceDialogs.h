#pragma once
// The weekly-race screens the race calls open or feed: the rankings dialog
// (drawn from the last rankings answer, closed when there is none), the
// race-won dialog (final place and prize) and the race-started dialog.
#include <cstdint>
#include <optional>

#include "engine/core/HVComponent.h"
#include "engine/network/PlayerRecords.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

class HVWeeklyRaceRankings : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceRankings, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceRankings>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/WeeklyRace/WR_RankingPanel"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "WR_RankingPanel"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
  }

  /// The last rankings answer; none after a failed call.
  static const std::optional<Network::WeeklyRaceResponse>& Info() { return info_; }
  /// Redraws an open dialog, or closes it when `value` is none.
  static void SetInfo(std::optional<Network::WeeklyRaceResponse> value);

  /// Times this dialog was drawn from Info.
  int redraws = 0;
  void Redraw() { ++redraws; }

  HV_STATICS(HVWeeklyRaceRankings);

 protected:
  void Start() override;

 private:
  static inline std::optional<Network::WeeklyRaceResponse> info_;
};

class HVWeeklyRaceWon : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceWon, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceWon>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/WeeklyRace/WR_WonPanel"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "WR_WonPanel"});
    t.Attribute(HVDialogAttribute{true});
    t.Field("rankLabel", &HVWeeklyRaceWon::rankLabel);
    t.Field("prizeLabel", &HVWeeklyRaceWon::prizeLabel);
  }

  static inline std::int32_t rank = 0;  ///< final place
  static inline double prize = 0;       ///< coins

  platform::Label* rankLabel = nullptr;
  platform::Label* prizeLabel = nullptr;

  HV_STATICS(HVWeeklyRaceWon);

 protected:
  void Start() override;
};

class HVWeeklyRaceStart : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceStart, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceStart>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/WeeklyRace/WR_StartPanel"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "WR_StartPanel"});
  }
};

}  // namespace HVEngine::Dialogs
