/*
 * Plays one visit to the lobby as a state machine: Step looks at the live scene, does at most one
 * state's work and returns. The path runs from the tile list through the daily wheel's opening,
 * cards, spins and collect button to a final comparison of the balance with the wheel's win and,
 * if a ledger was given, with the server's bookings. Enter restarts the clock that the time limits
 * are measured on, and Fail ends the visit from wherever it stands. TapTile stands apart from
 * these states and launches a game from its tile, over several calls if needed.
 */
#include "app/LobbyDriver.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/iap/HVBuyAnotherSpinDialog.h"
#include "engine/dialogs/HVGamePopup.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVNetworkGame.h"
#include "lobby/DailyWheel.h"
#include "lobby/DailyWheelLobby.h"
#include "lobby/HVDownloadProgress.h"
#include "lobby/HVStartGame.h"
#include "platform/core/Core.h"
#include "platform/media/Animator.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Grid.h"

namespace slotclient {
namespace {

using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using HVGS::Lobby::DailyWheel;
using HVGS::Lobby::HVDownloadProgress;
using HVGS::Lobby::HVStartGame;
using platform::GameObject;

/// Game seconds the player looks at the opened wheel before turning its cards.
constexpr double kLookSeconds = 1;

// Waits and limits here run on game time, not on the wall clock.
double Now() { return platform::Time::GameTime(); }

// Flushed line by line, so what was said is already out if the process dies later.
void Print(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// The buffer is this large because "%.0f" writes a double in full, which can take more than 300
// digits.
std::string Coins(double coins) {
  char text[400];
  std::snprintf(text, sizeof text, "%.0f", coins);
  return text;
}

/// The balance moved by `coins`, as far as a double holds it (a huge balance loses the units).
bool MovedBy(double before, double after, std::int64_t coins) {
  // Half a coin is the floor; above 5e11 coins the relative part takes over. At a balance of 2e15
  // the slack is 2000 coins, at 1000 it stays 0.5.
  const double slack = std::max(0.5, std::max(std::fabs(before), std::fabs(after)) * 1e-12);
  return std::fabs((after - before) - static_cast<double>(coins)) <= slack;
}

// Being in the lobby scene is not enough: the player must be authenticated and the network game
// past its initialization. Another kind of network object, or none, makes the cast null and the
// answer false.
bool InLobby() {
  const auto* net = dynamic_cast<const HVEngine::Network::HVNetworkGame*>(HVEngine::Network::HVNetworkCore::Current());
  return platform::SceneManager::ActiveSceneName() == HVSharedData::LobbyScene && net &&
         HVEngine::Network::HVNetworkCore::playerAuthed && !net->IsInitializing();
}

/// Every tile of the active scene, those inside choosers and templates among them.
std::vector<HVStartGame*> AllTiles() {
  std::vector<HVStartGame*> out;
  for (GameObject* root : platform::Engine::ActiveScene().roots)
    for (HVStartGame* t : root->GetComponentsInChildren<HVStartGame>(true)) out.push_back(t);
  return out;
}

/// The lobby's grid: the parent of its active tiles, the one holding most.
GameObject* TileGrid() {
  // Counting the tiles per parent tells the main grid from smaller grids that also hold active
  // tiles.
  std::map<GameObject*, int> counts;
  for (HVStartGame* t : AllTiles())
    if (t->GetGameObject().ActiveInHierarchy() && t->GetGameObject().Parent() &&
        t->GetGameObject().Parent()->GetComponent<platform::Grid>())
      ++counts[t->GetGameObject().Parent()];
  // Stays null when no active tile sits under a grid; on a tie the grid met first in the map is
  // kept.
  GameObject* best = nullptr;
  for (const auto& [grid, n] : counts)
    if (!best || n > counts[best]) best = grid;
  return best;
}

// Searches inactive children too and matches by the tile each overlay refers to, so an overlay
// nested below this tile but serving another is passed over. Null when the tile has none.
HVDownloadProgress* OverlayOf(const HVStartGame& tile) {
  for (HVDownloadProgress* o : tile.GetGameObject().GetComponentsInChildren<HVDownloadProgress>(true))
    if (o->startGame.Get() == &tile) return o;
  return nullptr;
}

/// What a tile shows the player.
std::string TileLook(const HVStartGame& tile) {
  // The order decides: a tile both disabled and locked reads "unavailable". The words are more
  // than print: TapTile compares the result with "no scene" to choose its direct load, so that
  // text must stay the same in both places.
  if (!HVStartGame::IsEnabled(tile.shortName)) return "unavailable";
  if (HVStartGame::IsLocked(tile.shortName))
    return "locked (" + HVStartGame::LevelName(tile.shortName).value_or("a later level") + ")";
  const HVDownloadProgress* overlay = OverlayOf(tile);
  if (overlay && overlay->state == HVDownloadProgress::kNeither) return "no scene";
  if (overlay && overlay->state == HVDownloadProgress::kProgressBar) return "open (to download)";
  return "open";
}

// An inactive wheel counts as no wheel, which is why the states after its opening can read null as
// "the dialog closed".
DailyWheel* Wheel() {
  DailyWheel* w = HVComponent::GetInstance<DailyWheel>(false, true);
  return w && w->GetGameObject().ActiveInHierarchy() ? w : nullptr;
}

// Null counts as not shown, so callers can pass a handle's result unchecked.
bool Shown(const GameObject* o) { return o && o->ActiveInHierarchy(); }

bool ButtonReady(HVEngine::UI::UICompoundButton* b) { return b && Shown(&b->GetGameObject()) && !b->IsInactive(); }

// Reads the label on the slice's first child; a landing index outside the list, or a missing
// object on the way, gives "?" since this text only serves the printed line.
std::string SliceLabel(const DailyWheel& wheel) {
  if (wheel.wheelLandSlice < 0 || static_cast<std::size_t>(wheel.wheelLandSlice) >= wheel.wheelObjects.size())
    return "?";
  GameObject* slice = wheel.wheelObjects[static_cast<std::size_t>(wheel.wheelLandSlice)].Get();
  platform::Transform* first =
      slice && slice->GetTransform().ChildCount() > 0 ? slice->GetTransform().GetChild(0) : nullptr;
  const auto* label = first ? first->GetGameObject().GetComponent<platform::Label>() : nullptr;
  return label ? label->Text() : "?";
}

std::string LabelText(const platform::Handle<platform::Label>& label) {
  return label.Get() ? label.Get()->Text() : "?";
}

}  // namespace

LobbyDriver::LobbyDriver(Ledger ledger) : ledger_(std::move(ledger)) {}

// The reason is printed before it is moved into the list. Step does nothing once the state is
// Done, so a failure found there is the visit's last word.
void LobbyDriver::Fail(std::string why) {
  Print("lobby: failed: " + why);
  failures_.push_back(std::move(why));
  state_ = State::Done;
}

// Restarts the state's clock, so each limit checked with InState counts from the latest Enter.
// Entering Spin again for a further spin therefore gives that spin its full time.
void LobbyDriver::Enter(State s) {
  state_ = s;
  since_ = Now();
}

double LobbyDriver::InState() const { return Now() - since_; }

// Needs a grid to exist, as it uses the result of TileGrid unchecked; Step calls it only after
// finding one.
void LobbyDriver::PrintTiles() {
  GameObject* grid = TileGrid();
  std::string line;
  for (platform::Transform* t : grid->GetComponent<platform::Grid>()->GetChildList()) {
    const auto* tile = t->GetGameObject().GetComponent<HVStartGame>();
    if (!tile) continue;
    line += (line.empty() ? "" : ", ") + t->GetGameObject().Name() + " " + TileLook(*tile);
  }
  Print("tiles: " + line);
}

// Sums what the server booked after the count remembered in ledgerBefore_, split into the wheel's
// coins and the rest. Without a ledger, or with a view that lacks one, it returns the figures
// untouched.
LobbyDriver::Booked LobbyDriver::BookedSince() const {
  Booked booked;
  if (!ledger_) return booked;
  const auto view = ledger_(HVSharedData::currentPlayerID.Value().value_or(""));
  if (!view || !view->contains("ledger")) return booked;
  const platform::Json& l = (*view)["ledger"];
  const auto entries = l.value("entries", platform::Json::array());
  // Entries are the newest ones; "count" says how many were ever booked.
  const std::size_t count = l.value("count", std::size_t{0});
  // Gives the oldest listed entry its number among all bookings. With a count of 120 and 50
  // entries listed, the list starts at 70; if 118 were booked before, only positions 48 and 49 are
  // summed. The comparison keeps the unsigned subtraction from wrapping when the count is the
  // smaller one.
  const std::size_t firstIndex = count >= entries.size() ? count - entries.size() : 0;
  double wheel = 0, other = 0;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (firstIndex + i >= ledgerBefore_)
      (entries[i].value("kind", "") == "wheel" ? wheel : other) += entries[i].value("amount", 0.0);
  // Rounded once after summing, so fractions of single entries are not rounded one by one.
  booked.wheel = std::llround(wheel);
  booked.other = std::llround(other);
  return booked;
}

// Reads the wheel data without a check: the caller must have seen that it is there, as the
// WheelData state does.
void LobbyDriver::ReportNotReady() {
  const auto& data = HVSharedData::dailyWheelData.Value();
  // Fractional hours between the server's ready time and now: 90 minutes print as 1.5 h, and a
  // time already past comes out negative.
  const double hours =
      std::chrono::duration<double, std::ratio<3600>>(
          HVEngine::HVSharedMethods::ServerTimeToDateTime(data->ready_time) - HVEngine::HVSharedMethods::UTCNow())
          .count();
  char left[32];
  std::snprintf(left, sizeof left, "%.1f h", hours);
  std::string look = "the button shows";
  GameObject* display = nullptr;
  for (GameObject* root : platform::Engine::ActiveScene().roots)
    if (auto* d = root->GetComponentInChildren<HVGS::Lobby::DailyWheelLobbyDisplay>(true)) {
      display = &d->GetGameObject();
      if (Shown(d->tryAgainButton.Get())) {
        look += " the offer of another spin";
      } else if (GameObject* clock = d->timerDisplay.Get(); Shown(clock)) {
        const auto* animator = clock->GetComponent<platform::Animator>();
        char at[48];
        std::snprintf(at, sizeof at, " its clock at %.2f of the wait", animator ? animator->NormalizedTime() : 0.0);
        look += at;
      } else {
        look += " nothing";
      }
      // The first wheel display found decides; further roots are not searched.
      break;
    }
  Print("daily wheel: already spun; ready again in " + std::string(left) + ", " +
        (display ? look : "the lobby has no wheel button"));
}

// Prints the figures before judging them, so a failed visit still shows what the cards, spins and
// balance were. It is also reached when the Balance state runs out of time, and then the check
// below turns the late balance into a failure.
void LobbyDriver::Finish() {
  const double after = HVSharedData::playerBalance.Value();
  std::string spins;
  for (const std::string& s : spins_) spins += (spins.empty() ? "" : ", ") + s;
  std::string line = "daily wheel: cards " + cards_ + ", " + spins + ", won " + std::to_string(won_) + "; balance " +
                     Coins(balanceBefore_) + " -> " + Coins(after);
  const Booked booked = BookedSince();
  if (ledger_) {
    line += "; ledger: wheel +" + std::to_string(booked.wheel);
    // A purchase or another credit the server booked meanwhile also moves the balance.
    if (booked.other != 0) line += ", other " + std::string(booked.other > 0 ? "+" : "") + std::to_string(booked.other);
  }
  Print(line);
  // From 1000 coins, a win of 250 and another credit of 100 must end at 1350. Without a ledger the
  // other part is zero, so the win alone must explain the change.
  if (!MovedBy(balanceBefore_, after, won_ + booked.other))
    return Fail("the balance moved by " + Coins(after - balanceBefore_) + ", not by the wheel's " +
                std::to_string(won_) + " coins");
  // Compared exactly, unlike the balance: both sides are whole coins and far from the rounding of
  // a large total.
  if (ledger_ && booked.wheel != won_)
    return Fail("the server's ledger booked " + std::to_string(booked.wheel) + " for the wheel, the client showed " +
                std::to_string(won_));
  state_ = State::Done;
}

void LobbyDriver::Step() {
  if (state_ == State::Done) return;
  // The visit starts once the player is in the lobby (a run may start in another scene).
  if (state_ == State::Tiles && !InLobby()) {
    // Keeps the clock at zero while the player is elsewhere, so the limit for the tiles starts on
    // arrival in the lobby.
    since_ = Now();
    return;
  }
  started_ = true;
  // Looked up anew on each step instead of being kept, since the dialog may be gone by the next
  // one.
  DailyWheel* wheel = Wheel();
  switch (state_) {
    case State::Tiles: {
      GameObject* grid = TileGrid();
      // The tiles are listed only when the level unlocks are known, each tile in the grid has its
      // priority applied and each overlay has left its undecided state; earlier, TileLook could
      // report a look that is about to change.
      bool applied = grid && HVStartGame::levelUnlocks.has_value();
      if (applied)
        for (platform::Transform* t : grid->GetComponent<platform::Grid>()->GetChildList())
          if (const auto* tile = t->GetGameObject().GetComponent<HVStartGame>()) {
            const HVDownloadProgress* overlay = OverlayOf(*tile);
            applied =
                applied && tile->priorityApplied && (!overlay || overlay->state != HVDownloadProgress::kUndecided);
          }
      if (applied) {
        PrintTiles();
        return Enter(State::WheelData);
      }
      if (InState() > kTilesSeconds) Fail("the lobby's tiles never applied the server's game list");
      return;
    }
    case State::WheelData: {
      const auto& data = HVSharedData::dailyWheelData.Value();
      if (!data) {
        if (InState() > kOpenSeconds) Fail("the server never said when the daily wheel is ready");
        return;
      }
      // A wheel that is not ready ends the visit here as a normal outcome, with no failure. If the
      // dialog is open all the same, the visit goes on with it.
      if (!data->ready && !wheel) {
        ReportNotReady();
        state_ = State::Done;
        return;
      }
      return Enter(State::WaitOpen);
    }
    case State::WaitOpen: {
      // The weekly race's start notice holds the wheel back: the player closes it.
      // It waits hidden while an offer is up: the offer is closed first, below.
      if (auto* notice = HVComponent::GetInstance<HVEngine::Dialogs::HVWeeklyRaceStart>(false, true)) {
        GameObject* close = notice->GetGameObject().FindChild("Content/Close");
        // A notice that is not shown yet falls through to the offers below, because an offer may
        // be what it waits for. Only when the time is up does its absence become the failure.
        if (notice->shown) {
          if (close && platform::Input::Tap(*close)) {
            Print("weekly race: the start notice closed");
            return;
          }
          return Fail("the weekly race's start notice has no close button to tap");
        }
        if (InState() > kOpenSeconds) return Fail("the weekly race's start notice never showed");
      }
      // So does a special offer that is not kept alive: the player closes it too.
      if (auto offers = HVComponent::GetInstances<HVEngine::IAP::HVSpecialOffer>())
        for (HVEngine::IAP::HVSpecialOffer* offer : *offers) {
          // An offer still waiting for its prices or its turn takes no taps yet.
          if (offer->keepAlive || !offer->isActive || !Shown(&offer->GetGameObject())) continue;
          GameObject* close = offer->GetGameObject().FindChild("Close");
          if (!close || !platform::Input::Tap(*close))
            return Fail("the special offer " + offer->GetGameObject().Name() + " has no close button to tap");
          Print("special offer: " + offer->GetGameObject().Name() + " closed");
          // One offer is closed per step; the list is fetched again on the next one.
          return;
        }
      if (wheel) return Enter(State::Align);
      if (InState() > kOpenSeconds) {
        std::string held;
        // These reasons only sharpen the failure's text. The first that applies is named, and
        // among several open offers the last one in the list.
        if (HVGS::Lobby::DailyWheelLobbyDisplay::autoShown)
          held = "it opened once already in this run";
        else if (HVComponent::ModalExists())
          held = "a modal dialog is open";
        else if (auto offers = HVComponent::GetInstances<HVEngine::IAP::HVSpecialOffer>())
          for (auto* o : *offers)
            if (!o->keepAlive) held = "a special offer (" + o->GetGameObject().Name() + ") is open";
        Fail("the daily wheel did not open by itself" + (held.empty() ? std::string() : ": " + held));
      }
      return;
    }
    case State::Align: {
      // The balance the wheel starts from: the client's once it shows the server's (an
      // answer still on its way, a purchase's, would move it later by more than the wheel).
      if (!wheel) return Fail("the daily wheel closed before its spin");
      const double shown = HVSharedData::playerBalance.Value();
      if (ledger_) {
        // The first read happens at once, later ones at least kLedgerPoll apart. The time limit
        // below is therefore only looked at right after a read.
        if (aligned_ && Now() - *aligned_ < kLedgerPoll) return;
        aligned_ = Now();
        const auto view = ledger_(HVSharedData::currentPlayerID.Value().value_or(""));
        if (!view || !view->contains("ledger")) return Fail("the server's ledger cannot be read");
        const platform::Json& l = (*view)["ledger"];
        // Asking for a move of zero coins tests for equality with the usual slack for large
        // balances.
        if (!MovedBy(l.value("balance", 0.0), shown, 0)) {
          if (InState() > kBalanceSeconds)
            Fail("the balance shown, " + Coins(shown) + ", never became the server's " +
                 Coins(l.value("balance", 0.0)));
          return;
        }
        // Taken from the same view as the matching balance, so bookings already contained in the
        // starting balance are not counted again by BookedSince.
        ledgerBefore_ = l.value("count", std::size_t{0});
      }
      balanceBefore_ = shown;
      return Enter(State::Cards);
    }
    case State::Cards: {
      if (!wheel) return Fail("the daily wheel closed before its spin");
      if (InState() < kLookSeconds) return;
      if (!wheel->AllCardsOpen()) {
        // An empty text marks that the cards were not tapped yet. It is filled even when there was
        // nothing to tap, so later steps only wait for the cards to open.
        if (cards_.empty()) {
          // Every card the player may open, at once (a tap on one being revealed changes nothing).
          for (const auto& card : wheel->multiplierObjects) {
            GameObject* button = card.Get() ? card.Get()->FindChild("button") : nullptr;
            auto* compound = button ? button->GetComponent<HVEngine::UI::UICompoundButton>() : nullptr;
            if (!button || !Shown(button) || (compound && compound->IsInactive())) continue;
            if (!platform::Input::Tap(*button)) return Fail("a card of the daily wheel took no tap");
            const auto* value = button->GetComponent<HVGS::Lobby::DailyWheelButton>();
            cards_ += (cards_.empty() ? "X" : " X") + std::to_string(value ? value->multiplier : 0);
          }
          if (cards_.empty()) cards_ = "none";
        }
        if (InState() > kOpenSeconds) Fail("the daily wheel's cards did not all open");
        return;
      }
      // Reached with an empty text when all cards were open already; the line then begins with
      // "none".
      if (cards_.empty()) cards_ = "none";
      cards_ += " = " + LabelText(wheel->multiplierLabel);
      // The baseline from which the first spin's own win is worked out.
      lastDisplayWin_ = wheel->display_win;
      return Enter(State::Spin);
    }
    case State::Spin: {
      if (!wheel) return Fail("the daily wheel closed before its spin");
      if (!ButtonReady(wheel->spinButton.Get())) {
        if (InState() > kSpinSeconds) Fail("the daily wheel's spin button never became active");
        return;
      }
      if (!platform::Input::Tap(wheel->spinButton.Get()->GetGameObject()))
        return Fail("the daily wheel's spin button took no tap");
      return Enter(State::Spinning);
    }
    case State::Spinning: {
      if (!wheel) return Fail("the daily wheel's spin failed: the dialog closed");
      // A spin is over when the wheel offers either another spin or the collect button. If both
      // are there, the further spin comes first, so collecting waits until no spin is left.
      const bool again = ButtonReady(wheel->spinButton.Get());
      const bool collect = wheel->collectButton.Get() && Shown(&wheel->collectButton.Get()->GetGameObject());
      if (!again && !collect) {
        if (InState() > kSpinSeconds) Fail("the daily wheel did not finish its spin");
        return;
      }
      // The displayed win runs on over the spins, so each spin's share is a difference: 500 before
      // and 800 after give a base of 300.
      spins_.push_back("slice " + SliceLabel(*wheel) + " (base " +
                       std::to_string(wheel->display_win - lastDisplayWin_) + ")");
      lastDisplayWin_ = wheel->display_win;
      // Overwritten, not added up: the counter read after the last spin is the win that Finish
      // checks.
      won_ = wheel->win_counter;
      return Enter(again ? State::Spin : State::Collect);
    }
    case State::Collect:
      if (!wheel) return Fail("the daily wheel closed before its collect button was tapped");
      if (!platform::Input::Tap(wheel->collectButton.Get()->GetGameObject()))
        return Fail("the daily wheel's collect button took no tap");
      return Enter(State::Closing);
    case State::Closing:
      if (wheel) {
        if (InState() > kSpinSeconds) Fail("the daily wheel stayed open after its collect button");
        return;
      }
      return Enter(State::Offer);
    case State::Offer: {
      // Closing a wheel spun without bought spins offers another: the player declines.
      auto* offer = HVComponent::GetInstance<HVEngine::IAP::HVBuyAnotherSpinDialog>(false, true);
      if (offer && offer->isActive && Shown(&offer->GetGameObject())) {
        GameObject* close = offer->GetGameObject().FindChild("Close");
        if (!close || !platform::Input::Tap(*close))
          return Fail("the offer of another spin has no close button to tap");
        Print("daily wheel: the offer of another spin declined");
        return Enter(State::Balance);
      }
      // No offer within a third of the opening time is a normal end, not a failure.
      if (InState() > kOpenSeconds / 3) Enter(State::Balance);
      return;
    }
    case State::Balance:
      // The ledger read again once a second: the balance may wait for an answer's meta block.
      if (!otherRead_ || Now() - *otherRead_ >= kLedgerPoll) {
        // The bookings are remembered between reads, so the balance can be compared on each step
        // without asking the ledger each time.
        otherRead_ = Now();
        other_ = BookedSince().other;
      }
      // A timeout also goes to Finish, which reads the ledger once more and states the mismatch
      // with its figures.
      if (MovedBy(balanceBefore_, HVSharedData::playerBalance.Value(), won_ + other_) || InState() > kBalanceSeconds)
        Finish();
      return;
    case State::Done:
      return;
  }
}

// Makes one attempt and answers at once. Again means nothing is wrong but the tile is not ready,
// so the caller should call again later; Launched means a scene load was started; Failed carries
// the reason.
LobbyDriver::Tap LobbyDriver::TapTile(const std::string& gameKey) {
  HVStartGame* tile = nullptr;
  // Tiles with a chooser are left out here, since a tap on them opens the chooser instead of the
  // game.
  for (HVStartGame* t : AllTiles())
    if (t->GameShortName == gameKey && t->GetGameObject().ActiveInHierarchy() && !t->gamePopup.Get()) tile = t;
  if (!tile) {
    // A game behind a chooser: the tile that opens it comes first; the chooser's
    // own tiles take their keys when it opens and their names a frame later.
    for (HVStartGame* t : AllTiles()) {
      HVEngine::Dialogs::HVGamePopup* popup = t->gamePopup.Get();
      if (!popup || (popup->SAPGame != gameKey && popup->nonSAPGame != gameKey)) continue;
      if (!t->GetGameObject().ActiveInHierarchy()) continue;
      // The chooser is open but its own tile was not found above yet: tapping the outer tile again
      // would not help, so it waits.
      if (popup->GetGameObject().ActiveInHierarchy()) return {Tap::Result::Again, {}};
      if (!platform::Input::Tap(t->GetGameObject()))
        return {Tap::Result::Failed, "the tile " + t->GetGameObject().Name() + " is " + TileLook(*t)};
      Print("tapped tile " + t->GetGameObject().Name() + ": its chooser opened");
      // Checked right after the tap, so the chooser must become active within the tap itself.
      if (!popup->GetGameObject().ActiveInHierarchy())
        return {Tap::Result::Failed, "the chooser of \"" + gameKey + "\" did not open"};
      return {Tap::Result::Again, {}};
    }
    return {Tap::Result::Failed, "the lobby has no tile for \"" + gameKey + "\""};
  }
  if (tile->shortName != gameKey) return {Tap::Result::Again, {}};  // before its first frame
  const std::string name = tile->GetGameObject().Name();
  // Name and look are read before the tap, so the messages below describe the tile as the player
  // saw it.
  const std::string look = TileLook(*tile);
  if (!platform::Input::Tap(tile->GetGameObject())) return {Tap::Result::Failed, "the tile " + name + " is " + look};
  // The loading flag is read directly after the tap: a launch counts only if the tap has already
  // started the load.
  if (HVEngine::HVSharedMethods::loadingScene) {
    Print("tapped tile " + name);
    return {Tap::Result::Launched, {}};
  }
  if (look != "no scene")
    return {Tap::Result::Failed, "the tile " + name + " is " + look + ": the tap launched nothing"};
  // Its scene is neither in the app nor in a known bundle: the load says why it fails.
  Print("tapped tile " + name + ": locked, its scene is nowhere; loading it directly");
  const HVEngine::Network::GameData* row =
      HVEngine::Network::GameInfo::Data ? HVEngine::Network::GameInfo::Data->get(gameKey) : nullptr;
  if (!row) return {Tap::Result::Failed, "the game table has no row \"" + gameKey + "\""};
  // Does the launch that the tap did not: the target key is set and the session reset before the
  // load begins, and the scene is loaded by the row's GameName, not by its key.
  HVSharedData::TargetGameShortName = gameKey;
  HVEngine::Network::HVNetworkGame::ResetSession();
  HVEngine::HVSharedMethods::LoadScene(row->GameName, gameKey);
  return {Tap::Result::Launched, {}};
}

}  // namespace slotclient
