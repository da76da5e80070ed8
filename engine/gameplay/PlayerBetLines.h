#pragma once
// The scene's bet panel: the ladder of line bets the server offers (coins),
// the chosen rung, the number of bet lines and the total bet each spin
// charges (line bet times lines). It limits the stake to the player's
// maximum bet, restores the stake of the last session when the scene opens,
// enables the paylines on the reelsets, keeps its five buttons enabled or
// disabled and publishes the total bet. Nothing of the stake is stored on the
// device. Its buttons and labels are children found by name: "TotalBet" with
// "Value", "IncBet", "DecBet", and optionally "Bet Value", "Lines Value",
// "IncLines", "DecLines", "MaxBet". Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/IDefaultGameplay.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine {

class PlayerBetLines : public HVComponent {
  HV_COMPONENT(PlayerBetLines, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<PlayerBetLines>& t) {
    t.Field("Bets", &PlayerBetLines::Bets)
        .Field("ignoreMaxBet", &PlayerBetLines::ignoreMaxBet)
        .Field("betText", &PlayerBetLines::betText)
        .Field("noComma", &PlayerBetLines::noComma)
        .Field("prefixString", &PlayerBetLines::prefixString)
        .Field("betUpSound", &PlayerBetLines::betUpSound)
        .Field("betDownSound", &PlayerBetLines::betDownSound);
  }

  /// The server's ladder text, a comma list of whole line bets; none until an answer gives one.
  static inline std::optional<std::string> server_bets;
  /// The session's total bet (coins): line bet times paylines.
  static inline double server_total_bet = 0;
  HV_STATICS(PlayerBetLines);

  // Set in the scene.
  /// Line bets in coins, ascending; the scene's ladder serves until the server gives one.
  std::vector<double> Bets;
  /// The player's maximum bet does not limit the ladder.
  bool ignoreMaxBet = false;
  /// The total-bet label starts "BET " (else prefixString).
  bool betText = true;
  bool noComma = false;
  std::string prefixString = "$";
  platform::AudioClipPtr betUpSound, betDownSound;

  /// Index of the chosen rung in Bets.
  int activeBet = 0;
  /// Active paylines, at least 1.
  int betLines = 20;
  /// The highest top rung this panel has seen (coins).
  double maxBetValue = 0;

  // ---- the stake -----------------------------------------------------------------

  /// Coins each spin charges.
  double TotalBet() const { return totalBet; }
  /// The chosen line bet (coins): the ladder at the rung, clamped; 0 with an empty ladder.
  double BetValue() const;
  /// The smallest total bet (coins): the lowest rung times the lines; 0 with an empty ladder.
  double MinBet() const;
  int ActiveBet() const { return activeBet; }
  int BetLines() const { return betLines; }
  /// Moves to rung `value`, clamped into the ladder and, unless forced,
  /// limited by the maximum bet. Ignored unless forced while CanChange is false.
  void SetActiveBet(int value, bool force = false, bool betsound = true);
  /// Lines at least 1 and at most the payline count of the reelsets' configurations.
  void SetBetLines(int value, bool force = false);

  /// Rebuilds Bets from server_bets; nothing without one. A text with no
  /// whole number in it leaves the ladder as it was. A new ladder keeps the
  /// rung inside it and the total bet in step, so the line bet sent and the
  /// bet charged agree.
  void UpdateFromServer();
  /// betValue and totalBet from the ladder; the labels; lastTotalBet.
  void UpdateTotalBet();
  /// The highest rung from `bet` down whose total is within the maximum bet; rung 0 always.
  int LimitBet(int bet) const;
  /// False during free games, under a modal dialog and while a reelset spins.
  bool CanChange();
  bool CheckCanChange(Reelsets::Reelset* r);
  void UpdateLinks();
  /// Restores the stake of the game session (lastTotalBet, lastActivePaylines).
  void UpdateValues();
  void ShowMaxBetIncrease();
  /// Shows or hides, in every group under `buttons`, the descendant named `buttonName`.
  static void SetButtonState(platform::GameObject* buttons, std::string_view buttonName, bool state);

  bool IncBetState() const { return incBetState; }
  bool DecBetState() const { return decBetState; }
  bool IncLinesState() const { return incLinesState; }
  bool DecLinesState() const { return decLinesState; }

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Task Initialize();
  platform::Task ShowMaxBetIncreaseLater();
  /// One call per reelset the gameplay lists (live, active, not inactive) until `action` answers false.
  void VisitReelsets(const std::function<bool(Reelsets::Reelset*)>& action);
  static void SetEnabled(platform::Button* button, bool enabled);

  double betValue = 10;
  double totalBet = 200;
  platform::Handle<platform::Label> totalBetLabel, betValueLabel, linesValueLabel;
  platform::Handle<platform::Button> incBet, decBet, incLines, decLines, maxBet;
  bool incBetState = false, decBetState = false, incLinesState = false, decLinesState = false;
  bool _canChange = false;
  platform::Handle<HVComponent> gameplay_;
  std::function<bool(Reelsets::Reelset*)> checkCanChange;

 private:
  std::vector<double> serverLadder_;  ///< the last server ladder read, storage kept between answers
};

}  // namespace HVEngine
