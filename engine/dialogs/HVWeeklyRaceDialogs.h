#pragma once
// The weekly-race screens. The rankings dialog draws the last rankings answer
// (pot, prize places, the player's place and its change, time left), closes
// itself when a refresh brings none, refreshes every minute and filters its
// rows to friends. The race-won and race-started pop-ups wait, hidden, until
// no modal dialog, busy cursor or live offer is in the way (the started one
// also for a won one), then show as modal.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/network/PlayerRecords.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace HVEngine::Dialogs {

using PlayerPanel::HVWeeklyRaceList;

/// The whole days, hours and minutes of a time left (server microseconds);
/// all 0 once nothing is left, so no countdown reads negative.
struct RaceTimeLeft {
  long long days = 0, hours = 0, minutes = 0;
  static RaceTimeLeft Of(std::int64_t leftMicros) {
    const std::int64_t total = leftMicros > 0 ? leftMicros / 60'000'000 : 0;
    return {static_cast<long long>(total / 1440), static_cast<long long>(total / 60 % 24),
            static_cast<long long>(total % 60)};
  }
};

/// A place change: the up arrow with the places climbed, or the down arrow
/// with the places lost. The server sends "0" (and may send "") for no
/// previous place: neither arrow then, nor for an unreadable one. The other
/// arrow keeps its state.
void ShowPlaceChange(platform::GameObject* rankUp, platform::GameObject* rankDown, std::int32_t place,
                     const std::string& previousPlace);

/// One ranking row: a person row (place, name, coins, race wins, level badge,
/// avatar) with the change of place since the previous ranking.
class HVWeeklyRacePerson : public PlayerPanel::HVPerson {
  HV_COMPONENT(HVWeeklyRacePerson, PlayerPanel::HVPerson)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRacePerson>& t) {
    t.Field("rankUp", &HVWeeklyRacePerson::rankUp).Field("rankDown", &HVWeeklyRacePerson::rankDown);
  }
  platform::GameObject* rankUp = nullptr;
  platform::GameObject* rankDown = nullptr;

  /// The base row, then the place change of a race record (set the place
  /// first). A row redrawn for someone else loses the arrows it had.
  void SetInfo(const PlayerPanel::PersonInfo& record) override;
  /// The previous place shown; empty when the record had none.
  const std::string& PrevPlace() const { return prevPlace; }

 private:
  std::string prevPlace;
};

class HVWeeklyRaceRankings : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceRankings, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceRankings>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/WeeklyRace/WR_RankingPanel"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "WR_RankingPanel"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Field("prizePool", &HVWeeklyRaceRankings::prizePool)
        .Field("totalPlaces", &HVWeeklyRaceRankings::totalPlaces)
        .Field("playerPlace", &HVWeeklyRaceRankings::playerPlace)
        .Field("timeLeft", &HVWeeklyRaceRankings::timeLeft)
        .Field("timeLeftProgress", &HVWeeklyRaceRankings::timeLeftProgress)
        .Field("rankUp", &HVWeeklyRaceRankings::rankUp)
        .Field("rankDown", &HVWeeklyRaceRankings::rankDown)
        .Field("showFriendsToggle", &HVWeeklyRaceRankings::showFriendsToggle)
        .Field("itemsGrid", &HVWeeklyRaceRankings::itemsGrid)
        .Field("itemList", &HVWeeklyRaceRankings::itemList)
        .Field("allPlayers", &HVWeeklyRaceRankings::allPlayers)
        .Message("ShowAllPlayers", &HVWeeklyRaceRankings::ShowAllPlayers)
        .Message("ShowJustFriends", &HVWeeklyRaceRankings::ShowJustFriends);
  }

  static constexpr double kRefreshSeconds = 60;

  /// The last rankings answer; none after a failed call or once a dialog closed.
  static const std::optional<Network::WeeklyRaceResponse>& Info() { return info_; }
  /// Draws an open dialog from `value`, or closes it when `value` is none.
  static void SetInfo(std::optional<Network::WeeklyRaceResponse> value);

  /// Share of the race gone at `now`, 0 to 1; 0 unless end > start > 0.
  static float Elapsed(std::int64_t now, std::int64_t start, std::int64_t end);
  /// "{d} days, {h} hours, {m} minutes remaining"; none left reads 0 of each.
  static std::string TimeLeftText(std::int64_t leftMicros);

  platform::Label* prizePool = nullptr;
  platform::Label* totalPlaces = nullptr;
  platform::Label* playerPlace = nullptr;
  platform::Label* timeLeft = nullptr;
  platform::Slider* timeLeftProgress = nullptr;
  platform::GameObject* rankUp = nullptr;
  platform::GameObject* rankDown = nullptr;
  platform::GameObject* showFriendsToggle = nullptr;
  platform::Grid* itemsGrid = nullptr;
  HVWeeklyRaceList* itemList = nullptr;  ///< the ranking rows are under it
  bool allPlayers = true;

  /// Times the dialog was drawn from an answer.
  int redraws = 0;

  void UpdateInfo();
  void ShowAllPlayers();
  void ShowJustFriends();
  static bool IsFriend(const std::string& playerID);
  void OnListUpdated();

  HV_STATICS(HVWeeklyRaceRankings);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task RefreshInfo();
  void Relayout();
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

  static constexpr double kWaitSeconds = 1;

  static inline std::int32_t rank = 0;  ///< final place
  static inline double prize = 0;       ///< coins

  platform::Label* rankLabel = nullptr;
  platform::Label* prizeLabel = nullptr;
  /// The pop-up's content is up.
  bool shown = false;

  HV_STATICS(HVWeeklyRaceWon);

 protected:
  void Start() override;

 private:
  platform::Task WaitForOthers();
};

class HVWeeklyRaceStart : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceStart, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWeeklyRaceStart>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/WeeklyRace/WR_StartPanel"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "WR_StartPanel"});
  }

  static constexpr double kWaitSeconds = 1.13;
  bool shown = false;

 protected:
  void Start() override;

 private:
  platform::Task WaitForOthers();
};

/// Something a race pop-up must not show over: a modal dialog, the busy
/// cursor, an offer not kept alive, and for the started pop-up a won one.
bool RacePopupBlocked(bool waitForWon);

}  // namespace HVEngine::Dialogs
