#pragma once
// The game-play helpers as drivers of the run: the checks that watch a game's
// play (its pick screens, its features' wins), the first visit's help screen,
// the gamble of open wins, the lobby's level and side bars, and the tour of
// every game. Each keeps its own logic; here it is stepped in the run's order,
// ends the run with its failure, and reports what it found.
#include <functional>
#include <optional>
#include <string>

#include "app/AllGamesDriver.h"
#include "app/AutoplayMenuDriver.h"
#include "app/BarsReport.h"
#include "app/Driver.h"
#include "app/FeatureWinCheck.h"
#include "app/GambleDriver.h"
#include "app/HelpScreenDriver.h"
#include "app/LobbyDriver.h"
#include "app/PickDriver.h"
#include "platform/data/Json.h"

namespace slotclient {

class GamePlayer;
class LoginDriver;

/// The pick screens a game opens and its features' wins against the server;
/// stepped before the game's player, whose play it stops on a failed check.
class PlayChecks : public Driver {
 public:
  PlayChecks(std::string key, int pick) : key_(std::move(key)), pick_(pick) {}
  /// The player whose game is checked, added after this driver so that its
  /// checks see each frame first.
  void Watch(GamePlayer& player) { player_ = &player; }
  void Step() override;
  void Report() override;

 private:
  std::string key_;
  PickDriver pick_;
  FeatureWinCheck features_;
  GamePlayer* player_ = nullptr;
  bool reported_ = false;
};

/// The help screen a game's first visit opens: read and closed.
class HelpDriver : public Driver {
 public:
  explicit HelpDriver(std::string key) : key_(std::move(key)) {}
  void Step() override;
  void Report() override {}
  bool Busy() const { return help_.Busy(); }

 private:
  std::string key_;
  HelpScreenDriver help_;
  std::size_t seen_ = 0;
};

/// The gamble of the first wins left open, one press per paid spin; the run
/// stays open while a gamble plays out after the last spin.
class GambleRun : public Driver {
 public:
  GambleRun(std::string key, int wanted, GamePlayer& player, const HelpDriver* help,
            std::function<std::optional<platform::Json>()> ledger);
  void Step() override;
  bool HoldsRun() const override;
  void Report() override;
  /// Kept less staked: what the gambles moved the spins' wins by.
  double Net() const { return gamble_.Kept() - gamble_.Staked(); }

 private:
  std::string key_;
  int wanted_;
  GamePlayer& player_;
  GambleDriver gamble_;
  std::size_t seen_ = 0;
};

/// The level bar of a game's play and the lobby's side bar, once logged in.
class BarsDriver : public Driver {
 public:
  BarsDriver(const LoginDriver& login, const GamePlayer* player) : login_(login), player_(player) {}
  void Step() override;
  bool Finishing() override;
  void Report() override;

 private:
  void TakeFailures();
  const LoginDriver& login_;
  const GamePlayer* player_;
  BarsReport bars_;
  std::size_t seen_ = 0;
};

/// The player's visit of the lobby once logged in (its tiles, the daily
/// wheel); a game is launched once it is over. The run stays open for it.
class LobbyVisit : public Driver {
 public:
  LobbyVisit(const LoginDriver& login, LobbyDriver::Ledger ledger) : login_(login), lobby_(std::move(ledger)) {}
  void Step() override;
  bool Finishing() override;
  void Report() override;
  /// The visit is over, or the run never reached the lobby: a game may be launched.
  bool Left() const { return !lobby_.Started() || lobby_.Done(); }
  /// The visit reached its end without a failure.
  bool Visited() const { return lobby_.Started() && lobby_.Done() && !Failed(); }

 private:
  bool Visiting() const;
  void TakeFailures();
  const LoginDriver& login_;
  LobbyDriver lobby_;
  std::size_t seen_ = 0;
};

/// A game's own autoplay menu, played instead of the hold where the game has one.
class AutoplayMenu : public Driver {
 public:
  AutoplayMenu(const GamePlayer& player, std::string key, int spins)
      : player_(player), key_(std::move(key)), menu_(spins) {}
  bool Start() { return menu_.Start(); }
  void Stop() { menu_.Stop(); }
  void Step() override;

 private:
  const GamePlayer& player_;
  std::string key_;
  AutoplayMenuDriver menu_;
  std::size_t seen_ = 0;
};

/// Every game of the table in turn (--all-games), once logged in.
class TourDriver : public Driver {
 public:
  TourDriver(const LoginDriver& login, int spins, int pick, std::function<std::optional<double>()> ledger,
             double seconds)
      : login_(login), tour_(spins, pick, std::move(ledger)), seconds_(seconds) {}
  void OnLog(const platform::LogEntry& entry) { tour_.OnLog(entry); }
  /// The tour begins only once `left` answers true (the visit of the lobby is over).
  void LaunchAfter(std::function<bool()> left) { lobbyLeft_ = std::move(left); }
  void Step() override;
  bool EndsRun() const override { return tour_.Done(); }
  void Report() override;

 private:
  const LoginDriver& login_;
  AllGamesDriver tour_;
  double seconds_;
  std::function<bool()> lobbyLeft_;
};

}  // namespace slotclient
