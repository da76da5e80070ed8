#pragma once
// What the game calls of this module write and read of the gameplay: the bet
// panel's statics and line bet, the gamble's statics, the award list. The
// gameplay sits above this module (its spin button calls the network), so it
// plugs itself in here when it is linked; a slot nobody filled does nothing,
// and a line bet without a bet panel is 0.
#include <functional>
#include <optional>
#include <string>

#include "engine/network/SSSpinResponse.h"

namespace HVEngine::Network {

struct GameplayPort {
  // ---- the bet panel (PlayerBetLines) ------------------------------------------
  /// server_bets = the session's ladder text; server_total_bet = coins.
  std::function<void(const OptText& validLineBets, double totalBet)> SetSessionBets;
  /// The scene's bet panel's line bet at its active rung (coins); none without a panel.
  std::function<std::optional<double>()> LineBet;
  /// The bet panel's least total bet (coins); 0 without a panel.
  std::function<double()> MinBet;

  // ---- the gamble's statics (HVGamble) --------------------------------------------
  /// gambleHistory, gambleCard and gambleFinished of a gamble left open.
  std::function<void(const SSGambleData& gamble)> SetOpenGamble;
  /// No gamble left open: gambleFinished = false.
  std::function<void()> ClearGambleFinished;
  /// After a gamble turn: gambleCard and gambleFinished.
  std::function<void(const OptText& card, bool finished)> SetGambleTurn;

  // ---- awards (HVAward) -------------------------------------------------------------
  /// Rebuilds the award list; null clears it.
  std::function<void(const AwardsDataSS* awards)> BuildAwardsList;
  std::function<void(bool pending)> SetAwardsPending;
};

/// The one port of the process; the gameplay module fills it at start-up.
inline GameplayPort gameplayPort;

}  // namespace HVEngine::Network
