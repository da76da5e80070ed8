#pragma once
// The runner's balance check of a game run: once the player is back in the
// lobby, the balance the game opened with, less the bets, plus the wins, the
// awards and the bonuses, must be the balance the player ends with. Against
// the local game server the figures also come from its coin ledger (every
// change of the balance since the game opened, by kind), and the two must
// agree; an outside server is checked on the client's figures alone.
#include <functional>
#include <optional>
#include <string>

#include "app/Driver.h"

namespace app {
class LocalGameServer;
}

namespace slotclient {

class GamePlayer;
class SceneFlow;

class BalanceCheck : public Driver {
 public:
  /// `server`: the local game server, or null for an outside one.
  BalanceCheck(const GamePlayer& game, const SceneFlow& flow, const app::LocalGameServer* server)
      : game_(game), flow_(flow), server_(server) {}

  void Step() override;
  void Report() override;
  /// The gambles of the run: what they moved the wins by (kept less staked),
  /// for the spins' wins put to the gamble settle at what was kept.
  void CountGambles(std::function<double()> net) { gambleNet_ = std::move(net); }

 private:
  std::function<double()> gambleNet_;
  /// The ledger's running total and entry count when the game opened.
  struct Mark {
    double sum = 0;
    long long count = 0;
  };
  std::optional<Mark> LedgerMark() const;

  const GamePlayer& game_;
  const SceneFlow& flow_;
  const app::LocalGameServer* server_;
  bool opened_ = false;
  std::string playerID_;
  std::optional<Mark> start_;
};

}  // namespace slotclient
