#pragma once
// The scene's bet panel, so far the part the server connection uses: the
// ladder of line bets (coins), the chosen rung and the number of bet lines,
// and the two statics the connection writes from session and spin answers.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"

namespace HVEngine {

class PlayerBetLines : public HVComponent {
  HV_COMPONENT(PlayerBetLines, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<PlayerBetLines>& t) { t.Field("Bets", &PlayerBetLines::Bets); }

  /// The server's ladder text, a comma list of whole line bets; none until an answer gives one.
  static inline std::optional<std::string> server_bets;
  /// The session's total bet (coins): line bet times paylines.
  static inline double server_total_bet = 0;
  HV_STATICS(PlayerBetLines);

  /// Line bets in coins, ascending; the scene's ladder serves until the server gives one.
  std::vector<double> Bets;
  /// Index of the chosen rung in Bets.
  int activeBet = 0;
  /// Active paylines, at least 1.
  int betLines = 20;
  /// The highest top rung this panel has seen (coins).
  double maxBetValue = 0;

  /// Rebuilds Bets from server_bets; nothing without one. A text with no whole
  /// number in it leaves the ladder as it was.
  void UpdateFromServer();
  /// The chosen line bet (coins); 0 with an empty ladder.
  double BetValue() const;
  /// The smallest total bet (coins): the lowest rung times the lines; 0 with an empty ladder.
  double MinBet() const;
};

}  // namespace HVEngine
