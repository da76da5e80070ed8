// Fills the network's port with the gameplay's statics and bet panel, and
// the balance display's gamble test, once, when the program starts (both
// sit below this module).
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/network/GameplayPort.h"
#include "engine/ui/HVPlayerBalance.h"

namespace HVEngine::Gameplay {
namespace {

PlayerBetLines* ScenePanel() { return HVComponent::GetInstance<PlayerBetLines>(false); }

[[maybe_unused]] const bool kPluggedIn = [] {
  using Gambles::HVGamble;
  Network::GameplayPort& p = Network::gameplayPort;
  p.SetSessionBets = [](const Network::OptText& bets, double totalBet) {
    PlayerBetLines::server_bets = bets;
    PlayerBetLines::server_total_bet = totalBet;
  };
  p.LineBet = []() -> std::optional<double> {
    const PlayerBetLines* panel = ScenePanel();
    if (!panel) return std::nullopt;
    return panel->BetValue();
  };
  p.MinBet = [] {
    const PlayerBetLines* panel = ScenePanel();
    return panel ? panel->MinBet() : 0.0;
  };
  p.SetOpenGamble = [](const Network::SSGambleData& g) {
    HVGamble::SetHistory(g.gamble_history);
    HVGamble::gambleCard = g.gamble_card;
    HVGamble::gambleFinished = g.finished;
  };
  p.ClearGambleFinished = [] { HVGamble::gambleFinished = false; };
  p.SetGambleTurn = [](const Network::OptText& card, bool finished) {
    HVGamble::gambleCard = card;
    HVGamble::gambleFinished = finished;
  };
  p.BuildAwardsList = [](const Network::AwardsDataSS* awards) { HVAward::BuildAwardsListSS(awards); };
  p.SetAwardsPending = [](bool pending) { HVAward::awardsPending = pending; };
  UI::HVPlayerBalance::balanceHeld = [] {
    const HVGamble* gamble = HVComponent::GetInstance<HVGamble>(false);
    return gamble && !gamble->updateBalance;
  };
  return true;
}();

}  // namespace
}  // namespace HVEngine::Gameplay
