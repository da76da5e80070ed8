/*
 * Watches the weekly race, its pop-ups, offers and hot deals, and can play a race through to its
 * prize. Step runs Watch on each frame after login, then EndRace while an end is asked for, the
 * ready callback answers true and nothing has failed. EndRace is a state machine that handles one
 * state per call, and Enter restarts the clock behind its time limits. Watch has to run first,
 * because the closing steps tap a pop-up only after the shown flags it sets. Stop records a
 * failure and moves to Done, which ends the sequence.
 */
#include "app/RaceDriver.h"

#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/iap/HVHotDeal.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "engine/dialogs/HVWeeklyRaceGame.h"
#include "engine/dialogs/ShowWeeklyRace.h"
#include "engine/network/HVNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace slotclient {
namespace {

/// The id an offer keeps unless the transport gives it its bundle key.
constexpr std::string_view kShippedOfferID = "SPECIAL OFFER";
using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using namespace HVEngine::Dialogs;
using namespace HVEngine::IAP;

constexpr double kStepSeconds = 20;  ///< for each step of the race's end

// Server times are in microseconds, so they are cut to whole seconds first: 86'400'000'000 becomes
// 86'400 s and prints as "1970-01-02 00:00 UTC".
std::string Date(std::int64_t serverMicros) {
  const std::time_t t = static_cast<std::time_t>(serverMicros / 1'000'000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
  return text;
}

/// True the first time `c` is seen in `seen`.
template <class T>
bool Seen(std::vector<platform::Handle<T>>& seen, T* c) {
  // Entries are never removed, so an object that hides and shows again is not announced a second
  // time.
  for (const auto& h : seen)
    if (h.Get() == c) return false;
  seen.emplace_back(c);
  return true;
}

// A pop-up whose Content is inactive exists but does not count as shown. Null answers false, so
// callers can pass a lookup's result straight in.
bool ContentShown(HVComponent* popup) {
  if (!popup) return false;
  platform::GameObject* content = popup->GetGameObject().FindChild("Content");
  return content && content->ActiveInHierarchy();
}

// False stands alike for a null pop-up, a missing child and a tap that was not taken. The path
// starts at the pop-up's own object.
bool TapClose(HVComponent* popup, const char* path) {
  platform::GameObject* close = popup ? popup->GetGameObject().FindChild(path) : nullptr;
  return close && platform::Input::Tap(*close);
}
}  // namespace

RaceDriver::RaceDriver(const LoginDriver& login, bool endRace, ServerBalance serverBalance, Control control)
    : login_(login), endRace_(endRace), serverBalance_(std::move(serverBalance)), control_(std::move(control)) {}

void RaceDriver::Stop(std::string why) {
  Fail("race: " + why);
  state_ = State::Done;
}

void RaceDriver::Step() {
  if (!login_.LoggedIn()) return;
  Watch();
  if (!Done() && !Failed() && ready_ && ready_()) EndRace();
}

void RaceDriver::Report() {
  if (!Done()) Stop("its end did not finish in the run");
}

void RaceDriver::Enter(State s) {
  state_ = s;
  since_ = platform::Time::UnscaledTime();
}

void RaceDriver::WatchPopup(const char* name, bool shown, bool& wasShown, bool waitForWon) {
  // Acts only on the change from hidden to shown: hidden, shown, shown says it once, while a
  // pop-up that hides and shows again is said and checked again.
  if (shown && !wasShown) {
    Say(std::string("race: the ") + name + " pop-up shown");
    // What holds a race pop-up back, itself aside: it is modal once shown.
    std::string blocked;
    // Only the start pop-up is watched with waitForWon. The tests run in order and the first kind
    // found is named; among several blocking offers the last one is.
    if (waitForWon && ContentShown(HVComponent::GetInstance<HVWeeklyRaceWon>(false)))
      blocked = "the won pop-up";
    else if (HVComponent::InstanceExists<HVBusyCursor>())
      blocked = "the busy cursor";
    else if (auto offers = HVComponent::GetInstances<HVSpecialOffer>())
      for (const HVSpecialOffer* offer : *offers)
        if (!offer->keepAlive && offer->Activated()) blocked = "the offer " + offer->GetGameObject().Name();
    if (!blocked.empty()) Fail(std::string("race: the ") + name + " pop-up showed over " + blocked);
  }
  wasShown = shown;
}

void RaceDriver::Watch() {
  // EndRace stays in Idle until this entry has been seen.
  if (!reportedEntry_ && HVEngine::Network::HVNetworkCore::playerAuthed && HVSharedData::WeeklyRaceEnd.Value() > 0) {
    reportedEntry_ = true;
    Say("race: entered, ends " + Date(HVSharedData::WeeklyRaceEnd.Value()));
  }
  WatchPopup("won", ContentShown(HVComponent::GetInstance<HVWeeklyRaceWon>(false)), wonShown_, false);
  WatchPopup("start", ContentShown(HVComponent::GetInstance<HVWeeklyRaceStart>(false)), startShown_, true);
  WatchBadge();
  int shownOffers = 0;
  if (auto offers = HVComponent::GetInstances<HVSpecialOffer>())
    for (HVSpecialOffer* offer : *offers) {
      // Skipped before Seen, so an offer that exists but is not active yet is still announced once
      // it activates.
      if (!offer->Activated()) continue;
      if (!offer->keepAlive) ++shownOffers;
      // A shipped dialog (the wheel's offer of another spin, the low-funds
      // offer) keeps the default id and is said by the pop-up report; a
      // downloaded offer is said by its bundle key.
      if (Seen(seenOffers_, offer) && offer->bundleID != kShippedOfferID) Say("offer: " + offer->bundleID + " shown");
    }
  if (auto deals = HVComponent::GetInstances<HVHotDeal>())
    for (HVHotDeal* deal : *deals) {
      if (!Seen(seenDeals_, deal)) continue;
      const std::int64_t now = HVEngine::HVSharedMethods::DateTimeToServerTime(HVEngine::HVSharedMethods::UTCNow());
      Say("hot deal: " + deal->bundle_key +
          (deal->expire_time > 0 ? ", ends in " + HVHotDeal::FormatTimeLeft(deal->expire_time - now)
                                 : std::string(", no end")));
    }
  if (shownOffers > 1) Fail("offers: " + std::to_string(shownOffers) + " showed at once");
}

void RaceDriver::WatchBadge() {
  // One badge per game scene, in the scene's badge place (a loader scene's
  // network makes one too, gone with its scene): said once, when the first
  // spin hides it.
  HVWeeklyRaceGame* badge = HVComponent::GetInstance<HVWeeklyRaceGame>(false);
  platform::GameObject* place = badge ? badge->GetGameObject().Parent() : nullptr;
  if (!place || !place->GetComponent<HVWeeklyRaceGameContainer>()) badge = nullptr;
  // The second test catches a badge whose handle already reads null: the two sides are then equal,
  // yet a place is still waiting to be said.
  if (badge != badge_.Get() || (!badge && badgePlace_ > 0)) {
    if (badgePlace_ > 0) Say("race badge: place " + std::to_string(badgePlace_) + ", gone before a spin");
    badge_ = badge;
    badgePlace_ = 0;
  }
  if (!badge) return;
  // Zero, negative ranks and the largest 32-bit value count as no place.
  const bool placed = badge->lastRank > 0 && badge->lastRank != std::numeric_limits<std::int32_t>::max();
  // While canShow is false the latest rank is kept; when it turns true that place is said. Rank 7
  // sets badgePlace_ to 7, then gives the line for place 7, then leaves -1, so further frames with
  // canShow true stay silent.
  if (!badge->canShow && placed) {
    badgePlace_ = badge->lastRank;
  } else if (badge->canShow && badgePlace_ > 0) {
    Say("race badge: place " + std::to_string(badgePlace_) + " shown until the first spin");
    badgePlace_ = -1;  // said for this game
  }
}

void RaceDriver::EndRace() {
  // since_ is 0 until Idle first runs, so the time in state is taken as 0 rather than as the whole
  // run so far.
  const double inState = since_ == 0 ? 0 : platform::Time::UnscaledTime() - since_;
  switch (state_) {
    case State::Idle: {
      if (!endRace_) return;
      if (since_ == 0) since_ = platform::Time::UnscaledTime();
      if (!reportedEntry_) {
        if (inState > kStepSeconds) Stop("the player was not entered into a race");
        return;
      }
      // The race's end, as the week's end brings it: just after its start, so
      // that it has passed by the server's clock however far virtual time ran.
      const std::int64_t end = HVSharedData::WeeklyRaceStart.Value() + 1;
      if (!control_ || !control_("race", {{"time_end", end}})) return Stop("the server did not end the race");
      // Must be read before EnterRace, as the prize is later worked out as the difference from it.
      balanceBefore_ = HVSharedData::playerBalance.Value();
      HVWeeklyRaceWon::rank = 0;
      // The race button enters the next race once the end has passed.
      auto* net = dynamic_cast<HVEngine::Network::HVNetworkPlayer*>(HVEngine::Network::HVNetworkCore::Instance());
      if (!net) return Stop("no network to enter the next race");
      net->EnterRace();
      return Enter(State::WaitWon);
    }
    case State::WaitWon:
      if (!HVComponent::InstanceExists<HVWeeklyRaceWon>()) {
        if (inState > kStepSeconds) Stop("the next entry brought no race-won pop-up");
        return;
      }
      Say("race: ended, place " + std::to_string(HVWeeklyRaceWon::rank) + ", prize " + Coins(HVWeeklyRaceWon::prize));
      return Enter(State::CloseWon);
    case State::CloseWon: {
      auto* won = HVComponent::GetInstance<HVWeeklyRaceWon>(false);
      if (!won) {
        // The start pop-up must already exist on the frame the won one is found gone; there is no
        // waiting here.
        if (!HVComponent::InstanceExists<HVWeeklyRaceStart>()) return Stop("the next entry brought no start pop-up");
        return Enter(State::CloseStart);
      }
      // The tap repeats on each frame until the pop-up is gone, and the 20 seconds cover both its
      // showing and its closing.
      if (wonShown_ && !TapClose(won, "Content/Close")) return Stop("the race-won pop-up has no close button to tap");
      if (inState > kStepSeconds) Stop("the race-won pop-up did not show");
      return;
    }
    case State::CloseStart: {
      auto* start = HVComponent::GetInstance<HVWeeklyRaceStart>(false);
      // CloseWon has already seen the start pop-up, so a missing one means it was closed.
      if (!start) return Enter(State::OpenRankings);
      if (startShown_ && !TapClose(start, "Content/Close")) return Stop("the start pop-up has no close button to tap");
      if (inState > kStepSeconds) Stop("the start pop-up did not show after the won one");
      return;
    }
    case State::OpenRankings: {
      platform::GameObject* button = platform::GameObject::Find("UI/RaceButton");
      if (!button || !button->GetComponent<HVEngine::Actions::ShowWeeklyRace>())
        return Stop("the lobby shows no race button");
      if (!platform::Input::Tap(*button)) return Stop("the race button could not be tapped");
      return Enter(State::Rankings);
    }
    case State::Rankings: {
      auto* rankings = HVComponent::GetInstance<HVWeeklyRaceRankings>(false);
      // Info and its weekly_race are tested here because the lines below dereference both; a
      // dialog with no redraw yet keeps waiting too.
      if (!rankings || rankings->redraws == 0 || !HVWeeklyRaceRankings::Info() ||
          !HVWeeklyRaceRankings::Info()->weekly_race) {
        if (inState > kStepSeconds) Stop("the rankings did not show");
        return;
      }
      const auto& race = *HVWeeklyRaceRankings::Info()->weekly_race;
      Say("rankings: pot " + HVEngine::FormatExtensions::FormatNumber(race.total_pot) + " for " +
          std::to_string(race.winners_number) + " places, place " + std::to_string(race.player_place));
      const double balance = HVSharedData::playerBalance.Value();
      const std::optional<double> server = serverBalance_ ? serverBalance_() : std::nullopt;
      // The prize is the balance change since before EnterRace: 1000 then and 1500 now gives 500.
      Say("race: balance " + Coins(balance) + " (server " + (server ? Coins(*server) : std::string("?")) + "), prize " +
          Coins(balance - balanceBefore_));
      // The match is exact, and having no server balance to compare with is a failure too.
      if (!server || *server != balance) return Stop("the balance after the race's prize is not the server's ledger");
      if (!TapClose(rankings, "Close")) return Stop("the rankings have no close button to tap");
      return Enter(State::Done);
    }
    case State::Done:
      return;
  }
}

}  // namespace slotclient
