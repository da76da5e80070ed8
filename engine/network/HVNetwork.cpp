#include "engine/network/HVNetwork.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/network/GameplayPort.h"
#include "platform/data/Number.h"

namespace HVEngine::Network {

platform::Task HVNetwork::StartGameSession(std::string gameShortName, std::function<void()> onSuccess,
                                           TextCallback onFailure) {
  const GameData* row = GameInfo::Data ? GameInfo::Data->get(gameShortName) : nullptr;
  if (!row || !row->GameSessionSS) {
    platform::LogError("Unknown game \"" + gameShortName + "\"");
    if (onFailure) onFailure("unknown game");
    co_return;
  }
  const CustomGameSessionSS starter = row->GameSessionSS;
  co_await starter(this, gameShortName, onSuccess, onFailure);
}

platform::Task HVNetwork::ApplySessionStart(SSSessionData res) {
  sessionID = res.game_session_id;
  lastSpinStop = res.start_stops;
  pendingReels = res.start_reels;
  currentReels = res.start_reels;
  double totalBet = 0;
  if (res.line_bet) {
    double lineBet = 0;
    if (platform::ParseDouble(*res.line_bet, lineBet) && std::fabs(lineBet) <= FLT_MAX) {
      const double lines = static_cast<double>(std::max<std::size_t>(1, res.paylines ? res.paylines->size() : 0));
      totalBet = static_cast<double>(static_cast<float>(lineBet)) * lines;
    } else {
      platform::LogError("Invalid line bet \"" + *res.line_bet + "\" in the session answer");
    }
  }
  if (gameplayPort.SetSessionBets) gameplayPort.SetSessionBets(res.valid_line_bets, totalBet);
  if (pendingReels) {
    reelsPending.SetValue(true);
    co_await GetReelsData(*pendingReels, true, nullptr, nullptr);
  }
  if (res.unfinished_gamble) {
    finishPreviousSpinGamble = res.unfinished_gamble->spin_id;
    if (gameplayPort.SetOpenGamble) gameplayPort.SetOpenGamble(*res.unfinished_gamble);
  } else {
    finishPreviousSpinGamble.reset();
    if (gameplayPort.ClearGambleFinished) gameplayPort.ClearGambleFinished();
  }
  server_paylines = std::move(res.paylines);
  unfinishedFeature = std::move(res.unfinished_feature);
  unfinishedGambleSS = std::move(res.unfinished_gamble);
}

platform::Task HVNetwork::FinishSessionStart(std::string gameShortName, std::function<void()> onSuccess) {
  pendingWinSS = 0;
  const CustomPaytableURLSS loader = GameInfo::GetGamePaytableHandler(gameShortName);
  if (loader) co_await loader(this, GameInfo::GetGameURL(gameShortName, "paytable").value_or(std::string()));
  if (onSuccess) onSuccess();
}

}  // namespace HVEngine::Network
