// The weekly race: entry (with the result of the race that ended), the
// rankings and the player's place. A call without its race block resets the
// race values, as a failed one does.
#include <memory>

#include "engine/core/HVSharedData.h"
#include "engine/network/DeliveredRecord.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerNetworkPort.h"
#include "platform/core/Log.h"

namespace HVEngine::Network {

// Clears end, start and rank together, so a failed answer cannot leave the end time of one race
// beside the rank of another.
void HVNetworkPlayer::ResetWeeklyRace() {
  HVSharedData::WeeklyRaceEnd.SetValue(0);
  HVSharedData::WeeklyRaceStart.SetValue(0);
  HVSharedData::WeeklyRaceRank.SetValue(0);
}

void HVNetworkPlayer::EnterRace() { StartTask(EnterWeeklyRace()); }

// Writes the start and end of the race but leaves the rank alone; the rankings and place calls
// below set that one.
platform::Task HVNetworkPlayer::EnterWeeklyRace() {
  detail::Delivered<WeeklyRaceEnterResponse> answer;
  co_await TalkToServer<WeeklyRaceEnterResponse>("a/enter_weekly_race.php", nullptr, "", answer.Sink(), nullptr,
                                                 nullptr, nullptr, 0);
  // Two cases end here: no record at all, and a record without race_data. Just the second is
  // logged at this point.
  if (!answer || !answer->race_data) {
    if (answer) platform::LogWarning("a/enter_weekly_race.php answered without race_data");
    ResetWeeklyRace();
    co_return;
  }
  const WeeklyRaceEnterResponse& r = *answer;
  HVSharedData::WeeklyRaceEnd.SetValue(r.race_data->time_end);
  HVSharedData::WeeklyRaceStart.SetValue(r.race_data->time_start);
  // The result of the ended race is shown before the start of the new one. Both blocks are
  // optional and both port slots may be unfilled, so each is tested first; calling an empty
  // std::function would throw.
  if (r.weekly_race_results && r.weekly_race_results->winner && playerNetwork.ShowWeeklyRaceWon)
    playerNetwork.ShowWeeklyRaceWon(r.weekly_race_results->player_place, r.weekly_race_results->coins);
  if (r.weekly_race_entered && r.weekly_race_entered->entered && playerNetwork.ShowWeeklyRaceStart)
    playerNetwork.ShowWeeklyRaceStart();
}

// personList is written after the co_await, so the caller must keep the list alive until the task
// ends; null skips the rows. On failure the list keeps its old rows and onSuccess does not run.
platform::Task HVNetworkPlayer::GetWeeklyRaceRankings(std::vector<HVWeeklyRacePersonInfo>* personList,
                                                      Callback onSuccess) {
  detail::Delivered<WeeklyRaceResponse> answer;
  co_await TalkToServer<WeeklyRaceResponse>("a/get_weekly_race.php", nullptr, "", answer.Sink(), nullptr, nullptr,
                                            nullptr, 0);
  if (answer && !answer->weekly_race) {
    platform::LogWarning("a/get_weekly_race.php answered without weekly_race");
    // Emptying the holder makes this case the same as no answer: the slot below receives none and
    // the reset branch is taken.
    answer.Drop();
  }
  // Must stay ahead of the failure test, because the rankings screen has to hear of a failure too.
  if (playerNetwork.SetWeeklyRaceRankings) playerNetwork.SetWeeklyRaceRankings(*answer.record);
  if (!answer) {
    ResetWeeklyRace();
    co_return;
  }
  const WeeklyRaceResponse::WRInfo& race = *answer->weekly_race;
  HVSharedData::WeeklyRaceStart.SetValue(race.time_started);
  HVSharedData::WeeklyRaceEnd.SetValue(race.time_end);
  HVSharedData::WeeklyRaceRank.SetValue(race.player_place);
  if (personList) {
    personList->clear();
    if (race.player_rows) {
      for (const auto& [key, p] : *race.player_rows) {
        HVWeeklyRacePersonInfo& row = personList->emplace_back();
        row.SetCoins(p.Coins);
        row.SetTotal_Wins(p.Total_Wins);
        row.SetFBbId(p.FB_ID);
        row.SetName(p.Name);
        row.SetPlayerId(p.Player_ID);
        row.SetLevel(p.Level_Value);
        row.prevPlace = p.Previous_Place;
      }
    }
  }
  if (onSuccess) onSuccess();
}

void HVNetworkPlayer::RefreshWeeklyRace(Callback onSuccess) { StartTask(RefreshWeeklyRaceStats(std::move(onSuccess))); }

// On success WeeklyRaceStart keeps what an earlier call stored, since this answer carries just
// place and end. A failure clears the start as well.
platform::Task HVNetworkPlayer::RefreshWeeklyRaceStats(Callback onSuccess) {
  detail::Delivered<WeeklyRacePlayerResponse> answer;
  co_await TalkToServer<WeeklyRacePlayerResponse>("a/get_weekly_race_player_place.php", nullptr, "", answer.Sink(),
                                                  nullptr, nullptr, nullptr, 0);
  if (!answer || !answer->weekly_race) {
    if (answer) platform::LogWarning("a/get_weekly_race_player_place.php answered without weekly_race");
    ResetWeeklyRace();
    co_return;
  }
  HVSharedData::WeeklyRaceRank.SetValue(answer->weekly_race->place);
  HVSharedData::WeeklyRaceEnd.SetValue(answer->weekly_race->time_end);
  if (onSuccess) onSuccess();
}

}  // namespace HVEngine::Network
