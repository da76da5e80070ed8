/*
 * Drives the weekly-race rankings dialog, its list and rows, and the two race pop-ups. At load it
 * plugs its openers into the player network port, through which the network side reaches these
 * screens. SetInfo keeps the latest rankings answer in a static slot and redraws an open dialog
 * from it. The dialog asks for a new person list on a timer, and the list reports back after its
 * own update so that the friends filter is applied again. The pop-ups share one blocking test,
 * which they poll before they show their content.
 */
#include "engine/dialogs/HVWeeklyRaceDialogs.h"

#include <charconv>
#include <cstdio>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/PlayerNetworkPort.h"
#include "platform/ui/ScrollView.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerNetwork;
  port.SetWeeklyRaceRankings = [](std::optional<Network::WeeklyRaceResponse> info) {
    HVWeeklyRaceRankings::SetInfo(std::move(info));
  };
  port.ShowWeeklyRaceWon = [](std::int32_t rank, double prize) {
    // Both statics are set before the pop-up is created, because its Start reads them for the
    // labels.
    HVWeeklyRaceWon::rank = rank;
    HVWeeklyRaceWon::prize = prize;
    HVComponent::GetInstance<HVWeeklyRaceWon>(true, true);
  };
  port.ShowWeeklyRaceStart = [] { HVComponent::GetInstance<HVWeeklyRaceStart>(true, true); };
  return true;
}();

// The current time on the server's scale, so that it can be subtracted from the race times in an
// answer.
std::int64_t ServerNow() { return HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow()); }

void SetLabel(platform::Label* label, const std::string& text) {
  if (!HVComponentExtensions::isNull(label)) label->SetText(text);
}

/// A previous place as the server sends it; none for "", "0" or anything unreadable.
std::optional<std::int32_t> PreviousPlace(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be one positive number: "12" gives 12, while "12a" stops early and gives
  // none, as do "-3" and a value beyond 32 bits.
  if (ec != std::errc() || ptr != end || value <= 0) return std::nullopt;
  return value;
}

void ShowArrow(platform::GameObject* arrow, std::int64_t places) {
  if (HVComponentExtensions::isNull(arrow)) return;
  // The arrow shows even without a "Label" child; only the number is then left out.
  arrow->SetActive(true);
  if (platform::GameObject* label = arrow->FindChild("Label"))
    if (auto* text = label->GetComponent<platform::Label>()) text->SetText(std::to_string(places));
}

/// The first child holds a pop-up's content: shown, and modal while up.
void ShowContent(HVComponent& popup) {
  platform::Transform& t = popup.GetGameObject().GetTransform();
  if (t.ChildCount() > 0) t.GetChild(0)->GetGameObject().SetActive(true);
  popup.SetBlockModal(true);
}
}  // namespace

void ShowPlaceChange(platform::GameObject* rankUp, platform::GameObject* rankDown, std::int32_t place,
                     const std::string& previousPlace) {
  const std::optional<std::int32_t> prev = PreviousPlace(previousPlace);
  if (!prev || *prev == place) return;
  // A smaller place is the better one: from 3 to 7 the down arrow shows 4, from 7 to 3 the up
  // arrow shows 4. The difference is taken in 64 bits so that no pair of places can overflow it.
  if (*prev < place)
    ShowArrow(rankDown, std::int64_t{place} - *prev);
  else
    ShowArrow(rankUp, std::int64_t{*prev} - place);
}

// ---- ranking row ------------------------------------------------------------------------------

void HVWeeklyRacePerson::SetInfo(const PlayerPanel::PersonInfo& record) {
  HVPerson::SetInfo(record);
  // ShowPlaceChange only ever turns an arrow on, so both are turned off here before it runs.
  for (platform::GameObject* arrow : {rankUp, rankDown})
    if (!HVComponentExtensions::isNull(arrow)) arrow->SetActive(false);
  // A record of another kind carries no previous place; the empty text then leaves both arrows
  // off.
  const auto* race = dynamic_cast<const Network::HVWeeklyRacePersonInfo*>(&record);
  prevPlace = race ? race->prevPlace : std::string();
  ShowPlaceChange(rankUp, rankDown, Id(), prevPlace);
}

// ---- ranking list -----------------------------------------------------------------------------

void HVWeeklyRaceList::PreloadData() {
  // Start reads this flag: a list that starts while the request is out leaves its first draw to
  // the callback below.
  DataIsLoading = true;
  UpdatePersonList([] {
    // The flags and the count are settled before the redraw, so that whatever the redraw calls
    // sees the finished state.
    DataIsLoading = false;
    DataIsLoaded = true;
    Count = static_cast<std::int32_t>(personList.size());
    // No list need exist when the answer comes. The data then stays in the static list, and the
    // next Start draws it without a request.
    if (HVComponent::InstanceExists<HVWeeklyRaceList>())
      if (auto* list = HVComponent::GetInstance<HVWeeklyRaceList>(false)) list->OnListUpdated();
  });
}

// Goes back to the state before a load: with both flags down, the next list to start fetches for
// itself.
void HVWeeklyRaceList::ClearData() {
  personList.clear();
  DataIsLoaded = false;
  DataIsLoading = false;
  Count = 0;
}

void HVWeeklyRaceList::Start() {
  HVComponent::Start();
  if (DataIsLoading) return;  // the pending answer redraws
  if (DataIsLoaded) {
    OnListUpdated();
    return;
  }
  // The answer may come after this list is gone, so the callback holds a handle and draws only if
  // it still leads to a list.
  platform::Handle<HVWeeklyRaceList> self(this);
  UpdatePersonList([self] {
    if (HVWeeklyRaceList* list = self.Get()) list->OnListUpdated();
  });
}

// The base updates first, so that the dialog filters the rows as they stand after the update.
void HVWeeklyRaceList::OnListUpdated() {
  ++updates;
  HVBasePersonsList::OnListUpdated();
  if (auto* rankings = HVComponent::GetInstance<HVWeeklyRaceRankings>(false)) rankings->OnListUpdated();
}

// ---- rankings dialog --------------------------------------------------------------------------

void HVWeeklyRaceRankings::ResetStatics() { info_.reset(); }

void HVWeeklyRaceWon::ResetStatics() {
  rank = 0;
  prize = 0;
}

float HVWeeklyRaceRankings::Elapsed(std::int64_t now, std::int64_t start, std::int64_t end) {
  // These guards also keep the division below from a zero or negative span.
  if (start <= 0 || end <= start || now <= start) return 0;
  if (now >= end) return 1;
  // Divided as doubles, since a float cannot hold long microsecond spans exactly. With start 1000,
  // end 5000 and now 2000 the share is 1000 / 4000 = 0.25.
  return static_cast<float>(static_cast<double>(now - start) / static_cast<double>(end - start));
}

std::string HVWeeklyRaceRankings::TimeLeftText(std::int64_t leftMicros) {
  // Leftover seconds are dropped: 93,930,000,000 microseconds are 1565 whole minutes, which read
  // as 1 days, 2 hours, 5 minutes.
  const RaceTimeLeft t = RaceTimeLeft::Of(leftMicros);
  char text[96];
  std::snprintf(text, sizeof text, "%lld days, %lld hours, %lld minutes remaining", t.days, t.hours, t.minutes);
  return text;
}

void HVWeeklyRaceRankings::SetInfo(std::optional<Network::WeeklyRaceResponse> value) {
  // Stored even when no dialog is open, so that one opened later can draw it in Start.
  info_ = std::move(value);
  if (HVWeeklyRaceRankings* dialog = GetInstance<HVWeeklyRaceRankings>(false, true)) dialog->UpdateInfo();
}

void HVWeeklyRaceRankings::Start() {
  HVComponent::Start();
  if (!HVSharedData::loggedInToFB && !HVComponentExtensions::isNull(showFriendsToggle))
    showFriendsToggle->SetActive(false);
  // An answer that came before the dialog is drawn at once; otherwise the busy state lasts until
  // SetInfo brings one.
  if (info_)
    UpdateInfo();
  else
    SetBusy();
  StartTask(RefreshInfo(), "RefreshInfo");
}

void HVWeeklyRaceRankings::UpdateInfo() {
  SetDone();
  // An answer that holds no race closes the dialog just as a missing answer does.
  if (!info_ || !info_->weekly_race) {
    Release();
    return;
  }
  ++redraws;
  const auto& race = *info_->weekly_race;
  SetLabel(prizePool, FormatExtensions::FormatNumber(race.total_pot));
  SetLabel(totalPlaces, std::to_string(race.winners_number));
  SetLabel(playerPlace, std::to_string(race.player_place));
  // One reading of the clock serves both the text and the slider, so the two agree.
  const std::int64_t now = ServerNow();
  SetLabel(timeLeft, TimeLeftText(race.time_end - now));
  if (!HVComponentExtensions::isNull(timeLeftProgress))
    timeLeftProgress->SetValue(Elapsed(now, race.time_started, race.time_end));
  ShowPlaceChange(rankUp, rankDown, race.player_place, race.player_previous_place);
}

platform::Task HVWeeklyRaceRankings::RefreshInfo() {
  while (true) {
    // The wait comes first because the opening has its own load, from the button's preload or the
    // list's Start.
    co_await platform::Seconds(kRefreshSeconds);
    HVWeeklyRaceList::PreloadData();
  }
}

void HVWeeklyRaceRankings::OnDestroy() {
  HVComponent::OnDestroy();
  // The next opening waits for fresh rankings.
  info_.reset();
}

void HVWeeklyRaceRankings::Relayout() {
  if (HVComponentExtensions::isNull(itemsGrid)) return;
  // The grid is laid out before the scroll view is reset, so that the reset meets the rows in
  // their new places. Only the nearest scroll view above the grid is touched.
  itemsGrid->Reposition();
  for (platform::GameObject* up = itemsGrid->GetGameObject().Parent(); up; up = up->Parent())
    if (auto* scroll = up->GetComponent<platform::ScrollView>()) {
      scroll->ResetPosition();
      break;
    }
}

void HVWeeklyRaceRankings::ShowAllPlayers() {
  // Set before the grid is checked, so that the choice holds for later list updates even without a
  // grid.
  allPlayers = true;
  if (HVComponentExtensions::isNull(itemsGrid)) return;
  platform::Transform& grid = itemsGrid->GetGameObject().GetTransform();
  for (int i = 0; i < grid.ChildCount(); ++i) grid.GetChild(i)->GetGameObject().SetActive(true);
  Relayout();
}

void HVWeeklyRaceRankings::ShowJustFriends() {
  allPlayers = false;
  // Rows are looked up under the list when there is one, else under the grid; with neither there
  // is nothing to filter.
  platform::GameObject* rows = !HVComponentExtensions::isNull(itemList)    ? &itemList->GetGameObject()
                               : !HVComponentExtensions::isNull(itemsGrid) ? &itemsGrid->GetGameObject()
                                                                           : nullptr;
  if (!rows) return;
  const std::string me = HVSharedData::currentPlayerID.Value().value_or("");
  for (HVWeeklyRacePerson* row : rows->GetComponentsInChildren<HVWeeklyRacePerson>()) {
    const std::string& id = row->PlayerId();
    // The check for an empty ID keeps a row without an ID from passing as the player's own.
    row->GetGameObject().SetActive((!me.empty() && id == me) || IsFriend(id));
  }
  Relayout();
}

// A linear search, run for each row that is not the player's own. While the friends list is empty,
// no row counts as a friend's.
bool HVWeeklyRaceRankings::IsFriend(const std::string& playerID) {
  for (const auto& person : HVFriendsList::personList)
    if (person.PlayerId() == playerID) return true;
  return false;
}

void HVWeeklyRaceRankings::OnListUpdated() {
  if (!allPlayers) ShowJustFriends();
}

// ---- race pop-ups -----------------------------------------------------------------------------

bool RacePopupBlocked(bool waitForWon) {
  if (HVComponent::ModalExists()) return true;
  // A won pop-up counts from its creation, even while it still waits hidden. It passes false for
  // itself, as it would otherwise wait for its own instance.
  if (waitForWon && HVComponent::InstanceExists<HVWeeklyRaceWon>()) return true;
  if (HVComponent::InstanceExists<HVBusyCursor>()) return true;
  // The hook may be unset, in which case no offer holds a pop-up back.
  if (HVPopupGate::offerWaiting && HVPopupGate::offerWaiting()) return true;
  return false;
}

void HVWeeklyRaceWon::Start() {
  HVComponent::Start();
  // The rankings dialog is declared modal and a modal dialog blocks this pop-up, so it is released
  // before the wait starts.
  HVComponent::ReleaseInstance<HVWeeklyRaceRankings>();
  SetLabel(prizeLabel, FormatExtensions::FormatNumber(prize));
  SetLabel(rankLabel, std::to_string(rank));
  StartTask(WaitForOthers(), "WaitForOthers");
}

// The test runs before the first wait, so with nothing in the way the content shows without a
// delay.
platform::Task HVWeeklyRaceWon::WaitForOthers() {
  while (RacePopupBlocked(false)) co_await platform::Seconds(kWaitSeconds);
  shown = true;
  ShowContent(*this);
}

void HVWeeklyRaceStart::Start() {
  HVComponent::Start();
  StartTask(WaitForOthers(), "WaitForOthers");
}

// With both pop-ups waiting, the won one goes first, since this wait lasts until that instance is
// gone.
platform::Task HVWeeklyRaceStart::WaitForOthers() {
  while (RacePopupBlocked(true)) co_await platform::Seconds(kWaitSeconds);
  shown = true;
  ShowContent(*this);
}

}  // namespace HVEngine::Dialogs
