// Fills the network's port with the gameplay's statics and bet panel, the
// balance display's gamble test and the pop-up gate's award count, once,
// when the program starts (all three sit below this module); the awards
// dialog reads the game's awards through its source.
#include "engine/dialogs/HVAwardsDialog.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVBaseScreens.h"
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
  // The pop-up gate stays shut while an award pop-up is queued.
  Dialogs::HVPopupGate::queuedAwards = [] { return HVAward::QueuedAwards(); };
  auto& awards = Dialogs::HVAwardsDialog::source;
  awards.pending = [] { return HVAward::awardsPending; };
  awards.board = []() -> platform::GameObject* {
    const HVBaseScreens* screens = HVComponent::GetInstance<HVBaseScreens>(false);
    return screens ? screens->allAwardsScreenContent.Get() : nullptr;
  };
  awards.listed = [] { return HVAward::awards.has_value(); };
  awards.find = [](const std::string& key) -> std::optional<Dialogs::HVAwardsDialog::Award> {
    if (!HVAward::awards) return std::nullopt;
    const HVAward::AwardInfo* info = HVAward::awards->get(key);
    if (!info) return std::nullopt;
    return Dialogs::HVAwardsDialog::Award{info->Name, info->Won != 0, info->Coins};
  };
  UI::HVPlayerBalance::balanceHeld = [] {
    const HVGamble* gamble = HVComponent::GetInstance<HVGamble>(false);
    return gamble && !gamble->updateBalance;
  };
  return true;
}();

}  // namespace
}  // namespace HVEngine::Gameplay
