/*
 * Watches the game's pop-ups during a run, answers some as a player would, and checks when they
 * show and what they leave behind. The constructor fills kinds_, a table of how to find, recognise
 * and answer each pop-up; watched_ holds the live state at the same index. Step compares the two
 * each frame and collects the times of messages and events shown. Report calls Finish, which
 * prints the coin ledger and looks for those times in the server's lists. Both server queries may
 * be empty, and the checks that need them are then skipped.
 */
#include "app/PopupDriver.h"

#include "app/Money.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/dialogs/HVEULAScreen.h"
#include "engine/dialogs/HVFBConnect.h"
#include "engine/dialogs/HVGameUnlocked.h"
#include "engine/dialogs/HVGiftScreen.h"
#include "engine/dialogs/HVJackpotWon.h"
#include "engine/dialogs/HVJackpotWonSmall.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/dialogs/HVMaxBetIncrease.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/dialogs/HVShareWinDialog.h"
#include "engine/dialogs/HVTutorial.h"
#include "engine/dialogs/HVUnirate.h"
#include "engine/gameplay/HVAward.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/HVNetworkCore.h"

namespace slotclient {

using HVEngine::HVComponent;
using namespace HVEngine::Dialogs;

namespace {

/// Coins: the shown balance and the server's agree to within this.
constexpr double kCoinSlack = 0.5;

double Now() { return platform::Time::GameTime(); }

// A screen can exist while its content, the first child, is still switched off. Without children
// it counts as not shown.
bool FirstChildActive(HVComponent& c) {
  platform::Transform& t = c.GetGameObject().GetTransform();
  return t.ChildCount() > 0 && t.GetChild(0)->GetGameObject().ActiveSelf();
}


template <class T>
std::function<HVComponent*()> Find() {
  return [] { return HVComponent::GetInstance<T>(false, false); };
}

// An empty text means shown with nothing to tell, no value means not shown yet; Step depends on
// the difference.
std::optional<std::string> WhenStarted(HVComponent& c) {
  return c.Started() ? std::optional<std::string>(std::string()) : std::nullopt;
}

std::optional<std::string> WhenContentShown(HVComponent& c) {
  return c.Started() && FirstChildActive(c) ? std::optional<std::string>(std::string()) : std::nullopt;
}

void Tap(HVComponent& c) { c.Release(); }

}  // namespace

PopupDriver::PopupDriver(BalanceQuery serverBalance, ControlQuery control)
    : serverBalance_(std::move(serverBalance)), control_(std::move(control)) {
  // Each row holds the name, the finder, the shown test, the answer, whether it is gated, whether
  // it is modal and, if need be, the words printed for the answer. With an empty answer this
  // driver never closes the pop-up. A gated row goes through CheckGate when it first shows; a
  // modal row is one that can be in its way. The casts in a row hold because its finder yields
  // only that row's type.
  kinds_ = {
      {"HVEULAScreen", Find<HVEULAScreen>(), WhenStarted, {}, false, true},
      {"HVTutorial", Find<HVTutorial>(), WhenStarted, {}, false, true},
      {"HVFBConnect", Find<HVFBConnect>(), WhenContentShown, {}, false, true},
      {"HVPlayerMessage",
       Find<HVPlayerMessage>(),
       [](HVComponent& c) -> std::optional<std::string> {
         auto& notice = static_cast<HVPlayerMessage&>(c);
         if (!notice.messageLabel || notice.messageLabel->Text().empty()) return std::nullopt;
         return "\"" + notice.messageLabel->Text() + "\"";
       },
       {}, false, false},
      {"HVLevelProgress",
       Find<HVLevelProgress>(),
       [](HVComponent& c) -> std::optional<std::string> {
         auto& dialog = static_cast<HVLevelProgress&>(c);
         if (!dialog.msgData) return std::nullopt;
         return dialog.msgData->Level.value_or("?") + ", bonus " + Coins(dialog.msgData->Bonus());
       },
       Tap, true, true},
      {"HVGameUnlocked",
       Find<HVGameUnlocked>(),
       [](HVComponent& c) -> std::optional<std::string> {
         const platform::GameObject* picture = static_cast<HVGameUnlocked&>(c).Picture();
         if (!picture) return std::nullopt;
         return picture->Name();
       },
       Tap, false, true},
      {"HVJackpotWon",
       Find<HVJackpotWon>(),
       [](HVComponent& c) -> std::optional<std::string> {
         if (!c.Started() || !HVJackpotWon::evtData) return std::nullopt;
         return HVJackpotWon::evtData->name.value_or("?") + " " + Coins(static_cast<double>(HVJackpotWon::evtData->coins));
       },
       Tap, true, true},
      {"HVJackpotWonSmall",
       Find<HVJackpotWonSmall>(),
       [](HVComponent& c) -> std::optional<std::string> {
         if (!c.Started() || !HVJackpotWonSmall::evtData) return std::nullopt;
         const auto& e = *HVJackpotWonSmall::evtData;
         return e.player_name.value_or("?") + " won " + e.name.value_or("?") + " " +
                Coins(static_cast<double>(e.coins));
       },
       {}, false, false},
      {"HVGiftScreen",
       Find<HVGiftScreen>(),
       [](HVComponent& c) -> std::optional<std::string> {
         if (!c.Started() || !FirstChildActive(c)) return std::nullopt;
         return Coins(static_cast<HVGiftScreen&>(c).bonusValue) + " coins";
       },
       Tap, true, true},
      {"HVAward",
       Find<HVEngine::Gameplay::HVAward>(),
       [](HVComponent& c) -> std::optional<std::string> {
         if (!c.Started()) return std::nullopt;
         const std::string& id = static_cast<HVEngine::Gameplay::HVAward&>(c).ShownID();
         // An empty ID still counts as shown. If the ID appears later, Step prints a second line
         // but adds no second entry to order_.
         return id.empty() ? std::string() : "award " + id;
       },
       {}, false, true},
      {"HVBeAFanDialog", Find<HVBeAFanDialog>(), WhenContentShown, Tap, false, true},
      {"HVUnirate",
       Find<HVUnirate>(),
       [](HVComponent& c) -> std::optional<std::string> {
         return static_cast<HVUnirate&>(c).Shown() ? std::optional<std::string>(std::string()) : std::nullopt;
       },
       [](HVComponent& c) {
         static_cast<HVUnirate&>(c).DeclineToRate();
         c.Release();
       },
       false, false, "declines the rating prompt"},
      // The game itself closes these two (the reels' stop or a bet button, a spin press); a player may tap the notice.
      {"HVMaxBetIncrease", Find<HVMaxBetIncrease>(), WhenStarted,
       [](HVComponent& c) { static_cast<HVMaxBetIncrease&>(c).Dismiss(); }, false, false},
      {"HVShareWinDialog", Find<HVShareWinDialog>(), WhenStarted, {}, false, false},
  };
  // Must follow the whole table, since watched_ is indexed by the positions in kinds_.
  watched_.resize(kinds_.size());
}

void PopupDriver::Print(const std::string& text) { Say(text); }

// Step can meet the same trouble on many frames, for example while two modals stay up. Each time
// is printed but the failure is recorded once; the prefix goes on before the search so that the
// final texts are compared.
void PopupDriver::Fail(std::string why) {
  Print("popup: failed: " + why);
  why = "pop-ups: " + why;
  if (std::find(Failures().begin(), Failures().end(), why) == Failures().end()) Driver::Fail(std::move(why));
}

void PopupDriver::Report() { Finish(HVEngine::HVSharedData::playerBalance.Value()); }

// Looks at the remembered object and at a fresh search, so a pop-up made since the last Step
// counts too. Expects a non-null c, because the null of an empty record would match it.
bool PopupDriver::Watches(const HVComponent* c) const {
  for (std::size_t i = 0; i < kinds_.size(); ++i)
    if (watched_[i].current.Get() == c || kinds_[i].find() == c) return true;
  return false;
}

// Stays false once the screens have finished or their time has run out, so a later lost login
// cannot turn it true again.
bool PopupDriver::FirstRunBusy() const { return !firstRunDone_ && !firstRunLate_ && FirstRunPending(); }

bool PopupDriver::FirstRunPending() const {
  if (!HVEngine::Network::HVNetworkCore::playerAuthed) return true;
  if (HVComponent::GetInstance<HVEULAScreen>(false, false) || HVComponent::GetInstance<HVTutorial>(false, false) ||
      HVComponent::GetInstance<HVFBConnect>(false, false))
    return true;
  // A screen that is not up may not have opened yet, so its absence alone does not end the first
  // run; the stored keys must be there as well.
  if (!HVEngine::HVPlayerPrefs::HasKey(HVEULAScreen::version) || !HVEngine::HVPlayerPrefs::HasKey(HVTutorial::version))
    return true;
  using HVEngine::HVSharedData;
  // Facebook counts as connected only with both flags, Apple with its one. Without a connection,
  // HVFBConnect must have been shown before the first run is over.
  const bool connected = (HVSharedData::connectedToFB && HVSharedData::loggedInToFB) || HVSharedData::connectedToApple;
  return !connected && !HVFBConnect::alreadyShowed;
}

// Collects all reasons before failing, so one failure may read "a reel spins, HVTutorial is up".
// The row at index is skipped because it is the one showing. Rows after it still hold the record
// of the previous frame, as Step has not reached them.
void PopupDriver::CheckGate(const Kind& kind, std::size_t index) {
  std::vector<std::string> why;
  if (HVPopupGate::ReelsSpinning()) why.emplace_back("a reel spins");
  if (HVEngine::Gameplay::HVAward::QueuedAwards() > 0) why.emplace_back("an award is queued");
  for (std::size_t i = 0; i < kinds_.size(); ++i)
    if (i != index && kinds_[i].modal && watched_[i].current.Get())
      why.push_back(std::string(kinds_[i].name) + " is up");
  if (!why.empty()) {
    std::string text;
    for (const std::string& w : why) text += (text.empty() ? "" : ", ") + w;
    Fail(std::string(kind.name) + " showed while " + text);
  }
}

// Waits for the dialog to set updated, then compares once until Step arms it again. If the dialog
// goes first, handOver_ gives null and nothing is compared. A shown 1000.4 against the server's
// 1000 passes, 1001 fails; without a server balance the shown one is only printed.
void PopupDriver::CheckHandOver() {
  auto* dialog = static_cast<HVLevelProgress*>(handOver_.Get());
  if (handOverChecked_ || !dialog || !dialog->updated) return;
  handOverChecked_ = true;
  const double shown = HVEngine::HVSharedData::playerBalance.Value();
  const std::optional<double> server = serverBalance_ ? serverBalance_() : std::nullopt;
  Print("popup: HVLevelProgress bonus handed over: balance " + Coins(shown) +
        (server ? " (server " + Coins(*server) + ")" : std::string()));
  if (server && std::fabs(*server - shown) > kCoinSlack)
    Fail("after the level-up's hand-over the balance is " + Coins(shown) + ", the server's " + Coins(*server));
}

void PopupDriver::Step() {
  // Set at the first login and not moved by later ones, so the first-run limit counts from there.
  if (HVEngine::Network::HVNetworkCore::playerAuthed && !loggedInAt_) loggedInAt_ = Now();
  // The first-run screens come once: a later login (after a lost exchange) is no first run.
  if (loggedInAt_ && !firstRunDone_ && !FirstRunPending()) firstRunDone_ = true;
  // The late flag keeps this to one failure, ends FirstRunBusy and stops Finish from adding its
  // own complaint.
  if (!firstRunDone_ && !firstRunLate_ && loggedInAt_ && Now() - *loggedInAt_ > kFirstRunSeconds && FirstRunPending()) {
    firstRunLate_ = true;
    Fail("the first-run screens did not finish within " + std::to_string(static_cast<int>(kFirstRunSeconds)) +
         " s of the login");
  }
  std::vector<std::size_t> modalsShown;
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    const Kind& kind = kinds_[i];
    Watched& w = watched_[i];
    HVComponent* now = kind.find();
    HVComponent* was = w.current.Get();
    if (was && was != now) now = nullptr;  // the old one first goes, then a new one comes
    if (!now && w.current.Get() == nullptr && (w.shown || !w.shownText.empty() || w.answered)) {
      Print(std::string("popup: ") + kind.name + " closed");
      w = Watched{};
    }
    if (!now) {
      // The record is cleared only when its object is gone. If the search misses an object that
      // still lives, the record stays, so the pop-up is neither announced nor answered a second
      // time.
      if (w.current.Get() == nullptr) w = Watched{};
      continue;
    }
    if (!w.current.Get()) {
      w = Watched{};
      w.current = now;
    }
    // A pop-up already shown gets in here again only when its text changes. That prints a new
    // line, while shownAt and order_ keep the first showing.
    if (const std::optional<std::string> text = kind.shown(*now); text && (!w.shown || *text != w.shownText)) {
      if (!w.shown) {
        w.shownAt = Now();
        order_.emplace_back(kind.name);
        // A gift screen is made hidden and waits itself: the moment that counts is the showing.
        if (kind.gated) CheckGate(kind, i);
      }
      w.shown = true;
      w.shownText = *text;
      Print(std::string("popup: ") + kind.name + " shown" + (text->empty() ? "" : ": " + *text));
      // The message's time is noted for Finish while the static still holds it, and handOver_ arms
      // CheckHandOver for this dialog.
      if (kind.name == std::string("HVLevelProgress") && HVLevelProgress::progressMsg) {
        shownMessages_.push_back(HVLevelProgress::progressMsg->Created_Time);
        handOver_ = now;
        handOverChecked_ = false;
      }
      if (kind.name == std::string("HVJackpotWonSmall") && HVJackpotWonSmall::jackpotMsg)
        shownMessages_.push_back(HVJackpotWonSmall::jackpotMsg->Created_Time);
    }
    if (w.shown && kind.modal) modalsShown.push_back(i);
    // The flag is set before the call, so a pop-up that stays up is not answered again. The
    // component is not used after the answer, which may have released it.
    if (w.shown && !w.answered && kind.answer && Now() - w.shownAt >= kLookSeconds) {
      w.answered = true;
      Print(std::string("player: ") + (kind.answerSaid ? kind.answerSaid : std::string("taps ") + kind.name));
      kind.answer(*now);
    }
  }
  // The notice acknowledges what it shows; the jackpot dialog its event.
  for (const std::int64_t t : HVPlayerMessage::messagesViewed)
    if (std::find(shownMessages_.begin(), shownMessages_.end(), t) == shownMessages_.end()) shownMessages_.push_back(t);
  // These marks leave the client's list once sent, so they are copied each frame for Finish to
  // know them later.
  for (const std::int64_t t : HVEngine::Network::HVGameEvents::eventsViewed)
    if (std::find(shownEvents_.begin(), shownEvents_.end(), t) == shownEvents_.end()) shownEvents_.push_back(t);
  // The first-run screens come one after the other (one fades while the next opens).
  std::size_t gatedShown = 0;
  // HVAward is not gated and so is counted by name. HVEULAScreen beside HVTutorial counts 0 and
  // passes; HVLevelProgress beside HVAward counts 2 and fails. The failure names all modals shown,
  // counted or not.
  for (const std::size_t i : modalsShown)
    if (kinds_[i].gated || kinds_[i].name == std::string("HVAward")) ++gatedShown;
  if (gatedShown > 1) {
    std::string names;
    for (const std::size_t i : modalsShown) names += (names.empty() ? "" : ", ") + std::string(kinds_[i].name);
    Fail("two modal pop-ups showed at once: " + names);
  }
  // Comes after the loop so that a dialog first shown in this frame is already in handOver_.
  CheckHandOver();
}

void PopupDriver::Finish(double clientBalance) {
  if (!firstRunDone_ && !firstRunLate_ && loggedInAt_ && FirstRunPending()) Fail("the first-run screens did not finish in the run");
  if (control_) {
    if (const std::optional<platform::Json> view = control_("ledger"); view && view->contains("ledger")) {
      const platform::Json& ledger = (*view)["ledger"];
      std::map<std::string, double> byKind;
      // The sums by kind cover every entry; the entries listed are only the newest.
      if (ledger.contains("amounts") && ledger["amounts"].is_object())
        for (const auto& [kind, amount] : ledger["amounts"].items())
          if (amount.is_number()) byKind[kind] = amount.get<double>();
      // The reply must hold start and sum as numbers, while amounts may be missing. A start of
      // 1000 with bet -50 and win 20 has the sum -30 and a total of 970.
      const double start = ledger["start"].get<double>();
      const double total = start + ledger["sum"].get<double>();
      std::string line = "ledger: start " + Coins(start);
      const auto add = [&line, &byKind](const std::string& kind) {
        // Indexing makes a zero for a missing kind, so the five named ones are printed even
        // without entries. The erase below lets the loop over the remaining kinds end; those come
        // in name order.
        const double v = byKind[kind];
        line += ", " + kind + " " + (v < 0 ? "-" : "+") + Coins(std::fabs(v));
        byKind.erase(kind);
      };
      for (const char* kind : {"bet", "win", "level", "jackpot", "award"}) add(kind);
      while (!byKind.empty()) add(byKind.begin()->first);
      Print(line + " = " + Coins(total) + "; client " + Coins(clientBalance));
    }
    if (const std::optional<platform::Json> state = control_("state"); state && state->contains("players")) {
      const std::string me = HVEngine::HVSharedData::currentPlayerID.Value().value_or("");
      for (const platform::Json& p : (*state)["players"]) {
        if (p.value("player_id", std::string()) != me) continue;
        // Marks still held by the client have not gone out yet; the others must have reached the server.
        const auto left = [](const platform::Json& list, const std::vector<std::int64_t>& shown,
                             const HVEngine::Network::ViewedTimes& unsent) {
          // Counts times the server still lists although they were shown here and are no longer
          // waiting to be sent. With 10, 20 and 30 listed, 10 and 20 shown and 20 unsent, n is 1.
          // A missing list gives 0.
          int n = 0;
          if (list.is_array())
            for (const platform::Json& t : list) {
              const std::int64_t time = t.get<std::int64_t>();
              if (std::find(shown.begin(), shown.end(), time) != shown.end() && !unsent.Contains(time)) ++n;
            }
          return n;
        };
        if (const int n = left(p.value("message_times", platform::Json::array()), shownMessages_,
                               HVPlayerMessage::messagesViewed))
          Fail(std::to_string(n) + " shown message(s) still unacknowledged on the server");
        if (const int n = left(p.value("event_times", platform::Json::array()), shownEvents_,
                               HVEngine::Network::HVGameEvents::eventsViewed))
          Fail(std::to_string(n) + " processed event(s) still unacknowledged on the server");
      }
    }
  }
  // Names stand in the order of first showing, and a kind that showed twice is listed twice.
  std::string list;
  for (const std::string& name : order_) list += (list.empty() ? "" : ", ") + name;
  Print("pop-ups: " + std::to_string(order_.size()) + " shown in order: " + (list.empty() ? "none" : list));
}

}  // namespace slotclient
