/*
 * Plays gambles as a state machine that Step advances from outside. A gamble goes from Idle
 * through Opening to Choosing, alternates between Choosing and Resolving for each turn, and
 * settles in Closing before returning to Idle. Each state compares the game's shared data with
 * values saved before the last tap, and since_ restarts on a change of state so that waits are
 * timed per step. The first failure empties the machine back to Idle and stops further play,
 * because Step and Done() both look at failures_.
 */
#include "app/GambleDriver.h"

#include <cmath>
#include <cstdio>

#include "app/Money.h"
#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/gameplay/gambles/HVGambleBTD.h"
#include "engine/gameplay/gambles/HVGambleSelection.h"
#include "engine/gameplay/gambles/HVPlayGamble.h"
#include "engine/network/HVNetworkGame.h"
#include "platform/core/Input.h"
#include "platform/data/Json.h"
#include "platform/data/Number.h"

namespace slotclient {

using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using namespace HVEngine::Gameplay::Gambles;

namespace {
/// Game seconds a step of a gamble may take (a turn shows its outcome within 6 s).
constexpr double kStepSeconds = 20;
/// Won turns after which the player keeps the win.
constexpr int kKeepAfter = 2;
/// Coins compared: the server writes amounts with two decimals.
constexpr double kCoinSlack = 0.005;

// Parallel to kWords: both are indexed by nextChoice_ % 6, so their order and length must match.
const HVGambleSelection::SelectionType kOrder[] = {
    HVGambleSelection::SelectionType::Select_Red,    HVGambleSelection::SelectionType::Select_Black,
    HVGambleSelection::SelectionType::Select_Hearts, HVGambleSelection::SelectionType::Select_Diamonds,
    HVGambleSelection::SelectionType::Select_Clubs,  HVGambleSelection::SelectionType::Select_Spades};
const char* kWords[] = {"red", "black", "hearts", "diamonds", "clubs", "spades"};

double Now() { return platform::Time::GameTime(); }

HVGamble* Screen() { return HVComponent::GetInstance<HVGamble>(false); }

/// The screen waits for the player: a choice, a card, the double button or keep-win.
bool Awaiting(HVGamble& screen, bool btd) {
  if (screen.Finishing() || !screen.Opened()) return false;
  if (btd) {
    auto* b = dynamic_cast<HVGambleBTD*>(&screen);
    return b && (b->canClickCards || b->canClickDouble);
  }
  return !screen.alreadySelected;
}

// One enabled collider is enough; a null object counts as not tappable.
bool Tappable(platform::GameObject* go) {
  if (!go) return false;
  for (const platform::Collider* c : go->GetComponents<platform::Collider>())
    if (c->Enabled()) return true;
  return false;
}
}  // namespace

// The number printed is gambles_ + 1 because Close counts a gamble after its checks, so the one in
// play is not yet in gambles_.
void GambleDriver::Fail(std::string why) {
  std::printf("gamble %d: failed: %s\n", gambles_ + 1, why.c_str());
  std::fflush(stdout);
  failures_.push_back(std::move(why));
  state_ = State::Idle;  // no more gambles: the run ends with its reason
}

// Returns true after recording a failure, and false while time remains. It does not restart
// since_, so repeated calls from one state share a single limit.
bool GambleDriver::Waited(double seconds, const char* what) {
  if (Now() - since_ <= seconds) return false;
  Fail(std::string("no ") + what + " within " + platform::FormatNumber(seconds) + " s");
  return true;
}

void GambleDriver::Step() {
  if (!failures_.empty()) return;
  switch (state_) {
    case State::Idle: return Open();
    case State::Opening: {
      HVGamble* screen = Screen();
      if (screen && screen->Opened()) {
        // Choose relies on this flag for its static_cast, so it must come from the screen that
        // actually opened.
        btd_ = dynamic_cast<HVGambleBTD*>(screen) != nullptr;
        line_ = "gamble " + std::to_string(gambles_ + 1) + (btd_ ? " (beat the dealer)" : " (colour or suit)") +
                ", spin " + std::to_string(spin_) + "'s win " + Coins(stake_) + ":";
        state_ = State::Choosing;
        since_ = Now();
        return;
      }
      // With neither the gambling flag nor a screen, the tap led nowhere and waiting is pointless.
      // If just one of them is there, the opening is still under way and the time limit applies.
      if (!HVGamble::gambling && !screen) return Fail("the gamble button opened no screen");
      Waited(kStepSeconds, "gamble screen");
      return;
    }
    case State::Choosing: return Choose();
    case State::Resolving: return Resolve();
    case State::Closing: return Close();
  }
}

bool GambleDriver::Wants() const {
  // Only a win the server holds open to the gamble: a feature's win is paid at once.
  if (Done() || HVSharedData::freeGames > 0 || !HVSharedData::finishPreviousSpinGamble) return false;
  const auto* button = HVComponent::GetInstance<HVPlayGamble>(false);
  return button && button->Usable();
}

void GambleDriver::Open() {
  if (!Wants()) return;
  // The spin whose win this is has been counted first.
  const std::optional<int> spin = spins_ ? spins_() : std::optional<int>(0);
  if (!spin) return;
  auto* button = HVComponent::GetInstance<HVPlayGamble>(false);
  spin_ = *spin;
  // Balance and win are saved before the tap, since Close measures the balance's movement from
  // here.
  stake_ = winBefore_ = HVSharedData::playerWin.Value();
  balanceBefore_ = HVSharedData::playerBalance.Value();
  wonHere_ = 0;
  keeping_ = false;
  turnText_.clear();
  // A refused tap leaves the state Idle, so the next Step tries again instead of failing.
  if (!platform::Input::Tap(button->GetGameObject())) return;
  state_ = State::Opening;
  since_ = Now();
}

void GambleDriver::Choose() {
  HVGamble* screen = Screen();
  if (!screen) return Fail("the gamble screen closed before a choice");
  if (!Awaiting(*screen, btd_)) {
    Waited(kStepSeconds, "next turn");
    return;
  }
  // Won turns count per gamble and redraws do not, so a won turn, a redraw and a won turn lead to
  // keeping the win.
  if (wonHere_ >= kKeepAfter) {
    platform::GameObject* keep = screen->KeepWinObject();
    if (!Tappable(keep)) {
      Waited(kStepSeconds, "usable keep-win button");
      return;
    }
    // Read before the tap, because Close expects the shown win to be back at 0 and could no longer
    // learn the amount.
    keptWin_ = HVSharedData::playerWin.Value();
    platform::Input::Tap(*keep);
    keeping_ = true;
    state_ = State::Closing;
    since_ = Now();
    return;
  }
  platform::GameObject* target = nullptr;
  if (btd_) {
    auto* b = static_cast<HVGambleBTD*>(screen);
    // The state stays Choosing and since_ is left alone, so repeated taps on the double button
    // cannot extend the wait for the card.
    if (!b->canClickCards) {
      // Waiting for the double button: it deals the next dealer's card.
      if (platform::GameObject* d = b->doubleButton.Get(); d && Tappable(d)) platform::Input::Tap(*d);
      Waited(kStepSeconds, "dealer's card");
      return;
    }
    // nextCard_ runs on across gambles: a count of 5 picks position 1.
    for (auto* card : screen->GetGameObject().GetComponentsInChildren<HVGambleSelectionBTD>(true))
      if (card->sType == HVGambleSelectionBTD::SelectionType::player && card->position == nextCard_ % 4)
        target = &card->GetGameObject();
    dealer_ = HVSharedData::nextGamble.value_or("?");
    turnText_ = std::to_string(nextCard_ % 4);
    ++nextCard_;
  } else {
    const int pick = nextChoice_ % 6;
    for (auto* choice : screen->GetGameObject().GetComponentsInChildren<HVGambleSelection>(true))
      if (choice->selection == kOrder[pick]) target = &choice->GetGameObject();
    turnText_ = kWords[pick];
    ++nextChoice_;
  }
  if (!target) return Fail("the gamble screen has no " + std::string(btd_ ? "card " : "choice ") + turnText_);
  // Resolve recognises a finished turn by the win moving away from this value, so it must be read
  // before the tap.
  winBefore_ = HVSharedData::playerWin.Value();
  if (!platform::Input::Tap(*target)) return Fail("the gamble's " + turnText_ + " took no tap");
  state_ = State::Resolving;
  since_ = Now();
}

void GambleDriver::Resolve() {
  HVGamble* screen = Screen();
  const double win = HVSharedData::playerWin.Value();
  const bool changed = win != winBefore_;
  auto* btd = dynamic_cast<HVGambleBTD*>(screen);
  // A redraw leaves the win as it was, so it is recognised by the double button being open while
  // the cards are not.
  const bool redraw = !changed && btd && btd->canClickDouble && !btd->canClickCards;
  // A closed screen is accepted once the win has changed, since the outcome can still be read from
  // the shared data.
  if (!screen && !changed) return Fail("the gamble screen closed during a turn; the win stays " + Coins(win));
  if (!changed && !redraw) {
    Waited(kStepSeconds, "turn outcome");
    return;
  }
  ++turns_;
  const auto& answer = HVEngine::Network::HVNetworkGame::lastGambleTurn;
  double server = -1;
  if (!answer || !answer->gamble_balance || !platform::ParseDouble(*answer->gamble_balance, server))
    return Fail("turn " + std::to_string(turns_) + " has no server gamble balance");
  const std::string drawn = answer->server_choice.value_or("?");
  // Reached after a change or a redraw: a win going from 10 to 20 is won, from 10 to 0 lost.
  const std::string outcome = redraw ? "redraw" : win > 0 ? "won " + Coins(win) : "lost";
  // The line ends with a colon until its first turn is added, so commas appear just between turns.
  if (!line_.ends_with(":")) line_ += ",";
  line_ += " " + (btd_ ? dealer_ + "-" + drawn : turnText_ + " " + drawn) + " " + outcome;
  if (std::abs(server - win) > kCoinSlack)
    return Fail("after " + outcome + " the win is " + Coins(win) + ", the server's gamble balance " + Coins(server));
  if (redraw) {
    ++redraws_;
  } else if (win > 0) {
    ++won_;
    ++wonHere_;
    if (HVGamble::gambleFinished) {
      // The server allows no further turn: the screen keeps the win by itself.
      keptWin_ = win;
      keeping_ = true;
      state_ = State::Closing;
      since_ = Now();
      return;
    }
  } else {
    ++lost_;
    state_ = State::Closing;
    since_ = Now();
    return;
  }
  state_ = State::Choosing;
  since_ = Now();
}

void GambleDriver::Close() {
  // Both the screen and the flag must be gone before the balance is judged; checking sooner could
  // catch it before the kept win is credited.
  if (Screen() || HVGamble::gambling) {
    Waited(kStepSeconds, "closed gamble screen");
    return;
  }
  // A lost gamble keeps 0, so the balance must then equal balanceBefore_. With 100 before and 20
  // kept, it must be 120.
  const double kept = keeping_ ? keptWin_ : 0;
  if (keeping_) line_ += ", kept " + Coins(kept);
  std::string why;
  const double balance = HVSharedData::playerBalance.Value();
  // The checks form one chain, so the first mismatch becomes the reason and later ones do not
  // replace it.
  if (HVSharedData::pendingBet != 0) {
    why = "a bet of " + Coins(HVSharedData::pendingBet) + " is pending after the gamble";
  } else if (HVSharedData::pendingWinSS != 0) {
    why = "a win of " + Coins(HVSharedData::pendingWinSS) + " is pending after the gamble";
  } else if (HVSharedData::playerWin.Value() != 0) {
    why = "the win still shows " + Coins(HVSharedData::playerWin.Value()) + " after the gamble";
  } else if (keeping_ && HVSharedData::finishPreviousSpinGamble) {
    why = "the kept gamble is still marked open";
  } else if (std::abs(balance - (balanceBefore_ + kept)) > kCoinSlack) {
    why = "the balance moved by " + Coins(balance - balanceBefore_) + ", the kept win is " + Coins(kept);
  }
  // Without a ledger reader this stays the game's own balance, and the printed line shows the same
  // figure twice.
  double server = balance;
  if (ledger_) {
    const std::optional<platform::Json> ledger = ledger_();
    const platform::Json* book = ledger && ledger->contains("ledger") ? &(*ledger)["ledger"] : nullptr;
    if (!book) {
      if (why.empty()) why = "the local server's ledger did not answer";
    } else {
      // A ledger without a balance reads as -1, which cannot match a balance of zero or more.
      server = book->value("balance", -1.0);
      const platform::Json& entries = (*book)["entries"];
      const platform::Json last = entries.is_array() && !entries.empty() ? entries.back() : platform::Json();
      // The entry is compared just when something was kept; after a lost gamble the balance
      // comparison below still applies.
      if (why.empty() && kept > 0 &&
          (last.value("kind", "") != "gamble" || std::abs(last.value("amount", 0.0) - kept) > kCoinSlack))
        why = "the ledger's last entry is not the kept win of " + Coins(kept);
      if (why.empty() && std::abs(server - balance) > kCoinSlack)
        why = "the balance is " + Coins(balance) + ", the server's " + Coins(server);
    }
  }
  std::printf("%s; balance %s (server %s)\n", line_.c_str(), Coins(balance).c_str(), Coins(server).c_str());
  std::fflush(stdout);
  // Fail comes before the counter moves so that it names this gamble's number. A failed gamble is
  // still added to the totals.
  if (!why.empty()) Fail(why);
  ++gambles_;
  staked_ += stake_;
  kept_ += kept;
  state_ = State::Idle;
}

std::string GambleDriver::Summary() const {
  return "gambles " + std::to_string(gambles_) + ": " + std::to_string(turns_) + " turns (" + std::to_string(won_) +
         " won, " + std::to_string(lost_) + " lost, " + std::to_string(redraws_) + " redraw), staked " +
         Coins(staked_) + ", kept " + Coins(kept_);
}

}  // namespace slotclient
