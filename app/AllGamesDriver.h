#pragma once
// The runner's tour of the whole catalogue (--all-games --spins N): every
// row of the game table with a server side and a loader scene, in table
// order, on one player: it opens the game from the lobby, plays N spins with
// the same checks as a single game (its picks, feature wins, own autoplay menu
// and first visit's help screen too), goes back to the lobby and goes on to
// the next game, past a failure. Rows without a scene are skipped and named.
// At the end it prints one row per game and the tally, and fails when any
// game did.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayMenuDriver.h"
#include "app/FeatureWinCheck.h"
#include "app/GamePlayer.h"
#include "app/HelpScreenDriver.h"
#include "app/PickDriver.h"
#include "app/SceneFlow.h"

namespace slotclient {

class AllGamesDriver {
 public:
  /// `pick`: the pick driver's choice (--pick); `ledger`: the server's balance
  /// for the player, when the server is ours; none otherwise.
  AllGamesDriver(int spins, int pick, std::function<std::optional<double>()> ledger);

  /// The rows it will play and those it skips, from the game table; once it exists.
  void Plan();
  void OnLog(const platform::LogEntry& entry);
  /// After every tick once the player is logged in.
  void Step();
  bool Done() const { return phase_ == Phase::Done; }
  /// Each failed game with its first reason.
  const std::vector<std::string>& Failures() const { return failures_; }
  /// The table and the tally; also printed when the tour ends.
  std::string Report() const;
  /// Game seconds the tour may take.
  static double SecondsFor(int spins, int games);
  /// Game seconds a game may take before the tour gives up on it.
  double GameSeconds() const;

 private:
  enum class Phase { Planning, Launch, Playing, Returning, Done };
  struct Row {
    std::string key;
    int spins = 0, features = 0;
    double totalBet = 0, totalWin = 0;
    std::string checks;  ///< "held" or "FAILED: ..."
  };
  void StartGame();
  void EndGame();

  int spins_;
  int pick_;
  std::function<std::optional<double>()> ledger_;
  Phase phase_ = Phase::Planning;
  std::vector<std::string> keys_, skipped_;
  std::size_t current_ = 0;
  double startedAt_ = 0;
  std::unique_ptr<SceneFlow> flow_;
  std::unique_ptr<GamePlayer> player_;
  std::unique_ptr<PickDriver> pickDriver_;
  std::unique_ptr<FeatureWinCheck> featureCheck_;
  std::unique_ptr<HelpScreenDriver> help_;
  std::unique_ptr<AutoplayMenuDriver> menu_;
  std::vector<Row> rows_;
  std::vector<std::string> failures_;
  std::string ledgerLine_;
};

}  // namespace slotclient
