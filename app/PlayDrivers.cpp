/*
 * Fits the helpers that play and check a game into the run's drivers. Each Step forwards to its
 * helper once that driver's condition holds, such as a login or a started player, and the helper's
 * failures go on to Fail, mostly with a prefix naming their source. Where a driver keeps seen_, it
 * is the count already passed on, so the helper's list must only grow. PlayChecks and GambleRun
 * also act on the player itself, by stopping it or by giving it a condition for its spins.
 */
#include "app/PlayDrivers.h"

#include <cstdio>

#include "app/GamePlayer.h"
#include "app/LoginDriver.h"

namespace slotclient {

namespace {
std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}
}  // namespace

// Does nothing until Watch has set player_. A pick failure takes precedence over a feature failure
// as the reason given to Stop, and Report later leaves out the text that equals that reason.
void PlayChecks::Step() {
  if (!player_) return;
  // A feature's end is reported before the summary the player says in the same frame.
  pick_.Step();
  features_.Step(player_->Game());
  if (player_->Done()) return;
  const std::vector<std::string>& failed = !pick_.Failures().empty() ? pick_.Failures() : features_.Failures();
  if (!failed.empty()) player_->Stop(failed.front());
}

void PlayChecks::Report() {
  if (reported_) return;
  reported_ = true;
  // The one that stopped the play is the player's failure already.
  for (const auto* list : {&pick_.Failures(), &features_.Failures()})
    for (const std::string& f : *list)
      if (!player_ || f != player_->Reason()) Fail("game " + key_ + ": " + f);
}

void HelpDriver::Step() {
  help_.Step();
  for (; seen_ < help_.Failures().size(); ++seen_) Fail("game " + key_ + ": help screen: " + help_.Failures()[seen_]);
}

// The condition handed to the player captures this, so the driver must stay at its address while
// the player can call it. The gamble gets a spin count only while the player is idle.
GambleRun::GambleRun(std::string key, int wanted, GamePlayer& player, const HelpDriver* help,
                     std::function<std::optional<platform::Json>()> ledger)
    : key_(std::move(key)),
      wanted_(wanted),
      player_(player),
      gamble_(
          wanted,
          [&player]() -> std::optional<int> {
            if (!player.Idle()) return std::nullopt;
            return player.Spins();
          },
          std::move(ledger)) {
  player_.PressEachSpin([this, help] { return gamble_.Busy() || gamble_.Wants() || (help && help->Busy()); });
}

void GambleRun::Step() {
  if (!player_.Started() || player_.Failed()) return;
  gamble_.Step();
  for (; seen_ < gamble_.Failures().size(); ++seen_) Fail("game " + key_ + ": gamble: " + gamble_.Failures()[seen_]);
}

bool GambleRun::HoldsRun() const { return gamble_.Busy() && !player_.Failed(); }

void GambleRun::Report() {
  Say(gamble_.Summary());
  // A shortfall is a failure of its own only when the gamble reported none.
  if (gamble_.Failures().empty() && !gamble_.Done())
    Fail("game " + key_ + ": " + std::to_string(gamble_.Played()) + " of " + std::to_string(wanted_) +
         " gambles played");
}

void BarsDriver::TakeFailures() {
  for (; seen_ < bars_.Failures().size(); ++seen_) Fail(bars_.Failures()[seen_]);
}

void BarsDriver::Step() {
  if (!login_.LoggedIn()) return;
  bars_.Step();
  // Runs on each step after the play is done and again from Report, so GameEnded must bear
  // repeated calls.
  if (player_ && player_->Done()) bars_.GameEnded();
  TakeFailures();
}

bool BarsDriver::Finishing() {
  if (!login_.LoggedIn()) return false;
  const bool more = bars_.Finishing();
  // Taken after the call, so failures found while finishing are passed on too.
  TakeFailures();
  return more;
}

void BarsDriver::Report() {
  if (player_ && player_->Started()) bars_.GameEnded();
  TakeFailures();
}

void TourDriver::Step() {
  // Without a LaunchAfter condition, the login alone starts the tour.
  if (login_.LoggedIn() && (!lobbyLeft_ || lobbyLeft_())) tour_.Step();
}

void LobbyVisit::TakeFailures() {
  for (; seen_ < lobby_.Failures().size(); ++seen_) Fail("lobby: " + lobby_.Failures()[seen_]);
}

void LobbyVisit::Step() {
  if (!login_.LoggedIn() || lobby_.Done()) return;
  lobby_.Step();
  TakeFailures();
}

bool LobbyVisit::Visiting() const { return login_.LoggedIn() && lobby_.Started() && !lobby_.Done(); }

bool LobbyVisit::Finishing() {
  // The visit plays to its end (each of its waits is bounded by game time).
  return Visiting() && !Failed();
}

void LobbyVisit::Report() {
  if (Visiting()) Fail("lobby: the visit did not finish in the run");
  TakeFailures();
}

void AutoplayMenu::Step() {
  if (!player_.Started()) return;
  menu_.Step(player_.Spins());
  for (; seen_ < menu_.Failures().size(); ++seen_) Fail("game " + key_ + ": " + menu_.Failures()[seen_]);
}

void TourDriver::Report() {
  if (!tour_.Done()) {
    Say(tour_.Report());
    Fail("all games: the tour did not finish within " + SecondsText(seconds_) + " s of game time");
  }
  for (const std::string& f : tour_.Failures()) Fail(f);
}

}  // namespace slotclient
